#pragma once

// "收支详情": one wallet record in full, asked of the server by the record's id: order number,
// the student and the product for lesson records, kind, signed amount, way of payment, time,
// balance and remark; records of type 3 to 6 leave out the student rows.

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"
#include "wallet/WalletApi.h"

#include <QColor>
#include <optional>

class QVBoxLayout;

namespace wallet {

class PaymentRecordDetailScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWPayDetailViewController"); }

    explicit PaymentRecordDetailScreen(QWidget *parent = nullptr);

    // The list's record; the first one handed over sends the request.
    void setPaymentRecord(const PaymentRecord &record);
    const std::optional<PaymentRecordDetail> &detail() const { return m_detail; }

    struct Row {
        QString title;
        QString value;
        QColor color;
    };
    // The rows shown now, top to bottom.
    QList<Row> rows() const;
    // The product name: the grade groups' names (the first two of a list) and the subject.
    static QString productName(const QString &grade, const QString &subject);
    // What a detail reply shows.
    void detailAnswered(const foundation::net::ApiResult &result);

protected:
    void viewDidLoad() override;

private:
    void showRows();

    std::optional<PaymentRecord> m_record;
    std::optional<PaymentRecordDetail> m_detail;
    QVBoxLayout *m_column = nullptr;
    QList<QWidget *> m_rowWidgets;
    foundation::net::ApiCall m_call;
};

}  // namespace wallet
