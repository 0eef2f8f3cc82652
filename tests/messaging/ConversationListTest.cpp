// The conversation list against the loopback marketplace: the demo teacher signed in, the
// conversations in the teacher's own message store (and a student writing over the relay).
#include "ChatFixture.h"

#include "devserver/im/ImRelay.h"
#include "foundation/ui/Style.h"
#include "messaging/ConversationListScreen.h"
#include "messaging/ConversationRow.h"
#include "messaging/PartyProfile.h"
#include "messaging/RobotRegistry.h"
#include "platform/ui/ScrollIndicator.h"

#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QScrollBar>

using namespace chattest;

namespace {

namespace ext = messaging::chatExtension;

class ConversationListTest : public ChatFixture
{
protected:
    // A message of `chatter`'s conversation put straight into the teacher's store.
    im::MessagePtr put(const QString &chatter, bool fromThem, const im::MessageBody &body,
                       qint64 timestamp, std::optional<QVariantMap> extension, bool read = true)
    {
        auto m = im::makeMessage(chatter, body);
        m->from = fromThem ? chatter : teacherAccount;
        m->to = fromThem ? teacherAccount : chatter;
        m->conversationChatter = chatter;
        m->timestamp = timestamp;
        m->isRead = read;
        m->deliveryState = im::MessageDeliveryState::Delivered;
        m->ext = std::move(extension);
        EXPECT_TRUE(im::Client::shared().chatManager().insertWithoutSending(m));
        return m;
    }
    im::MessagePtr putText(const QString &chatter, bool fromThem, const QString &text,
                           qint64 timestamp, std::optional<QVariantMap> extension, bool read = true)
    {
        return put(chatter, fromThem, im::MessageBody::makeText(text), timestamp,
                   std::move(extension), read);
    }

    // The list pushed and shown; what making its rows wrote to the store (what it looked up of
    // each student) taken in as the list does, a moment later. Drawing makes the rows shown
    // whenever it comes; here every row is made at once, and the list, told of the writes
    // through the event loop, is waited for when there were any.
    ConversationListScreen *openList()
    {
        auto *list = new ConversationListScreen;
        nav->pushViewController(list, false);
        nav->finishTransition();
        auto &chats = im::Client::shared().chatManager();
        const im::ConversationsMark beforeRows = chats.conversationChangesSince({}).mark;
        list->model()->rows();
        if (!chats.conversationChangesSince(beforeRows).changed.isEmpty()) {
            EXPECT_TRUE(kwtest::waitUntil([&] { return list->isLookScheduled(); }));
        }
        clock->advance(ConversationListScreen::kLookDelayMs);
        return list;
    }

    // Waits for the list shown to answer `done`, the UI clock moving on as time would.
    bool listComesTo(const std::function<bool()> &done)
    {
        return kwtest::waitUntil([&] {
            clock->advance(ConversationListScreen::kLookDelayMs);
            return done();
        });
    }

    // What the list's model does from now on: the conversations whose rows it makes again or
    // adds, and how often it starts over.
    struct Touches {
        QStringList rows;
        int resets = 0;
    };
    static std::shared_ptr<Touches> watch(ConversationListScreen *list)
    {
        auto touches = std::make_shared<Touches>();
        ConversationListModel *model = list->model();
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, list,
                         [touches] { ++touches->resets; });
        const auto note = [touches, model](int from, int to) {
            for (int r = from; r <= to; ++r)
                touches->rows << model->row(r).chatter;
        };
        QObject::connect(model, &QAbstractItemModel::dataChanged, list,
                         [note](const QModelIndex &from, const QModelIndex &to) {
                             note(from.row(), to.row());
                         });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, list,
                         [note](const QModelIndex &, int from, int to) { note(from, to); });
        return touches;
    }

    static const ConversationRowData *rowOf(ConversationListScreen *list, const QString &chatter)
    {
        const int i = list->model()->rowOfChatter(chatter);
        return i < 0 ? nullptr : &list->model()->row(i);
    }

    // The colour painted at a point of a row (row coordinates).
    static QColor colourAt(ConversationListScreen *list, int row, QPoint point)
    {
        const QRect r = list->tableView()->visualRect(list->model()->index(row));
        return list->tableView()->viewport()->grab().toImage().pixelColor(r.topLeft() + point);
    }

    // Three students, s1 to s3 (the newest last), and the list shown.
    ConversationListScreen *openListOfThree()
    {
        for (int i = 1; i <= 3; ++i)
            putText(QStringLiteral("s%1").arg(i), true, QStringLiteral("第%1位").arg(i), kBase + i,
                    QVariantMap{{"type", 0}});
        return openList();
    }

    // A message from `chatter` over the relay.
    void post(const QString &chatter, const QString &text)
    {
        devserver::imRelay(*server).postMessage(
            {{"from", chatter}, {"to", teacherAccount}, {"text", text},
             {"ext", QJsonObject{{"nickname", chatter}, {"type", 0}}}});
    }
    // The same, and the list shown taking it in: the row of `chatter` on top with it.
    bool writes(ConversationListScreen *list, const QString &chatter, const QString &text)
    {
        post(chatter, text);
        return listComesTo([&] { return list->model()->row(0).detail == text; });
    }

    static QRect rectOf(ConversationListScreen *list, const QString &chatter)
    {
        ConversationListModel *model = list->model();
        return list->tableView()->visualRect(model->index(model->rowOfChatter(chatter)));
    }
    static QString swipedChatter(ConversationListScreen *list)
    {
        const int row = list->model()->swipedRow();
        return row < 0 ? QString() : list->model()->row(row).chatter;
    }
    // A finger swiping a row to the left: down near the row's right edge, then 100 points to
    // the left and up (the row's rectangle as it was when the finger went down).
    static void fingerDown(QWidget *viewport, const QRect &row)
    {
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(row.right() - 20, row.center().y()));
    }
    static void swipeLeftAndLift(QWidget *viewport, const QRect &row)
    {
        const QPoint to(row.right() - 120, row.center().y());
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }

    static constexpr qint64 kBase = 1'700'000'000'000;
};

