#include "messaging/MessagesTabScreen.h"

#include "platform/core/NotificationCenter.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"

namespace messaging {

using shell::BaseScreen;

KW_REGISTER_CLASS(MessagesTabScreen, "KWLianxirenViewController")

MessagesTabScreen::MessagesTabScreen(QWidget *parent) : BaseScreen(parent) {}

void MessagesTabScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("消息"));
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("mainAppear"));
}

void MessagesTabScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    showCustomTabBar();
    recordTabStack(this);
}

}  // namespace messaging
