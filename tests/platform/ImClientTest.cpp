/*
 * Runs two im clients, a teacher signed in as "t1" and a student as "s1", against the relay and
 * HTTP server of the TwoClients fixture. It covers message bodies and extensions, offline
 * delivery, read receipts, command messages, kicks, attachment downloads, error codes,
 * conversation change tracking, calls and call statistics. Each test acts through one client's
 * ChatManager or CallManager and then polls with kwtest::waitUntil until a recorder
 * (teacherEvents, studentEvents, a CallRecorder) has seen the callbacks; assertions come only
 * after that wait. The recorders' allOnMain flags check that delegate callbacks ran on the main
 * thread. The last test, outside the fixture, checks that work queued on Client::shared() before
 * platform::sharedState::resetAll() never reports afterwards.
 */
#include "ImTestSupport.h"

#include "platform/im/ImStore.h"
#include "platform/core/SharedState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWidget>
#include <QtConcurrent>

using namespace im;
using namespace imtest;

namespace {

// Writes data to a file under kwtest::testRoot() and returns its full path, so body constructors
// that take a path get a real file. Opening with WriteOnly truncates, so a second call with the
// same name, as with "rec.amr" in two tests, replaces the earlier content.
QString writeFile(const QString &name, const QByteArray &data)
{
    const QString path = kwtest::testRoot() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

// Returns the whole content of the file, or an empty array if it can't be opened; used to compare
// a downloaded attachment byte for byte with what was sent.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Sent with every message of the first test and compared as one map on arrival. It mixes strings,
// ints, a bool, a nested map and a list, so a value whose type or nesting changes on the way fails
// the comparison.
const QVariantMap kExt{{"nickname", "Li"},
                       {"type", 0},
                       {"tag_role", 1},
                       {"em_robot_message", true},
                       {"msgtype", QVariantMap{{"choice", QVariantMap{{"title", "Pick"},
                                                                      {"list", QVariantList{"A", "B"}}}}}}};

}  // namespace

// Sends one message of each of six body kinds from teacher to student, checks what arrives, then
// the sender's delivery reports and the order of the receiver's store.
TEST_F(TwoClients, EveryBodyKindArrivesWithItsExtension)
{
    signInBoth();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The voice, video and file bodies take paths to real files; the video's content is not a real
    // movie, so the transfer does not depend on valid media.
    const QString voice = writeFile("rec.amr", "#!AMR\n voice bytes");
    const QString video = writeFile("clip.mp4", "not really a movie");
    const QString file = writeFile("notes.txt", "plain file");
    struct Case {
        MessageBody body;
        MessageBodyType type;
    };
    // Each body is paired with the type the receiver must report. The check loop matches cases[i],
    // ids[i] and received[i] by index, so it also checks that messages arrive in send order.
    const QList<Case> cases = {
        {MessageBody::makeText(QStringLiteral("你好 [):]")), MessageBodyType::Text},
        {MessageBody::makeImage(picture, "image.jpg", 0.6), MessageBodyType::Image},
        {MessageBody::makeVideo(video, "video.mp4"), MessageBodyType::Video},
        {MessageBody::makeLocation(31.23, 121.47, QStringLiteral("上海")), MessageBodyType::Location},
        {MessageBody::makeVoice(voice, "audio", 3), MessageBodyType::Voice},
        {MessageBody::makeFile(file, "notes.txt"), MessageBodyType::File},
    };
    QStringList ids;
    // sendAsync returns the outgoing message at once, so its messageId is known before delivery
    // and can be matched against what arrives.
    for (const Case &c : cases)
        ids << teacher->chatManager().sendAsync(makeMessage("s1", c.body, ConversationType::Chat, kExt))->messageId;
    // Waits for all six before looking at any. If the count is not reached, the ASSERT ends the
    // test here rather than indexing past the end of the list.
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == cases.size(); }));
    for (int i = 0; i < cases.size(); ++i) {
        const MessagePtr m = studentEvents.received[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(m->messageId, ids[i]);
        EXPECT_EQ(m->from, "t1");
        // In a one-to-one chat the receiver's conversation is named after the other side, so both
        // from and conversationChatter are "t1".
        EXPECT_EQ(m->conversationChatter, "t1");
        EXPECT_FALSE(m->isRead);
        ASSERT_TRUE(m->ext.has_value());
        // Compares the whole map, so a missing nested key or a changed value type fails.
        EXPECT_EQ(*m->ext, kExt);
        ASSERT_EQ(m->messageBodies.size(), 1);
        EXPECT_EQ(m->firstBody()->type, cases[i].type);
    }
    EXPECT_EQ(studentEvents.received[0]->firstBody()->text, QStringLiteral("你好 [):]"));
    const MessageBody &image = *studentEvents.received[1]->firstBody();
    // The size is that of the original 40x30 picture. The body carries only remote paths and a
    // Pending download status: the receiver gets references and fetches the bytes later through
    // fetchAttachment or fetchThumbnail.
    EXPECT_EQ(image.size, QSizeF(40, 30));
    EXPECT_FALSE(image.remotePath.isEmpty());
    EXPECT_FALSE(image.thumbnailRemotePath.isEmpty());
    EXPECT_EQ(image.attachmentDownloadStatus, AttachmentDownloadStatus::Pending);
    const MessageBody &location = *studentEvents.received[3]->firstBody();
    EXPECT_DOUBLE_EQ(location.latitude, 31.23);
    EXPECT_DOUBLE_EQ(location.longitude, 121.47);
    EXPECT_EQ(location.address, QStringLiteral("上海"));
    EXPECT_EQ(studentEvents.received[4]->firstBody()->duration, 3);

    // The sender saw every message delivered, and the receiver's store holds them in order.
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.sent.size() == cases.size(); }));
    // Each sent entry pairs the message with an optional error; all six must be free of errors and
    // in the Delivered state.
    for (const auto &[m, e] : teacherEvents.sent) {
        EXPECT_FALSE(e.has_value());
        EXPECT_EQ(m->deliveryState, MessageDeliveryState::Delivered);
    }
    const auto conv = student->chatManager().conversationForChatter("t1", ConversationType::Chat, false);
    ASSERT_TRUE(conv);
    // The receiver's store lists the six in send order, and all count as unread because none was
    // acknowledged.
    const QList<MessagePtr> stored = conv->loadAllMessages();
    ASSERT_EQ(stored.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(stored[i]->messageId, ids[i]);
    EXPECT_EQ(conv->unreadMessagesCount(), cases.size());
    // Stays true only if every student callback in this test ran on the main thread.
    EXPECT_TRUE(studentEvents.allOnMain);
}

