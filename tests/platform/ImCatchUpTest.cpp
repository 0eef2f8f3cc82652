// However much the teacher's client owes the relay, it gets through within one sign-in: the
// acknowledgements of a catch-up of tens of thousands of messages, and those a killed run left
// owed, go in pieces the relay takes, so the relay keeps nothing afterwards and the store owes
// nothing, and what the relay cannot confirm waits for the next sign-in; a message longer than the
// relay takes fails at once instead of closing the connection at every sign-in. A connection the
// relay closes for a reason is told once, with its reason.
#include "ImTestSupport.h"

#include "platform/im/AckQueue.h"
#include "platform/im/ImStore.h"

#include <QJsonArray>
#include <QThread>
#include <QTimer>

using namespace im;
using namespace imtest;

namespace {

// Counts the client's sign-ins that the relay let in (automatic ones after a lost connection
// included).
struct SignIns final : ChatManagerDelegate
{
    int count = 0;
    void didConnectionStateChanged(ConnectionState state) override
    {
        count += state == ConnectionState::Connected;
    }
};

// Posts `count` texts "0", "1", … from s1 to t1, kept by the relay; answers their ids.
QStringList postTexts(devserver::ImRelay &relay, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << relay.postMessage({{"from", "s1"}, {"to", "t1"}, {"text", QString::number(i)}});
    return ids;
}

// The relay keeps `count` texts "0", "1", … from s1 to t1, and the store of TwoClients' teacher
// holds them, each owed its acknowledgement: as a run ended before any acknowledgement of its
// catch-up got through leaves them.
void storedButNotAcknowledged(devserver::ImRelay &relay, int count)
{
    const QStringList ids = postTexts(relay, count);
    ASSERT_FALSE(ids.contains(QString()));
    ImStore store;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(storeOf("t1")).absolutePath()));
    ASSERT_TRUE(store.open(storeOf("t1"), "t1"));
    store.beginBatch();
    for (int i = 0; i < count; ++i) {
        const MessagePtr m = messageFromWire(
            {{"id", ids[i]},
             {"from", "s1"},
             {"to", "t1"},
             {"chatType", 0},
             {"bodies", QJsonArray{QJsonObject{{"type", 1}, {"text", QString::number(i)}}}}});
        ASSERT_EQ(store.insertIncoming(*m), ImStore::Filed::Stored);
    }
    ASSERT_TRUE(store.endBatch());
    store.close();
    ASSERT_EQ(owedAcknowledgements(storeOf("t1")), count);
}

// Whether the relay keeps nothing for t1 any more and the store at `store` owes it nothing.
bool allConfirmed(devserver::ImRelay &relay, const QString &store)
{
    return relay.offlineCount("t1") == 0 && owedAcknowledgements(store) == 0;
}

qsizetype offlineReceived(const Recorder &events)
{
    qsizetype n = 0;
    for (const QList<MessagePtr> &batch : events.offline)
        n += batch.size();
    return n;
}

// A pair as an "ack" frame names it: ["s1","<32 hex digits>"], and the comma after it.
constexpr int kAckPairBytes = 43;
constexpr qint64 kRelayFrameBytes = devserver::ImRelay::kMaxFrameBytes;

}  // namespace

// A run killed before any acknowledgement of its catch-up got through left 30,000 keys owed (more
// than one frame of the relay could name): the next sign-in is the only one, and every key is
// confirmed.
TEST_F(TwoClients, ThirtyThousandOwedAcknowledgementsGetThroughWithinOneSignIn)
{
    constexpr int kOwed = 30'000;
    ASSERT_GT(qint64(kOwed) * kAckPairBytes, kRelayFrameBytes);
    ASSERT_NO_FATAL_FAILURE(storedButNotAcknowledged(relay(), kOwed));

    SignIns signIns;
    teacher->chatManager().addDelegate(&signIns);
    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return allConfirmed(relay(), storeOf("t1")); }, 60'000))
        << relay().offlineCount("t1") << " kept by the relay, "
        << owedAcknowledgements(storeOf("t1")) << " owed, " << signIns.count << " sign-ins";
    EXPECT_EQ(signIns.count, 1);
    EXPECT_EQ(teacher->connectionState(), ConnectionState::Connected);
    EXPECT_EQ(textsFrom(*teacher, "s1"), numbers(0, kOwed)) << "none stored twice";
    EXPECT_TRUE(teacherEvents.offline.isEmpty()) << "nothing shown as new";
    teacher->chatManager().removeDelegate(&signIns);
}

