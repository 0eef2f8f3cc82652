// My students and a student's detail: the list and its empty states, the chat and the call of
// each row, nothing of it on disk; the detail's rows, picture, chat and call.
#include "StudentsFixture.h"

#include "platform/core/AppPaths.h"
#include "students/MyStudentsScreen.h"
#include "students/StudentDetailScreen.h"

#include <QDirIterator>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

using namespace students;

namespace {

// The "id" is "9" followed by the user id, so it always differs from user_id; student("20011",
// ...) has id "920011", and the tests check only user_id. The phone number holds a blank and a
// hyphen so that dialing can be seen to strip them, and the password value is searched for on
// disk.
QJsonObject student(const QString &id, const QString &name, const QString &gender)
{
    return QJsonObject{{"id", "9" + id},
                       {"user_id", id},
                       {"nickname", name},
                       {"gender", gender},
                       {"avatar", "/img/a.png"},
                       {"avatar_new", "/img/an.png"},
                       {"current_grade", "9"},
                       {"geo_hash", "石家庄市长安区"},
                       {"pri_mobile", "139-0000 0011"},
                       {"pwd", "e10adc3949ba59abbe56e057f20f883e"},
                       {"role", "1"}};
}

// Every file under the root that holds `needle`.
QStringList filesHolding(const QByteArray &needle)
{
    // Walks every file under the test root, hidden ones and subfolders included; a file that
    // cannot be opened is skipped rather than reported.
    QStringList out;
    QDirIterator it(kwtest::testRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            out << file.fileName();
    }
    return out;
}

}  // namespace

// Adds nothing to StudentsTest; it only gives these list tests their own name.
class MyStudentsTest : public StudentsTest
{
};

TEST_F(MyStudentsTest, TheListShowsEveryStudentAndIsNeverKeptOnDisk)
{
    // Genders "M", "F" and "U", one each, cover a boy, a girl and no gender given.
    devserver::setStudents(server, {student("20011", "李同学", "M"), student("20012", "王同学", "F"),
                                    student("20013", "赵同学", "U")});
    auto *screen = open(new MyStudentsScreen);
    waitFor(studentsApi::kStudentsPath);
    ASSERT_EQ(screen->model()->rowCount(), 3);
    // The accessible text is the nickname and the grade name joined by a space; grade "9" reads
    // 初中三年级.
    EXPECT_EQ(screen->model()->data(screen->model()->index(0), Qt::AccessibleTextRole).toString(),
              "李同学 初中三年级");
    // A boy's picture and sign only for a boy, a girl's for a girl: "U" is no gender given, the
    // neutral picture and no sign, as on the course list.
    EXPECT_EQ(StudentRowDelegate::placeholder(screen->model()->row(0)), "xuesheng2.png");
    EXPECT_EQ(StudentRowDelegate::placeholder(screen->model()->row(1)), "xuesheng.png");
    EXPECT_EQ(StudentRowDelegate::placeholder(screen->model()->row(2)), "xuesheng默认.png");
    EXPECT_EQ(StudentRowDelegate::genderSign(screen->model()->row(0)), "我的学生_男.png");
    EXPECT_EQ(StudentRowDelegate::genderSign(screen->model()->row(1)), "我的学生_女.png");
    EXPECT_EQ(StudentRowDelegate::genderSign(screen->model()->row(2)), "");
    // The request sends the user id as plain text in data, with objId "Integer" and the device id
    // in yid.
    const QJsonObject body = lastBody(studentsApi::kStudentsPath);
    EXPECT_EQ(body.value("objId").toString(), "Integer");
    EXPECT_EQ(body.value("data").toString(), userId);
    EXPECT_EQ(body.value("yid").toString(), "device-7");
    EXPECT_TRUE(events().contains("wode_dianjiwodexuesheng"));
    // Phone numbers and passwords of the students stay off the disk.
    EXPECT_EQ(filesHolding("139-0000 0011"), QStringList());
    EXPECT_EQ(filesHolding("e10adc3949ba59abbe56e057f20f883e"), QStringList());

    // A second opening asks the server again.
    open(new MyStudentsScreen);
    // The second opening must send a second request, so the list is not taken from a cache.
    waitFor(studentsApi::kStudentsPath, 2);
}