// A message with no extension and one with an empty extension remain different in transit, on
// arrival and after a reload from the store.
TEST_F(TwoClients, NoExtensionStaysDistinctFromAnEmptyOne)
{
    signInBoth();
    // No ext argument leaves ext unset; the second send passes an explicit empty QVariantMap.
    teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeText("none")));
    teacher->chatManager().sendAsync(
        makeMessage("s1", MessageBody::makeText("empty"), ConversationType::Chat, QVariantMap{}));
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 2; }));
    EXPECT_FALSE(studentEvents.received[0]->ext.has_value());
    ASSERT_TRUE(studentEvents.received[1]->ext.has_value());
    EXPECT_TRUE(studentEvents.received[1]->ext->isEmpty());
    // So does the store, and replacing the dictionary later is saved.
    const auto conv = student->chatManager().conversationForChatter("t1", ConversationType::Chat);
    QList<MessagePtr> stored = conv->loadAllMessages();
    ASSERT_EQ(stored.size(), 2);
    // hasExt keeps the same distinction after loading from the store.
    EXPECT_FALSE(stored[0]->hasExt());
    EXPECT_TRUE(stored[1]->hasExt());
    // The reload below shows that updateMessageExt wrote the new map to the store, not only to
    // this object.
    stored[0]->ext = QVariantMap{{"isPlayed", false}};
    EXPECT_TRUE(student->chatManager().updateMessageExt(stored[0]));
    EXPECT_EQ(conv->loadAllMessages()[0]->ext, (QVariantMap{{"isPlayed", false}}));
}

TEST_F(TwoClients, OfflineMessagesArriveInOrderAtTheNextSignIn)
{
    // login and logoff return an OptionalError that is empty on success, hence ASSERT_FALSE.
    ASSERT_FALSE(login(*teacher, "t1"));
    for (int i = 0; i < 5; ++i)
        teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeText(QString::number(i))));
    // The sender's sent callbacks come without error although nobody has received the messages
    // yet; the relay's offline queue for "s1" then holds all five.
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.sent.size() == 5; }));
    for (const auto &s : teacherEvents.sent)
        EXPECT_FALSE(s.second.has_value()) << "kept for the offline account counts as sent";
    EXPECT_EQ(relay().offlineCount("s1"), 5);

    ASSERT_FALSE(login(*student, "s1"));
    // The offline sync is reported as start, received and finished events, in that order and with
    // exactly one batch. The live received list stays empty, so an offline message is never also
    // reported as a live one.
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.events.contains("finished"); }));
    EXPECT_EQ(studentEvents.events, (QStringList{"start", "received", "finished"}));
    ASSERT_EQ(studentEvents.offline.size(), 1);
    QStringList texts;
    for (const MessagePtr &m : studentEvents.offline[0])
        texts << m->firstBody()->text;
    EXPECT_EQ(texts, (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_TRUE(studentEvents.received.isEmpty());
    const auto conv = student->chatManager().conversationForChatter("t1", ConversationType::Chat);
    EXPECT_EQ(conv->unreadMessagesCount(), 5);
    // Asks for at most three messages older than a time one millisecond past now, so every stored
    // message qualifies. Of "0" to "4" the latest three are "2", "3" and "4", returned oldest
    // first.
    const QList<MessagePtr> page = conv->loadNumbersOfMessages(3, QDateTime::currentMSecsSinceEpoch() + 1);
    ASSERT_EQ(page.size(), 3);
    EXPECT_EQ(page.first()->firstBody()->text, "2");
    EXPECT_EQ(page.last()->firstBody()->text, "4");
    // Stored, they are acknowledged, and the relay keeps them no longer.
    EXPECT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("s1") == 0; }));
}

// A read ack from the receiver reaches the sender, live or at its next sign-in, and marks the
// sender's stored copy.
TEST_F(TwoClients, ReadReceiptsReachTheSender)
{
    signInBoth();
    const MessagePtr sent = teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeText("read me")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 1; }));
    const MessagePtr got = studentEvents.received[0];
    // isReadAcked is set at once on the local object, before any answer from the relay.
    student->chatManager().sendReadAck(got);
    EXPECT_TRUE(got->isReadAcked);
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.receipts.size() == 1; }));
    EXPECT_EQ(teacherEvents.receipts[0].messageId, sent->messageId);
    EXPECT_EQ(teacherEvents.receipts[0].conversationChatter, "s1");
    const auto conv = teacher->chatManager().conversationForChatter("s1", ConversationType::Chat);
    // The receipt also updates the message in the sender's store, not only the callback.
    EXPECT_TRUE(conv->loadAllMessages()[0]->isReadAcked);
    // Our own messages are never acknowledged by us.
    teacher->chatManager().sendReadAck(sent);
    // Absence can't be waited for, only given time: spin runs the event loop for 100 ms so that a
    // receipt sent by mistake would have landed before the check.
    kwtest::spin(100);
    EXPECT_TRUE(studentEvents.receipts.isEmpty());

    // A receipt sent while the sender is offline arrives at its next sign-in.
    const MessagePtr second = teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeText("later")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 2; }));
    ASSERT_FALSE(logoff(*teacher));
    student->chatManager().sendReadAck(studentEvents.received[1]);
    // The receipt is held for the offline teacher and counted by offlineCount just as a message
    // would be; it is delivered at the next sign-in.
    ASSERT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("t1") == 1; }));
    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.receipts.size() == 2; }));
    EXPECT_EQ(teacherEvents.receipts[1].messageId, second->messageId);
}

