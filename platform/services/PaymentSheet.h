#pragma once

// The sheet a stand-in payment service shows over the client: which service, what is paid,
// and the teacher's choice ("确认付款" or "取消"), answered through chosen().

#include "platform/ui/Popup.h"

#include <QList>
#include <QPair>

class QPushButton;

namespace platform {

class PaymentSheet final : public PopupView
{
    Q_OBJECT
public:
    // `choices`: button title → the answer it gives, in order (the first is the main one).
    PaymentSheet(const QString &service, const QString &amountText,
                 const QList<QPair<QString, QString>> &choices, QWidget *parent = nullptr);

    QPushButton *button(const QString &title) const;
    QString service() const { return m_service; }
    QString amountText() const { return m_amount; }

signals:
    // Once, as the sheet goes.
    void chosen(const QString &answer);

private:
    QString m_service;
    QString m_amount;
    QList<QPushButton *> m_buttons;
};

}  // namespace platform
