#include "orders/OrderChat.h"

#include "platform/core/Logging.h"
#include "platform/ui/ViewController.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"
#include "shell/ScreenNames.h"
#include "shell/TabPush.h"

namespace orders {

namespace {
const QString kChatScreen = shell::screenNames::kChat;
}  // namespace

bool canOpenChat() { return shell::tabPush::canPush(kChatScreen); }

void openChat(const QString &chatter, const QVariantMap &extDict)
{
    // The chat screen is made by name: it takes its partner and the partner's profile from
    // these before it loads (a single chat, never a group).
    shell::tabPush::pushScreen(kChatScreen, [&](platform::ViewController *chat) {
        if (auto *inputs = dynamic_cast<shell::ChatInputs *>(chat)) {
            inputs->setChatter(chatter, false);
            inputs->setExtDict(extDict);
        }
    });
}

platform::ViewController *makeChat(const QString &chatter, const QVariantMap &extDict)
{
    platform::ViewController *chat = shell::ScreenFactory::make(kChatScreen);
    if (!chat) {
        qCInfo(lcUi).noquote() << "no screen registered as" << kChatScreen;
        return nullptr;
    }
    if (auto *inputs = dynamic_cast<shell::ChatInputs *>(chat)) {
        inputs->setChatter(chatter, false);
        inputs->setExtDict(extDict);
    }
    return chat;
}

}  // namespace orders