TEST_F(ConversationListTest, NamesPicturesAndLinesComeFromTheProfileOfEachConversation)
{
    const QVariantMap li{{"nickname", QStringLiteral("李同学")}, {"avatar", "/a/li.png"},
                         {"avatar_new", "/a/li-new.png"}, {"gender", "F"}, {"role", "1"}, {"type", 0}};
    // The student wrote last.
    putText("s1", true, QStringLiteral("老师好"), kBase + 1000, li);
    // The teacher wrote last: the tag keys the teacher's message carried.
    putText("s2", false, QStringLiteral("明天见"), kBase + 2000,
            QVariantMap{{"tag_nickname", QStringLiteral("王同学")}, {"tag_avatar", "/a/wang.png"},
                        {"tag_avatar_new", ""}, {"tag_gender", "M"}, {"type", 0}});
    // A call record (no extension dictionary) after the student's message keeps the name.
    putText("s3", true, QStringLiteral("在吗"), kBase + 3000,
            QVariantMap{{"nickname", QStringLiteral("赵同学")}, {"gender", "M"}, {"type", 0}});
    putText("s3", false, QStringLiteral("通话结束"), kBase + 3500, std::nullopt);
    // No profile at all: the account, and the placeholder by gender.
    putText("s4", true, QStringLiteral("hi [:D]"), kBase + 4000, QVariantMap{{"gender", "M"}});
    // The reserved accounts, whatever their messages carry.
    putText(ext::kSystemAccount, true, QStringLiteral("{\"msg\":\"您有新的订单\"}"), kBase + 5000,
            QVariantMap{{"nickname", "X"}, {"avatar", "/a/x.png"}, {"type", 3}});
    putText(ext::kCustomerServiceAccount, true, QStringLiteral("您好"), kBase + 6000,
            QVariantMap{{"nickname", "Y"}, {"type", 0}});
    // A picture, in a notice conversation too: the word for a picture.
    put("s5", true, im::MessageBody::makeImage(QImage(4, 4, QImage::Format_RGB32), "p.jpg"),
        kBase + 7000, QVariantMap{{"nickname", QStringLiteral("钱同学")}, {"type", 1}});
    // A notice whose text is no JSON object: shown as it is.
    putText("s6", true, QStringLiteral("not json"), kBase + 8000, QVariantMap{{"type", 1}});
    // A robot: its nickname.
    RobotRegistry::shared().addRobotsToMemory({{"bot1", QStringLiteral("小助手")}});
    putText("bot1", true, QStringLiteral("有什么可以帮您"), kBase + 9000,
            QVariantMap{{"em_robot_message", true}});

    ConversationListScreen *list = openList();
    struct Case {
        QString chatter;
        QString name;
        QString picture;
        QString placeholder;
        QString detail;
    };
    const QList<Case> cases = {
        {"s1", QStringLiteral("李同学"), "/a/li-new.png", "xuesheng.png", QStringLiteral("老师好")},
        {"s2", QStringLiteral("王同学"), "/a/wang.png", "xuesheng2.png", QStringLiteral("明天见")},
        {"s3", QStringLiteral("赵同学"), "", "xuesheng2.png", QStringLiteral("通话结束")},
        {"s4", "s4", "", "xuesheng2.png", QStringLiteral("hi 😃")},
        // No gender known, the marketplace's accounts and a robot: the neutral picture, never
        // a girl's.
        {ext::kSystemAccount, QStringLiteral("系统消息"), "/img/xitong.png", "xuesheng默认.png",
         QStringLiteral("您有新的订单")},
        {ext::kCustomerServiceAccount, QStringLiteral("知屿客服"), "/img/kefu.png", "xuesheng默认.png",
         QStringLiteral("您好")},
        {"s5", QStringLiteral("钱同学"), "", "xuesheng默认.png", QStringLiteral("[图片]")},
        {"s6", "s6", "", "xuesheng默认.png", QStringLiteral("not json")},
        {"bot1", QStringLiteral("小助手"), "", "xuesheng默认.png", QStringLiteral("有什么可以帮您")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chatter.toStdString());
        const ConversationRowData *row = rowOf(list, c.chatter);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->name, c.name);
        EXPECT_EQ(row->pictureAddress, c.picture);
        EXPECT_EQ(row->placeholder, c.placeholder);
        EXPECT_EQ(row->detail, c.detail);
        EXPECT_FALSE(row->time.isEmpty());
    }
    // Newest first.
    EXPECT_EQ(list->model()->row(0).chatter, "bot1");
    EXPECT_EQ(list->model()->row(list->model()->rowCount() - 1).chatter, "s1");
    // The chat gets the same profile: the student's keys as tag keys.
    EXPECT_EQ(rowOf(list, "s1")->profile.value("tag_nickname").toString(), QStringLiteral("李同学"));
    EXPECT_EQ(rowOf(list, "s3")->profile.value("tag_nickname").toString(), QStringLiteral("赵同学"));
    RobotRegistry::shared().reset();
}

