#pragma once

#include "foundation/ui/BaseWidget.h"

#include <functional>

class QLineEdit;
class QPushButton;

namespace foundation::ui {

class PopupBox;

// A small popup for confirming a phone number typed into its field. The field takes at most
// 11 characters by typing (deleting always works); "确定" hands the text to the callback and
// leaves the popup for the caller to remove. A "完成" bar under the field ends editing.
class PhoneConfirmPopup : public BaseWidget
{
    Q_OBJECT
public:
    explicit PhoneConfirmPopup(QWidget *parent = nullptr);

    PopupBox *littleBackView() const { return m_littleBackView; }
    QPushButton *makeSureButton() const { return m_makeSureButton; }
    QLineEdit *contentTextField() const { return m_contentTextField; }
    QWidget *inputAccessoryView() const { return m_accessory; }

    std::function<void(const QString &)> makeSureButtonBlock() const { return m_block; }
    void setMakeSureButtonBlock(std::function<void(const QString &)> block);

    void onClick();
    void dismissKeyBoard();
    // Whether a change of the field from `current` to `proposed` is accepted: any change while
    // the text is shorter than 11 characters, only a deletion from then on.
    static bool shouldChangeCharacters(const QString &current, const QString &proposed);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textFieldDidBeginEditing();
    void textFieldDidEndEditing();

    PopupBox *m_littleBackView = nullptr;
    QPushButton *m_makeSureButton = nullptr;
    QLineEdit *m_contentTextField = nullptr;
    QWidget *m_accessory = nullptr;
    std::function<void(const QString &)> m_block;
};

}  // namespace foundation::ui
