// The followed-teachers list: its two forms, the texts of a row, the distance from the user,
// unfollowing judged by the marketplace's answer, and the teacher page a row opens.
#include "StudentsFixture.h"

#include "platform/core/NotificationCenter.h"
#include "shell/ScreenInputs.h"
#include "students/FollowedTeachersList.h"

#include "foundation/model/TeacherSummary.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"

#include <QFontMetrics>
#include <QVBoxLayout>

using namespace students;

namespace {

FollowedTeacher teacher(const QString &id, const QVariantMap &more = {})
{
    QVariantMap record{{"user_id", id}, {"nickname", "王老师"}, {"subject", "SX"}, {"grade", "200102"},
                       {"level", "3"}, {"gender", "M"}, {"tech_range_id", "5"}, {"comments", "12"},
                       {"famous_tag", "名师"}, {"latitude", "38.04"}, {"longitude", "114.51"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        record.insert(it.key(), it.value());
    return FollowedTeacher::fromRecord(record);
}

// A screen that holds the list, as an owner does.
class Owner final : public platform::ViewController
{
public:
    Owner()
    {
        list = new FollowedTeachersList(this);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(list);
    }
    FollowedTeachersList *list;
};

class TeacherPageStandIn final : public platform::ViewController, public shell::TeacherPageInputs
{
public:
    void setTeacherModel(std::shared_ptr<foundation::model::TeacherSummary> t) override { teacher = t; }
    void setIsShowToolbar(bool) override {}
    std::shared_ptr<foundation::model::TeacherSummary> teacher;
};

}  // namespace

class FollowedTeachersTest : public StudentsTest
{
};

TEST_F(FollowedTeachersTest, RowTexts)
{
    using D = FollowedTeacherRowDelegate;
    struct Case {
        const char *what;
        QVariantMap fields;
        QString title, years, conversationName;
        bool unread;
    } cases[] = {
        {"gold", {{"level", "3"}, {"badge", "3"}}, "金牌教师", "5年", "王老师    5年", true},
        {"level 2", {{"level", "2"}, {"badge", "0"}}, "优秀教师", "5年", "王老师    5年", false},
        {"no level, no years", {{"level", QVariant()}, {"tech_range_id", "<null>"}}, "优秀教师", "", "王老师    ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FollowedTeacher t = teacher("1", c.fields);
        if (!c.fields.value("level").isValid())
            t.level.clear();
        EXPECT_EQ(D::title(t), c.title);
        EXPECT_EQ(D::yearsText(t), c.years);
        EXPECT_EQ(D::conversationName(t), c.conversationName);
        EXPECT_EQ(D::showsUnreadMark(t), c.unread);
    }
    EXPECT_EQ(D::description(teacher("1")), "初中数学(金牌教师)");

    // The distance is measured from the user's position, 0, 0 when none is stored.
    platform::UserDefaults::standard().setObject(QStringLiteral("38.04"), QStringLiteral("mylat"));
    platform::UserDefaults::standard().setObject(QStringLiteral("114.51"), QStringLiteral("mylon"));
    EXPECT_EQ(D::distanceText(teacher("1")), "0.0km");
    EXPECT_EQ(D::distanceText(teacher("1", {{"latitude", "38.13"}})), "10.0km");
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("mylat"));
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("mylon"));
    EXPECT_EQ(D::distanceText(teacher("1", {{"latitude", "0"}, {"longitude", "0.9"}})), "100.1km");
}

TEST_F(FollowedTeachersTest, UnfollowSaysSuccessOnlyWhenTheMarketplaceDoes)
{
    devserver::setFollowedTeachers(server, QJsonArray{"501", "502"});
    auto *owner = open(new Owner);
    FollowedTeachersList *list = owner->list;
    list->setIsFollowed(true);
    list->setListArray({teacher("501"), teacher("502"), teacher("503")});
    QList<QVariant> posted;
    const auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("quxiaoguanzhu"), owner,
        [&](const platform::Notification &n) { posted << n.object; });
    Q_UNUSED(observer)
    auto clickUnfollow = [&](int row) {
        const QRect rect = list->visualRect(list->teachers()->index(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          FollowedTeacherRowDelegate::unfollowRect(rect).center());
    };

    // Not followed: the marketplace refuses, the row stays and no success is claimed.
    clickUnfollow(2);
    EXPECT_TRUE(list->isUnfollowing());
    clickUnfollow(1);  // refused while the first is in flight
    waitFor(studentsApi::kUnfollowPath);
    EXPECT_TRUE(kwtest::waitUntil([&] { return !list->isUnfollowing(); }));
    EXPECT_EQ(requestCount(studentsApi::kUnfollowPath), 1);
    EXPECT_FALSE(huds(list).contains("取消关注成功!"));
    EXPECT_TRUE(huds(list).contains("未关注该老师"));
    EXPECT_EQ(list->teachers()->rowCount(), 3);
    EXPECT_TRUE(posted.isEmpty());

    clickUnfollow(1);
    waitFor(studentsApi::kUnfollowPath, 2);
    const QJsonObject body = lastBody(studentsApi::kUnfollowPath);
    EXPECT_EQ(body.value("objId").toString(), "UserFollowVO");
    EXPECT_EQ(body.value("data").toObject().value("userId").toString(), "502");
    EXPECT_EQ(body.value("data").toObject().value("createUserId").toString(), userId);
    EXPECT_TRUE(huds(list).contains("取消关注成功!"));
    EXPECT_EQ(posted, QList<QVariant>({1}));
    ASSERT_EQ(list->teachers()->rowCount(), 2);
    EXPECT_EQ(list->teachers()->row(1).user_id, "503");
    EXPECT_EQ(devserver::followedTeachers(server), QJsonArray({"501"}));
    EXPECT_TRUE(events().contains("message_guanzhu_cancel"));
}

TEST_F(FollowedTeachersTest, FormsDecideWhatATapOpens)
{
    QList<TeacherPageStandIn *> pages;
    kwtest::ScopedScreen page(QStringLiteral("TeacherDetainH5ViewController"), [&pages] {
        auto *p = new TeacherPageStandIn;
        pages << p;
        return p;
    });
    auto *owner = open(new Owner);
    FollowedTeachersList *list = owner->list;
    list->setListArray({teacher("601"), teacher("602", {{"subject", QVariant()}})});
    const QRect second = list->visualRect(list->teachers()->index(1));

    // Neither form: nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(pages.isEmpty());

    // Followed form: the row opens the teacher's page with the teacher's record.
    list->setIsFollowed(true);
    EXPECT_TRUE(list->showsUnfollow());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    nav->finishTransition();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(top(), pages.last());
    EXPECT_EQ(pages.last()->teacher->user_id.toString(), "602");
    EXPECT_EQ(pages.last()->teacher->grade.toString(), "200102");
    EXPECT_TRUE(events().contains("message_guanzhu_clickitem"));
    nav->popViewController(false);
    nav->finishTransition();

    // Both forms: the conversations form decides the row's look (no unfollow), and a row tap
    // still opens the page, where "取消关注" would stand too.
    list->setIsConversationsForm(true);
    EXPECT_FALSE(list->showsUnfollow());
    QList<int> photos;
    QObject::connect(list, &FollowedTeachersList::photoOpened, [&](int row) { photos << row; });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      FollowedTeacherRowDelegate::unfollowRect(second).center());
    nav->finishTransition();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(top(), pages.last());
    EXPECT_EQ(pages.last()->teacher->user_id.toString(), "602");
    EXPECT_EQ(events().count("message_guanzhu_clickitem"), 2);
    EXPECT_TRUE(photos.isEmpty());
    nav->popViewController(false);
    nav->finishTransition();
    // The photo opens the page and says so.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      FollowedTeacherRowDelegate::photoRect(second).center());
    nav->finishTransition();
    EXPECT_EQ(pages.size(), 3);
    EXPECT_EQ(photos, QList<int>({1}));
    nav->popViewController(false);
    nav->finishTransition();

