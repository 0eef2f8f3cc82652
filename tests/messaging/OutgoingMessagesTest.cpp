/*
 * Drives the outgoing send helpers between two signed-in clients. Text, picture, voice, video and
 * location each return the message at once, carrying the recipient, conversation type, ext and a
 * single body, and the student then receives the same kinds and ext. Text is passed through the
 * emoji encoding so codes travel on the wire, and a picture goes out as a JPEG of its own size.
 * The second test covers an absent versus an empty ext, the group-flag mapping, and the voice and
 * video helpers refusing a body of the wrong kind.
 */
#include "messaging/OutgoingMessages.h"

#include "platform/ImTestSupport.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

using namespace messaging;
using namespace imtest;

namespace {

// Writes data to a file under the test root and returns its path; the file is closed when f leaves
// scope.
QString writeAttachmentFile(const QString &name, const QByteArray &data)
{
    const QString path = kwtest::testRoot() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

}  // namespace

TEST_F(TwoClients, TheFiveKindsGoOutWithTheirBodiesAndTheDictionaryAsGiven)
{
    signInBoth();
    const QString smiley = QString::fromUcs4(U"\U0001F603");
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // ext mixes strings, a number and a nested map, so the round trip checks that each value type
    // comes through unchanged.
    const QVariantMap ext{{"tag_nickname", "小明"}, {"tag_role", "1"}, {"type", 0}, {"extra", QVariantMap{{"k", 1}}}};
    const auto chat = im::ConversationType::Chat;

    QList<im::MessagePtr> sent;
    // The fourth argument is false for every kind but location, and the checks below show it
    // becomes requireEncryption.
    sent << outgoing::sendTextMessageWithString("你好" + smiley + " [:D]", "s1", chat, false, ext, *teacher);
    sent << outgoing::sendImageMessageWithImage(picture, "s1", chat, false, ext, *teacher);
    sent << outgoing::sendVoice(im::MessageBody::makeVoice(writeAttachmentFile("rec.amr", "#!AMR\nvoice"), "audio", 4),
                                "s1", chat, false, ext, *teacher);
    sent << outgoing::sendVideo(im::MessageBody::makeVideo(writeAttachmentFile("clip.mp4", "movie"), "video.mp4"),
                                "s1", chat, false, ext, *teacher);
    sent << outgoing::sendLocationLatitude(31.2, 121.5, "人民广场", "s1", chat, true, ext, *teacher);

    // Each is answered at once, before delivery, with its body and the dictionary.
    ASSERT_EQ(sent.size(), 5);
    for (const im::MessagePtr &m : sent) {
        ASSERT_TRUE(m);
        EXPECT_EQ(m->to, "s1");
        EXPECT_EQ(m->messageType, chat);
        EXPECT_EQ(m->ext, ext);
        EXPECT_EQ(m->messageBodies.size(), 1);
    }
    // The smiley becomes [:D] while the typed [:D] passes unchanged, so both read the same on the
    // wire.
    EXPECT_EQ(sent[0]->firstBody()->text, "你好[:D] [:D]") << "emoji travel as codes";
    EXPECT_EQ(sent[1]->firstBody()->displayName, "image.jpg");
    // The default compression quality, pinned at 0.6, is copied onto the picture body.
    EXPECT_DOUBLE_EQ(sent[1]->firstBody()->compressionQuality, ImageSendOptions().compressionQuality);
    EXPECT_DOUBLE_EQ(ImageSendOptions().compressionQuality, 0.6);
    // No thumbnail is handed in: the messaging client makes its own while it sends, so its
    // path may or may not be there yet.
    EXPECT_TRUE(sent[4]->requireEncryption);
    EXPECT_FALSE(sent[0]->requireEncryption);

    // The student receives the same kinds and dictionary.
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 5; }));
    const QList<im::MessageBodyType> kinds = {im::MessageBodyType::Text, im::MessageBodyType::Image,
                                              im::MessageBodyType::Voice, im::MessageBodyType::Video,
                                              im::MessageBodyType::Location};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const im::MessagePtr got = studentEvents.received[i];
        // Messages arrive in send order, each with the same id and body kind as the message sent.
        EXPECT_EQ(got->messageId, sent[i]->messageId);
        EXPECT_EQ(got->firstBody()->type, kinds[i]);
        EXPECT_EQ(got->ext, ext);
    }
    EXPECT_EQ(studentEvents.received[0]->firstBody()->text, "你好[:D] [:D]");
    EXPECT_EQ(studentEvents.received[2]->firstBody()->duration, 4);
    EXPECT_EQ(studentEvents.received[4]->firstBody()->address, "人民广场");
    EXPECT_TRUE(studentEvents.received[4]->requireEncryption);

    // The picture went out as a JPEG of the picture's size.
    bool fetched = false;
    // Downloads the picture attachment so its local file can be inspected; only completion is
    // awaited, and the error is not checked.
    student->chatManager().fetchAttachment(studentEvents.received[1], nullptr,
                                           [&](const im::MessagePtr &, const im::OptionalError &) { fetched = true; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return fetched; }));
    QImageReader reader(studentEvents.received[1]->firstBody()->localPath);
    // Though handed in as a QImage, the file is a JPEG at the original 120 by 90.
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(120, 90));
}

TEST_F(TwoClients, NoDictionaryGoesOutAsNoneAndGroupFlagsMapToKinds)
{
    signInBoth();
    outgoing::sendTextMessageWithString("plain", "s1", im::ConversationType::Chat, false, std::nullopt, *teacher);
    outgoing::sendTextMessageWithString("empty", "s1", im::ConversationType::Chat, false, QVariantMap{}, *teacher);
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 2; }));
    // No ext arrives as no ext, while an empty map arrives as an empty map, so absent and empty
    // stay distinct.
    EXPECT_FALSE(studentEvents.received[0]->ext.has_value());
    ASSERT_TRUE(studentEvents.received[1]->ext.has_value());
    EXPECT_TRUE(studentEvents.received[1]->ext->isEmpty());

    // The group flag maps false to Chat and true to GroupChat.
    EXPECT_EQ(outgoing::conversationTypeForGroupFlag(false), im::ConversationType::Chat);
    EXPECT_EQ(outgoing::conversationTypeForGroupFlag(true), im::ConversationType::GroupChat);

    // A body of the wrong kind sends nothing.
    EXPECT_FALSE(outgoing::sendVoice(im::MessageBody::makeText("x"), "s1", im::ConversationType::Chat,
                                     false, std::nullopt, *teacher));
    EXPECT_FALSE(outgoing::sendVideo(im::MessageBody::makeText("x"), "s1", im::ConversationType::Chat,
                                     false, std::nullopt, *teacher));
    kwtest::flushDeletes();
    // Only the two texts count as sent and relayed; the refused calls add nothing.
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.sent.size() == 2; }));
    EXPECT_EQ(relay().relayedMessages("t1").size(), 2);
}