TEST_F(MyStudentsTest, EmptyStatesAndRefusals)
{
    struct Case {
        const char *what;
        devserver::Reply reply;
        bool empty;
        QString message;
    } cases[] = {
        {"no students", devserver::Reply::envelope(QJsonArray()), true, ""},
        {"no data", devserver::Reply::envelope(), true, ""},
        {"refused with a list", devserver::Reply::json(QJsonObject{{"code", 5001}, {"msg", "查询失败"},
                                                                   {"data", QJsonArray{student("1", "甲", "M")}}}),
         false, "查询失败"},
        // Replies that cannot be read are no empty list: loading failed, and nothing else.
        {"a number for the list", devserver::Reply::text(R"({"code":2001,"msg":"成功","data":5})",
                                                         "application/json"),
         false, "加载失败"},
        {"a list of numbers", devserver::Reply::text(R"({"code":2001,"msg":"成功","data":[1,2]})",
                                                     "application/json"),
         false, "加载失败"},
        {"not JSON", devserver::Reply::html("<html>502</html>", 502), false, "网络连接失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        force(studentsApi::kStudentsPath, c.reply);
        const int before = requestCount(studentsApi::kStudentsPath);
        // Each case opens a new screen, and the wait counts from the requests made before it.
        auto *screen = open(new MyStudentsScreen);
        waitFor(studentsApi::kStudentsPath, before + 1);
        EXPECT_EQ(screen->isEmptyStateShown(), c.empty);
        EXPECT_EQ(screen->model()->rowCount(), 0);
        // Cases with no message make no claim about the messages shown.
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(huds(screen).contains(c.message)) << huds(screen).join(',').toStdString();
        }
    }
    // Clears the forced reply before the not-a-teacher step.
    stop(studentsApi::kStudentsPath);

    // Not a teacher: "暂无学生" at once, nothing asked.
    signIn(QJsonObject{{"role", "1"}});
    const int before = requestCount(studentsApi::kStudentsPath);
    auto *screen = open(new MyStudentsScreen);
    settle();
    EXPECT_TRUE(screen->isEmptyStateShown());
    // The count is unchanged, so the empty state came without a request.
    EXPECT_EQ(requestCount(studentsApi::kStudentsPath), before);
}

TEST_F(MyStudentsTest, RowButtonsChatAndCallAfterConfirmation)
{
    auto chat = standInChat();
    QJsonObject nullAvatar = student("20012", "王同学", "F");
    // A null avatar must reach the chat as an empty tag_avatar, while avatar_new passes through as
    // it is.
    nullAvatar.insert("avatar", QJsonValue::Null);
    devserver::setStudents(server, {student("20011", "李同学", "M"), nullAvatar});
    auto *screen = open(new MyStudentsScreen);
    waitFor(studentsApi::kStudentsPath);
    QListView *list = screen->listView();
    const QRect second = list->visualRect(screen->model()->index(1));

    // The chat button and the row both open the chat with the student's user id.
    for (const QPoint &at : {StudentRowDelegate::chatRect(second).center(), second.topLeft() + QPoint(80, 20)}) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        auto *opened = waitForTop<ChatStandIn>();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->chatter, "20012");
        EXPECT_EQ(opened->ext.value("tag_avatar").toString(), "");
        EXPECT_EQ(opened->ext.value("tag_avatar_new").toString(), "/img/an.png");
        EXPECT_EQ(opened->ext.value("tag_role"), QVariant(1));
        EXPECT_EQ(opened->ext.value("tag_gender").toString(), "F");
        EXPECT_EQ(opened->ext.value("type"), QVariant(0));
        // Each chat is popped and its transition finished before the next tap, so the next top is
        // a new chat.
        nav->popViewController(false);
        nav->finishTransition();
    }

    // The call button dials the number without blanks and hyphens, after the phone asks.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, StudentRowDelegate::callRect(second).center());
    // "139-0000 0011" is dialled as "13900000011", and the phone is asked to confirm first.
    ASSERT_EQ(platform::Telephony::shared().calls().size(), 1);
    EXPECT_EQ(platform::Telephony::shared().calls().first().number, "13900000011");
    EXPECT_TRUE(platform::Telephony::shared().calls().first().askFirst);
    // The single alert recorded has nothing before the bar and the number after it; answering "取消"
    // closes it.
    EXPECT_EQ(alerts(), QStringList({"|13900000011"}));
    answerAlert("取消");

    // Signed out: the chat asks for a sign-in, the call still dials.
    kwtest::ScopedScreen login(QStringLiteral("KWLoginViewController"),
                               [] { return new platform::ViewController; });
    signOut();
    screen->talkClick(0);
    nav->finishTransition();
    EXPECT_EQ(top()->metaObject()->className(), QByteArray("platform::ViewController"));
    nav->popViewController(false);
    nav->finishTransition();
    // Signed out, calling still works; the count goes from 1 to 2.
    screen->callClick(0);
    EXPECT_EQ(platform::Telephony::shared().calls().size(), 2);
    // A device that cannot call says so and dials nothing.
    platform::Telephony::shared().setCanCallForTesting(false);
    // With calling off, no call is added and the screen says so.
    screen->callClick(0);
    EXPECT_EQ(platform::Telephony::shared().calls().size(), 2);
    EXPECT_TRUE(huds(screen).contains("设备不能拨打电话!"));
}

