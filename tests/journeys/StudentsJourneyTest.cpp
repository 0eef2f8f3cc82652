// The students in the whole client, as a teacher goes through them: messages tab → "联系人" → a
// student → the chat with that student; me tab → "我的学生" → a
// student's row → the chat with that student; me tab → "我的评价" → the evaluations, paging
// and a picture's pager; and a demo student's thread, one conversation whether the teacher
// answers from the students list or from the student's course card.
#include "JourneyFixture.h"
#include "devserver/handlers/Profile.h"

#include "messaging/ChatScreen.h"
#include "messaging/MessagesTabScreen.h"
#include "messaging/SegmentSwitch.h"
#include "students/ContactsScreen.h"
#include "mine/MeTabScreen.h"
#include "mine/MenuRow.h"
#include "students/EvaluationsScreen.h"
#include "students/StarRating.h"
#include "mine/CountersRow.h"
#include "students/MyStudentsScreen.h"
#include "students/ZoomableThumbnail.h"
#include "messaging/ChatInputBar.h"
#include "messaging/ChatInputEdit.h"
#include "messaging/ConversationListScreen.h"
#include "orders/CourseCardDetailScreen.h"
#include "orders/CoursesTabScreen.h"

#include <QJsonArray>

#include <QListView>

namespace journey {

namespace {

void clickAt(QWidget *widget, const QPoint &at) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }

}  // namespace

TEST_F(Journey, ATeacherChatsWithAStudentFromTheContacts)
{
    noPendingOrders();
    launchSignedIn();
    click(mainScreen()->tabButton(0));
    settle();
    auto *tab = topAs<messaging::MessagesTabScreen>();
    ASSERT_NE(tab, nullptr);
    QTest::mouseClick(tab->segmentSwitch(), Qt::LeftButton, {},
                      tab->segmentSwitch()->segmentRect(1).center());
    auto *contacts = qobject_cast<students::ContactsScreen *>(tab->contacts());
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(tab->currentPage(), contacts);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !contacts->model()->students().isEmpty(); }));

    // The first student's row, by a tap.
    int row = -1;
    for (int i = 0; i < contacts->model()->rowCount() && row < 0; ++i) {
        const auto &item = contacts->model()->item(i);
        if (!item.isHeader && item.contact.userId == contacts->model()->students().first().userId)
            row = i;
    }
    ASSERT_GE(row, 0);
    QListView *list = contacts->listView();
    const QRect rect = list->visualRect(contacts->model()->index(row));
    clickAt(list->viewport(), rect.center());
    settle();
    auto *chat = topAs<messaging::ChatScreen>();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->chatter(), contacts->model()->students().first().chatUserName);
    EXPECT_FALSE(tabBarShown());

    tapBack(chat);
    settle();
    EXPECT_EQ(top(), tab);
    EXPECT_TRUE(tabBarShown());
}

TEST_F(Journey, ATeacherChatsWithAStudentFromTheStudentsList)
{
    noPendingOrders();
    launchSignedIn();
    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
    settle();
    auto *me = qobject_cast<mine::MeTabScreen *>(top());
    ASSERT_NE(me, nullptr);

    click(me->menuRow(mine::MeTabScreen::Students));
    settle();
    auto *students = topAs<students::MyStudentsScreen>();
    ASSERT_NE(students, nullptr);
    expectBarWithBack(students, "我的学生");
    EXPECT_FALSE(tabBarShown());
    // The demo's students: every student of the demo teacher's course cards.
    ASSERT_TRUE(kwtest::waitUntil([&] { return students->model()->rowCount() == 23; }));

    // The demo's second student, by a tap on the row.
    QListView *list = students->listView();
    const QRect row = list->visualRect(students->model()->index(1));
    clickAt(list->viewport(), row.topLeft() + QPoint(90, 30));
    settle();
    auto *chat = topAs<messaging::ChatScreen>();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->chatter(), students->model()->row(1).user_id);
    EXPECT_EQ(chat->extDict().value("tag_nickname").toString(), QStringLiteral("赵同学"));
    EXPECT_EQ(chat->extDict().value("tag_role").toInt(), 1);

    // Back to the list, then back from the list to the me tab with its bar.
    tapBack(chat);
    settle();
    EXPECT_EQ(top(), students);
    tapBack(students);
    settle();
    EXPECT_EQ(top(), me);
    EXPECT_TRUE(tabBarShown());
}