// Command messages go to the command delegate, never to the received list or the chat store,
// whether they come live or in an offline batch.
TEST_F(TwoClients, CommandMessagesReachTheCommandDelegate)
{
    ASSERT_FALSE(login(*teacher, "t1"));
    // Posted through the admin route, as the demo does.
    QNetworkAccessManager nam;
    QNetworkRequest req(httpUrl("/im/admin/messages"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    req.setRawHeader("Authorization", server.adminAuthorization());
    // Posted with the admin authorization header, an empty action and an ext whose type is 7.
    QNetworkReply *reply = nam.post(req, R"({"to":"t1","action":"","ext":{"type":7}})");
    ASSERT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    reply->deleteLater();
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.commands.size() == 1; }));
    const MessagePtr cmd = teacherEvents.commands[0];
    EXPECT_EQ(cmd->from, "57");
    EXPECT_EQ(cmd->firstBody()->type, MessageBodyType::Command);
    ASSERT_TRUE(cmd->ext);
    EXPECT_EQ(cmd->ext->value("type").toInt(), 7);
    // A command is not reported as an ordinary received message.
    EXPECT_TRUE(teacherEvents.received.isEmpty());
    // Command messages are not kept as chat history.
    EXPECT_FALSE(teacher->chatManager().conversationForChatter("57", ConversationType::Chat, false));

    // One posted while the teacher is offline arrives with the offline batch.
    ASSERT_FALSE(logoff(*teacher));
    // The second command goes straight through the relay while the teacher is offline; its action
    // "order" is checked after the next sign-in, showing that the action field survives offline
    // delivery.
    relay().postMessage(QJsonObject{{"to", "t1"}, {"action", "order"},
                                           {"ext", QJsonObject{{"type", 8}}}});
    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.commands.size() == 2; }));
    EXPECT_EQ(teacherEvents.commands[1]->ext->value("type").toInt(), 8);
    EXPECT_EQ(teacherEvents.commands[1]->firstBody()->action, "order");
    EXPECT_TRUE(teacherEvents.allOnMain);
}

// A second client signing in as "t1" makes the relay sign out the first; only the old client hears
// that it was kicked.
TEST_F(TwoClients, SecondSignInOfTheSameAccountSignsTheFirstOut)
{
    signInBoth();
    // The second client gets its own root directory, so the two "t1" instances keep separate
    // stores.
    auto second = Client::create(kwtest::testRoot() + "/second");
    Recorder secondEvents;
    second->chatManager().addDelegate(&secondEvents);
    ASSERT_FALSE(login(*second, "t1"));
    // kicked counts kick notices; the old client also drops its sign-in state and login info.
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.kicked == 1; }));
    EXPECT_FALSE(teacher->isLoggedIn());
    EXPECT_TRUE(teacher->loginInfo().isEmpty());
    EXPECT_EQ(secondEvents.kicked, 0);
    // Signing out the kicked client answers "not signed in", which the caller takes as done.
    const OptionalError e = logoff(*teacher);
    ASSERT_TRUE(e);
    // The kicked client is no longer signed in, so its sign-out answers with ErrorNotLogin.
    EXPECT_EQ(e->code, 1002);
    // Messages now go to the new connection only.
    student->chatManager().sendAsync(makeMessage("t1", MessageBody::makeText("hi")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return secondEvents.received.size() == 1; }));
    // Gives any stray copy time to reach the old client before checking that none did.
    kwtest::spin(100);
    EXPECT_TRUE(teacherEvents.received.isEmpty());
    EXPECT_EQ(second->loginInfo().value("username").toString(), "t1");
}

// Downloaded attachments are named after the message id plus the extension, all in one directory,
// whatever display name the sender chose.
TEST_F(TwoClients, AttachmentsDownloadToFilesNamedByMessageId)
{
    signInBoth();
    // At 400 pixels wide the picture is over the 200-pixel width limit checked below, so the
    // thumbnail must really be scaled down.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Six header bytes plus 5000 'v' bytes, 5006 in all, compared byte for byte after the
    // download.
    const QByteArray voiceBytes("#!AMR\n" + QByteArray(5000, 'v'));
    const QString voice = writeFile("rec.amr", voiceBytes);
    // A peer-chosen display name never becomes a path.
    const QString file = writeFile("x.sh", "echo hi");
    teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeImage(picture, "image.jpg")));
    teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeVoice(voice, "audio", 2)));
    // The display name tries to climb three directories up. The expected result is messageId +
    // ".sh" in the image's directory, so only the extension of the display name is kept.
    teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeFile(file, "../../../evil.sh")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 3; }));

    const MessagePtr image = studentEvents.received[0];
    bool thumbDone = false, fileDone = false;
    // The thumbnail and the full image are fetched at the same time; each callback sets its own
    // flag, and the wait needs both.
    student->chatManager().fetchThumbnail(image, nullptr, [&](const MessagePtr &, const OptionalError &e) {
        EXPECT_FALSE(e);
        thumbDone = true;
    });
    student->chatManager().fetchAttachment(image, nullptr, [&](const MessagePtr &, const OptionalError &e) {
        EXPECT_FALSE(e);
        fileDone = true;
    });
    ASSERT_TRUE(kwtest::waitUntil([&] { return thumbDone && fileDone; }));
    const MessageBody &ib = *image->firstBody();
    // Full image and thumbnail are told apart only by the "_thumb" suffix on the same message id.
    EXPECT_EQ(QFileInfo(ib.localPath).fileName(), image->messageId + ".jpg");
    EXPECT_EQ(QFileInfo(ib.thumbnailLocalPath).fileName(), image->messageId + "_thumb.jpg");
    EXPECT_EQ(ib.attachmentDownloadStatus, AttachmentDownloadStatus::Successed);
    EXPECT_EQ(ib.thumbnailDownloadStatus, AttachmentDownloadStatus::Successed);
    EXPECT_EQ(QImage(ib.localPath).size(), QSize(400, 300));
    EXPECT_LE(QImage(ib.thumbnailLocalPath).width(), 200);
    // One attachment-change notice per finished download: one for the thumbnail, one for the full
    // image.
    EXPECT_EQ(studentEvents.attachmentChanges.size(), 2);
    // The store remembers the local copy.
    const auto conv = student->chatManager().conversationForChatter("t1", ConversationType::Chat);
    // The local path is saved to the store as well as set on the object that was fetched.
    EXPECT_EQ(conv->loadAllMessages()[0]->firstBody()->localPath, ib.localPath);

    const MessagePtr voiceMsg = studentEvents.received[1];
    bool voiceDone = false;
    student->chatManager().fetchAttachment(voiceMsg, nullptr, [&](auto, auto) { voiceDone = true; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return voiceDone; }));
    EXPECT_EQ(QFileInfo(voiceMsg->firstBody()->localPath).fileName(), voiceMsg->messageId + ".amr");
    EXPECT_EQ(readFile(voiceMsg->firstBody()->localPath), voiceBytes);

    const MessagePtr evil = studentEvents.received[2];
    bool evilDone = false;
    student->chatManager().fetchAttachment(evil, nullptr, [&](auto, auto) { evilDone = true; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return evilDone; }));
    const QFileInfo evilFile(evil->firstBody()->localPath);
    EXPECT_EQ(evilFile.fileName(), evil->messageId + ".sh");
    // Both downloads land in the same directory, so the "../" parts of the display name had no
    // effect.
    EXPECT_EQ(evilFile.absolutePath(), QFileInfo(ib.localPath).absolutePath());
    EXPECT_EQ(readFile(evilFile.filePath()), "echo hi");
}

