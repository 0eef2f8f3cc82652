/*
 * Tests makeMessageItem, which turns an IM message into the display item the chat list uses. The
 * item carries a kind number, who sent it, and text with emoji codes turned back into emoji. It
 * also carries picture, video, location and voice fields taken from the first body. The fixture
 * signs the teacher client in as t1 and builds every item from that client's view, so isSender
 * follows the signed-in account. Bodies are made in memory with make. The voice test instead sends
 * real messages between two clients, so the isPlayed flag that building writes back can be read
 * from the store.
 */
#include "messaging/MessageItem.h"

#include "platform/ImTestSupport.h"

#include <QFile>
#include <QImage>

using namespace messaging;
using namespace imtest;

namespace {

// Writes a solid blue PNG of the given size under the test root and returns its path, for use as a
// thumbnail the item can load.
QString pictureFile(const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = kwtest::testRoot() + "/" + name;
    image.save(path, "PNG");
    return path;
}

// Builds an unsent message with a fresh id and one body; the conversation chatter is the other
// party as seen from t1, so a message from t1 is filed under its recipient and any other under its
// sender.
im::MessagePtr make(const QString &from, const QString &to, const im::MessageBody &body,
                    std::optional<QVariantMap> ext = std::nullopt)
{
    auto m = std::make_shared<im::Message>();
    m->messageId = im::Message::newMessageId();
    m->from = from;
    m->to = to;
    m->conversationChatter = from == "t1" ? to : from;
    m->messageBodies << body;
    m->ext = std::move(ext);
    return m;
}

class MessageItemTest : public TwoClients
{
protected:
    void SetUp() override
    {
        TwoClients::SetUp();
        // login yields nothing on success, which is what ASSERT_FALSE expects.
        ASSERT_FALSE(login(*teacher, "t1"));
    }
    MessageItemPtr build(const im::MessagePtr &m) { return makeMessageItem(m, *teacher); }
};

}  // namespace

