// Sizes and places of the chat's rows and bubbles, the head picture and status area of a row,
// and what a tap on each part of a painted row sends up to the chat screen.
#include "devserver/DevServer.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/ui/Style.h"
#include "messaging/Bubble.h"
#include "messaging/MessageListModel.h"
#include "messaging/MessageListView.h"
#include "messaging/MessageRow.h"
#include "messaging/TextBubble.h"
#include "platform/services/Analytics.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PhoneScrolling.h"
#include "platform/ui/UiClock.h"
#include "platform/ImTestSupport.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace messaging;

namespace {

// Builds a message item with a fresh message id. An own item uses the name t1, which HeadPicture
// sets as the session's account; a received item uses s1. The delivery state defaults to
// Delivered.
MessageItemPtr makeItem(qint64 type, bool own, qint64 messageType = 0,
                        im::MessageDeliveryState state = im::MessageDeliveryState::Delivered)
{
    auto item = std::make_shared<MessageItem>();
    item->type = type;
    item->isSender = own;
    item->messageType = messageType;
    item->username = own ? QStringLiteral("t1") : QStringLiteral("s1");
    auto message = std::make_shared<im::Message>();
    message->messageId = im::Message::newMessageId();
    message->deliveryState = state;
    item->message = message;
    return item;
}

// Builds a received picture item of the given size; type 2 is a picture, and callers pass 3 for a
// video.
MessageItemPtr picture(double w, double h, qint64 type = 2)
{
    MessageItemPtr item = makeItem(type, false);
    item->size = QSizeF(w, h);
    return item;
}

// One line of `text` in 14 points, as the text bubble lays it out.
int lineHeight(const QString &text)
{
    // Lays out one line at a width of 200 and rounds its height up. The bubble tests compare
    // heights in these whole-point line units.
    QTextLayout layout(text, TextBubble::fontFor(text));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(200);
    layout.endLayout();
    return int(std::ceil(line.height()));
}

}  // namespace

TEST(ChatBubbles, SizesAndClassHeightsOfEveryKind)
{
    MessageItemPtr shortPlace = makeItem(4, false);
    shortPlace->address = QStringLiteral("家");
    MessageItemPtr longPlace = makeItem(4, true);
    longPlace->address = QStringLiteral("北京市海淀区中关村大街二十七号中国科学院大楼");
    struct Case {
        const char *name;
        MessageItemPtr item;
        QSize size;
        double classHeight;
    };
    // Wide and tall pictures keep their shape within the limits. A missing or half-zero size falls
    // back to the square's 141 by 136. By the case's name, a location bubble is 21 wider than its
    // measured 130-point text.
    const QList<Case> cases = {
        {"wide picture", picture(400, 200), {141, 76}, 76},
        {"tall picture", picture(200, 400), {81, 136}, 136},
        {"square picture", picture(300, 300), {141, 136}, 136},
        {"picture without a size", picture(0, 0), {141, 136}, 136},
        {"picture with one side 0", picture(300, 0), {141, 136}, 136},
        {"wide video", picture(400, 200, 3), {141, 76}, 76},
        {"tall video", picture(200, 400, 3), {81, 136}, 136},
        {"location, one word", shortPlace, {116, 111}, 111},
        {"location measured 130 wide", longPlace, {151, 111}, 111},
        {"voice", makeItem(5, true), {68, 36}, 36},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Bubble> bubble = Bubble::forItem(c.item);
        ASSERT_TRUE(bubble);
        EXPECT_EQ(bubble->sizeThatFits(), c.size);
        EXPECT_DOUBLE_EQ(Bubble::heightForItem(*c.item), c.classHeight);
    }
    // Type 6 has no bubble, yet its class height is 40.
    EXPECT_FALSE(Bubble::forItem(makeItem(6, false))) << "a file message has no bubble";
    EXPECT_DOUBLE_EQ(Bubble::heightForItem(*makeItem(6, false)), 40);
}