// A remote path that does not lead to the test server is refused with ErrorIllegalUri before any
// download, and the body is marked Failed.
TEST_F(TwoClients, AttachmentsAreFetchedOnlyFromTheServer)
{
    signInBoth();
    // Built by hand and never received, so only the body's remote path decides where the fetch
    // would go.
    auto m = std::make_shared<Message>();
    m->messageId = "abc123";
    m->from = "t1";
    m->conversationChatter = "t1";
    // Empty local path: nothing is on disk yet.
    MessageBody b = MessageBody::makeFile({}, "f.txt");
    b.remotePath = "http://203.0.113.9/im/files/x";
    m->messageBodies = {b};
    OptionalError error;
    bool done = false;
    student->chatManager().fetchAttachment(m, nullptr, [&](auto, const OptionalError &e) {
        error = e;
        done = true;
    });
    ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ErrorIllegalUri);
    EXPECT_EQ(m->firstBody()->attachmentDownloadStatus, AttachmentDownloadStatus::Failed);
}

TEST_F(TwoClients, CallbacksRunOnTheMainThreadWhenCalledFromAWorker)
{
    // Sign-in, sending, fetching and read receipts asked for from a background queue.
    std::atomic<bool> loginDone{false};
    bool loginOnMain = false;
    // The sign-in is asked for from a thread-pool thread, yet its callback must run on the main
    // thread. loginDone is atomic because the callback and the waiting test may run on different
    // threads.
    auto f = QtConcurrent::run([&] {
        teacher->loginWithUsername("t1", "pw", [&](const QVariantMap &, const OptionalError &e) {
            EXPECT_FALSE(e);
            loginOnMain = platform::isMainThread();
            loginDone = true;
        });
    });
    ASSERT_TRUE(kwtest::waitUntil([&] { return loginDone.load(); }));
    EXPECT_TRUE(loginOnMain);
    ASSERT_FALSE(login(*student, "s1"));

    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    auto sendJob = QtConcurrent::run([&] {
        EXPECT_FALSE(platform::isMainThread());
        teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeImage(picture, "image.jpg")));
        // Goes to an account nobody is signed in to; like an offline message it still counts as
        // sent, so the teacher sees two sent reports while the student receives one.
        teacher->chatManager().sendAsync(makeMessage("nobody-online", MessageBody::makeText("x")));
    });
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.sent.size() == 2; }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 1; }));
    bool fetchOnMain = false, fetched = false;
    const MessagePtr got = studentEvents.received[0];
    // The fetch, the read ack and two store calls are all made from a worker; their callbacks and
    // the delegates must still run on the main thread.
    auto fetchJob = QtConcurrent::run([&] {
        student->chatManager().fetchAttachment(got, nullptr, [&](auto, auto) {
            fetchOnMain = platform::isMainThread();
            fetched = true;
        });
        student->chatManager().sendReadAck(got);
        // Store reads from the worker see the message too.
        const auto conv = student->chatManager().conversationForChatter("t1", ConversationType::Chat);
        // A store read from the worker thread finds the one message that arrived.
        EXPECT_EQ(conv->loadNumbersOfMessages(20, QDateTime::currentMSecsSinceEpoch() + 1).size(), 1);
        conv->markAllMessagesAsRead();
    });
    ASSERT_TRUE(kwtest::waitUntil([&] { return fetched && teacherEvents.receipts.size() == 1; }));
    // The read ack and markAllMessagesAsRead each change the unread state, so at least two
    // unread-change notices are expected.
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.unreadChanges >= 2; }));
    EXPECT_TRUE(fetchOnMain);
    EXPECT_TRUE(teacherEvents.allOnMain);
    EXPECT_TRUE(studentEvents.allOnMain);
    // The workers are joined before the test ends, so none outlives the locals its lambda captured
    // by reference.
    f.waitForFinished();
    sendJob.waitForFinished();
    fetchJob.waitForFinished();
}

// Checks the service's error codes one by one; each case leaves the clients in the state the next
// one needs.
TEST_F(TwoClients, ErrorCodesOfTheService)
{
    // 1002: signing out while nobody is signed in.
    OptionalError e = logoff(*teacher);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, ErrorNotLogin);
    signInBoth();

    // 1041: joining a chat room that we already joined; the room still counts as joined.
    QList<OptionalError> joins;
    // Joining the same room twice: the first callback has no error, the second has
    // ErrorChatroomAlreadyJoined, and both still get the room with its id.
    for (int i = 0; i < 2; ++i)
        teacher->chatManager().joinChatroom("room1", [&](const Chatroom &room, const OptionalError &err) {
            EXPECT_EQ(room.chatroomId, "room1");
            joins.append(err);
        });
    ASSERT_TRUE(kwtest::waitUntil([&] { return joins.size() == 2; }));
    EXPECT_FALSE(joins[0]);
    ASSERT_TRUE(joins[1]);
    EXPECT_EQ(joins[1]->code, ErrorChatroomAlreadyJoined);

    // 1014: forbidden words; the message is failed and reported as such.
    relay().setForbiddenWords({"badword"});
    // A text containing a forbidden word fails: it is reported in the failed list and as a sent
    // entry carrying the same error, and its state becomes Failure.
    const MessagePtr m = teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeText("a badword here")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.failed.size() == 1; }));
    EXPECT_EQ(teacherEvents.failed[0].first, m->messageId);
    EXPECT_EQ(teacherEvents.failed[0].second.code, ErrorMessageContainsForbiddenWords);
    EXPECT_EQ(m->deliveryState, MessageDeliveryState::Failure);
    ASSERT_EQ(teacherEvents.sent.size(), 1);
    EXPECT_EQ(teacherEvents.sent[0].second->code, ErrorMessageContainsForbiddenWords);
    // A resend of the mended text goes through.
    relay().setForbiddenWords({});
    // The same message object is sent again. The store still holds a single copy, now Delivered,
    // which is why index 0 is checked.
    teacher->chatManager().resendAsync(m);
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.sent.size() == 2; }));
    EXPECT_FALSE(teacherEvents.sent[1].second);
    EXPECT_EQ(teacher->chatManager().conversationForChatter("s1", ConversationType::Chat)
                  ->loadAllMessages()[0]->deliveryState,
              MessageDeliveryState::Delivered);
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 1; }));

    // Sending while signed out fails with 1002.
    ASSERT_FALSE(logoff(*teacher));
    // With nobody signed in, sending reports ErrorNotLogin through the failed list and sends
    // nothing.
    teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeText("x")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.failed.size() == 2; }));
    EXPECT_EQ(teacherEvents.failed[1].second.code, ErrorNotLogin);
}

