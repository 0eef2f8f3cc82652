#include "orders/OrderChat.h"

#include "foundation/model/UiState.h"
#include "platform/core/Logging.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"

namespace orders {

void openChat(const QString &chatter, const QVariantMap &extDict)
{
    foundation::model::UiState &shared = foundation::model::UiState::shared();
    if (auto *tabs = shared.mydelegateAs<shell::MainTabController>())
        tabs->isHiddenCustomTabBarByBoolean(true);
    auto *nav = shared.navAs<platform::NavigationController>();
    platform::ViewController *chat =
        nav ? shell::ScreenFactory::make(QStringLiteral("ChatViewController")) : nullptr;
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

}  // namespace orders