TEST(ChatBubbles, TextBubbleWrapsWithin200PointsAtAnyCharacter)
{
    MessageItemPtr word = makeItem(1, true);
    word->content = QStringLiteral("hello");
    TextBubble one(word);
    const int wordWidth =
        int(std::ceil(QFontMetricsF(TextBubble::textFont()).horizontalAdvance(word->content)));
    // The bubble width is the text's advance plus 24, allowing one point for rounding.
    EXPECT_NEAR(one.sizeThatFits().width(), wordWidth + 24, 1);
    EXPECT_EQ(one.sizeThatFits().height(), 40) << "one line is below the minimum of 40";
    // sizeThatFits raises one line to 40. heightFor is the bare line height plus 16.
    EXPECT_DOUBLE_EQ(TextBubble::heightFor(*word), lineHeight(word->content) + 16)
        << "the class height has no minimum";

    MessageItemPtr longWord = makeItem(1, false);
    longWord->content = QString(300, QLatin1Char('x'));
    TextBubble wrapped(longWord);
    // 300 unbroken x characters must wrap within 200 points of text. The bubble is wider than 180
    // + 24, so lines are filled close to the limit.
    EXPECT_LE(wrapped.sizeThatFits().width(), 200 + 24);
    EXPECT_GT(wrapped.sizeThatFits().width(), 180 + 24);
    // The line count is taken from the bubble height minus 16, divided by one line. It must be at
    // least the total advance divided by 200.
    const int lines = (wrapped.sizeThatFits().height() - 16) / lineHeight("x");
    EXPECT_GE(lines, 300 * QFontMetricsF(TextBubble::textFont()).horizontalAdvance('x') / 200);
}

TEST(ChatRows, HeightsByKindSideAndConversation)
{
    struct Case {
        const char *name;
        MessageItemPtr item;
        int height;
    };
    MessageItemPtr oneWord = makeItem(1, true);
    oneWord->content = QStringLiteral("ok");
    // Most rows are the class height plus 33: voice 36 gives 69, location 111 gives 144, pictures
    // 76 and 136 give 109 and 169, and file 40 gives 73. Received group voice and file rows are
    // 88. Own group voice and received group location keep their single-chat height.
    const QList<Case> cases = {
        {"own voice", makeItem(5, true), 69},
        {"received voice, single chat", makeItem(5, false), 69},
        {"received voice, group", makeItem(5, false, 1), 88},
        {"own voice, group", makeItem(5, true, 1), 69},
        {"own location", makeItem(4, true), 144},
        {"received location, group", makeItem(4, false, 1), 144},
        {"wide picture", picture(400, 200), 109},
        {"tall picture", picture(200, 400), 169},
        {"file", makeItem(6, false), 73},
        {"file, group", makeItem(6, false, 1), 88},
        {"one word of text", oneWord, 68},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageRow::heightForRow(*c.item), c.height);
    }
}

TEST(ChatRows, ReuseIdentifiers)
{
    // Types 1 to 5 add a kind to Sender or Receiver. Types 6 and 7 get the bare side name.
    const QList<std::tuple<qint64, bool, QString>> cases = {
        {1, true, "MessageCellSenderText"},      {2, false, "MessageCellReceiverImage"},
        {3, true, "MessageCellSenderVideo"},     {4, false, "MessageCellReceiverLocation"},
        {5, false, "MessageCellReceiverAudio"},  {6, false, "MessageCellReceiver"},
        {7, true, "MessageCellSender"},
    };
    for (const auto &[type, own, id] : cases) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(MessageRow::cellIdentifierForMessageModel(*makeItem(type, own)), id);
    }
}