TEST_F(MyStudentsTest, AMouseDragScrollsTheListAndOnlyATapOpensARow)
{
    auto chat = standInChat();
    QJsonArray many;
    // Twenty students make the list tall enough to scroll by more than 200 points.
    for (int i = 0; i < 20; ++i)
        many.append(student(QString::number(20100 + i), QStringLiteral("学生%1").arg(i), "M"));
    devserver::setStudents(server, many);
    auto *screen = open(new MyStudentsScreen);
    waitFor(studentsApi::kStudentsPath);
    QListView *list = screen->listView();
    ASSERT_EQ(screen->model()->rowCount(), 20);
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200);

    // Press on a row, drag up by 200 points, let go: the list has moved with the pointer and
    // nothing opened.
    const QPoint from = list->visualRect(screen->model()->index(4)).topLeft() + QPoint(80, 20);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
    for (int dy = 20; dy <= 200; dy += 20) {
        // Each move is a QMouseEvent with the left button held, so the view sees a drag rather
        // than a hover; there are ten steps of 20 points.
        const QPointF at = from - QPoint(0, dy);
        QMouseEvent move(QEvent::MouseMove, at, list->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
    }
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, from - QPoint(0, 200));
    // The scroll value equals the drag distance, so the list moves one to one with the pointer.
    EXPECT_EQ(bar->value(), 200);
    nav->finishTransition();
    EXPECT_EQ(top(), screen) << "a drag opens no chat";

    // A tap where the pointer stopped opens that row's chat.
    const QModelIndex under = list->indexAt(from - QPoint(0, 200));
    ASSERT_TRUE(under.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, from - QPoint(0, 200));
    auto *opened = waitForTop<ChatStandIn>();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->chatter, screen->model()->row(under.row()).user_id);
}

TEST_F(MyStudentsTest, BackReturnsToTheRootOfTheStack)
{
    // The root, this plain screen and the student list make three screens on the stack.
    open(new platform::ViewController);
    auto *screen = open(new MyStudentsScreen);
    ASSERT_EQ(nav->count(), 3);
    screen->backToBeforeView();
    nav->finishTransition();
    // Going back pops every screen down to the root, not just the one before, and logs the event.
    EXPECT_EQ(nav->count(), 1);
    EXPECT_TRUE(events().contains("wodexueshengliebiao_fanhuiwode"));
}

class StudentDetailTest : public StudentsTest
{
protected:
    // The student is the teacher's: a teacher reads only the profiles of their own students.
    void SetUp() override
    {
        StudentsTest::SetUp();
        // Every detail test uses student 20031, who is in this teacher's list.
        devserver::setStudents(server, {student("20031", "王同学", "F")});
    }
};

