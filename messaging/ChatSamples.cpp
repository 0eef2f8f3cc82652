// The message list and the input bar as the screens tool shows them, with sample rows.
#include "messaging/ChatSamples.h"

#include "foundation/ui/Style.h"
#include "messaging/ChatExtension.h"
#include "messaging/ChatInputBar.h"
#include "messaging/ChatInputEdit.h"
#include "messaging/MessageListView.h"
#include "messaging/MorePanel.h"
#include "messaging/RecordingIndicator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QVariantList>

namespace messaging {

namespace chatSamples {

namespace {

// Fills an image of `size` with a diagonal gradient from `from` at the top left to `to` at the
// bottom right. Format_RGB32 has no alpha channel.
QImage samplePicture(QSize size, QColor from, QColor to)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(image.rect(), g);
    return image;
}

// The own side and the other side each get a fixed username and nickname. Every call makes a new
// message with a fresh id, `from` set to that username, and the given delivery state and read
// acknowledgement.
MessageItemPtr item(qint64 type, bool own, im::MessageDeliveryState state = im::MessageDeliveryState::Delivered,
                    bool readAcked = false)
{
    auto it = std::make_shared<MessageItem>();
    it->type = type;
    it->isSender = own;
    it->username = own ? QStringLiteral("t10001") : QStringLiteral("s20001");
    it->nickName = own ? QStringLiteral("王老师") : QStringLiteral("小李");
    auto message = std::make_shared<im::Message>();
    message->messageId = im::Message::newMessageId();
    message->from = it->username;
    message->deliveryState = state;
    message->isReadAcked = readAcked;
    it->message = message;
    return it;
}

}  // namespace

// Rows in display order, with two time rows splitting them into groups. The other side's rows get
// the `student` extension map (gender, nickname); own rows get none.
QList<ChatRow> everyKind()
{
    const QVariantMap student{{chatExtension::kGender, QStringLiteral("M")},
                              {chatExtension::kNickname, QStringLiteral("小李")}};
    QList<ChatRow> rows;
    rows << ChatRow::timeRow(QStringLiteral("昨天 10:02"));

    auto text = item(1, false);
    // fromUcs4 is needed because the emoji lies outside the basic plane; in UTF-16 it is two
    // units.
    text->content = QStringLiteral("老师好，复习资料在 www.example.com/notes 里，请看一下 ")
                    + QString::fromUcs4(U"\U0001F603");
    rows << ChatRow::message(text, student);

    // Own reply, delivered and read-acknowledged.
    auto reply = item(1, true, im::MessageDeliveryState::Delivered, true);
    reply->content = QStringLiteral("好的，我今晚看完给你回复。");
    rows << ChatRow::message(reply);

    auto picture = item(2, false);
    // The stated size 400x200 and the 200x100 thumbnail share the same 2:1 shape.
    picture->size = QSizeF(400, 200);
    picture->thumbnailImage =
        samplePicture(QSize(200, 100), foundation::style::cyan(), foundation::style::green());
    rows << ChatRow::message(picture, student);

    // Own row still in the Delivering state, with a tall 1:2 image also used as its thumbnail.
    auto video = item(3, true, im::MessageDeliveryState::Delivering);
    video->size = QSizeF(200, 400);
    video->image =
        samplePicture(QSize(100, 200), foundation::style::dark(), foundation::style::secondary());
    video->thumbnailImage = video->image;
    rows << ChatRow::message(video);

    rows << ChatRow::timeRow(QStringLiteral("10:15"));

    auto location = item(4, false);
    location->address = QStringLiteral("北京市海淀区中关村大街27号");
    rows << ChatRow::message(location, student);

    // Own row in the Failure state, 7 in `time`, already played. The next row leaves isPlayed at
    // its default.
    auto voice = item(5, true, im::MessageDeliveryState::Failure);
    voice->time = 7;
    voice->isPlayed = true;
    rows << ChatRow::message(voice);

    auto unplayed = item(5, false);
    unplayed->time = 12;
    rows << ChatRow::message(unplayed, student);

    auto menu = item(1, false);
    menu->username = QStringLiteral("robot01");
    menu->nickName = QStringLiteral("知屿助手");
    // The extension marks the row as a robot message and carries a menu with a title and a list of
    // two choices.
    menu->message->ext = QVariantMap{
        {chatExtension::kRobotMessage, true},
        {chatExtension::kRobotMenu,
         QVariantMap{{QStringLiteral("choice"),
                      QVariantMap{{QStringLiteral("title"), QStringLiteral("请选择您要咨询的问题：")},
                                  {QStringLiteral("list"),
                                   QVariantList{QStringLiteral("课程预约"),
                                                QStringLiteral("费用说明")}}}}}}};
    rows << ChatRow::message(menu);
    return rows;
}

}  // namespace chatSamples

