#pragma once

// "收支明细": the wallet's records, ten a page, newest first, with pull-to-refresh and load-more;
// a tap opens the record in full. A page that fails is asked again next time and a refused page
// keeps the rows already shown (its "msg" shows); rows never double up.

#include "foundation/ui/PagedListModel.h"
#include "shell/BaseScreen.h"
#include "wallet/WalletApi.h"

#include <QPointer>

class QListView;

namespace foundation::ui {
class LoadingOverlay;
}

namespace wallet {

using PaymentRecordListModel = foundation::ui::PagedListModel<PaymentRecord>;

// Paints a record: the kind and the signed amount with "元" on top, the date and the balance
// under them.
class PaymentRecordRowDelegate final : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;

    // The amount's colour: the body colour for a signed amount, else the secondary colour.
    static QColor amountColor(const QString &amountText);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &) const override { return 60; }
};

class PaymentRecordsScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("PayDetailViewController"); }

    explicit PaymentRecordsScreen(QWidget *parent = nullptr);

    PaymentRecordListModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }
    bool isEmptyStateShown() const { return !m_empty.isNull(); }
    bool isLoadingShown() const { return !m_loading.isNull(); }

    void openRecord(int row);
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    void pageLoaded(int page, int rows, bool replaced);

    PaymentRecordListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QPointer<QWidget> m_empty;
    QPointer<foundation::ui::LoadingOverlay> m_loading;
};

}  // namespace wallet
