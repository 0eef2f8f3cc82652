#include "orders/OrderChat.h"

#include "foundation/model/KWUserData.h"
#include "platform/core/Logging.h"
#include "platform/ui/NavigationController.h"
#include "shell/KWClassRegistry.h"
#include "shell/KWMainViewController.h"

namespace OrderChat {

void openChat(const QString &chatter, const QVariantMap &extDict)
{
    KWUserData &shared = KWUserData::sharedUserData();
    if (auto *tabs = shared.mydelegateAs<KWMainViewController>())
        tabs->isHiddenCustomTabBarByBoolean(true);
    auto *nav = shared.navAs<platform::NavigationController>();
    platform::ViewController *chat =
        nav ? KWClassRegistry::make(QStringLiteral("ChatViewController")) : nullptr;
    if (!chat) {
        qCInfo(lcUi).noquote() << "no chat screen to open for" << chatter;
        return;
    }
    // The chat screen is made by name: it takes its partner and the partner's profile from
    // these before it loads (a single chat, never a group).
    chat->setProperty("chatter", chatter);
    chat->setProperty("isGroup", false);
    chat->setProperty("extDict", extDict);
    chat->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(chat, true);
}

}  // namespace OrderChat
