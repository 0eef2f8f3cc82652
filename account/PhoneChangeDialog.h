#pragma once

// A small dialog for a new phone number: the number, an SMS code sent to it, and "确定", which
// has the code checked and hands the number to the presenter (the basic-information editor
// writes it into its form and sends it with the form). It sends no change itself and never
// closes itself: the presenter does, when asked.
//
//   auto *dialog = new PhoneChangeDialog;
//   dialog->setPresenter(editor, [editor](const QString &phone) { editor->setPhone(phone); },
//                        [editor] { editor->closePopupViews(); });
//   platform::PopupPresenter::present(dialog, true, /*blurred=*/true);

#include "foundation/net/Api.h"
#include "shell/BaseScreen.h"
#include "shell/ScreenInputs.h"

#include <QPointer>
#include <functional>

class QFrame;
class QPushButton;

namespace foundation::ui {
class PlaceholderTextEdit;
}

namespace account {

class Countdown;

class PhoneChangeDialog : public shell::BaseScreen, public shell::PhoneChangeInputs
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("ModifyPhoneViewController"); }

    static constexpr int kPhoneLimit = 11;
    static constexpr int kCodeLimit = 6;
    static constexpr int kCountdownSeconds = 60;

    explicit PhoneChangeDialog(QWidget *parent = nullptr);

    // Who presented the dialog: `phoneChosen` takes an accepted number, `close` takes the dialog
    // away. Once the presenter is gone the dialog asks nothing of it.
    void setPresenter(QObject *presenter, std::function<void(const QString &phone)> phoneChosen,
                      std::function<void()> close) override;

    foundation::ui::PlaceholderTextEdit *phoneTextView() const { return m_phoneView; }
    foundation::ui::PlaceholderTextEdit *codeTextView() const { return m_codeView; }
    QPushButton *codeButton() const { return m_codeButton; }
    QPushButton *determineButton() const { return m_determineButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QFrame *box() const { return m_box; }
    bool isKeyBoardUp() const { return m_isKeyBoardUp; }

    void codebuttonAction();
    void determinebuttonAction();
    void cancelbuttnAction();
    // Starts the resend countdown, as an accepted code request does.
    void startGetVer();
    // Where the box goes when a text view starts editing, by the screen's size, so that the
    // keyboard leaves it visible.
    QRect returnFrameForComplainFrame() const;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildViews();
    void placeBox();
    void countdownTicked(int remaining);
    void closeThroughPresenter();
    void raiseForKeyboard();

    QFrame *m_box = nullptr;
    foundation::ui::PlaceholderTextEdit *m_phoneView = nullptr;
    foundation::ui::PlaceholderTextEdit *m_codeView = nullptr;
    QPushButton *m_codeButton = nullptr;
    QPushButton *m_determineButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    Countdown *m_countdown = nullptr;
    bool m_isKeyBoardUp = false;
    QPointer<QObject> m_presenter;
    std::function<void(const QString &)> m_phoneChosen;
    std::function<void()> m_close;
    foundation::net::ApiCall m_codeCall;
    foundation::net::ApiCall m_checkCall;
};

}  // namespace account