TEST_F(StudentDetailTest, RowsShowTheProfileAndItsGaps)
{
    struct Case {
        const char *what;
        QJsonObject profile;
        QStringList values;
        QString placeholder;
    } cases[] = {
        {"full, a girl",
         {{"nickname", "王同学"}, {"gender", "F"}, {"birthdate", "2004-05"}, {"grade_name", "初中一年级"},
          {"pri_mobile", "139 0000-0012"}, {"geo_hash", "长安区"}, {"introduction", "爱读书"},
          {"avatar_new", "/img/x/avater.jpg"}},
         {"王同学", "女", "2004-05", "初中一年级", "139 0000-0012", "长安区", "爱读书"},
         "xuesheng.png"},
        {"gaps, a boy", {{"gender", "M"}}, {"", "男", "未填写", "未填写", "", "", "未填写"}, "xuesheng2.png"},
        {"no gender", {{"gender", ""}, {"nickname", QJsonValue::Null}},
         {"", "未知", "未填写", "未填写", "", "", "未填写"}, "xuesheng默认.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        devserver::setStudentProfile(server, "20031", c.profile);
        const int before = requestCount(studentsApi::kProfilePath);
        auto *screen = new StudentDetailScreen;
        screen->setStudentUserid("20031");
        open(screen);
        waitFor(studentsApi::kProfilePath, before + 1);
        // labelDetail and the seven labels on screen must hold the same texts in the same order.
        EXPECT_EQ(screen->labelDetail(), c.values);
        QStringList shown;
        for (int i = 0; i < 7; ++i)
            shown << screen->valueLabel(i)->text();
        EXPECT_EQ(shown, c.values);
        EXPECT_EQ(screen->avatarPlaceholder(), c.placeholder);
        // None of these profiles makes the screen load an avatar, not even the first, which has
        // avatar_new set.
        EXPECT_FALSE(screen->loadsAvatar());
    }
    const QJsonObject body = lastBody(studentsApi::kProfilePath);
    EXPECT_EQ(body.value("objId").toString(), "StudentProfileSVO");
    // user_id is sent as the number 20031, not as text, and CERT_TYPE is "backgroundImg".
    EXPECT_EQ(body.value("data").toObject().value("user_id"), QJsonValue(20031));
    EXPECT_EQ(body.value("data").toObject().value("CERT_TYPE").toString(), "backgroundImg");
}

TEST_F(StudentDetailTest, ChatAndCallFromTheBar)
{
    auto chat = standInChat();
    devserver::setStudentProfile(server, "20031",
                                 {{"nickname", "王同学"}, {"gender", "F"}, {"chatUsername", "s20031"},
                                  {"avatar", QJsonValue::Null}, {"avatar_new", "/img/n.png"},
                                  {"pri_mobile", "139 0000-0012"}});
    auto *screen = new StudentDetailScreen;
    screen->setStudentUserid("20031");
    Student model;
    // A data model with role "1" is given before open; with it, and with this profile, the screen
    // loads the avatar.
    model.role = "1";
    screen->setStudentDataModel(model);
    open(screen);
    waitFor(studentsApi::kProfilePath);
    EXPECT_TRUE(screen->loadsAvatar());
    click(screen->chatButton());
    auto *opened = waitForTop<ChatStandIn>();
    ASSERT_NE(opened, nullptr);
    // The chat goes to the profile's chatUsername "s20031", not to the user id.
    EXPECT_EQ(opened->chatter, "s20031");
    EXPECT_EQ(opened->ext.value("tag_avatar").toString(), "");
    EXPECT_EQ(opened->ext.value("tag_avatar_new").toString(), "/img/n.png");
    EXPECT_EQ(opened->ext.value("tag_role"), QVariant(1));
    EXPECT_EQ(opened->ext.value("tag_nickname").toString(), "王同学");
    EXPECT_EQ(opened->ext.value("type"), QVariant(0));
    nav->popViewController(false);
    nav->finishTransition();
    // Coming back asks for the profile again.
    waitFor(studentsApi::kProfilePath, 2);

    click(screen->callButton());
    ASSERT_EQ(platform::Telephony::shared().calls().size(), 1);
    // The profile's "139 0000-0012" is dialled without its blank and hyphen.
    EXPECT_EQ(platform::Telephony::shared().calls().first().number, "13900000012");
    EXPECT_TRUE(platform::Telephony::shared().calls().first().askFirst);

    // Opened from the chat with this student, "交谈" goes back to it.
    auto *fromChat = new StudentDetailScreen;
    fromChat->setStudentUserid("20031");
    fromChat->setIsFromChat(true);
    open(fromChat);
    // The depth is taken before the tap, so popping back shows as exactly one screen fewer.
    const int depth = nav->count();
    click(fromChat->chatButton());
    nav->finishTransition();
    EXPECT_EQ(nav->count(), depth - 1);
    // Going back pushes no new chat on top.
    EXPECT_EQ(dynamic_cast<ChatStandIn *>(top()), nullptr);
}
