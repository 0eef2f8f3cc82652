#pragma once

// "填写银行卡信息", the second step of binding a card: the bank (named by the card's prefix or
// picked from 16 banks), the agreement tick box with its link, and "下一步", which sends the
// card. Once the server has taken it the flow goes back to the card list, or to the wallet when
// the list is not open; a refusal keeps the screen and says why.

#include "foundation/net/Api.h"
#include "foundation/ui/PickerPopup.h"
#include "shell/BaseScreen.h"

#include <QPointer>
#include <QStringList>

class QLabel;
class QPushButton;

namespace wallet {

class AddCardBankScreen : public shell::BaseScreen, public foundation::ui::PickerPopup::DataSource
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWAddCardInfoViewController"); }

    AddCardBankScreen(const QString &holder, const QString &cardNum, const QString &bankName,
                      QWidget *parent = nullptr);

    static const QStringList &banks();

    QLabel *bankNameTF() const { return m_bankName; }
    QPushButton *checkBox() const { return m_checkBox; }
    QPushButton *nextStepBtn() const { return m_next; }
    QPushButton *bankButton() const { return m_bankButton; }
    QPushButton *agreementButton() const { return m_agree; }
    foundation::ui::PickerPopup *picker() const { return m_picker; }

    void createPickView();
    void checkBoxClick();
    void agreeBtnClick();
    void addCardRequest();

    // The picker's rows.
    int numberOfComponents(foundation::ui::PickerPopup *) override { return 1; }
    int numberOfRowsInComponent(foundation::ui::PickerPopup *, int) override;
    QWidget *viewForRow(foundation::ui::PickerPopup *, int row, int, QWidget *reusing) override;
    double rowHeightForComponent(foundation::ui::PickerPopup *, int) override { return 30; }
    double widthForComponent(foundation::ui::PickerPopup *, int) override { return 240; }

protected:
    void viewDidLoad() override;

private:
    void answered(const foundation::net::ApiResult &result);
    void leave();

    QString m_holder;
    QString m_cardNum;
    QString m_bankNameFromPrefix;
    QLabel *m_bankName = nullptr;
    QPushButton *m_bankButton = nullptr;
    QPushButton *m_checkBox = nullptr;
    QPushButton *m_agree = nullptr;
    QPushButton *m_next = nullptr;
    bool m_agreed = true;
    QPointer<foundation::ui::PickerPopup> m_picker;
    foundation::net::ApiCall m_add;
};

}  // namespace wallet