TEST(ChatRows, HeadPictureBySenderProfileAndReservedAccounts)
{
    auto &session = foundation::model::SessionManager::shared();
    // The session's account is t1, so items named t1 are treated as own messages and take the
    // session's avatar.
    session.setUserInfoValue(QStringLiteral("hxUseraccount"), QStringLiteral("t1"));
    session.setUserInfoValue(QStringLiteral("avatar"), QStringLiteral("/img/t1.png"));

    struct Case {
        const char *name;
        QString username;
        QVariantMap profile;
        QString address;
        QString placeholder;
    };
    // Own rows take the session avatar whatever the profile says, and choose the placeholder by
    // gender. Received rows prefer a non-empty avatar_new over avatar, and choose M, F or the
    // default placeholder. The reserved accounts get fixed addresses and the neutral placeholder.
    const QList<Case> cases = {
        {"own, female", "t1", {{"gender", "F"}, {"avatar", "/x.png"}}, "/img/t1.png",
         "laoshi2@3x.png"},
        {"own, no profile", "t1", {}, "/img/t1.png", "laoshi@3x.png"},
        {"received, new avatar empty", "s1", {{"avatar_new", ""}, {"avatar", "/img/s1.png"}},
         "/img/s1.png", "xuesheng默认.png"},
        {"received, new avatar wins", "s1", {{"avatar_new", "/n.png"}, {"avatar", "/o.png"}},
         "/n.png", "xuesheng默认.png"},
        {"received, gender null", "s1", {{"gender", QVariant::fromValue(nullptr)}}, "",
         "xuesheng默认.png"},
        {"received, gender not given", "s1", {{"gender", "U"}}, "", "xuesheng默认.png"},
        {"received, male", "s1", {{"gender", "M"}}, "", "xuesheng2.png"},
        {"received, female", "s1", {{"gender", "F"}}, "", "xuesheng.png"},
        // The marketplace's accounts are nobody's student: their picture, else the neutral one.
        {"system messages", "57", {{"avatar", "/a.png"}, {"gender", "M"}}, "/img/xitong.png",
         "xuesheng默认.png"},
        {"customer service", "xiaoshi", {}, "/img/kefu.png", "xuesheng默认.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The own flag follows the username, so only t1 counts as own.
        MessageItemPtr item = makeItem(1, c.username == "t1");
        item->username = c.username;
        const MessageRow::HeadPicture head = MessageRow::headPicture(*item, c.profile);
        EXPECT_EQ(head.address, c.address);
        EXPECT_EQ(head.placeholder, c.placeholder);
    }

    // A non-empty avatar_new in the session overrides the session's avatar for own rows.
    session.setUserInfoValue(QStringLiteral("avatar_new"), QStringLiteral("/img/t1new.png"));
    MessageItemPtr own = makeItem(1, true);
    EXPECT_EQ(MessageRow::headPicture(*own, {}).address, "/img/t1new.png");
}

TEST(ChatRows, StatusAreaOfOwnMessagesAndPlaces)
{
    struct Case {
        im::MessageDeliveryState state;
        bool receipt;
        bool area, spinner, retry, read;
    };
    using S = im::MessageDeliveryState;
    // Pending and Failure show a retry button, and Delivering shows a spinner. Delivered shows a
    // read mark only with a receipt; without one, it hides the whole area.
    const QList<Case> cases = {
        {S::Pending, false, true, false, true, false},
        {S::Failure, false, true, false, true, false},
        {S::Delivering, false, true, true, false, false},
        {S::Delivered, true, true, false, false, true},
        {S::Delivered, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        // Multiplying the state by ten and adding the receipt keeps the two Delivered cases apart
        // in failure output.
        SCOPED_TRACE(int(c.state) * 10 + c.receipt);
        MessageItemPtr item = makeItem(5, true, 0, c.state);
        item->message->isReadAcked = c.receipt;
        const MessageRow::Status s = MessageRow::status(*item);
        EXPECT_EQ(s.areaShown, c.area);
        EXPECT_EQ(s.spinner, c.spinner);
        EXPECT_EQ(s.retry, c.retry);
        EXPECT_EQ(s.readMark, c.read);
    }
    EXPECT_FALSE(MessageRow::status(*makeItem(5, false, 0, S::Failure)).areaShown)
        << "received messages have no status area";

    // Own voice in a 375-point row: head on the right, bubble 5 left of it, status area 5 left
    // of the bubble and centred on it; the read mark widens the area to its text.
    MessageItemPtr voice = makeItem(5, true, 0, S::Failure);
    std::unique_ptr<Bubble> bubble = Bubble::forItem(voice);
    MessageRow::Geometry g = MessageRow::geometry(*voice, bubble.get(), 375);
    // The head is 15 points from the right edge: 375 - 15 - 40 = 320. The bubble ends 5 points
    // before it, at 320 - 5 - 68 = 247.
    EXPECT_EQ(g.head, QRect(320, 8, 40, 40));
    EXPECT_EQ(g.bubble, QRect(320 - 5 - 68, 8, 68, 36));
    // The 20-point status area is centred on the 36-point bubble: 8 + (36 - 20) / 2 = 16.
    EXPECT_EQ(g.status, QRect(g.bubble.left() - 5 - 20, 8 + 8, 20, 20));
    EXPECT_TRUE(g.name.isNull());
    voice->message->deliveryState = S::Delivered;
    voice->message->isReadAcked = true;
    g = MessageRow::geometry(*voice, bubble.get(), 375);
    // With a read mark, the area takes the width of the mark's text in the 12-point system font,
    // still 5 points left of the bubble.
    const int markWidth = QFontMetrics(foundation::style::systemFont(12))
                              .horizontalAdvance(MessageRow::readMarkText());
    EXPECT_EQ(g.status.width(), markWidth);
    EXPECT_EQ(g.status.right() + 1, g.bubble.left() - 5);

    // A received group message: head on the left, name beside it, bubble below the name.
    MessageItemPtr group = makeItem(5, false, 1);
    bubble = Bubble::forItem(group);
    g = MessageRow::geometry(*group, bubble.get(), 375);
    // A received head sits 15 points from the left. The name starts 10 points after it. The bubble
    // starts 17 points lower, leaving room for the name.
    EXPECT_EQ(g.head, QRect(15, 8, 40, 40));
    EXPECT_EQ(g.name.topLeft(), QPoint(65, 8));
    EXPECT_EQ(g.bubble.topLeft(), QPoint(60, 25));
}

TEST(ChatBubbles, VoiceBubbleMarkTimeAndAnimation)
{
    MessageItemPtr received = makeItem(5, false);
    received->time = 7;
    VoiceBubble bubble(received);
    const QSize size = bubble.sizeThatFits();
    // A length of 7 is shown as 7'.
    EXPECT_EQ(bubble.timeText(), "7'");
    const QRect mark = bubble.unplayedMarkRect(size);
    const QRect time = bubble.timeRect(size);
    EXPECT_EQ(mark.center().x() + 1, time.right() + 1) << "centred on the time's right edge";
    // The unplayed mark rises 5 points above the bubble's top.
    EXPECT_EQ(mark.top(), -5) << "straddles the balloon's top edge";
    EXPECT_EQ(bubble.animationRect(size).left(), 13);
    // A voice not playing shows the full picture, whatever frame is asked for. Playing switches to
    // the numbered frame.
    EXPECT_EQ(bubble.pictureName(2), "chat_receiver_audio_playing_full");
    received->isPlaying = true;
    EXPECT_EQ(bubble.pictureName(2), "chat_receiver_audio_playing002");
    received->isPlayed = true;
    // Once played, the mark rect is null.
    EXPECT_TRUE(bubble.unplayedMarkRect(size).isNull());

    MessageItemPtr own = makeItem(5, true);
    own->isPlaying = true;
    VoiceBubble ownBubble(own);
    EXPECT_TRUE(ownBubble.unplayedMarkRect(size).isNull()) << "own voice never shows the mark";
    // For own voice, frame 5 gives the picture numbered 001.
    EXPECT_EQ(ownBubble.pictureName(5), "chat_sender_audio_playing_001");
    // Own layout runs right to left: the animation starts at 68 - 5 - 12 - 8 = 43, and the time
    // starts 35 points before it, at 8.
    EXPECT_EQ(ownBubble.animationRect(size).left(), 68 - 5 - 12 - 8);
    EXPECT_EQ(ownBubble.timeRect(size).left(), ownBubble.animationRect(size).left() - 35);
    EXPECT_EQ(ownBubble.timeText(), "") << "a length of 0 shows nothing";
}

// --- Taps on a painted list ----------------------------------------------------------------

namespace {

// Stands in for the chat screen. The list is created as its child, and every RowEvent routed here
// is kept in arrival order.
class Screen final : public QWidget, public RowEventHandler
{
public:
    QList<RowEvent> events;
    void routeEvent(const RowEvent &event) override { events.append(event); }
};

class ChatListTaps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screen.resize(375, 667);
        list = new MessageListView(&screen);
        list->setGeometry(screen.rect());
        // The model is parented to the list, so it is deleted with it.
        model = new MessageListModel(list);
        list->setModel(model);
        screen.show();
    }
    // Forces layout and drains events, so that visualRect, bubbleRect and retryRect are valid when
    // a test reads them.
    void fill(const QList<ChatRow> &rows)
    {
        model->setRows(rows);
        list->doItemsLayout();
        QCoreApplication::processEvents();
    }
    void tap(const QPoint &p) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, p); }

    Screen screen;
    MessageListView *list = nullptr;
    MessageListModel *model = nullptr;
};

}  // namespace

