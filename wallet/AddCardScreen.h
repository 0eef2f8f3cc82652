#pragma once

// "添加银行卡", the first step of binding a card: the holder and the card number (10 to 20
// digits passing the Luhn check). The number's first six digits name the bank for the second
// step.

#include "foundation/ui/ConfirmPopup.h"
#include "shell/BaseScreen.h"

#include <QPointer>

class QLineEdit;
class QPushButton;

namespace wallet {

class AddCardScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWMyAddCardViewController"); }

    explicit AddCardScreen(QWidget *parent = nullptr);

    QLineEdit *holderField() const { return m_holder; }
    QLineEdit *numberField() const { return m_number; }
    QPushButton *nextButton() const { return m_next; }
    foundation::ui::ConfirmPopup *informationAlertView() const { return m_alert; }

    // The bank of a six-character prefix in this screen's own table ("" when none).
    static QString judgeBankName(const QString &prefix);

    void nextStepClick();
    void backToBeforeView() override;

protected:
    void viewDidLoad() override;

private:
    QLineEdit *m_holder = nullptr;
    QLineEdit *m_number = nullptr;
    QPushButton *m_next = nullptr;
    QPointer<foundation::ui::ConfirmPopup> m_alert;
};

}  // namespace wallet
