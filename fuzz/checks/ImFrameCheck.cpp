// Frames from the messaging relay, through the client's frame dispatcher as a signed-in client
// meets them: messages and offline batches into the message store, receipts, robots and groups
// (kept as JSON and read back), rooms, calls, sign-in answers, sign-outs. Whatever came, the
// store holds no message without an id, a sender or a receiver, and no conversation without a
// chatter. The client is signed in once on a loopback relay (again whenever a frame signed it
// out); the frames themselves go straight to the dispatcher.

#include "devserver/DevServer.h"
#include "devserver/im/ImRelay.h"
#include "fuzz/FuzzChecks.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/im/ImClientImpl.h"

#include <QCoreApplication>

namespace {

struct FrameStage
{
    devserver::DevServer server{false};
    std::unique_ptr<im::Client> client;
    im::ClientImpl *impl = nullptr;

    FrameStage()
    {
        devserver::installImRelay(server);
        devserver::imRelay(server).setPermissive(true);
        server.start();
        platform::Config::set(QStringLiteral("im/server"), devserver::imWebSocketUrl(server));
        client = im::Client::create(platform::AppPaths::appData() + QStringLiteral("/fuzz-im"));
        impl = dynamic_cast<im::ClientImpl *>(client.get());
    }
    bool signedIn()
    {
        if (client->isLoggedIn())
            return true;
        bool done = false;
        client->loginWithUsername(
            QStringLiteral("t10001"), QStringLiteral("pw"),
            [&](const QVariantMap &, const im::OptionalError &) { done = true; });
        fuzzcheck::spinUntil([&] { return done; }, 20000);
        return client->isLoggedIn();
    }
};

}  // namespace

QString fuzzcheck::imFrames(const QByteArray &in)
{
    static FrameStage *stage = new FrameStage;
    if (!stage->impl || !stage->signedIn())
        return {};
    stage->impl->receiveFrame(QString::fromUtf8(in));
    // What the frame posted for the delegates, and the lists it may have kept.
    QCoreApplication::processEvents();
    auto &chats = stage->client->chatManager();
    (void)chats.robotList();
    (void)chats.groupList();
    (void)chats.unreadMessagesCount();

    QString wrong;
    QStringList chatters;
    for (const im::ConversationPtr &c : chats.loadAllConversationsFromDatabase(false)) {
        if (!c || c->chatter().isEmpty()) {
            wrong = QStringLiteral("a conversation without a chatter was kept");
            continue;
        }
        chatters.append(c->chatter());
        for (const im::MessagePtr &m : c->loadAllMessages()) {
            if (!im::Message::isValidMessageId(m->messageId) || m->from.isEmpty() ||
                m->to.isEmpty())
                wrong = QStringLiteral("a message without an id, a sender or a receiver was kept");
        }
    }
    // Each frame starts from an empty store.
    chats.removeConversationsByChatters(chatters, true, false);
    return wrong;
}