TEST_F(ChatListTaps, EveryBubbleKindAndTheRetryButtonRouteTheirEvent)
{
    MessageItemPtr image = picture(400, 200);
    MessageItemPtr video = picture(200, 400, 3);
    MessageItemPtr place = makeItem(4, false);
    place->address = QStringLiteral("中关村");
    MessageItemPtr voice = makeItem(5, true, 0, im::MessageDeliveryState::Failure);
    MessageItemPtr file = makeItem(6, false);
    fill({ChatRow::timeRow("10:00"), ChatRow::message(image), ChatRow::message(video),
          ChatRow::message(place), ChatRow::message(voice), ChatRow::message(file)});

    // Row 0 is the time row.
    tap(list->visualRect(model->index(0)).center());
    EXPECT_TRUE(screen.events.isEmpty()) << "a time row sends nothing";

    struct Case {
        const char *name;
        int row;
        QPoint point;
        QString event;
    };
    // The centre of a video bubble is its play button. A point 12 points in from the top-left
    // corner is outside the button and counts as a picture tap.
    const QRect videoBubble = list->bubbleRect(2);
    const QList<Case> cases = {
        {"picture", 1, list->bubbleRect(1).topLeft() + QPoint(20, 20), rowEvents::kImageBubbleTap},
        {"video play button", 2, videoBubble.center(), rowEvents::kVideoTap},
        {"video outside the button", 2, videoBubble.topLeft() + QPoint(12, 12),
         rowEvents::kImageBubbleTap},
        {"location", 3, list->bubbleRect(3).center(), rowEvents::kLocationBubbleTap},
        {"voice", 4, list->bubbleRect(4).center(), rowEvents::kAudioBubbleTap},
        {"retry", 4, list->retryRect(4).center(), rowEvents::kResendTap},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row is scrolled into view before its point is read and tapped, since the rows can
        // run past the 667-point screen.
        list->scrollTo(model->index(c.row));
        screen.events.clear();
        const QRect rowRect = list->visualRect(model->index(c.row));
        ASSERT_TRUE(rowRect.contains(c.point)) << "the point lies in its row";
        tap(c.point);
        ASSERT_EQ(screen.events.size(), 1);
        EXPECT_EQ(screen.events[0].name, c.event);
        // The event carries the row's item and its index, and not just the name of the tap.
        EXPECT_EQ(screen.events[0].message, model->row(c.row).item);
        EXPECT_EQ(screen.events[0].row, c.row);
    }

    // The retry tap is also recorded under "event" in the shared analytics. The test expects it to
    // be the last record.
    const QList<platform::Analytics::Record> reported =
        platform::Analytics::shared().records(QStringLiteral("event"));
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_EQ(reported.last().id, "chat_resend_message") << "the retry tap is reported";

    list->scrollTo(model->index(5));
    screen.events.clear();
    const QRect fileRow = list->visualRect(model->index(5));
    // x 100 lies in the file row's width, but that row has no bubble to hit.
    tap(QPoint(100, fileRow.center().y()));
    EXPECT_TRUE(screen.events.isEmpty()) << "a row without a bubble sends nothing";
    EXPECT_TRUE(list->retryRect(1).isNull()) << "received rows have no retry button";
}