// A message that leaves the gender out (a student's message with a nickname only, as the
// relay's admin route sends one) takes nothing away from what is known of the student: the row
// keeps the student's picture and gender, and hands them to the chat.
TEST_F(ConversationListTest, AMessageWithoutAGenderKeepsWhatIsKnownOfTheStudent)
{
    const QVariantMap nameOnly{{"nickname", QStringLiteral("李同学")}, {"type", 0}};
    // He said he is a boy, with his picture, then wrote with his name only.
    putText("s1", true, QStringLiteral("老师好"), kBase + 1000,
            QVariantMap{{"nickname", QStringLiteral("李同学")}, {"gender", "M"},
                        {"avatar_new", "/a/li.png"}, {"type", 0}});
    putText("s1", true, QStringLiteral("在吗"), kBase + 2000, nameOnly);
    // The teacher's message said she is a girl; her own carries no gender.
    putText("s2", false, QStringLiteral("你好"), kBase + 3000,
            QVariantMap{{"tag_nickname", QStringLiteral("王同学")}, {"tag_gender", "F"}, {"type", 0}});
    putText("s2", true, QStringLiteral("老师好"), kBase + 4000,
            QVariantMap{{"nickname", QStringLiteral("王同学")}, {"gender", "U"}, {"type", 0}});
    // Nobody ever said: the neutral picture.
    putText("s3", true, QStringLiteral("您好"), kBase + 5000, nameOnly);

    ConversationListScreen *list = openList();
    struct Case {
        QString chatter;
        QString picture;
        QString placeholder;
        QString gender;
    };
    const QList<Case> cases = {
        {"s1", "/a/li.png", "xuesheng2.png", "M"},
        {"s2", "", "xuesheng.png", "F"},
        {"s3", "", "xuesheng默认.png", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chatter.toStdString());
        const ConversationRowData *row = rowOf(list, c.chatter);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->pictureAddress, c.picture);
        EXPECT_EQ(row->placeholder, c.placeholder);
        EXPECT_EQ(row->profile.value("tag_gender").toString(), c.gender);
    }

    // The same message arriving over the relay while the list is shown.
    devserver::imRelay(*server).postMessage(
        {{"from", "s1"}, {"to", teacherAccount}, {"text", QStringLiteral("老师在吗")},
         {"ext", QJsonObject{{"nickname", QStringLiteral("李同学")}}}});
    ASSERT_TRUE(listComesTo([&] { return rowOf(list, "s1")->detail == QStringLiteral("老师在吗"); }));
    EXPECT_EQ(rowOf(list, "s1")->placeholder, "xuesheng2.png");
    EXPECT_EQ(rowOf(list, "s1")->pictureAddress, "/a/li.png");
}