TEST_F(TwoClients, SignInNeedsTheRegisteredPasswordOnceAccountsAreRegistered)
{
    relay().registerAccount("t1", "secret");
    // Once "t1" is registered, a wrong password gives ErrorAuthenticationFailure and leaves the
    // client signed out.
    OptionalError e = login(*teacher, "t1", "wrong");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, ErrorAuthenticationFailure);
    EXPECT_FALSE(teacher->isLoggedIn());
    // The relay as the stand-in runs it (not permissive): an account it does not know is
    // refused, whatever its password.
    relay().setPermissive(false);
    // With permissive mode off, an account the relay does not know is refused; the registered one
    // still signs in with its password.
    e = login(*student, "s1", "anything");
    ASSERT_TRUE(e) << "unregistered accounts are refused";
    EXPECT_FALSE(login(*teacher, "t1", "secret"));
    EXPECT_EQ(teacher->loginInfo().value("username").toString(), "t1");
}

namespace {

// How a client's connection went, and the notice that the relay no longer knows the account.
struct ConnectionRecorder final : im::ChatManagerDelegate {
    // Every connection-state change, in the order the delegate was told.
    QList<ConnectionState> states;
    // How often the client was told that the relay no longer knows its account.
    int removed = 0;
    void didConnectionStateChanged(ConnectionState state) override { states << state; }
    void didRemovedFromServer() override { ++removed; }
};

// Returns the text of the first body of each stored message with chatter, oldest first. It returns
// an empty list when no conversation comes back, which is also the case once the store is closed.
QStringList storedTexts(im::Client &client, const QString &chatter)
{
    QStringList out;
    const ConversationPtr c =
        client.chatManager().conversationForChatter(chatter, ConversationType::Chat, false);
    for (const MessagePtr &m : c ? c->loadAllMessages() : QList<MessagePtr>())
        out << m->firstBody()->text;
    return out;
}

}  // namespace

// A relay that no longer knows the account (it restarted without it): the connection goes, the
// sign-in after it is refused and the notice says so. The stored conversations stay open and
// readable while the client says it is not connected; a sign-in with the password the account
// has now goes on with them, and what came meanwhile arrives.
TEST_F(TwoClients, ARelayThatForgetsTheAccountLeavesItsConversationsOpen)
{
    relay().setPermissive(false);
    relay().registerAccount("t1", "pw");
    relay().registerAccount("s1", "pw");
    ConnectionRecorder connection;
    teacher->chatManager().addDelegate(&connection);
    signInBoth();
    EXPECT_EQ(teacher->connectionState(), ConnectionState::Connected);
    student->chatManager().sendAsync(makeMessage("t1", MessageBody::makeText("老师好")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.received.size() == 1; }));

    // Removing the account at the relay ends the connection and sends exactly one removal notice.
    // The client is signed out, but its store stays open with the one conversation.
    relay().removeAccount("t1");
    ASSERT_TRUE(kwtest::waitUntil([&] { return connection.removed == 1; }));
    EXPECT_FALSE(teacher->isLoggedIn());
    EXPECT_EQ(teacher->connectionState(), ConnectionState::Disconnected);
    EXPECT_EQ(teacher->chatManager().loadAllConversationsFromDatabase(false).size(), 1);
    EXPECT_EQ(storedTexts(*teacher, "s1"), QStringList{"老师好"}) << "still there to read";
    student->chatManager().sendAsync(makeMessage("t1", MessageBody::makeText("在吗")));
    // Sent while the teacher is unknown to the relay, so it waits in the teacher's offline queue.
    ASSERT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount("t1") == 1; }));

    relay().registerAccount("t1", "renewed");
    ASSERT_FALSE(login(*teacher, "t1", "renewed"));
    EXPECT_EQ(teacher->connectionState(), ConnectionState::Connected);
    ASSERT_TRUE(kwtest::waitUntil([&] { return storedTexts(*teacher, "s1").size() == 2; }));
    EXPECT_EQ(storedTexts(*teacher, "s1"), (QStringList{"老师好", "在吗"}));
    // The first sign-in gives Connecting then Connected, and the removal gives Disconnected. The
    // next Connecting and Disconnected are an attempt refused while the account is unknown; the
    // last Connecting and Connected are the sign-in with the renewed password.
    EXPECT_EQ(connection.states,
              (QList<ConnectionState>{ConnectionState::Connecting, ConnectionState::Connected,
                                      ConnectionState::Disconnected, ConnectionState::Connecting,
                                      ConnectionState::Disconnected, ConnectionState::Connecting,
                                      ConnectionState::Connected}));
}