// A press that the list scrolls away under (a drag of the mouse) is neither a long press nor a
// tap of the message it began on.
TEST_F(ChatListTaps, APressTheListScrollsUnderIsNoLongPressNorTap)
{
    // With a manual clock, the long-press timer can only fire through advance.
    auto clock = std::make_shared<platform::ManualUiClock>();
    platform::UiClock::setInstance(clock);
    QList<ChatRow> rows;
    // 30 alternating text rows give the list enough height to scroll by 200.
    for (int i = 0; i < 30; ++i) {
        MessageItemPtr text = makeItem(1, i % 2 == 0);
        text->content = QStringLiteral("第%1条消息").arg(i);
        rows << ChatRow::message(text);
    }
    fill(rows);
    // With phone scrolling on, a mouse drag scrolls the list.
    platform::usePhoneScrolling(list);
    QSignalSpy longPresses(list, &MessageListView::longPressed);
    QWidget *vp = list->viewport();
    const QPoint from = list->bubbleRect(3).center();
    const QPoint globalFrom = vp->mapToGlobal(from);
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    // The drag is sent as raw moves of 20 points, up to 200, with the left button held and no
    // button changing.
    for (int dy = 20; dy <= 200; dy += 20) {
        const QPointF global = globalFrom - QPoint(0, dy);
        QMouseEvent move(QEvent::MouseMove, vp->mapFromGlobal(global), global, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &move);
    }
    // Twice the long-press time passes while the button is still down. The press only fails to
    // become a long press if the drag cancelled it.
    clock->advance(MessageListView::kLongPressMs * 2);  // the mouse still down
    QTest::mouseRelease(vp, Qt::LeftButton, {}, vp->mapFromGlobal(globalFrom - QPoint(0, 200)));
    // The list scrolled the whole 200 points the mouse moved.
    EXPECT_EQ(list->verticalScrollBar()->value(), 200);
    EXPECT_EQ(longPresses.size(), 0);
    EXPECT_TRUE(screen.events.isEmpty());
    platform::UiClock::setInstance(nullptr);
}