// What a student said of himself is learned from his messages as they come and kept with his
// conversation: the row shows it however many messages followed without it, after the message
// that said it is gone, and after the store is opened anew (the next start).
TEST_F(ConversationListTest, WhatAStudentSaidOfHimselfIsKeptAsHisMessagesCome)
{
    auto &relay = devserver::imRelay(*server);
    const auto post = [&](const QString &text, const QJsonObject &ext) {
        return relay.postMessage(
            {{"from", "s7"}, {"to", teacherAccount}, {"text", text}, {"ext", ext}});
    };
    const QString said = post(
        QStringLiteral("老师好"),
        {{"nickname", QStringLiteral("李同学")}, {"gender", "M"}, {"avatar_new", "/a/li.png"}});
    // More than one look at his history goes through, with his name only.
    const int more = partyProfile::kLookBack + 1;
    for (int i = 0; i < more; ++i)
        post(QStringLiteral("第%1题").arg(i), {{"nickname", QStringLiteral("李同学")}});
    auto &chats = im::Client::shared().chatManager();
    const auto latestText = [&] {
        const auto c = chats.conversationForChatter("s7", im::ConversationType::Chat, false);
        const im::MessagePtr latest = c ? c->latestMessage() : nullptr;
        return latest && latest->firstBody() ? latest->firstBody()->text : QString();
    };
    ASSERT_TRUE(
        kwtest::waitUntil([&] { return latestText() == QStringLiteral("第%1题").arg(more - 1); }));

    const auto rowShowsHim = [&](const char *when) {
        SCOPED_TRACE(when);
        ConversationListScreen *list = openList();
        const ConversationRowData *row = rowOf(list, "s7");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->name, QStringLiteral("李同学"));
        EXPECT_EQ(row->placeholder, "xuesheng2.png");
        EXPECT_EQ(row->pictureAddress, "/a/li.png");
        EXPECT_EQ(row->profile.value("tag_gender").toString(), "M");
        nav->popViewController(false);
        nav->finishTransition();
    };
    rowShowsHim("as his messages came");
    ASSERT_TRUE(chats.conversationForChatter("s7", im::ConversationType::Chat, false)
                    ->removeMessageWithId(said));
    ASSERT_FALSE(imtest::logoff(im::Client::shared()));
    im::Client::shared().openStoreOfAccount(teacherAccount);
    rowShowsHim("the message that said it removed, the store opened anew");
}

TEST_F(ConversationListTest, ALongListScrollsWithTheThinIndicator)
{
    for (int i = 0; i < 20; ++i)
        putText(QStringLiteral("s%1").arg(i), true, QStringLiteral("老师好"), kBase + i,
                QVariantMap{{"nickname", QStringLiteral("学生%1").arg(i)}, {"type", 0}});
    ConversationListScreen *list = openList();
    QScrollBar *bar = list->tableView()->verticalScrollBar();
    // The list lays its rows out when the event loop comes to it.
    ASSERT_TRUE(kwtest::waitUntil([&] { return bar->maximum() > 0 && bar->isVisible(); }));
    ASSERT_GT(bar->maximum(), 0) << "longer than the screen";
    ASSERT_TRUE(bar->isVisible());
    EXPECT_LE(bar->width(), platform::kThinScrollIndicatorWidth) << "no desktop bar with arrows";
}

TEST_F(ConversationListTest, EmptyConversationsAreRemovedAndNeverListed)
{
    auto &chats = im::Client::shared().chatManager();
    chats.conversationForChatter("empty1", im::ConversationType::Chat);
    chats.conversationForChatter("room1", im::ConversationType::ChatRoom);
    putText("s1", true, QStringLiteral("老师好"), kBase, QVariantMap{{"type", 0}});

    ConversationListScreen *list = openList();
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->row(0).chatter, "s1");
    QStringList left;
    for (const auto &c : chats.conversations())
        left << c->chatter();
    EXPECT_FALSE(left.contains("empty1"));
    EXPECT_FALSE(left.contains("room1"));
}

TEST_F(ConversationListTest, TheBadgeShowsTheUnreadCountAndGoesWhenTheChatIsRead)
{
    for (int i = 0; i < 120; ++i)
        putText(kStudent, true, QStringLiteral("第%1条").arg(i), kBase + i, QVariantMap{{"type", 0}},
                false);
    putText("s9", true, QStringLiteral("读过了"), kBase - 1000, QVariantMap{{"type", 0}}, true);
    ConversationListScreen *list = openList();
    const int student = list->model()->rowOfChatter(kStudent);
    const int read = list->model()->rowOfChatter("s9");
    EXPECT_EQ(list->model()->row(student).unreadCount, 120);
    EXPECT_EQ(list->model()->row(read).unreadCount, 0);
    const int width = list->tableView()->viewport()->width();
    const QPoint badge(width - 25, 73 - 32 + 2);  // the badge's top, clear of its digits
    EXPECT_EQ(colourAt(list, student, badge), foundation::style::warning()) << "a red badge";
    EXPECT_NE(colourAt(list, read, badge), foundation::style::warning()) << "no badge at 0";
    EXPECT_TRUE(list->model()->data(list->model()->index(student), Qt::AccessibleTextRole)
                    .toString().endsWith("(120)"));

    // Tapping the row opens the chat with the row's profile; coming back the count is gone.
    const QRect r = list->tableView()->visualRect(list->model()->index(student));
    QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {}, r.center());
    nav->finishTransition();
    auto *chat = qobject_cast<ChatScreen *>(nav->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), kStudent);
    settle(chat);
    nav->popViewController(false);
    nav->finishTransition();
    kwtest::flushDeletes();
    EXPECT_EQ(list->model()->row(list->model()->rowOfChatter(kStudent)).unreadCount, 0);
}