// The stored conversations of an account open with a sign-in that the relay refuses, and before
// any sign-in; they read without a connection and close with the sign-out.
TEST_F(TwoClients, TheStoredConversationsOpenWithoutASignInAndCloseWithTheSignOut)
{
    signInBoth();
    student->chatManager().sendAsync(makeMessage("t1", MessageBody::makeText("老师好")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.received.size() == 1; }));
    ASSERT_FALSE(logoff(*teacher));
    // Signing out closes the store, so no conversation is listed.
    EXPECT_TRUE(teacher->chatManager().conversations().isEmpty()) << "closed with the sign-out";

    relay().setPermissive(false);
    relay().registerAccount("t1", "other");
    // A sign-in refused for a wrong password still opens the account's stored conversations,
    // though the client stays disconnected.
    const OptionalError refused = login(*teacher, "t1", "pw");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, ErrorAuthenticationFailure);
    EXPECT_EQ(storedTexts(*teacher, "s1"), QStringList{"老师好"}) << "open through the refusal";
    EXPECT_EQ(teacher->connectionState(), ConnectionState::Disconnected);
    // After the refusal the client is not signed in, so the sign-out answers ErrorNotLogin, yet it
    // still closes the store.
    const OptionalError signedOut = logoff(*teacher);
    ASSERT_TRUE(signedOut);
    EXPECT_EQ(signedOut->code, ErrorNotLogin);
    EXPECT_TRUE(storedTexts(*teacher, "s1").isEmpty()) << "closed with the sign-out";

    // Opens the account's store with no sign-in at all: history reads, but a send fails with
    // ErrorNotLogin.
    teacher->openStoreOfAccount("t1");
    EXPECT_EQ(storedTexts(*teacher, "s1"), QStringList{"老师好"});
    EXPECT_FALSE(teacher->isLoggedIn());
    EXPECT_EQ(teacher->connectionState(), ConnectionState::Disconnected);
    teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeText("x")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.failed.size() == 1; }));
    EXPECT_EQ(teacherEvents.failed[0].second.code, ErrorNotLogin) << "nothing goes out";
    // The sign-out reports ErrorNotLogin and still closes the store, which the last two checks
    // confirm.
    ASSERT_TRUE(logoff(*teacher));
    EXPECT_TRUE(teacher->chatManager().conversations().isEmpty()) << "closed with the sign-out";
    EXPECT_TRUE(storedTexts(*teacher, "s1").isEmpty());
}

// Every write that changes a conversation marks it, whoever made it: a view of the conversations
// kept across its showings (the conversation list) asks what changed since it last looked and
// finds exactly those conversations, each with the time of its latest message (none once it has
// none, or is removed); a sign-out and a sign-in make it start anew. The delegates are told once
// for the changes of a moment.
TEST_F(TwoClients, EveryChangeOfAConversationIsFoundByAViewThatAsksWhatChanged)
{
    signInBoth();
    ChatManager &chats = teacher->chatManager();
    // Looks the conversation up with false as the third argument; latestOf handles a null result.
    const auto conversation = [&](const QString &chatter) {
        return chats.conversationForChatter(chatter, ConversationType::Chat, false);
    };
    // Timestamp of the conversation's latest message, or nullopt when the conversation is gone or
    // has no messages left.
    const auto latestOf = [&](const QString &chatter) -> std::optional<qint64> {
        const ConversationPtr c = conversation(chatter);
        const MessagePtr latest = c ? c->latestMessage() : nullptr;
        return latest ? std::optional<qint64>(latest->timestamp) : std::nullopt;
    };
    student->chatManager().sendAsync(makeMessage("t1", MessageBody::makeText("一")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.received.size() == 1; }));
    const MessagePtr came = teacherEvents.received[0];

    // An empty mark means a view that never looked, so the answer has everything set and lists
    // each conversation with its latest timestamp.
    ConversationChanges first = chats.conversationChangesSince({});
    EXPECT_TRUE(first.everything) << "a view that never looked takes every conversation";
    ASSERT_EQ(first.changed.size(), 1);
    EXPECT_EQ(first.changed[0].chatter, "s1");
    EXPECT_EQ(first.changed[0].latest, came->timestamp);
    ConversationsMark seen = first.mark;

    // A message that is only stored with insertWithoutSending in a new conversation "s2", marked
    // as sent by t1 and already delivered.
    auto record = makeMessage("s2", MessageBody::makeText("通话结束"));
    record->from = "t1";
    record->conversationChatter = "s2";
    record->deliveryState = MessageDeliveryState::Delivered;
    struct Case {
        const char *what;
        QString chatter;
        std::function<void()> change;
    };
    // Each case changes exactly one conversation, named in chatter. Later cases rely on earlier
    // ones: the message removed from "s2" is the record inserted before it.
    const QList<Case> cases = {
        {"a message that came", "s1",
         [&] {
             student->chatManager().sendAsync(makeMessage("t1", MessageBody::makeText("二")));
             ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.received.size() == 2; }));
         }},
        {"a message sent (and its delivery)", "s1",
         [&] {
             chats.sendAsync(makeMessage("s1", MessageBody::makeText("三")));
             ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.sent.size() == 1; }));
         }},
        {"a call record stored", "s2", [&] { ASSERT_TRUE(chats.insertWithoutSending(record)); }},
        {"a message read", "s1",
         [&] { ASSERT_TRUE(conversation("s1")->markMessageWithIdAsRead(came->messageId)); }},
        {"the conversation read", "s1",
         [&] { ASSERT_TRUE(conversation("s1")->markAllMessagesAsRead(true)); }},
        {"a message's extension saved", "s1",
         [&] {
             came->ext = QVariantMap{{"nickname", "Li"}};
             ASSERT_TRUE(chats.updateMessageExt(came));
         }},
        {"the conversation's dictionary", "s2",
         [&] { conversation("s2")->setExt({{"note", 1}}); }},
        {"a read message removed, the last of its conversation", "s2",
         [&] { ASSERT_TRUE(conversation("s2")->removeMessageWithId(record->messageId)); }},
        {"a conversation removed", "s1",
         [&] { ASSERT_TRUE(chats.removeConversationsByChatters({"s1"}, true, true)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int told = teacherEvents.conversationChanges;
        c.change();
        // Waits for the delegate's notice first, then asks what changed since the last mark;
        // exactly the named conversation must be listed, with its current latest timestamp.
        ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.conversationChanges > told; }));
        const ConversationChanges changes = chats.conversationChangesSince(seen);
        EXPECT_FALSE(changes.everything);
        ASSERT_EQ(changes.changed.size(), 1);
        EXPECT_EQ(changes.changed[0].chatter, c.chatter);
        EXPECT_EQ(changes.changed[0].latest, latestOf(c.chatter));
        // Moving the mark forward makes an immediate second question return nothing, so each
        // change is reported once.
        seen = changes.mark;
        EXPECT_TRUE(chats.conversationChangesSince(seen).changed.isEmpty()) << "told once";
    }
    EXPECT_EQ(chats.conversationChangesSince(seen).changed.size(), 0);

    // Many changes in one moment: one word to the delegates.
    const int told = teacherEvents.conversationChanges;
    // Five dictionary changes in one go must give a single delegate notice. processEvents lets any
    // further queued notice run before the count is checked.
    for (int i = 0; i < 5; ++i)
        conversation("s2")->setExt({{"note", i}});
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.conversationChanges > told; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(teacherEvents.conversationChanges, told + 1);

    // Signed out, nothing is listed; signed in again, every conversation is taken anew.
    ASSERT_FALSE(logoff(*teacher));
    // After a sign-out everything is set and the list is empty, so a view clears what it showed.
    const ConversationChanges out = chats.conversationChangesSince(seen);
    EXPECT_TRUE(out.everything);
    EXPECT_TRUE(out.changed.isEmpty());
    ASSERT_FALSE(login(*teacher, "t1"));
    const ConversationChanges in = chats.conversationChangesSince(out.mark);
    EXPECT_TRUE(in.everything);
    ASSERT_EQ(in.changed.size(), 1);
    EXPECT_EQ(in.changed[0].chatter, "s2");
    // "s1" was removed, so only "s2" is listed again; it has no latest timestamp because its only
    // message was removed.
    EXPECT_FALSE(in.changed[0].latest) << "listed, with no message left";
}