TEST_F(ChatListTaps, RowsSayWhatTheyShowToScreenReaders)
{
    MessageItemPtr text = makeItem(1, false);
    text->nickName = QStringLiteral("小李");
    text->content = QStringLiteral("明天上课吗");
    MessageItemPtr voice = makeItem(5, true, 0, im::MessageDeliveryState::Failure);
    voice->time = 7;
    fill({ChatRow::timeRow("10:00"), ChatRow::message(text), ChatRow::message(voice)});
    // Time rows read their text. Message rows read the sender, a full-width colon, and the
    // content; own voice adds its seconds and its failed state.
    EXPECT_EQ(model->index(0).data(Qt::AccessibleTextRole).toString(), "10:00");
    EXPECT_EQ(model->index(1).data(Qt::AccessibleTextRole).toString(), "小李：明天上课吗");
    EXPECT_EQ(model->index(2).data(Qt::AccessibleTextRole).toString(), "我：[语音] 7秒，发送失败");
    // A time row is 40 tall, and the own voice row is 69, as in HeightsByKindSideAndConversation.
    EXPECT_EQ(model->index(0).data(MessageListModel::RowHeightRole).toInt(), 40);
    EXPECT_EQ(list->visualRect(model->index(2)).height(), 69);
}

// Head pictures and received pictures come from the marketplace's image server; each row shows
// its placeholder until its picture has arrived, and keeps it when the picture cannot be had.
TEST_F(ChatListTaps, HeadAndReceivedPicturesArriveFromTheImageServer)
{
    // A local server answers three paths: a red 40-pixel PNG, a blue 60-pixel PNG, and bytes that
    // are not a picture.
    devserver::DevServer server(false);
    ASSERT_TRUE(server.start());
    server.route("GET", "/img/heads/s1.png", [](const devserver::Request &) {
        return devserver::Reply::text(kwtest::pngOf(Qt::red, 40), "image/png");
    });
    server.route("GET", "/img/chat/p1.png", [](const devserver::Request &) {
        return devserver::Reply::text(kwtest::pngOf(Qt::blue, 60), "image/png");
    });
    server.route("GET", "/img/heads/broken.png", [](const devserver::Request &) {
        return devserver::Reply::text("not a picture", "image/png");
    });
    // The image server address points at the local server, and the profile avatars below are paths
    // under it. The address is reset at the end.
    foundation::net::BaseAddresses::shared().setImageServerAddress(server.imageUrl());

    MessageItemPtr photo = picture(300, 300);
    photo->imageRemoteURL = QUrl(server.imageUrl() + "/chat/p1.png");
    MessageItemPtr broken = makeItem(5, false);
    fill({ChatRow::message(photo, {{"avatar", "/heads/s1.png"}}),
          ChatRow::message(broken, {{"avatar", "/heads/broken.png"}})});

    auto colourAt = [&](const QPoint &p) { return list->viewport()->grab().toImage().pixelColor(p); };
    const QRect row0 = list->visualRect(model->index(0));
    // This point lies inside the received head's 40-point square at (15, 8).
    const QPoint head = row0.topLeft() + QPoint(35, 28);
    const QPoint content = list->bubbleRect(0).center();
    // Nothing has loaded before events are processed, so the placeholder shows.
    EXPECT_NE(colourAt(head), QColor(Qt::red)) << "the placeholder first";
    ASSERT_TRUE(kwtest::waitUntil([&] { return colourAt(head) == QColor(Qt::red); }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return colourAt(content) == QColor(Qt::blue); }));
    // Repaints while waiting must not ask for the head again.
    EXPECT_EQ(server.requestsTo("/img/heads/s1.png").size(), 1) << "asked for once";
    // The list's own ask has failed once a second ask for the same address has.
    bool failed = false;
    platform::ImageLoader::shared().load(QUrl(server.imageUrl() + "/heads/broken.png"), nullptr,
                                         [&](const QPixmap &, bool ok) { failed = !ok; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return failed; }));
    // Lets the list repaint after its own failed load, before the broken row's head is checked.
    QCoreApplication::processEvents();
    const QPoint brokenHead = list->visualRect(model->index(1)).topLeft() + QPoint(35, 28);
    EXPECT_NE(colourAt(brokenHead), QColor(Qt::red)) << "a picture that cannot be had keeps the placeholder";
    foundation::net::BaseAddresses::shared().reset();
}