TEST_F(ConversationListTest, AMessageArrivingWhileTheListShowsAddsItsRow)
{
    ConversationListScreen *list = openList();
    ASSERT_TRUE(list->emptyStateView());
    studentSends(im::MessageBody::makeText(QStringLiteral("老师在吗")));
    ASSERT_TRUE(listComesTo([&] { return list->model()->rowCount() == 1; }));
    EXPECT_EQ(list->model()->row(0).name, QStringLiteral("李同学"));
    EXPECT_EQ(list->model()->row(0).unreadCount, 1);
    EXPECT_FALSE(list->emptyStateView()) << "the empty state goes with the first conversation";
}

// A busy inbox: messages that arrive while the list shows make again only their own rows
// (moved to the top as their times place them), never the whole list; a count that drops with
// no message (the conversation read elsewhere) changes that row's count alone.
TEST_F(ConversationListTest, MessagesArrivingWhileTheListShowsTouchOnlyTheirRows)
{
    for (int i = 0; i < 30; ++i)
        putText(QStringLiteral("s%1").arg(100 + i), true, QStringLiteral("第%1位").arg(i),
                kBase + i * 1000, QVariantMap{{"nickname", QStringLiteral("学生%1").arg(i)}, {"type", 0}});
    ConversationListScreen *list = openList();
    ASSERT_EQ(list->model()->rowCount(), 30);
    ASSERT_EQ(list->model()->row(29).chatter, "s100");

    ConversationListModel *model = list->model();
    const auto touches = watch(list);
    QStringList &touched = touches->rows;
    const int &resets = touches->resets;
    auto &relay = devserver::imRelay(*server);
    for (int i = 0; i < 3; ++i)
        relay.postMessage({{"from", "s100"}, {"to", teacherAccount}, {"text", QString::number(i)},
                           {"ext", QJsonObject{{"nickname", QStringLiteral("学生0")}, {"type", 0}}}});
    relay.postMessage({{"from", "s999"}, {"to", teacherAccount}, {"text", QStringLiteral("新同学")},
                       {"ext", QJsonObject{{"nickname", QStringLiteral("新同学")}, {"type", 0}}}});
    ASSERT_TRUE(listComesTo([&] {
        return model->rowCount() == 31 && rowOf(list, "s100")->unreadCount == 3;
    }));
    EXPECT_EQ(resets, 0) << "the whole list was made again";
    touched.removeDuplicates();
    touched.sort();
    EXPECT_EQ(touched, (QStringList{"s100", "s999"}));
    EXPECT_EQ(rowOf(list, "s100")->detail, "2");
    EXPECT_EQ(rowOf(list, "s999")->name, QStringLiteral("新同学"));
    QStringList top{model->row(0).chatter, model->row(1).chatter};
    top.sort();
    EXPECT_EQ(top, (QStringList{"s100", "s999"}));
    EXPECT_EQ(model->row(2).chatter, "s129") << "the others keep their order";

    touched.clear();
    im::Client::shared().chatManager().conversationForChatter("s100", im::ConversationType::Chat)
        ->markAllMessagesAsRead(true);
    ASSERT_TRUE(listComesTo([&] { return rowOf(list, "s100")->unreadCount == 0; }));
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(touched, QStringList{"s100"});
    EXPECT_EQ(rowOf(list, "s999")->unreadCount, 1);
}