TEST_F(TwoClients, CallSignalling)
{
    signInBoth();
    CallRecorder teacherCalls, studentCalls;
    teacher->callManager().addDelegate(&teacherCalls);
    student->callManager().addDelegate(&studentCalls);

    // Answered, then hung up by the caller.
    OptionalError error;
    // The second argument is the value the unanswered case below lowers to 1 to have the call end
    // with NoResponse.
    const CallSessionPtr call = teacher->callManager().startVoiceCall("s1", 50, &error);
    ASSERT_TRUE(call);
    ASSERT_FALSE(error);
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentCalls.reports.size() == 1; }));
    const CallSessionPtr incoming = studentCalls.reports[0].session;
    // The callee's first report has status Accepted and a session with the caller's name, the same
    // session id and the voice type.
    EXPECT_EQ(studentCalls.reports[0].status, CallStatus::Accepted);
    EXPECT_EQ(incoming->remoteUsername, "t1");
    EXPECT_EQ(incoming->sessionId, call->sessionId);
    EXPECT_EQ(incoming->type, CallType::Voice);
    // answerCall and endCall return an OptionalError that is empty on success.
    EXPECT_FALSE(student->callManager().answerCall(incoming->sessionId));
    ASSERT_TRUE(kwtest::waitUntil([&] { return call->status == CallStatus::Connected; }));
    EXPECT_EQ(incoming->status, CallStatus::Connected);
    EXPECT_EQ(call->connectType, CallConnectType::Relay);
    EXPECT_FALSE(teacher->callManager().endCall(call->sessionId, CallReason::Hangup));
    ASSERT_TRUE(kwtest::waitUntil([&] { return incoming->status == CallStatus::Disconnected; }));
    EXPECT_EQ(studentCalls.reports.last().reason, CallReason::Hangup);
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return !teacherCalls.reports.isEmpty() &&
               teacherCalls.reports.last().status == CallStatus::Disconnected;
    }));
    EXPECT_EQ(teacherCalls.reports.last().reason, CallReason::Hangup);
    // Ending it again is refused, so the screen closes at once.
    EXPECT_TRUE(teacher->callManager().endCall(call->sessionId, CallReason::Hangup));

    // A video call rejected by the callee.
    teacherCalls.reports.clear();
    const CallSessionPtr video = teacher->callManager().startVideoCall("s1", 50, &error);
    ASSERT_TRUE(video);
    // The first call left three reports at the callee, so the video call's incoming report is the
    // fourth.
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentCalls.reports.size() == 4; }));
    EXPECT_EQ(studentCalls.reports[3].session->type, CallType::Video);
    // A rejection by the callee ends the call for the caller with reason Reject and no error.
    student->callManager().endCall(video->sessionId, CallReason::Reject);
    ASSERT_TRUE(kwtest::waitUntil([&] { return video->status == CallStatus::Disconnected; }));
    EXPECT_EQ(teacherCalls.reports.last().reason, CallReason::Reject);
    EXPECT_FALSE(teacherCalls.reports.last().error);

    // Nobody to call: the call ends with an error.
    const CallSessionPtr lonely = teacher->callManager().startVoiceCall("offline-user", 50, &error);
    ASSERT_TRUE(lonely);
    ASSERT_TRUE(kwtest::waitUntil([&] { return lonely->status == CallStatus::Disconnected; }));
    ASSERT_TRUE(teacherCalls.reports.last().error);
    EXPECT_EQ(teacherCalls.reports.last().error->code, ErrorCallRemoteOffline);

    // Unanswered: the time-out ends it for both sides.
    const CallSessionPtr unanswered = teacher->callManager().startVoiceCall("s1", 1, &error);
    ASSERT_TRUE(unanswered);
    ASSERT_TRUE(kwtest::waitUntil([&] { return unanswered->status == CallStatus::Disconnected; }));
    EXPECT_EQ(teacherCalls.reports.last().reason, CallReason::NoResponse);
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentCalls.reports.last().session->status == CallStatus::Disconnected; }));
    EXPECT_EQ(studentCalls.reports.last().reason, CallReason::NoResponse);
    EXPECT_TRUE(teacherCalls.allOnMain && studentCalls.allOnMain);
}

// Adding the same delegate twice keeps one entry, and a delegate destroyed without being removed
// is not called for later messages.
TEST_F(TwoClients, ADestroyedDelegateHearsNothing)
{
    signInBoth();
    {
        Recorder shortLived;
        student->chatManager().addDelegate(&shortLived);
        student->chatManager().addDelegate(&shortLived);  // no duplicates
        teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeText("one")));
        ASSERT_TRUE(kwtest::waitUntil([&] { return shortLived.received.size() == 1; }));
        kwtest::spin(50);
        // A duplicate entry would have given two received entries for one message; spin gives that
        // second call time to show up.
        EXPECT_EQ(shortLived.received.size(), 1);
    }
    // Arrives after shortLived went out of scope; it must reach studentEvents without calling the
    // destroyed delegate.
    teacher->chatManager().sendAsync(makeMessage("s1", MessageBody::makeText("two")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 2; }));
}

