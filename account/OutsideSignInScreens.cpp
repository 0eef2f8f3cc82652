// The outside-account sign-in, phone binding and phone-change screens in the `screens` tool.
#include "account/OutsideAccountPasswordScreen.h"
#include "account/PhoneBindingScreen.h"
#include "account/PhoneChangeDialog.h"
#include "account/SignInScreen.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "platform/services/QQ.h"
#include "platform/services/WeChat.h"
#include "platform/services/Weibo.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ScreenRegistry.h"

#include <QLineEdit>

namespace account {

using shell::BaseScreen;

namespace {

// The dialog is opened from the basic information, which lives in a library that builds on
// this one: its own entry is found by name, and a bare screen stands in when it is not linked.
PhoneChangeDialog *presentDialog(platform::ScreenStage &stage)
{
    // presenter stays null when no entry with this name is registered or when opening it pushes
    // nothing; the bare screen then takes its place.
    QWidget *presenter = nullptr;
    if (const platform::ScreenEntry *editor =
            platform::ScreenRegistry::shared().find(QStringLiteral("BasicInfoEditorScreen"))) {
        editor->open(stage);
        // Whatever the entry's open call pushed last is taken as the presenter of the dialog.
        presenter = stage.lastPushed();
    }
    if (!presenter) {
        auto *bare = new BaseScreen;
        bare->setTitle(QStringLiteral("基本信息"));
        // The bare screen is pushed the same way as every other entry in this file, with a fresh
        // BaseScreen in the list.
        stage.push(bare, {new BaseScreen});
        presenter = bare;
    }
    auto *dialog = new PhoneChangeDialog;
    // The dismiss callback captures the dialog pointer, so the dialog dismisses itself through the
    // popup presenter.
    dialog->setPresenter(presenter, {}, [dialog] { platform::PopupPresenter::dismiss(dialog); });
    platform::PopupPresenter::present(dialog, false, true, stage.window());
    return dialog;
}

}  // namespace

KW_REGISTER_SCREEN("SignInScreen.qqOnly",
                   "sign-in screen where only QQ is installed: one outside-account button",
                   [](platform::ScreenStage &stage) {
                       // The install overrides are set only around building and pushing the
                       // sign-in screen and are set to -1 right after, so later entries in the
                       // same run do not inherit them.
                       platform::WeChat::shared().setInstalledForTesting(0);
                       platform::Weibo::shared().setInstalledForTesting(0);
                       platform::QQ::shared().setInstalledForTesting(1);
                       stage.push(new SignInScreen, {new BaseScreen});
                       platform::WeChat::shared().setInstalledForTesting(-1);
                       platform::Weibo::shared().setInstalledForTesting(-1);
                       platform::QQ::shared().setInstalledForTesting(-1);
                   })

KW_REGISTER_SCREEN("PhoneBindingScreen", "phone binding after an outside sign-in",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new PhoneBindingScreen;
                       stage.push(screen, {new BaseScreen});
                       // The sample number is typed in after the push, once the screen has been
                       // built.
                       screen->phoneField()->setText(QStringLiteral("13912345678"));
                   })

KW_REGISTER_SCREEN("PhoneBindingScreen.countdown",
                   "phone binding while the code button counts down",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new PhoneBindingScreen;
                       stage.push(screen, {new BaseScreen});
                       screen->phoneField()->setText(QStringLiteral("13912345678"));
                       screen->codeField()->setText(QStringLiteral("4821"));
                       // Both fields are filled before startGetVer, so the countdown is shown over
                       // a completed form.
                       screen->startGetVer();
                   })

KW_REGISTER_SCREEN("OutsideAccountPasswordScreen",
                   "a password for the outside account before binding",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new OutsideAccountPasswordScreen;
                       screen->setPhoneNumber(QStringLiteral("13912345678"));
                       stage.push(screen, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("PhoneChangeDialog", "the phone-change dialog over the basic information",
                   [](platform::ScreenStage &stage) { presentDialog(stage); })

KW_REGISTER_SCREEN("PhoneChangeDialog.countdown",
                   "the phone-change dialog after a code was sent",
                   [](platform::ScreenStage &stage) {
                       // Uses the same dialog as the entry above, then fills both fields and
                       // starts the code countdown.
                       PhoneChangeDialog *dialog = presentDialog(stage);
                       dialog->phoneTextView()->setText(QStringLiteral("13912345678"));
                       dialog->codeTextView()->setText(QStringLiteral("482163"));
                       dialog->startGetVer();
                   })

}  // namespace account
