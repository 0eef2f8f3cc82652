/*
 * Tests RobotRegistry, the shared lookup of robot accounts by username, and its reading of robot
 * menu messages from a message's ext. The fixture resets the registry and binds it to the teacher
 * client around each test, so cached robots never carry over. Robots come from the client's robot
 * list, filled at sign-in or when the server adds one, and lookups ignore letter case. A menu
 * message is recognised by its ext alone: an em_robot_message marker plus msgtype.choice as a map.
 * The choice's title and list items make the digest and the multi-line content.
 */
#include "messaging/ChatExtension.h"
#include "messaging/RobotRegistry.h"

#include "platform/ImTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace messaging;
using namespace imtest;

namespace {

// A text message from helper in which only ext varies, so menu detection is shown to read nothing
// else.
im::MessagePtr withExt(std::optional<QVariantMap> ext)
{
    auto m = std::make_shared<im::Message>();
    m->from = "helper";
    m->messageBodies << im::MessageBody::makeText("menu");
    m->ext = std::move(ext);
    return m;
}

// Builds a menu ext: the marker plus msgtype.choice holding the title, with list added only when a
// valid list is given, so the no-list case leaves the key out.
QVariantMap menu(const QVariant &title, const QVariant &list)
{
    QVariantMap choice{{"title", title}};
    if (list.isValid())
        choice.insert("list", list);
    return {{"em_robot_message", true}, {"msgtype", QVariantMap{{"choice", choice}}}};
}

class RobotRegistryTest : public TwoClients
{
protected:
    void SetUp() override
    {
        TwoClients::SetUp();
        // Reset comes before binding the client, so no robot cached by another test answers here.
        registry().reset();
        registry().setClient(teacher.get());
    }
    void TearDown() override
    {
        registry().reset();
        TwoClients::TearDown();
    }
    static RobotRegistry &registry() { return RobotRegistry::shared(); }
};

}  // namespace

TEST_F(RobotRegistryTest, RobotsComeFromTheClientStoreOnFirstQuestion)
{
    // Signed in before the service knows any robot: the empty list is asked for again later.
    ASSERT_FALSE(login(*teacher, "t1"));
    // This first question finds an empty list, since the relay has no robot yet.
    EXPECT_FALSE(registry().isRobotWithUsername("Helper"));
    logoff(*teacher);
    // The relay now holds Helper and a robot with an empty username; signing in again fills the
    // client's robot list.
    relay().setRobots(QJsonArray{QJsonObject{{"username", "Helper"}, {"nickname", "小助手"}},
                                 QJsonObject{{"username", ""}, {"nickname", "nameless"}}});
    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !teacher->chatManager().robotList().isEmpty(); }));

    // getRobotNickWithUsername does not fill the cache by itself; it finds nothing until
    // isRobotWithUsername has been asked.
    EXPECT_FALSE(registry().getRobotNickWithUsername("helper")) << "not cached before the first question";
    EXPECT_TRUE(registry().isRobotWithUsername("HELPER"));
    EXPECT_TRUE(registry().isRobotWithUsername("helper"));
    EXPECT_FALSE(registry().isRobotWithUsername("s1"));
    // The robot with an empty username does not make an empty name count as a robot.
    EXPECT_FALSE(registry().isRobotWithUsername(""));
    EXPECT_EQ(registry().getRobotNickWithUsername("hElPeR").value_or("?"), "小助手");
    EXPECT_FALSE(registry().getRobotNickWithUsername("s1"));
}