namespace {

// A chat-like page: the message list over the input bar, which grows upwards.
class SampleChat final : public platform::ViewController
{
public:
    explicit SampleChat(int moreType = MorePanel::WithCalls)
    {
        navigationItem()->setTitle(QStringLiteral("小李"));
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, foundation::style::background());
        setPalette(pal);
        model = new MessageListModel(this);
        model->setRows(chatSamples::everyKind());
        list = new MessageListView(this);
        list->setModel(model);
        // Starts at the top with a 375 width; resizeEvent later moves it to the bottom edge at the
        // page's real width.
        bar = new ChatInputBar(QRect(0, 0, 375, ChatInputBar::defaultHeight()), this);
        // Placed at y 46, just under the 46-point toolbar.
        bar->setMoreView(new MorePanel(QRect(0, 46, 375, 80), moreType));
        // Every height the bar reports re-places the list above it.
        QObject::connect(bar, &ChatInputBar::didChangeFrameToHeight, this,
                         [this](double) { place(); });
    }

    // As the chat screen places them: the bar moves its own top edge, the list ends there.
    void place()
    {
        // The list fills everything above the bar's top edge, which moves up as the bar grows.
        list->setGeometry(0, 0, width(), bar->y());
        // Keeps the newest rows in view after each change of height.
        list->scrollToBottom();
    }

    MessageListModel *model;
    MessageListView *list;
    ChatInputBar *bar;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        platform::ViewController::resizeEvent(event);
        // Keeps the bar's current height and pins its bottom to the page's bottom edge; setFrame
        // raises any height below 46.
        bar->setFrame(QRect(0, height() - bar->height(), width(), bar->height()));
        place();
    }
};

SampleChat *open(platform::ScreenStage &stage, int moreType = MorePanel::WithCalls)
{
    // Durations scaled by zero, so panel and push animations do not stretch out the screen's
    // settling.
    platform::Animation::setDurationScale(0);
    auto *chat = new SampleChat(moreType);
    // A stack of its own: the main screen's launch prompts would cover the chat.
    stage.navigation()->pushViewController(chat, false);
    stage.settle(100);
    return chat;
}

}  // namespace

// Each registration pairs a screen name and description with a lambda that builds it on the given
// stage.
KW_REGISTER_SCREEN("ChatMessageList", "chat rows of every kind over the input bar",
                   [](platform::ScreenStage &stage) { open(stage); })

KW_REGISTER_SCREEN("ChatMessageList.top", "the first chat rows: a link, an emoji, a picture, a video",
                   [](platform::ScreenStage &stage) {
                       SampleChat *chat = open(stage);
                       // Overrides the scroll to the bottom that place() did, to show the first
                       // rows.
                       chat->list->scrollToTop();
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("ChatInputBar.face", "input bar with the face panel",
                   [](platform::ScreenStage &stage) {
                       SampleChat *chat = open(stage);
                       // Text ending in a two-unit emoji, set before the panel opens.
                       chat->bar->inputTextView()->setText(QStringLiteral("明天见 ")
                                                           + QString::fromUcs4(U"\U0001F60A"));
                       // click() goes through the same handler as a tap, so the bar opens the face
                       // panel and grows.
                       chat->bar->faceButton()->click();
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("ChatInputBar.more", "input bar with the more panel of a one-to-one chat",
                   [](platform::ScreenStage &stage) {
                       SampleChat *chat = open(stage);
                       chat->bar->moreButton()->click();
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("ChatInputBar.moreGroup", "input bar with the more panel of a group chat",
                   [](platform::ScreenStage &stage) {
                       // The group variant builds its more panel with WithoutCalls.
                       SampleChat *chat = open(stage, MorePanel::WithoutCalls);
                       chat->bar->moreButton()->click();
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("ChatInputBar.talking", "input bar in talking mode, recording, finger outside",
                   [](platform::ScreenStage &stage) {
                       SampleChat *chat = open(stage);
                       // Switches the bar to talking mode. No record view was set, so recordView()
                       // returns the one the bar made, which the cast expects to be a
                       // RecordingIndicator.
                       chat->bar->styleChangeButton()->click();
                       auto *indicator =
                           qobject_cast<RecordingIndicator *>(chat->bar->recordView());
                       // A constant level, so the level image does not change from one capture to
                       // the next.
                       indicator->setLevelSource([] { return 0.42; });
                       indicator->setParent(chat);
                       // Floating in the middle of the chat, as the chat screen shows it.
                       indicator->move((chat->width() - 140) / 2, (chat->height() - 140) / 2);
                       indicator->setVoiceImage();
                       // Shows the finger-outside state without a real drag.
                       indicator->recordButtonDragOutside();
                       indicator->show();
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("ChatInputBar.growing", "input bar grown by three lines of text",
                   [](platform::ScreenStage &stage) {
                       SampleChat *chat = open(stage);
                       // A text long enough to wrap; the bar grows upwards to the input's
                       // contentHeight, and the list shrinks through didChangeFrameToHeight.
                       chat->bar->inputTextView()->setText(QStringLiteral(
                           "老师您好，我想问一下下周的课程能不能调整到周六上午，因为周五晚上学校"
                           "有活动，谢谢老师！"));
                       stage.settle(50);
                   })

}  // namespace messaging
