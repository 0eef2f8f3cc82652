// The conversation list and the messages tab as the screens tool shows them: the demo teacher
// signed in with a few conversations (a student with unread messages, the system account with a
// notice, customer service, a student whose last message was a call record), the empty state
// with its sign-in button, and a row swiped aside for deletion.

#include "messaging/ConversationSamples.h"
#include "foundation/core/DefaultsKeys.h"
#include "messaging/ChatExtension.h"
#include "messaging/ConversationListScreen.h"
#include "messaging/MessagingApi.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/PreviewSession.h"

#include <QDateTime>
#include <QListView>
#include <memory>

namespace messaging::conversationSamples {

namespace ext = chatExtension;

// Returns at once when the messaging client is already signed in. Otherwise it asks the preview
// session to sign in, then polls the client up to 100 times, letting the stage settle between
// polls, because the client can report being signed in only some time after the preview session
// returns; the result is whatever the last check says.
bool signIn(platform::ScreenStage &stage)
{
    if (im::Client::shared().isLoggedIn())
        return true;
    if (!shell::previewSession::signIn(stage, 100))
        return false;
    for (int i = 0; i < 100 && !im::Client::shared().isLoggedIn(); ++i)
        stage.settle(30);
    return im::Client::shared().isLoggedIn();
}

void refuseMessaging(platform::ScreenStage &stage)
{
    auto &client = im::Client::shared();
    // The account is read before logging off, because the sign-in below reuses it.
    const QString account = messagingApi::signedInAccount(client);
    // The answers may come after a wait gave up: what they set outlives this frame.
    auto done = std::make_shared<bool>(false);
    client.logoffWithUnbindDeviceToken(false, [done](const QVariantMap &, const im::OptionalError &) {
        *done = true;
    });
    for (int i = 0; i < 100 && !*done; ++i)
        stage.settle(30);
    // A fresh flag for the second wait: reusing the first one would end this wait at once, and a
    // late answer to the log-off could also end it.
    done = std::make_shared<bool>(false);
    // The wrong password keeps the account named but lets the relay refuse it, which is the state
    // the header promises.
    client.loginWithUsername(account, QStringLiteral("not the password"),
                             [done](const QVariantMap &, const im::OptionalError &) { *done = true; });
    for (int i = 0; i < 100 && !*done; ++i)
        stage.settle(30);
}

void storeConversations()
{
    auto &chats = im::Client::shared().chatManager();
    const QString me = messagingApi::signedInAccount(im::Client::shared());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    int n = 0;
    // Stores one delivered message without sending it; `fromThem` decides which side is the sender
    // and which the receiver, and the conversation is always the other party's.
    auto store = [&](const QString &chatter, bool fromThem, const QString &text, qint64 agoMinutes,
                     std::optional<QVariantMap> extension, bool read) {
        auto m = im::makeMessage(fromThem ? me : chatter, im::MessageBody::makeText(text));
        // Ids are numbered across every call of this run, so no two stored messages share one.
        m->messageId = QStringLiteral("listsample%1").arg(++n);
        m->from = fromThem ? chatter : me;
        m->to = fromThem ? me : chatter;
        m->conversationChatter = chatter;
        // Minutes back from one clock reading, e.g. 60 * 26 puts the system notice 26 hours before
        // the first student's texts.
        m->timestamp = now - agoMinutes * 60 * 1000;
        m->isRead = read;
        m->deliveryState = im::MessageDeliveryState::Delivered;
        m->ext = std::move(extension);
        chats.insertWithoutSending(m);
    };
    // The four conversations are emptied first, so running the sample again replaces its messages
    // instead of adding to them.
    for (const QString &c : {QStringLiteral("s20011"), QStringLiteral("s20012"),
                             ext::kSystemAccount, ext::kCustomerServiceAccount}) {
        if (auto conversation = chats.conversationForChatter(c, im::ConversationType::Chat))
            conversation->removeAllMessages();
    }
    // Role 1 is not the teacher role 2, so both students get the student placeholder of their
    // gender.
    const QVariantMap li{{ext::kNickname, QStringLiteral("李同学")}, {ext::kGender, QStringLiteral("F")},
                         {ext::kRole, 1}, {ext::kType, 0}};
    const QVariantMap zhang{{ext::kNickname, QStringLiteral("张小明")}, {ext::kGender, QStringLiteral("M")},
                            {ext::kRole, 1}, {ext::kType, 0}};
    store(QStringLiteral("s20011"), true, QStringLiteral("王老师好！下周六上午的课可以改到下午吗？"), 3, li, false);
    // The newest message of all, two minutes old; its "[:D]" code is what the row's line shows as
    // an emoji.
    store(QStringLiteral("s20011"), true, QStringLiteral("作业已经写完了 [:D]"), 2, li, false);
    store(QStringLiteral("s20012"), true, QStringLiteral("谢谢老师"), 90, zhang, true);
    // A call record carries no extension dictionary; the row keeps the student's name.
    store(QStringLiteral("s20012"), false, QStringLiteral("通话时长 01:15"), 80, std::nullopt, true);
    // The notice is unread and carries only a type, no nickname, so the reserved account's fixed
    // name and picture show.
    store(ext::kSystemAccount, true,
          QStringLiteral("{\"msg\":\"您有一个新的预约订单，请尽快联系学生\"}"), 60 * 26,
          QVariantMap{{ext::kType, 3}}, false);
    // Sent by the teacher three days ago, so this is the oldest row and carries no unread badge.
    store(ext::kCustomerServiceAccount, false, QStringLiteral("你好，请问证书上传失败怎么办？"),
          60 * 24 * 3, QVariantMap{{ext::kTagNickname, QStringLiteral("客服")}, {ext::kType, 0}},
          true);
}

namespace {

// Settling after the push lets the list load and paint before the sample's stage is captured.
ConversationListScreen *openList(platform::ScreenStage &stage)
{
    auto *list = new ConversationListScreen;
    list->setTitle(QStringLiteral("消息"));
    stage.push(list);
    stage.settle(100);
    return list;
}

}  // namespace

KW_REGISTER_SCREEN("ChatListViewController",
                   "conversation list: students with unread messages, the system account's "
                   "notice, customer service",
                   [](platform::ScreenStage &stage) {
                       // Without a sign-in nothing is stored, and the list shows whatever the
                       // store already holds.
                       if (signIn(stage))
                           storeConversations();
                       openList(stage);
                   })

KW_REGISTER_SCREEN("ChatListViewController.swiped",
                   "conversation list: a row swiped aside shows \"删除\"",
                   [](platform::ScreenStage &stage) {
                       if (signIn(stage))
                           storeConversations();
                       ConversationListScreen *list = openList(stage);
                       // Newest first, with only the stored conversations row 0 is s20011 (2
                       // minutes) and row 1 is s20012 (its call record, 80 minutes).
                       list->model()->setSwipedRow(1);
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("ChatListViewController.empty",
                   "conversation list without conversations, signed out: \"登录\"",
                   [](platform::ScreenStage &stage) {
                       // Clearing the signed-in flag is what makes the list show its signed-out
                       // empty state.
                       platform::UserDefaults::standard().setBool(
                           false, foundation::defaultsKeys::kIsLogin);
                       openList(stage);
                   })

}  // namespace messaging::conversationSamples
