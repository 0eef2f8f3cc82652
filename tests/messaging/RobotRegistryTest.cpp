#include "messaging/RobotRegistry.h"

#include "platform/ImTestSupport.h"

#include <QJsonArray>

using namespace messaging;
using namespace imtest;

namespace {

im::MessagePtr withExt(std::optional<QVariantMap> ext)
{
    auto m = std::make_shared<im::Message>();
    m->from = "helper";
    m->messageBodies << im::MessageBody::makeText("menu");
    m->ext = std::move(ext);
    return m;
}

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
    EXPECT_FALSE(registry().isRobotWithUsername("Helper"));
    logoff(*teacher);
    relay().setRobots(QJsonArray{QJsonObject{{"username", "Helper"}, {"nickname", "小助手"}},
                                 QJsonObject{{"username", ""}, {"nickname", "nameless"}}});
    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !teacher->chatManager().robotList().isEmpty(); }));

    EXPECT_FALSE(registry().getRobotNickWithUsername("helper")) << "not cached before the first question";
    EXPECT_TRUE(registry().isRobotWithUsername("HELPER"));
    EXPECT_TRUE(registry().isRobotWithUsername("helper"));
    EXPECT_FALSE(registry().isRobotWithUsername("s1"));
    EXPECT_FALSE(registry().isRobotWithUsername(""));
    EXPECT_EQ(registry().getRobotNickWithUsername("hElPeR").value_or("?"), "小助手");
    EXPECT_FALSE(registry().getRobotNickWithUsername("s1"));
}

TEST_F(RobotRegistryTest, AnEmptyListKeepsTheCache)
{
    registry().addRobotsToMemory({{"Bot", "机器人"}});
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
    const QList<Case> cases = {
        {"title and two items", menu("Pick", QVariantList{"A", "B"}), true, "Pick", "Pick\nA\nB"},
        {"items as a string list", menu("T", QStringList{"X", "Y"}), true, "T", "T\nX\nY"},
        {"no list", menu("Only", QVariant()), true, "Only", "Only"},
        {"empty list", menu("Only", QVariantList{}), true, "Only", "Only"},
        {"number item", menu("N", QVariantList{3}), true, "N", "N\n3"},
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
    EXPECT_FALSE(RobotRegistry::isRobotMenuMessage(nullptr));
}
