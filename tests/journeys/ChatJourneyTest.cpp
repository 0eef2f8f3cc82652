// A student writes to the signed-in teacher through the stand-in's admin routes (as the README's
// curl commands do), the messages tab counts it, the teacher reads and answers in the chat.
#include "JourneyFixture.h"

#include "messaging/ChatInputBar.h"
#include "messaging/ChatInputEdit.h"
#include "messaging/ChatScreen.h"
#include "messaging/EmojiPanel.h"
#include "orders/OrderChat.h"
#include "platform/device/AudioInput.h"
#include "platform/device/AudioRecorder.h"

#include <QJsonArray>

using namespace journey;

namespace {

const QString kStudent = QStringLiteral("20011");  // the demo student 李同学, as the README writes it

class ChatJourney : public Journey
{
protected:
    QJsonObject admin(const QString &path, const QJsonObject &body)
    {
        return adminPost(server, path, body);
    }
    // What the teacher sent the student, as the relay carried it.
    QList<QJsonObject> toStudent()
    {
        QList<QJsonObject> out;
        for (const QJsonValue &v : relay().relayedMessages(chatName()))
            if (v.toObject().value("to").toString() == kStudent)
                out << v.toObject();
        return out;
    }
};

}  // namespace

TEST_F(ChatJourney, AStudentWritesTheTeacherReadsAndAnswersWithTextEmojiAndVoice)
{
    noPendingOrders();
    launchSignedIn();
    QPointer<platform::FedAudioInput> mic;
    platform::AudioRecorder::setInputFactory([&](const platform::PcmFormat &) {
        auto input = std::make_unique<platform::FedAudioInput>();
        mic = input.get();
        return input;
    });

    // The student sends a text, a picture and a voice.
    const QJsonObject profile{{"nickname", QStringLiteral("李同学")}, {"gender", "F"}, {"type", 0}};
    const QString textId = admin("/im/admin/messages",
                                 {{"from", kStudent}, {"to", chatName()},
                                  {"text", QStringLiteral("王老师好，周六的课还上吗？")},
                                  {"ext", profile}})
                               .value("id").toString();
    admin("/im/admin/messages", {{"from", kStudent}, {"to", chatName()}, {"image", true}, {"ext", profile}});
    admin("/im/admin/messages", {{"from", kStudent}, {"to", chatName()}, {"voice", 3}, {"ext", profile}});
    ASSERT_FALSE(textId.isEmpty());

    // The messages tab counts them.
    ASSERT_TRUE(kwtest::waitUntil([&] { return mainScreen()->mesNumL()->text() == "3"; }))
        << mainScreen()->mesNumL()->text().toStdString();
    EXPECT_TRUE(mainScreen()->mesNumL()->isVisible());

    // The chat with the student (the conversation list comes with the next screens; the
    // order screens open it the same way).
    orders::openChat(kStudent, {{"tag_nickname", QStringLiteral("李同学")}, {"type", 0}});
    stack()->finishTransition();
    auto *chat = topAs<messaging::ChatScreen>();
    ASSERT_TRUE(chat);
    expectBarWithBack(chat, QStringLiteral("李同学"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return chat->messages().size() == 3; }));
    // Read: the count goes, and the text's receipt is on its way to the student.
    ASSERT_TRUE(kwtest::waitUntil([&] { return mainScreen()->mesNumL()->text().isEmpty() ||
                                               mainScreen()->mesNumL()->isHidden(); }));
    EXPECT_TRUE(kwtest::waitUntil([&] { return relay().offlineCount(kStudent) >= 1; }))
        << "the read receipt waits for the student";

    // A text, an emoji from the face panel, and a voice.
    messaging::ChatInputBar *bar = chat->chatToolBar();
    bar->inputTextView()->setFocus();
    bar->inputTextView()->setText(QStringLiteral("上的，下午两点见"));
    bar->sendFace();
    click(bar->faceButton());
    auto *faces = qobject_cast<messaging::EmojiPanel *>(bar->faceView());
    ASSERT_TRUE(faces);
    click(faces->grid()->key(0));
    click(faces->grid()->sendKey());
    click(bar->styleChangeButton());
    QTest::mousePress(bar->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(mic) << "recording";
    QByteArray pcm(16 * 2500, '\0');
    for (int i = 0; i < pcm.size(); i += 2)
        pcm[i + 1] = char((i / 32) % 2 ? 40 : -40);
    mic->feed(pcm);
    clock->advance(2500);
    QTest::mouseRelease(bar->recordButton(), Qt::LeftButton);

    // The student receives each.
    ASSERT_TRUE(kwtest::waitUntil([&] { return toStudent().size() == 3; }))
        << toStudent().size();
    const QList<QJsonObject> sent = toStudent();
    auto firstBody = [](const QJsonObject &m) { return m.value("bodies").toArray().first().toObject(); };
    EXPECT_EQ(firstBody(sent[0]).value("text").toString(), QStringLiteral("上的，下午两点见"));
    EXPECT_TRUE(firstBody(sent[1]).value("text").toString().startsWith("[")) << "an emoji code";
    EXPECT_EQ(firstBody(sent[2]).value("type").toInt(), 5);
    EXPECT_EQ(firstBody(sent[2]).value("duration").toInt(), 2);
    for (const QJsonObject &m : sent)
        EXPECT_EQ(m.value("ext").toObject().value("tag_nickname").toString(), QStringLiteral("李同学"));
    // The student's receipt for the first answer shows as read.
    admin("/im/admin/readAck", {{"from", kStudent}, {"to", chatName()},
                                {"id", sent[0].value("id").toString()}});
    ASSERT_TRUE(kwtest::waitUntil([&] {
        for (const auto &m : chat->messages())
            if (m->messageId == sent[0].value("id").toString())
                return m->isReadAcked;
        return false;
    }));
    platform::AudioRecorder::setInputFactory(nullptr);
}
