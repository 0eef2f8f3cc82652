#include "orders/OrderChat.h"

#include "platform/ui/ViewController.h"
#include "shell/TabPush.h"

namespace orders {

namespace {
const QString kChatScreen = QStringLiteral("ChatViewController");
}  // namespace

bool canOpenChat() { return shell::tabPush::canPush(kChatScreen); }

void openChat(const QString &chatter, const QVariantMap &extDict)
{
    // The chat screen is made by name: it takes its partner and the partner's profile from
    // these before it loads (a single chat, never a group).
    shell::tabPush::pushScreen(kChatScreen, [&](platform::ViewController *chat) {
        chat->setProperty("chatter", chatter);
        chat->setProperty("isGroup", false);
        chat->setProperty("extDict", extDict);
    });
}

}  // namespace orders