// The list is kept while it is out of sight (another tab, a chat on top of it). As it appears
// again it takes what changed meanwhile, whoever changed it, and touches only those rows: a
// message that came, a message sent from a chat, a chat read, the latest message of a
// conversation removed (a read one: no count changed), a conversation removed.
TEST_F(ConversationListTest, AppearingAgainTakesWhatChangedOutOfSightAndTouchesOnlyThoseRows)
{
    for (int i = 0; i < 8; ++i)
        putText(QStringLiteral("s%1").arg(100 + i), true, QStringLiteral("第%1位").arg(i),
                kBase + i * 1000,
                QVariantMap{{"nickname", QStringLiteral("学生%1").arg(i)}, {"type", 0}}, i != 2);
    const im::MessagePtr unsaid =
        putText("s104", false, QStringLiteral("收回的话"), kBase + 4500, QVariantMap{{"type", 0}});
    ConversationListScreen *list = openList();
    ConversationListModel *model = list->model();
    ASSERT_EQ(model->rowCount(), 8);
    ASSERT_EQ(rowOf(list, "s102")->unreadCount, 1);
    ASSERT_EQ(rowOf(list, "s104")->detail, QStringLiteral("收回的话"));
    const auto touches = watch(list);

    ChatScreen *chat = openChat({{"tag_nickname", QStringLiteral("学生1")}}, "s101");
    chat->sendTextMessage(QStringLiteral("老师的回复"));
    auto &chats = im::Client::shared().chatManager();
    const auto conversationOf = [&](const QString &chatter) {
        return chats.conversationForChatter(chatter, im::ConversationType::Chat, false);
    };
    devserver::imRelay(*server).postMessage(
        {{"from", "s100"}, {"to", teacherAccount}, {"text", QStringLiteral("新消息")},
         {"ext", QJsonObject{{"nickname", QStringLiteral("学生0")}, {"type", 0}}}});
    ASSERT_TRUE(kwtest::waitUntil([&] {
        const im::MessagePtr latest = conversationOf("s100")->latestMessage();
        return latest && latest->firstBody()->text == QStringLiteral("新消息");
    }));
    ASSERT_TRUE(conversationOf("s102")->markAllMessagesAsRead(true));
    ASSERT_TRUE(conversationOf("s104")->removeMessageWithId(unsaid->messageId));
    chats.removeConversationsByChatters({"s105"}, true, true);
    nav->popViewController(false);
    nav->finishTransition();
    kwtest::flushDeletes();

    EXPECT_EQ(touches->resets, 0) << "the list was made anew";
    QStringList touched = touches->rows;
    touched.removeDuplicates();
    touched.sort();
    EXPECT_EQ(touched, (QStringList{"s100", "s101", "s102", "s104"}));
    struct Case {
        QString chatter;
        QString detail;
        int unread;
    };
    const QList<Case> cases = {
        {"s100", QStringLiteral("新消息"), 1},
        {"s101", QStringLiteral("老师的回复"), 0},
        {"s102", QStringLiteral("第2位"), 0},
        {"s104", QStringLiteral("第4位"), 0},
        {"s107", QStringLiteral("第7位"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chatter.toStdString());
        const ConversationRowData *row = rowOf(list, c.chatter);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->detail, c.detail);
        EXPECT_EQ(row->unreadCount, c.unread);
    }
    EXPECT_EQ(model->rowOfChatter("s105"), -1) << "the removed conversation's row goes";
    QStringList order;
    for (int i = 0; i < model->rowCount(); ++i)
        order << model->row(i).chatter;
    std::sort(order.begin(), order.begin() + 2);
    EXPECT_EQ(order, (QStringList{"s100", "s101", "s107", "s106", "s104", "s103", "s102"}));
}