TEST_F(Journey, ATeachersRepliesReachTheStudentsOneThreadFromTheListAndTheCard)
{
    // The demo's students wrote before the teacher signed in (devserver/demo/conversations.json).
    devserver::useDemoConversations(server);
    noPendingOrders();
    launchSignedIn();
    const QString student = QStringLiteral("20011");  // 李同学: the first row, card 8001
    const auto repliesTo = [&] {
        int n = 0;
        for (const QJsonValue &v : relay().relayedMessages(chatName()))
            n += v.toObject().value("to").toString() == student ? 1 : 0;
        return n;
    };
    const auto reply = [&](messaging::ChatScreen *chat, const QString &text) {
        messaging::ChatInputBar *bar = chat->chatToolBar();
        bar->inputTextView()->setFocus();
        bar->inputTextView()->setText(text);
        bar->sendFace();
    };

    // Me tab → 我的学生 → 李同学: the chat holds what 李同学 wrote; the reply goes to 李同学.
    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
    settle();
    auto *me = qobject_cast<mine::MeTabScreen *>(top());
    ASSERT_NE(me, nullptr);
    click(me->menuRow(mine::MeTabScreen::Students));
    settle();
    auto *students = topAs<students::MyStudentsScreen>();
    ASSERT_NE(students, nullptr);
    ASSERT_TRUE(kwtest::waitUntil([&] { return students->model()->rowCount() > 0; }));
    ASSERT_EQ(students->model()->row(0).user_id, student);
    QListView *list = students->listView();
    clickAt(list->viewport(), list->visualRect(students->model()->index(0)).topLeft() + QPoint(90, 30));
    settle();
    auto *chat = topAs<messaging::ChatScreen>();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->chatter(), student);
    ASSERT_TRUE(kwtest::waitUntil([&] { chat->flushMessageQueue(); return chat->messages().size() >= 2; }))
        << "the student's own messages are in the chat";
    reply(chat, QStringLiteral("可以，改到下午三点"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return repliesTo() == 1; }));
    tapBack(chat);
    tapBack(students);
    settle();

    // Courses tab → card 8001 → its chat button: the same thread, the reply in it.
    click(mainScreen()->tabButton(shell::MainTabController::CoursesTab));
    settle();
    auto *courses = topAs<orders::CoursesTabScreen>();
    ASSERT_NE(courses, nullptr);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !courses->courseCards().isEmpty(); }));
    ASSERT_EQ(courses->courseCards().first().student_id, student);
    QListView *cards = courses->listView();
    cards->scrollTo(cards->model()->index(int(courses->orderMessages().size()), 0),
                    QAbstractItemView::PositionAtTop);
    clickAt(cards->viewport(), courses->visualRectOfCard(0).topLeft() + QPoint(60, 20));
    ASSERT_TRUE(kwtest::waitUntil([&] { return topAs<orders::CourseCardDetailScreen>() != nullptr; }));
    stack()->finishTransition();
    auto *detail = topAs<orders::CourseCardDetailScreen>();
    ASSERT_TRUE(kwtest::waitUntil([&] { return detail->studentProfile().has_value(); }));
    click(detail->talkBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return topAs<messaging::ChatScreen>() != nullptr; }));
    settle();
    chat = topAs<messaging::ChatScreen>();
    EXPECT_EQ(chat->chatter(), student);
    expectBarWithBack(chat, QStringLiteral("李同学"));
    ASSERT_TRUE(kwtest::waitUntil([&] { chat->flushMessageQueue(); return chat->messages().size() >= 3; }));
    reply(chat, QStringLiteral("作业我看过了，写得不错"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return repliesTo() == 2; }));
    tapBack(chat);
    tapBack(detail);
    settle();

    // The messages tab: one conversation with 李同学, holding both sides.
    click(mainScreen()->tabButton(shell::MainTabController::MessagesTab));
    settle();
    auto *tab = topAs<messaging::MessagesTabScreen>();
    ASSERT_NE(tab, nullptr);
    messaging::ConversationListScreen *conversations = tab->conversationList();
    ASSERT_TRUE(conversations);
    ASSERT_TRUE(listComesTo(conversations, [&] { return conversations->model()->rowCount() >= 4; }));
    int li = 0;
    for (int i = 0; i < conversations->model()->rowCount(); ++i)
        li += conversations->model()->row(i).name == QStringLiteral("李同学") ? 1 : 0;
    EXPECT_EQ(li, 1) << "one conversation per student";
}

TEST_F(Journey, ATeacherReadsTheEvaluationsReceived)
{
    noPendingOrders();
    launchSignedIn();
    // An average that is no whole number: the me tab and the evaluations say it alike.
    devserver::setProfileFields(server, QString::fromLatin1(devserver::kDemoUserId), {{"avgScore", 8.6}});
    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
    settle();
    auto *me = qobject_cast<mine::MeTabScreen *>(top());
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(kwtest::waitUntil([&] { return me->countersRow()->judge()->text() == "4.3"; }))
        << me->countersRow()->judge()->text().toStdString();

    // The screen is given the teacher record's figures: it opens once the record is read.
    click(me->menuRow(mine::MeTabScreen::Evaluations));
    auto *evaluations = waitForTop<students::EvaluationsScreen>();
    ASSERT_NE(evaluations, nullptr);
    expectBarWithBack(evaluations, "我的评价");
    EXPECT_EQ(evaluations->summary()->scoreLabel()->accessibleName(), "4.3分");
    EXPECT_EQ(evaluations->summary()->stars()->litStars(), 4.5);
    ASSERT_TRUE(kwtest::waitUntil([&] { return evaluations->model()->rowCount() == 10; }));
    EXPECT_TRUE(evaluations->summary()->evaluationLabel()->text().startsWith("评价数量: "));
    evaluations->model()->loadMore();
    ASSERT_TRUE(kwtest::waitUntil([&] { return evaluations->model()->rowCount() == 13; }));
    EXPECT_TRUE(evaluations->model()->atEnd());

    // The second evaluation of the demo carries three pictures: they open in a pager.
    QListView *list = evaluations->listView();
    const QRect row = list->visualRect(evaluations->model()->index(1));
    clickAt(list->viewport(),
            students::EvaluationRowDelegate::pictureRect(row, evaluations->model()->row(1), 0).center());
    auto *pager = window()->findChild<students::ZoomPager *>();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->pageCount(), 3);
    clock->advance(300);
    QTest::mouseClick(pager, Qt::LeftButton);
    clock->advance(300);
    settle();
    EXPECT_EQ(window()->findChild<students::ZoomPager *>(), nullptr);
    tapBack(evaluations);
    settle();
    EXPECT_EQ(top(), me);
}

}  // namespace journey