// The stand-in's admin route makes robots that a running client hears of at once; a robot
// greets with its menu, answers a choice with its canned text and anything else with the menu,
// and keeps nothing for itself.
TEST_F(RobotRegistryTest, AdminRouteMakesARobotThatAnswersWithItsMenu)
{
    QNetworkAccessManager nam;
    // Sends a request with the admin bearer token to the robots route and waits for it to finish.
    // It hands back the body when asked and returns the HTTP status.
    auto call = [&](const QByteArray &method, const QByteArray &body, QByteArray *answer = nullptr) {
        QNetworkRequest req(httpUrl("/im/admin/robots"));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        req.setRawHeader("Authorization", "Bearer " + server.adminToken().toLatin1());
        QNetworkReply *reply = nam.sendCustomRequest(req, method, body);
        EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        reply->deleteLater();
        if (answer)
            *answer = reply->readAll();
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    ASSERT_FALSE(login(*teacher, "t1"));
    // A robot without a username is refused with status 400.
    EXPECT_EQ(call("POST", R"({"nickname":"无名"})"), 400);
    // greet names t1 as the account to greet, and answers maps a menu choice to its reply.
    const QByteArray robot = R"({"username":"Robot_Help","nickname":"小助手","greet":"t1",
        "menu":{"title":"请选择","list":["如何提现","如何接单"]},
        "answers":{"如何提现":"钱包里点提现"}})";
    EXPECT_EQ(call("POST", robot), 200);
    QByteArray listed;
    EXPECT_EQ(call("GET", {}, &listed), 200);
    const QJsonArray robots = QJsonDocument::fromJson(listed).array();
    ASSERT_EQ(robots.size(), 1);
    EXPECT_EQ(robots.at(0).toObject().value("nickname").toString(), "小助手");

    // The signed-in client hears of the robot without signing in again.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !teacher->chatManager().robotList().isEmpty(); }));
    EXPECT_TRUE(registry().isRobotWithUsername("robot_help"));
    EXPECT_EQ(registry().getRobotNickWithUsername("robot_help").value_or("?"), "小助手");

    // Its greeting is a menu.
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.received.size() == 1; }));
    const im::MessagePtr greeting = teacherEvents.received.at(0);
    EXPECT_EQ(greeting->from, "Robot_Help");
    ASSERT_TRUE(RobotRegistry::isRobotMenuMessage(greeting));
    // The menu content is the title, then each list item, joined with newlines.
    EXPECT_EQ(RobotRegistry::getRobotMenuMessageContent(greeting), "请选择\n如何提现\n如何接单");

    // A choice gets its answer, anything else the menu again.
    teacher->chatManager().sendAsync(im::makeMessage("Robot_Help", im::MessageBody::makeText("如何提现")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.received.size() == 2; }));
    EXPECT_EQ(teacherEvents.received.at(1)->firstBody()->text, "钱包里点提现");
    // A canned answer is plain text, not a menu.
    EXPECT_FALSE(RobotRegistry::isRobotMenuMessage(teacherEvents.received.at(1)));
    teacher->chatManager().sendAsync(im::makeMessage("Robot_Help", im::MessageBody::makeText("你好")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherEvents.received.size() == 3; }));
    EXPECT_TRUE(RobotRegistry::isRobotMenuMessage(teacherEvents.received.at(2)));
    EXPECT_EQ(relay().offlineCount("Robot_Help"), 0);
}

TEST_F(RobotRegistryTest, AnEmptyListKeepsTheCache)
{
    registry().addRobotsToMemory({{"Bot", "机器人"}});
    // After Bot is cached, the empty list leaves bot found; the list with Other then replaces it,
    // so bot is gone.
    registry().addRobotsToMemory({});
    EXPECT_TRUE(registry().isRobotWithUsername("bot"));
    registry().addRobotsToMemory({{"Other", "另一个"}});
    EXPECT_FALSE(registry().isRobotWithUsername("bot")) << "a new list replaces the old";
    EXPECT_TRUE(registry().isRobotWithUsername("OTHER"));
}

TEST(RobotMenu, MenusAreToldByTheirDictionaryAlone)
{
    struct Case {
        const char *name;
        std::optional<QVariantMap> ext;
        bool isMenu;
        QString digest;
        QString content;
    };
    QVariantMap noMenu{{"em_robot_message", true}};
    QVariantMap noMarker = menu("Pick", QVariantList{"A"});
    noMarker.remove("em_robot_message");
    // A message counts as a menu only when the marker and both maps are present, and the digest is
    // the title alone. List items may be a variant list, a string list or numbers. An item longer
    // than kMenuItemLength shows only its first kMenuItemLength characters, so 150 x's are cut to
    // that many.
    const QList<Case> cases = {
        {"title and two items", menu("Pick", QVariantList{"A", "B"}), true, "Pick", "Pick\nA\nB"},
        {"items as a string list", menu("T", QStringList{"X", "Y"}), true, "T", "T\nX\nY"},
        {"no list", menu("Only", QVariant()), true, "Only", "Only"},
        {"empty list", menu("Only", QVariantList{}), true, "Only", "Only"},
        {"number item", menu("N", QVariantList{3}), true, "N", "N\n3"},
        {"a choice longer than shows: its start", menu("L", QVariantList{QString(150, 'x')}),
         true, "L", "L\n" + QString(chatExtension::kMenuItemLength, 'x')},
        {"marker without msgtype", noMenu, false, "", ""},
        {"msgtype without marker", noMarker, false, "", ""},
        {"msgtype not a dictionary",
         QVariantMap{{"em_robot_message", true}, {"msgtype", "choice"}}, false, "", ""},
        {"choice not a dictionary",
         QVariantMap{{"em_robot_message", true}, {"msgtype", QVariantMap{{"choice", "x"}}}}, false, "", ""},
        {"no dictionary", std::nullopt, false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const im::MessagePtr m = withExt(c.ext);
        EXPECT_EQ(RobotRegistry::isRobotMenuMessage(m), c.isMenu);
        EXPECT_EQ(RobotRegistry::getRobotMenuMessageDigest(m), c.digest);
        EXPECT_EQ(RobotRegistry::getRobotMenuMessageContent(m), c.content);
    }
    // A null message pointer is reported as not a menu.
    EXPECT_FALSE(RobotRegistry::isRobotMenuMessage(nullptr));
}