// A burst of messages for many conversations while the list shows is taken in together, a
// moment after the first of them: one update that moves and makes again each changed row once
// (not once for every message, never the whole list); then every row shows its latest message
// and its unread count, the newest first.
TEST_F(ConversationListTest, ABurstOfMessagesWhileTheListShowsIsTakenInOneUpdate)
{
    for (int i = 0; i < 30; ++i)
        putText(QStringLiteral("s%1").arg(100 + i), true, QStringLiteral("第%1位").arg(i),
                kBase + i * 1000,
                QVariantMap{{"nickname", QStringLiteral("学生%1").arg(i)}, {"type", 0}});
    ConversationListScreen *list = openList();
    ConversationListModel *model = list->model();
    const auto touches = watch(list);
    // Six students listed, six new ones, three messages each.
    QStringList writers;
    for (int i = 0; i < 6; ++i)
        writers << QStringLiteral("s%1").arg(100 + i) << QStringLiteral("s%1").arg(900 + i);
    auto &relay = devserver::imRelay(*server);
    for (int k = 0; k < 3; ++k) {
        for (const QString &w : std::as_const(writers))
            relay.postMessage({{"from", w}, {"to", teacherAccount},
                               {"text", QStringLiteral("%1-%2").arg(w).arg(k)},
                               {"ext", QJsonObject{{"nickname", w}, {"type", 0}}}});
    }
    auto &chats = im::Client::shared().chatManager();
    // The store holds them all and the list has been told (its look waits on the clock): the
    // count alone can be seen before the news of the change reaches the list.
    ASSERT_TRUE(kwtest::waitUntil(
        [&] { return chats.unreadMessagesCount() == 36 && list->isLookScheduled(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(touches->rows.isEmpty()) << "taken in before the moment passed";

    clock->advance(ConversationListScreen::kLookDelayMs);
    EXPECT_EQ(touches->resets, 0);
    QStringList touched = touches->rows;
    touched.sort();
    QStringList expected = writers;
    expected.sort();
    EXPECT_EQ(touched, expected) << "each changed row once";
    ASSERT_EQ(model->rowCount(), 36);
    for (const QString &w : std::as_const(writers)) {
        SCOPED_TRACE(w.toStdString());
        const int i = model->rowOfChatter(w);
        ASSERT_GE(i, 0);
        EXPECT_LT(i, 12) << "among the newest";
        EXPECT_EQ(model->row(i).detail, QStringLiteral("%1-2").arg(w));
        EXPECT_EQ(model->row(i).unreadCount, 3);
    }
    EXPECT_EQ(model->row(12).chatter, "s129") << "the others keep their order";
}

TEST_F(ConversationListTest, ASwipedRowDeletesItsConversationWithTheMessages)
{
    putText("s1", true, QStringLiteral("一"), kBase + 1, QVariantMap{{"type", 0}});
    putText("s2", true, QStringLiteral("二"), kBase + 2, QVariantMap{{"type", 0}});
    ConversationListScreen *list = openList();
    ASSERT_EQ(list->model()->rowCount(), 2);
    QWidget *viewport = list->tableView()->viewport();
    const int row = list->model()->rowOfChatter("s1");
    const QRect r = list->tableView()->visualRect(list->model()->index(row));

    // A tap beside the delete button, once swiped, only closes the row again.
    auto swipe = [&] {
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(r.right() - 20, r.center().y()));
        QTest::mouseMove(viewport, QPoint(r.right() - 120, r.center().y()));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(r.right() - 120, r.center().y()));
    };
    swipe();
    ASSERT_EQ(list->model()->swipedRow(), row);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(r.left() + 40, r.center().y()));
    EXPECT_EQ(list->model()->swipedRow(), -1);
    EXPECT_EQ(nav->topViewController(), list) << "no chat opened";

    swipe();
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      ConversationRowDelegate::deleteRect(r).center());
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(list->model()->row(0).chatter, "s2");
    const auto gone = im::Client::shared().chatManager().conversationForChatter(
        "s1", im::ConversationType::Chat, false);
    EXPECT_TRUE(!gone || gone->loadAllMessages().isEmpty()) << "its messages are deleted";

    // The last one deleted: the empty state says so.
    const QRect r2 = list->tableView()->visualRect(list->model()->index(0));
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(r2.right() - 20, r2.center().y()));
    QTest::mouseMove(viewport, QPoint(r2.right() - 120, r2.center().y()));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(r2.right() - 120, r2.center().y()));
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      ConversationRowDelegate::deleteRect(r2).center());
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(list->emptyStateView());
}