// A piece the relay cannot confirm (its journal refused the commit) stays owed: the client goes on
// with the rest, and sends it no more on that connection, though the relay offered its messages
// again at the sign-in and another message comes; the next sign-in does.
TEST_F(TwoClients, APieceTheRelayCannotConfirmStaysOwedForTheNextSignIn)
{
    constexpr int kOwed = 5'000;
    ASSERT_NO_FATAL_FAILURE(storedButNotAcknowledged(relay(), kOwed));
    // The first commit of what the relay forgot fails, as on a full disk.
    auto commits = std::make_shared<std::atomic<int>>(0);
    relay().setJournal(
        {[](const QByteArray &) { return true; }, [commits] { return ++*commits > 1; }});
    kwtest::LogCapture log;
    SignIns signIns;
    teacher->chatManager().addDelegate(&signIns);
    ASSERT_FALSE(login(*teacher, "t1"));
    const int refused = AckQueue::kPieceKeys;
    ASSERT_TRUE(kwtest::waitUntil(
        [&] {
            return relay().offlineCount("t1") == 0 &&
                   owedAcknowledgements(storeOf("t1")) == refused;
        },
        30'000))
        << relay().offlineCount("t1") << " kept by the relay, "
        << owedAcknowledgements(storeOf("t1")) << " owed";
    EXPECT_TRUE(log.contains("the relay could not confirm")) << log.joined().toStdString();

    relay().postMessage({{"from", "s2"}, {"to", "t1"}, {"text", "probe"}});
    ASSERT_TRUE(kwtest::waitUntil(
        [&] {
            return textsFrom(*teacher, "s2") == QStringList{"probe"} &&
                   relay().offlineCount("t1") == 0 &&
                   owedAcknowledgements(storeOf("t1")) == refused;
        },
        10'000))
        << owedAcknowledgements(storeOf("t1")) << " owed: the refused piece went again";

    ASSERT_FALSE(logoff(*teacher));
    ASSERT_FALSE(login(*teacher, "t1"));
    EXPECT_TRUE(
        kwtest::waitUntil([&] { return owedAcknowledgements(storeOf("t1")) == 0; }, 10'000));
    EXPECT_EQ(signIns.count, 2);
    EXPECT_EQ(textsFrom(*teacher, "s1"), numbers(0, kOwed));
    teacher->chatManager().removeDelegate(&signIns);
    relay().setJournal({});
}

// A catch-up of 36,000 messages is cut by a kill once the store holds more of them than one frame
// of the relay could acknowledge (their confirmations come after the catch-up's frames). Started
// again on the files the kill left, the client signs in once, stores every message once and in
// order, and the relay keeps none of them.
TEST_F(TwoClients, ACatchUpCutByAKillEndsWithEveryMessageStoredOnceInOrder)
{
    constexpr int kMessages = 36'000;
    constexpr int kStoredAtTheKill = 26'000;
    ASSERT_GT(qint64(kStoredAtTheKill) * kAckPairBytes, kRelayFrameBytes);
    ASSERT_FALSE(postTexts(relay(), kMessages).contains(QString()));
    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_TRUE(kwtest::waitUntil(
        [&] { return offlineReceived(teacherEvents) >= kStoredAtTheKill; }, 60'000))
        << offlineReceived(teacherEvents);

    // A kill leaves the files as they are at this moment, nothing closed or taken in; the next
    // run starts on them.
    const QString home = kwtest::testRoot() + "/after-the-kill";
    ASSERT_TRUE(copyFolder(kwtest::testRoot() + "/teacher", home));
    teacher.reset();
    ASSERT_GT(owedAcknowledgements(storeIn(home, "t1")), kStoredAtTheKill * 9 / 10)
        << "the kill leaves more owed than one frame could name";

    teacher = Client::create(home);
    Recorder events;
    SignIns signIns;
    teacher->chatManager().addDelegate(&events);
    teacher->chatManager().addDelegate(&signIns);
    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_TRUE(
        kwtest::waitUntil([&] { return allConfirmed(relay(), storeIn(home, "t1")); }, 60'000))
        << relay().offlineCount("t1") << " kept by the relay, "
        << owedAcknowledgements(storeIn(home, "t1")) << " owed, " << signIns.count << " sign-ins";
    EXPECT_EQ(signIns.count, 1);
    EXPECT_EQ(textsFrom(*teacher, "s1"), numbers(0, kMessages));
    EXPECT_LT(offlineReceived(events), kMessages) << "what the killed run stored is not new";
    teacher->chatManager().removeDelegate(&events);
    teacher->chatManager().removeDelegate(&signIns);
}

// The pages of a catch-up come many at once, and each is handled on a turn of the event loop of
// its own: the window's timers and the connection's reads come between two pages. (Handled back to
// back, the catch-up of tens of thousands of messages held the main thread for seconds, past the
// connection's own time limit for the rest of a frame: the connection was lost.)
TEST_F(TwoClients, ACatchUpIsHandledAPageATurnOfTheEventLoop)
{
    constexpr int kPages = 20;
    constexpr int kMessages = kPages * devserver::ImRelay::kOfflineFrameMessages;
    ASSERT_FALSE(postTexts(relay(), kMessages).contains(QString()));
    int turn = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] { ++turn; });
    turns.start();
    struct Pages final : ChatManagerDelegate
    {
        const int *turn = nullptr;
        QList<int> turns;  // the turn each page was handled on
        void didReceiveOfflineMessages(const QList<MessagePtr> &) override
        {
            // The first page holds the thread a moment: the rest of the catch-up is then
            // waiting on the connection at once, as a slow start or a busy window leaves it.
            if (turns.isEmpty())
                QThread::msleep(300);
            turns.append(*turn);
        }
    } pages;
    pages.turn = &turn;
    teacher->chatManager().addDelegate(&pages);
    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return offlineReceived(teacherEvents) == kMessages; }));
    teacher->chatManager().removeDelegate(&pages);
    ASSERT_EQ(pages.turns.size(), kPages);
    for (int i = 1; i < kPages; ++i)
        EXPECT_LT(pages.turns[i - 1], pages.turns[i]) << "pages " << i << " and " << i + 1;
}

// A text longer than any frame the relay takes fails as it is sent, and stays in the store with
// its text; the connection stays, and the next message goes.
TEST_F(TwoClients, AMessageLongerThanTheRelayTakesFailsAndTheConnectionStays)
{
    signInBoth();
    SignIns signIns;
    teacher->chatManager().addDelegate(&signIns);
    const QString text(int(kRelayFrameBytes / 2), QChar(u'长'));  // 3 bytes a character
    const MessagePtr tooLong =
        teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeText(text)));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !teacherEvents.failed.isEmpty(); }, 10'000))
        << signIns.count << " sign-ins since";
    EXPECT_EQ(teacherEvents.failed[0].first, tooLong->messageId);
    EXPECT_EQ(teacherEvents.failed[0].second.code, ErrorMessageInvalid);
    EXPECT_EQ(tooLong->deliveryState, MessageDeliveryState::Failure);
    const ConversationPtr c =
        teacher->chatManager().conversationForChatter("s1", ConversationType::Chat, false);
    ASSERT_TRUE(c);
    EXPECT_EQ(textsOf(c->loadAllMessages()), QStringList{text}) << "kept, to copy or send shorter";

    teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeText("短的")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 1; }));
    EXPECT_EQ(textsOf(studentEvents.received), QStringList{"短的"});
    EXPECT_EQ(signIns.count, 0) << "never signed in again";
    EXPECT_EQ(teacher->connectionState(), ConnectionState::Connected);
    teacher->chatManager().removeDelegate(&signIns);
}

