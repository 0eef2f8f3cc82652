#pragma once

// A recharge record and its row: kept for the recharge history the marketplace may list one
// day; no screen shows them yet.

#include <QString>
#include <QWidget>

class QLabel;

namespace wallet {

struct RechargeRecord
{
    QString account;
    QString curDate;
    QString price;
    QString type;
};

class RechargeRow final : public QWidget
{
    Q_OBJECT
public:
    explicit RechargeRow(QWidget *parent = nullptr);

    void setRecord(const RechargeRecord &record);
    QLabel *accountLabel() const { return m_account; }
    QLabel *dateLabel() const { return m_date; }
    QLabel *typeLabel() const { return m_type; }
    QLabel *priceLabel() const { return m_price; }

private:
    QLabel *m_account;
    QLabel *m_date;
    QLabel *m_type;
    QLabel *m_price;
};

}  // namespace wallet