// Two students writing in turn move the rows at every message. A row swiped aside stays swiped
// with its "删除" wherever the messages move it, its own included, and its "删除" removes that
// student's conversation and no other. A tap acts on the row the finger pressed: when a message
// moves that row from under the finger before it lifts, the tap does nothing (no chat opens, no
// conversation goes, the swiped row stays swiped).
TEST_F(ConversationListTest, ASwipedRowStaysSwipedAsMessagesMoveTheRows)
{
    ConversationListScreen *list = openListOfThree();
    ConversationListModel *model = list->model();
    QWidget *viewport = list->tableView()->viewport();
    const auto swipe = [&](const QString &chatter) {
        fingerDown(viewport, rectOf(list, chatter));
        swipeLeftAndLift(viewport, rectOf(list, chatter));
    };

    swipe("s2");
    ASSERT_EQ(swipedChatter(list), QStringLiteral("s2"));
    int n = 0;
    for (const QString &writer : QStringList{"s1", "s3", "s1", "s2", "s3", "s1", "s2"}) {
        SCOPED_TRACE(QStringLiteral("%1 wrote, message %2").arg(writer).arg(n).toStdString());
        ASSERT_TRUE(writes(list, writer, QStringLiteral("消息%1").arg(n++)));
        EXPECT_EQ(swipedChatter(list), QStringLiteral("s2"));
        const int width = rectOf(list, "s2").width();
        EXPECT_EQ(colourAt(list, model->rowOfChatter("s2"), QPoint(width - 5, 5)),
                  foundation::style::warning())
            << "its \"删除\" shows";
    }
    ASSERT_EQ(model->row(0).chatter, "s2");

    // The finger goes down on "删除", and a message takes the row from under it.
    const QPoint onDelete = ConversationRowDelegate::deleteRect(rectOf(list, "s2")).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, onDelete);
    ASSERT_TRUE(writes(list, "s3", QStringLiteral("插话")));
    ASSERT_NE(model->rowOfChatter("s2"), 0);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onDelete);
    EXPECT_EQ(model->rowCount(), 3) << "nothing removed";
    EXPECT_EQ(swipedChatter(list), QStringLiteral("s2"));

    // Its "删除", wherever it is now.
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      ConversationRowDelegate::deleteRect(rectOf(list, "s2")).center());
    auto &chats = im::Client::shared().chatManager();
    const auto messagesOf = [&](const QString &chatter) {
        const auto c = chats.conversationForChatter(chatter, im::ConversationType::Chat, false);
        return c ? c->loadAllMessages().size() : 0;
    };
    EXPECT_EQ(model->rowOfChatter("s2"), -1);
    EXPECT_EQ(messagesOf("s2"), 0) << "its messages are deleted";
    EXPECT_EQ(model->swipedRow(), -1) << "nothing stays swiped";
    EXPECT_EQ(messagesOf("s1"), 4);
    EXPECT_EQ(messagesOf("s3"), 4);
    ASSERT_TRUE(writes(list, "s1", QStringLiteral("还在吗")));
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->row(1).chatter, "s3");

    // A tap on a row that a message moves away before the finger lifts opens no chat.
    const QPoint onS3 = rectOf(list, "s3").center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, onS3);
    ASSERT_TRUE(writes(list, "s3", QStringLiteral("换位")));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onS3);
    nav->finishTransition();
    EXPECT_EQ(nav->topViewController(), list) << "no chat opened";

    // A burst from many students reorders the whole list in one go: the swiped row stays swiped.
    swipe("s3");
    ASSERT_EQ(swipedChatter(list), QStringLiteral("s3"));
    const int unread = chats.unreadMessagesCount();
    for (int i = 0; i < 20; ++i)
        post(QStringLiteral("s%1").arg(200 + i), QStringLiteral("一起来"));
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return chats.unreadMessagesCount() == unread + 20 && list->isLookScheduled();
    }));
    clock->advance(ConversationListScreen::kLookDelayMs);
    ASSERT_EQ(model->rowCount(), 22);
    EXPECT_EQ(swipedChatter(list), QStringLiteral("s3"));
    // The list made anew (pulled down): nothing stays swiped.
    list->refreshDataSource();
    EXPECT_EQ(model->swipedRow(), -1);
}

// A swipe acts on the row the finger went down on, wherever a message moved it before the
// finger moved sideways: up to the top by its own message, or down by another's.
TEST_F(ConversationListTest, ASwipeTakesTheRowTheFingerPressedWhereverItMoved)
{
    ConversationListScreen *list = openListOfThree();
    ConversationListModel *model = list->model();
    QWidget *viewport = list->tableView()->viewport();
    struct Case {
        QString pressed;
        QString writer;
    };
    const QList<Case> cases = {{"s1", "s1"}, {"s1", "s2"}, {"s2", "s3"}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE((c.pressed + " pressed, " + c.writer + " wrote").toStdString());
        const int before = model->rowOfChatter(c.pressed);
        const QRect r = rectOf(list, c.pressed);
        fingerDown(viewport, r);
        ASSERT_TRUE(writes(list, c.writer, QStringLiteral("消息%1").arg(n++)));
        ASSERT_NE(model->rowOfChatter(c.pressed), before) << "the pressed row moved";
        swipeLeftAndLift(viewport, r);
        EXPECT_EQ(swipedChatter(list), c.pressed);
        // A tap beside it closes it for the next case.
        const QRect other = list->tableView()->visualRect(
            model->index(model->swipedRow() == 0 ? 1 : 0));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, other.center());
        ASSERT_EQ(model->swipedRow(), -1);
    }
}

TEST_F(ConversationListTest, TheEmptyStateOffersSignInOnlyToATeacherWhoIsNotSignedIn)
{
    platform::UserDefaults::standard().setBool(false, "isLogin");
    ConversationListScreen *list = openList();
    QWidget *empty = list->emptyStateView();
    ASSERT_TRUE(empty);
    auto *label = empty->findChild<QLabel *>("emptyLabel");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("还没收到消息"));
    QPushButton *login = list->loginButton();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->text(), QStringLiteral("登录"));
    QTest::mouseClick(login, Qt::LeftButton);
    nav->finishTransition();
    ASSERT_NE(nav->topViewController(), list);
    EXPECT_EQ(nav->topViewController()->pageName(), "KWLoginViewController");
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
    nav->popViewController(false);
    nav->finishTransition();

    // Signed in meanwhile: the next refresh shows the empty state without the button.
    platform::UserDefaults::standard().setBool(true, "isLogin");
    list->refreshDataSource();
    ASSERT_TRUE(list->emptyStateView());
    EXPECT_FALSE(list->loginButton());
    EXPECT_FALSE(list->emptyStateView()->findChild<QPushButton *>("loginButton"));
}

}  // namespace
