// The chat screen as the screens tool shows it: the demo teacher signed in, a conversation
// with a student that has some history (texts, a picture, a place, a voice, time rows), the
// row menu over a message, and a message too long to show whole with the input line full.
#include "messaging/ChatExtension.h"
#include "messaging/ChatInputBar.h"
#include "messaging/ChatInputEdit.h"
#include "messaging/ChatScreen.h"
#include "messaging/MessageListView.h"
#include "messaging/MessagingApi.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/PreviewSession.h"

#include <QDateTime>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

namespace messaging {

namespace {

// The student every sample chat is held with; each stored message uses it as the conversation's
// chatter.
const QString kStudent = QStringLiteral("s20011");

// Signs the preview session in, then waits for the messaging client to log in as well, since the
// history can only be stored once it has.
bool signIn(platform::ScreenStage &stage)
{
    if (!shell::previewSession::signIn(stage, 100))
        return false;
    // Polls at most 100 times, 30 ms apart (about 3 s), and stops as soon as the client reports a
    // login.
    for (int i = 0; i < 100 && !im::Client::shared().isLoggedIn(); ++i)
        stage.settle(30);
    return im::Client::shared().isLoggedIn();
}

// The profile each of the student's stored messages carries in its extension, as if the student
// had sent it.
QVariantMap studentProfile()
{
    return {{chatExtension::kNickname, QStringLiteral("李同学")},
            {chatExtension::kGender, QStringLiteral("F")},
            {chatExtension::kRole, 1},
            {chatExtension::kType, 0}};
}

// A conversation of the last hour, stored as if it had come and gone.
void storeHistory()
{
    auto &chat = im::Client::shared().chatManager();
    const QString me = messagingApi::signedInAccount(im::Client::shared());
    // Clears what an earlier run stored. Each run stores the same ids again ("sample1" and on), so
    // the history stays a single copy.
    if (auto conversation = chat.conversationForChatter(kStudent, im::ConversationType::Chat))
        conversation->removeAllMessages();
    // History starts one hour back; the last message, at minute 59, lands about 53 s before now.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
    int n = 0;
    // `n` counts stored messages and names each one. Its seconds added to the timestamp keep times
    // strictly rising within a minute: the three messages at minute 0 fall 1, 2 and 3 s after
    // `start`.
    auto store = [&](bool fromStudent, const im::MessageBody &body, qint64 atMinute) {
        auto m = im::makeMessage(fromStudent ? me : kStudent, body);
        m->messageId = QStringLiteral("sample%1").arg(++n);
        m->from = fromStudent ? kStudent : me;
        m->to = fromStudent ? me : kStudent;
        m->conversationChatter = kStudent;
        m->timestamp = start + atMinute * 60 * 1000 + n * 1000;
        m->isRead = true;
        // Only the teacher's messages stored before the sixth count as read-acked. Of the
        // teacher's messages n = 2, 5 and 7, that is n = 2 and 5; n = 7 stays unacked.
        m->isReadAcked = !fromStudent && n < 6;
        m->deliveryState = im::MessageDeliveryState::Delivered;
        m->ext = fromStudent ? studentProfile() : QVariantMap{{chatExtension::kType, 0}};
        chat.insertWithoutSending(m);
    };
    store(true, im::MessageBody::makeText(QStringLiteral("王老师好！下周六上午的课可以改到下午吗？")), 0);
    store(false, im::MessageBody::makeText(QStringLiteral("可以的，改到下午两点吧 [:)]")), 0);
    store(true, im::MessageBody::makeText(QStringLiteral("好的，谢谢老师！作业在这里 www.example.com/hw")), 0);
    store(true, im::MessageBody::makeLocation(39.9837, 116.3164, QStringLiteral("北京市海淀区中关村大厦")), 20);
    store(false, im::MessageBody::makeText(QStringLiteral("收到，周六见。")), 21);
    auto voice = im::MessageBody::makeVoice(QString(), QStringLiteral("audio"), 6);
    // Marked as downloaded, although this voice has no local file.
    voice.attachmentDownloadStatus = im::AttachmentDownloadStatus::Successed;
    store(true, voice, 40);
    store(false, im::MessageBody::makeText(QStringLiteral("记得带上练习册")), 59);
}

// A student's message of 6,000 characters, the newest of the history.
void storeLongMessage()
{
    const QString me = messagingApi::signedInAccount(im::Client::shared());
    QString text;
    // Repeats the sentence until the text reaches at least 6,000 characters; `left(6000)` then
    // cuts it to exactly 6,000.
    while (text.size() < 6000)
        text += QStringLiteral("老师，我把整篇作文都贴在这里了，请您帮我看看哪里需要修改。");
    auto m = im::makeMessage(me, im::MessageBody::makeText(text.left(6000)));
    m->messageId = QStringLiteral("samplelong");
    m->from = kStudent;
    m->to = me;
    m->conversationChatter = kStudent;
    // Stamped now, so it is newer than the last history message and comes last.
    m->timestamp = QDateTime::currentMSecsSinceEpoch();
    m->isRead = true;
    m->deliveryState = im::MessageDeliveryState::Delivered;
    m->ext = studentProfile();
    im::Client::shared().chatManager().insertWithoutSending(m);
}

ChatScreen *openChatScreen(platform::ScreenStage &stage, bool longMessage = false)
{
    const bool signedIn = signIn(stage);
    if (signedIn)
        storeHistory();
    if (signedIn && longMessage)
        storeLongMessage();
    auto *chat = new ChatScreen;
    chat->setChatter(kStudent, false);
    // The profile handed in the way the screen factory's caller would hand it in before the view
    // loads.
    QVariantMap handedIn = chatExtension::handedInProfile(
        QStringLiteral(""), QStringLiteral(""), QStringLiteral("李同学"), QStringLiteral("F"), 1);
    chat->setExtDict(handedIn);
    stage.push(chat);
    stage.settle(100);
    // Waits for the first page, which is loaded and formatted on the message queue, so that rows
    // exist before the list is scrolled to the bottom.
    chat->flushMessageQueue();
    stage.settle(100);
    chat->scrollViewToBottom(false);
    return chat;
}

}  // namespace

KW_REGISTER_SCREEN("ChatViewController", "a chat with a student: an hour of history",
                   [](platform::ScreenStage &stage) { openChatScreen(stage); })

KW_REGISTER_SCREEN("ChatViewController.menu", "the row menu over a student's text",
                   [](platform::ScreenStage &stage) {
                       ChatScreen *chat = openChatScreen(stage);
                       // Walks up from the newest row and stops at the first row from the student
                       // whose item type is 1. Row 0 is never tried.
                       for (int row = chat->rows()->rowCount() - 1; row > 0; --row) {
                           const ChatRow &r = chat->rows()->row(row);
                           if (!r.isTime() && r.item->type == 1 && !r.item->isSender) {
                               // Scrolls the row into view first, because the menu is placed over
                               // the bubble as it lies on screen.
                               chat->tableView()->scrollTo(chat->rows()->index(row));
                               stage.settle(50);
                               chat->showMenuForRow(row);
                               break;
                           }
                       }
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("ChatViewController.long",
                   "a student's message of 6,000 characters (its start and how long it is), and "
                   "the input line full: \"消息最多输入5000个字\"",
                   [](platform::ScreenStage &stage) {
                       ChatScreen *chat = openChatScreen(stage, true);
                       ChatInputEdit *input = chat->chatToolBar()->inputTextView();
                       // Fills the input line to its limit, so the key press below is one
                       // character too many.
                       input->setText(QString(ChatInputEdit::kMaxLength, QChar(u'字')));
                       stage.settle(50);
                       QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                       QCoreApplication::sendEvent(input, &key);
                       chat->scrollViewToBottom(false);
                       stage.settle(100);
                   })

}  // namespace messaging