TEST_F(TwoClients, FileAndAdminRoutesRefuseWhatTheyShould)
{
    QNetworkAccessManager nam;
    // Sends one request and returns its HTTP status. A non-empty token is sent as a Bearer
    // Authorization header.
    auto call = [&](const QByteArray &method, const QString &path, const QByteArray &body,
                    const QByteArray &token = {}) {
        QNetworkRequest req(httpUrl(path));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
        if (!token.isEmpty())
            req.setRawHeader("Authorization", "Bearer " + token);
        QNetworkReply *reply = nam.sendCustomRequest(req, method, body);
        EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        reply->deleteLater();
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    // Files need the token of a signed-in connection, both ways.
    EXPECT_EQ(call("POST", "/im/files", "data"), 401);
    EXPECT_EQ(call("POST", "/im/files", "data", "made-up"), 401);
    EXPECT_EQ(call("GET", "/im/files/anything", {}), 401);
    // The admin routes answer only the stand-in's admin token: not a file token, not nothing.
    const QByteArray admin = server.adminToken().toLatin1();
    EXPECT_EQ(call("POST", "/im/admin/messages", R"({"to":"t1","text":"hi"})"), 401);
    EXPECT_EQ(call("POST", "/im/admin/messages", R"({"to":"t1","text":"hi"})", "made-up"), 401);
    EXPECT_EQ(call("POST", "/im/admin/accounts", R"({"username":"x","password":"y"})"), 401);
    EXPECT_EQ(call("GET", "/im/admin/online?account=t1", {}), 401);
    // A message without a receiver is refused and nothing is relayed.
    EXPECT_EQ(call("POST", "/im/admin/messages", R"({"text":"hi"})", admin), 400);
    EXPECT_TRUE(relay().relayedMessages().isEmpty());
    // Accounts registered through the admin route sign in with their password only.
    EXPECT_EQ(call("POST", "/im/admin/accounts", R"({"username":"t1","password":"pw1"})", admin),
              200);
    // An account made through the admin route refuses a wrong password and accepts "pw1".
    ASSERT_TRUE(login(*teacher, "t1", "nope"));
    EXPECT_FALSE(login(*teacher, "t1", "pw1"));
}

TEST_F(TwoClients, LocalPreviewFramesFeedTheCallStatistics)
{
    signInBoth();
    OptionalError error;
    const CallSessionPtr call = teacher->callManager().startVideoCall("s1", 50, &error);
    ASSERT_TRUE(call);
    // 352 * 288 * 3 / 2 = 152064 bytes, all set to 0x80, passed with width 352 and height 288.
    const QByteArray frame(352 * 288 * 3 / 2, char(0x80));
    // Frames come from the capture queue, not the main thread, about fifteen a second, until
    // the first whole second is measured: that is the first frame after it, whenever the busy
    // machine lets the capture thread deliver it.
    std::atomic<bool> measured = false;
    // Feeds a frame every 66 ms from a worker thread, about fifteen a second, until the test sets
    // measured; videoFramerate becomes non-zero only once a whole second has been measured.
    auto feeder = QtConcurrent::run([&] {
        while (!measured.load()) {
            teacher->callManager().processPreviewData(frame.constData(), 352, 288);
            QThread::msleep(66);
        }
    });
    const bool aSecond = kwtest::waitUntil(
        [&] { return teacher->callManager().statistics(call->sessionId).videoFramerate > 0; });
    // The feeder is stopped and joined before the ASSERT, so it ends even if the wait failed.
    measured = true;
    feeder.waitForFinished();
    ASSERT_TRUE(aSecond);
    const CallStatistics stats = teacher->callManager().statistics(call->sessionId);
    EXPECT_EQ(stats.videoWidth, 352);
    EXPECT_EQ(stats.videoHeight, 288);
    // About fifteen frames a second are fed, but a busy machine may deliver fewer, hence the
    // bounds of more than 5 and at most 16.
    EXPECT_GT(stats.videoFramerate, 5);
    EXPECT_LE(stats.videoFramerate, 16);
    EXPECT_GT(stats.localBitrate, 0);
    EXPECT_EQ(stats.remoteBitrate, 0) << "no media comes from the other side here";
    std::unique_ptr<QWidget> view(teacher->callManager().createRemoteVideoView(call->sessionId, nullptr));
    view->resize(120, 90);
    const QImage shot = view->grab().toImage();
    // The remote view paints something even with no media from the other side: pixels near its
    // left and right edges must differ.
    EXPECT_NE(shot.pixelColor(5, 45), shot.pixelColor(115, 45)) << "a test pattern, not a blank";
}

// Work asked of Client::shared() before platform::sharedState::resetAll() must not call its
// callback after the reset; work asked afterwards is answered as usual.
TEST(SharedClientReset, WorkAskedBeforeAResetAnswersNoCallerAfterIt)
{
    // A sign-out asked for at the end of one session and still queued when everything is
    // forgotten belongs to the forgotten state: it must not report to whoever comes next.
    Client &client = Client::shared();
    int completions = 0;
    // Only queued here; the reset runs before the sign-out gets a chance to answer.
    client.logoffWithUnbindDeviceToken(false, [&](const QVariantMap &, const OptionalError &) {
        ++completions;
    });
    platform::sharedState::resetAll();
    // Queued work runs in the order it was posted: once this marker has run, the sign-out's
    // would have too.
    bool marker = false;
    // The marker is queued on the client's QObject after the sign-out, so once it has run the
    // sign-out's callback would already have run.
    QMetaObject::invokeMethod(dynamic_cast<QObject *>(&client), [&] { marker = true; },
                              Qt::QueuedConnection);
    ASSERT_TRUE(kwtest::waitUntil([&] { return marker; }));
    EXPECT_EQ(completions, 0);

    // What is asked after the reset is answered as ever.
    client.logoffWithUnbindDeviceToken(false, [&](const QVariantMap &, const OptionalError &e) {
        ++completions;
        // With nobody signed in, the new sign-out answers ErrorNotLogin; the test reads 0 if no
        // error came.
        EXPECT_EQ(e ? e->code : 0, ErrorNotLogin);
    });
    ASSERT_TRUE(kwtest::waitUntil([&] { return completions == 1; }));
}