TEST_F(MessageItemTest, TextShowsNoticesByTypeAndConvertsEmojiCodes)
{
    const QString smiley = QString::fromUcs4(U"\U0001F603");
    const QString json = "{\"msg\": \"课时已确认 [:D]\",\n \"order_id\": \"7\"}";
    struct Case {
        const char *name;
        std::optional<QVariantMap> ext;
        QString body;
        QString shown;
    };
    // A JSON object body shows its msg field only when ext type is 1, 2 or 3, given as a number or
    // a string. That notice text keeps its codes as typed, and a missing msg shows empty. Every
    // other case shows the whole body with codes turned into emoji; a JSON list such as [1] holds
    // no code, so it looks unchanged.
    const QList<Case> cases = {
        {"no dictionary", std::nullopt, "hi [:D]", "hi " + smiley},
        {"type 0, valid JSON stays raw", QVariantMap{{"type", 0}}, json, QString(json).replace("[:D]", smiley)},
        {"type 7 shows the raw body", QVariantMap{{"type", 7}}, json, QString(json).replace("[:D]", smiley)},
        {"type 1 notice", QVariantMap{{"type", 1}, {"code", "0"}}, json, "课时已确认 [:D]"},
        {"type 2 as text", QVariantMap{{"type", "2"}}, json, "课时已确认 [:D]"},
        {"type 3 from anyone", QVariantMap{{"type", 3}}, "{\"msg\":\"请确认\"}", "请确认"},
        {"type 1 but not JSON", QVariantMap{{"type", 1}}, "plain [:D]", "plain " + smiley},
        {"type 3 but a JSON list", QVariantMap{{"type", 3}}, "[1]", "[1]"},
        {"type 2 without msg", QVariantMap{{"type", 2}}, "{\"a\":1}", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MessageItemPtr item = build(make("s1", "t1", im::MessageBody::makeText(c.body), c.ext));
        // Every text body gives kind 1, whatever the notice type.
        EXPECT_EQ(item->type, 1);
        EXPECT_EQ(item->content, c.shown);
    }
}

TEST_F(MessageItemTest, EveryBodyKindFillsItsFields)
{
    // The file on disk is 20 by 10 while the body claims 200 by 100, so the sizes checked below
    // tell whether a value came from the loaded file or from the body.
    const QString thumb = pictureFile("thumb.png", QSize(20, 10));
    im::MessageBody image = im::MessageBody::makeImageFile(kwtest::testRoot() + "/big.jpg", "image.jpg");
    image.size = QSizeF(800, 400);
    image.thumbnailSize = QSizeF(200, 100);
    image.thumbnailLocalPath = thumb;
    image.remotePath = "http://127.0.0.1/im/files/abc";

    // A picture: own ones show the thumbnail, received ones load from the server.
    const MessageItemPtr own = build(make("t1", "s1", image));
    EXPECT_EQ(own->type, 2);
    EXPECT_TRUE(own->isSender);
    EXPECT_EQ(own->size, QSizeF(800, 400));
    EXPECT_EQ(own->thumbnailSize, QSizeF(200, 100));
    EXPECT_EQ(own->localPath, image.localPath);
    // For an own picture, image is the loaded thumbnail file, not the full picture, and no remote
    // URL is set.
    EXPECT_EQ(own->image.size(), QSize(20, 10));
    EXPECT_EQ(own->thumbnailImage.size(), QSize(20, 10));
    EXPECT_TRUE(own->imageRemoteURL.isEmpty());
    const MessageItemPtr received = build(make("s1", "t1", image));
    EXPECT_FALSE(received->isSender);
    // A received picture leaves image empty and gives the remote URL instead, while thumbnailImage
    // still comes from the local thumbnail file.
    EXPECT_TRUE(received->image.isNull());
    EXPECT_EQ(received->imageRemoteURL, QUrl("http://127.0.0.1/im/files/abc"));
    EXPECT_EQ(received->thumbnailImage.size(), QSize(20, 10));

    // A missing thumbnail leaves the pictures empty.
    image.thumbnailLocalPath = kwtest::testRoot() + "/gone.png";
    // With the thumbnail path pointing at no file, nothing is loaded, even for an own picture.
    EXPECT_TRUE(build(make("t1", "s1", image))->image.isNull());

    // A video: both sizes from the body's size, the thumbnail as picture and path.
    im::MessageBody video = im::MessageBody::makeVideo(kwtest::testRoot() + "/v.mp4", "video.mp4");
    video.size = QSizeF(640, 480);
    video.thumbnailSize = QSizeF(1, 1);
    video.thumbnailLocalPath = thumb;
    const MessageItemPtr v = build(make("s1", "t1", video));
    EXPECT_EQ(v->type, 3);
    EXPECT_EQ(v->size, QSizeF(640, 480));
    // A video copies the body's size into thumbnailSize, overriding the body's 1 by 1, and
    // localPath becomes the thumbnail path rather than the movie file.
    EXPECT_EQ(v->thumbnailSize, QSizeF(640, 480));
    EXPECT_EQ(v->localPath, thumb);
    EXPECT_EQ(v->image.size(), QSize(20, 10));

    const MessageItemPtr place =
        build(make("s1", "t1", im::MessageBody::makeLocation(31.5, 121.25, "上海市")));
    EXPECT_EQ(place->type, 4);
    EXPECT_EQ(place->address, "上海市");
    EXPECT_DOUBLE_EQ(place->latitude, 31.5);
    EXPECT_DOUBLE_EQ(place->longitude, 121.25);

    im::MessageBody voice = im::MessageBody::makeVoice("/v/1.amr", "audio", 7);
    voice.remotePath = "http://x/voice";
    // isPlayed is read from the ext key, so true here comes through to the item.
    const MessageItemPtr audio = build(make("s1", "t1", voice, QVariantMap{{"isPlayed", true}}));
    EXPECT_EQ(audio->type, 5);
    EXPECT_EQ(audio->time, 7);
    EXPECT_TRUE(audio->isPlayed);
    EXPECT_FALSE(audio->isPlaying);
    EXPECT_EQ(audio->localPath, "/v/1.amr");
    EXPECT_EQ(audio->remotePath, "http://x/voice");
    ASSERT_TRUE(audio->chatVoice);
    // chatVoice carries the body's duration, the same 7 as time.
    EXPECT_EQ(audio->chatVoice->duration, 7);

    // Other kinds and no body: only the common fields.
    const MessageItemPtr command = build(make("s1", "t1", im::MessageBody::makeCommand("7")));
    // A command body keeps kind 7 and gets no content text.
    EXPECT_EQ(command->type, 7);
    EXPECT_TRUE(command->content.isEmpty());
    auto empty = make("s1", "t1", im::MessageBody::makeText("x"));
    empty->messageBodies.clear();
    const MessageItemPtr none = build(empty);
    // With no body the kind is 0 and messageBody is null, while username and the message pointer
    // are still filled.
    EXPECT_EQ(none->type, 0);
    EXPECT_FALSE(none->messageBody);
    EXPECT_EQ(none->username, "s1");
    EXPECT_EQ(none->message, empty);
}

TEST_F(MessageItemTest, CommonFieldsAndDerivedState)
{
    auto m = make("s1", "t1", im::MessageBody::makeText("x"));
    m->isRead = true;
    const MessageItemPtr item = build(m);
    EXPECT_TRUE(item->isRead);
    // A one-to-one chat gives messageType 0 and a group chat 1.
    EXPECT_EQ(item->messageType, 0);
    EXPECT_EQ(item->username, "s1");
    EXPECT_EQ(item->messageId(), m->messageId);
    // The default delivery state reads as status 0; after the message is set to Failure below, the
    // same item reports 3.
    EXPECT_EQ(item->status(), 0);
    m->deliveryState = im::MessageDeliveryState::Failure;  // read live from the message
    EXPECT_EQ(item->status(), 3);

    // In a group the sender is the group sender name, not the sender account.
    auto group = make("g1", "t1", im::MessageBody::makeText("x"));
    group->messageType = im::ConversationType::GroupChat;
    group->groupSenderName = "t1";
    EXPECT_TRUE(build(group)->isSender);
    EXPECT_EQ(build(group)->username, "t1");
    EXPECT_EQ(build(group)->messageType, 1);
    // Now groupSenderName is s9, so from being t1 no longer makes the message own; only the group
    // sender name is compared.
    group->groupSenderName = "s9";
    group->from = "t1";
    EXPECT_FALSE(build(group)->isSender);

    // Nobody signed in: nothing is one's own.
    logoff(*teacher);
    EXPECT_FALSE(build(make("t1", "s1", im::MessageBody::makeText("x")))->isSender);
}

TEST_F(MessageItemTest, ReceivedVoiceWithoutDictionaryIsMarkedUnplayedOnce)
{
    // The student signs in too, so the voice really travels to the teacher and lands in the
    // teacher's store.
    ASSERT_FALSE(login(*student, "s1"));
    im::MessageBody voice = im::MessageBody::makeVoice(kwtest::testRoot() + "/v.amr", "audio", 2);
    // A small file with an AMR header is written at the body's local path so the attachment exists
    // on disk when it is sent.
    QFile f(voice.localPath);
    f.open(QIODevice::WriteOnly);
    f.write("#!AMR\n");
    f.close();
    student->chatManager().sendAsync(im::makeMessage("t1", voice));              // no dictionary
    student->chatManager().sendAsync(im::makeMessage("t1", voice, im::ConversationType::Chat,
                                                     QVariantMap{{"nickname", "小明"}}));
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.received.size() == 2; }));
    const auto conversation = teacher->chatManager().conversationForChatter("s1", im::ConversationType::Chat);
    // Looks a message up again in the teacher's conversation, so the checks see what the store
    // holds and not only the in-memory pointer.
    auto stored = [&](const QString &id) {
        for (const im::MessagePtr &m : conversation->loadAllMessages())
            if (m->messageId == id)
                return m;
        return im::MessagePtr();
    };
    const QString bareId = teacherEvents.received[0]->messageId;
    const QString extId = teacherEvents.received[1]->messageId;

    const im::MessagePtr bare = stored(bareId);
    ASSERT_TRUE(bare);
    ASSERT_FALSE(bare->hasExt());
    // Building the item for a received voice with no ext sets isPlayed false on the message and
    // saves that ext, as the next two checks show.
    const MessageItemPtr first = build(bare);
    EXPECT_FALSE(first->isPlayed);
    EXPECT_EQ(bare->ext, (QVariantMap{{"isPlayed", false}}));
    EXPECT_EQ(stored(bareId)->ext, (QVariantMap{{"isPlayed", false}})) << "saved to the store";
    // A second build finds the flag present and leaves the dictionary as it was.
    build(bare);
    EXPECT_EQ(bare->ext, (QVariantMap{{"isPlayed", false}}));

    // A dictionary without "isPlayed": unplayed, and nothing is written.
    const im::MessagePtr withExt = stored(extId);
    ASSERT_TRUE(withExt);
    EXPECT_FALSE(build(withExt)->isPlayed);
    // The received dictionary stays exactly as it was, in memory and in the store; the flag is
    // added only when there was no dictionary at all.
    EXPECT_EQ(withExt->ext, (QVariantMap{{"nickname", "小明"}}));
    EXPECT_EQ(stored(extId)->ext, (QVariantMap{{"nickname", "小明"}}));
}