// The relay closing the connection for a reason is told with its code and reason, once for a run
// of the same close between the reconnections it brings, and again for another reason.
TEST_F(TwoClients, AConnectionTheRelayClosesIsToldOnceWithItsReason)
{
    relay().setPermissive(false);
    relay().registerAccount("t1", "pw");
    ASSERT_FALSE(login(*teacher, "t1"));
    kwtest::LogCapture log;
    const auto toldOf = [&](const QString &reason) { return log.lines().filter(reason).size(); };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        relay().removeAccount("t1");
        relay().registerAccount("t1", "pw");
        ASSERT_TRUE(kwtest::waitUntil([&] { return relay().isOnline("t1"); }, 10'000))
            << "signed in again by itself";
    }
    EXPECT_EQ(toldOf("account removed"), 1) << log.joined().toStdString();
    EXPECT_TRUE(log.lines().filter("account removed").value(0).contains("1001"))
        << log.joined().toStdString();

    relay().revokePassword("t1");
    ASSERT_TRUE(kwtest::waitUntil([&] { return toldOf("signed out") == 1; }, 10'000))
        << log.joined().toStdString();
    EXPECT_TRUE(log.lines().filter("signed out").value(0).contains("1001"));
    EXPECT_EQ(toldOf("account removed"), 1);
}