    // The conversations form alone: a row tap does nothing, the photo opens the page.
    list->setIsFollowed(false);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    nav->finishTransition();
    EXPECT_EQ(pages.size(), 3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      FollowedTeacherRowDelegate::photoRect(second).center());
    nav->finishTransition();
    EXPECT_EQ(pages.size(), 4);
    EXPECT_EQ(photos, QList<int>({1, 1}));
    EXPECT_EQ(requestCount(studentsApi::kUnfollowPath), 0);
}

// The followed form draws the hot mark for a teacher marked hot, in the photo's upper right
// corner, and the location mark just left of the distance text.
TEST_F(FollowedTeachersTest, HotAndLocationMarks)
{
    using D = FollowedTeacherRowDelegate;
    platform::UserDefaults::standard().setObject(QStringLiteral("38.04"), QStringLiteral("mylat"));
    platform::UserDefaults::standard().setObject(QStringLiteral("114.51"), QStringLiteral("mylon"));
    const QRect row(0, 0, 375, 80);
    auto pictures = [](const QList<D::Mark> &marks) {
        QStringList out;
        for (const D::Mark &m : marks)
            out << m.picture;
        return out;
    };
    const FollowedTeacher hot = teacher("1", {{"hot", "1"}, {"latitude", "38.13"}});
    const QList<D::Mark> marks = D::marks(hot, row);
    ASSERT_EQ(pictures(marks), QStringList({"hot.png", "laoshi_list_location.png"}));
    // The client has both pictures, so the marks are really drawn.
    for (const D::Mark &m : marks) {
        SCOPED_TRACE(m.picture.toStdString());
        EXPECT_FALSE(foundation::images::imageNamed(m.picture).isNull());
    }
    // Hot: its right edge at 60 points, 8 from the top.
    EXPECT_EQ(marks[0].rect.left() + marks[0].rect.width(), 60);
    EXPECT_EQ(marks[0].rect.top(), 8);
    // Location: 8 × 11, 10 points left of the right-aligned "10.0km", centred on its line.
    const QRect distance = D::distanceRect(row);
    const int text = QFontMetrics(foundation::style::systemFont(13)).horizontalAdvance("10.0km");
    EXPECT_EQ(marks[1].rect, QRect(distance.right() + 1 - text - 10, distance.top() + 2, 8, 11));
    EXPECT_TRUE(distance.contains(marks[1].rect));
    for (const char *value : {"0", "", "2"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(pictures(D::marks(teacher("1", {{"hot", value}}), row)),
                  QStringList({"laoshi_list_location.png"}));
    }
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("mylat"));
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("mylon"));
}
