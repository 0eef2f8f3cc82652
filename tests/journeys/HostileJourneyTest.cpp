// The whole client walks its main roads against a marketplace that answers with replies nobody
// planned for (a seed picks them: see devserver/Hostile.h) and a messaging relay that sends
// malformed, repeated and reordered frames. Each road is bounded in time; the client must not
// crash or hang, must tell the teacher when a road cannot go on, and must keep nothing that a
// hostile reply planted: the server addresses, the teacher's record, the reference lists on
// disk and the message store are checked after the walk.
#include "JourneyFixture.h"

#include "devserver/Hostile.h"
#include "foundation/model/ReferenceLists.h"
#include "messaging/ChatScreen.h"
#include "messaging/MessagesTabScreen.h"
#include "mine/MeTabScreen.h"
#include "orders/CourseCard.h"
#include "orders/CourseCardDetailScreen.h"
#include "orders/CoursesTabScreen.h"
#include "orders/OrderChat.h"
#include "platform/core/PlistFile.h"
#include "platform/ui/Alert.h"
#include "shell/ServerDirectory.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QFile>

using namespace journey;
using devserver::hostile::Kind;

namespace {

const QString kHostileStudent = QStringLiteral("s20011");
// A step that takes longer than this held the main thread: a hang. Far above what a road takes,
// so that a loaded machine (a CI runner of two cores running eight tests) is not taken for one.
constexpr int kHangMs = 30000;

struct Seed {
    quint64 seed;
    const char *what;
};

// One seed for each kind of hostile reply, and mixed ones in which a third of the replies
// stay as the route gave them (so the roads get further before something breaks).
const Seed kSeeds[] = {
    {quint64(Kind::NotJson), "not_json"},
    {quint64(Kind::Empty), "empty"},
    {quint64(Kind::Huge), "ten_megabytes"},
    {quint64(Kind::Deep), "nested_10000_deep"},
    {quint64(Kind::WrongTypes), "wrong_types"},
    {quint64(Kind::BadUtf8), "invalid_utf8"},
    {quint64(Kind::Stall), "stalls"},
    {quint64(Kind::Drop), "dropped_connection"},
    {1001, "mixed_1001"},
    {2718, "mixed_2718"},
    {31415, "mixed_31415"},
    {424242, "mixed_424242"},
};

// A text that a hostile reply could have planted: a sequence that was not UTF-8 (read as the
// replacement character) or a length no field of the marketplace has.
bool planted(const QString &text)
{
    return text.contains(QChar(QChar::ReplacementCharacter)) || text.size() > 4096;
}

// Every text anywhere in `v` that a hostile reply could have planted.
QStringList plantedTexts(const QVariant &v, const QString &where)
{
    QStringList out;
    if (v.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it) {
            if (planted(it.key()))
                out << where + " key";
            out << plantedTexts(it.value(), where + "." + it.key().left(40));
        }
    } else if (v.typeId() == QMetaType::QVariantList) {
        const QVariantList l = v.toList();
        for (int i = 0; i < l.size(); ++i)
            out << plantedTexts(l.at(i), where + "[" + QString::number(i) + "]");
    } else if (v.typeId() == QMetaType::QString && planted(v.toString())) {
        out << where;
    }
    return out;
}

class HostileJourney : public Journey, public ::testing::WithParamInterface<Seed>
{
protected:
    void SetUp() override
    {
        Journey::SetUp();
        using platform::Config;
        // The client gives up on a reply long before a stalled one comes.
        Config::set("net/requestTimeoutMs", 700);
        Config::set("server/directoryTimeoutMs", 700);
        Config::set("server/directoryWaitMs", 300);
    }

    // Whatever the window tells the teacher now: HUD texts and alert texts.
    QStringList told() const
    {
        QStringList out = messages();
        for (platform::AlertController *alert : platform::AlertController::visibleAlerts())
            out << alert->title() + " " + alert->message();
        out.removeIf([](const QString &text) { return text.trimmed().isEmpty(); });
        return out;
    }
    // Dismisses every HUD and alert so that the next road shows its own.
    void clearMessages()
    {
        clock->advance(10000);
        for (platform::AlertController *alert : platform::AlertController::visibleAlerts()) {
            if (alert->buttonCount() > 0)
                click(alert->button(0));
        }
        settle();
    }
    // Runs the event loop for a road's replies: until `done` or for `ms`, for a road that waits
    // for nothing the hostile marketplace cannot keep from it.
    void road(const char *what, const std::function<bool()> &done = [] { return false; },
              int ms = 900)
    {
        timed(what, [&] { kwtest::waitUntil(done, ms); });
    }
    // A road that ends in `ended` however the marketplace answers: slowed, never kept from it.
    void roadTo(const char *what, const std::function<bool()> &ended)
    {
        timed(what, [&] { EXPECT_TRUE(kwtest::waitUntil(ended)) << what; });
    }
    // A road that holds the main thread is a hang, whatever the replies were.
    void timed(const char *what, const std::function<void()> &step)
    {
        QElapsedTimer t;
        t.start();
        step();
        settle();
        EXPECT_LT(t.elapsed(), kHangMs) << what;
    }

    void walk();
    void expectNothingPlanted(const QVariantMap &directory);
};

void HostileJourney::walk()
{
    // The addresses of the last good directory answer, as an earlier run left them.
    const QVariantMap directory = server.directoryObject().toVariantMap();
    ASSERT_TRUE(platform::Plist::writeFile(shell::ServerDirectory::cacheFilePath(), directory));
    noPendingOrders();
    devserver::setHostile(server, GetParam().seed, 2500);

    // Launch, signed out, and sign in on the sign-in screen.
    QElapsedTimer launchTime;
    launchTime.start();
    launch();
    EXPECT_LT(launchTime.elapsed(), kHangMs);
    ASSERT_TRUE(mainScreen());
    road("launch");
    // Guarded: a sign-in that goes through late closes the screen while the journey waits.
    QPointer<account::SignInScreen> signIn = openSignIn();
    ASSERT_TRUE(signIn);
    if (signIn->userNameField())
        type(signIn->userNameField(), kDemoPhone);
    type(signIn->passwordField(), kDemoPassword);
    click(signIn->loginButton());
    roadTo("sign-in", [&] { return defaults().boolForKey("isLogin") || !told().isEmpty(); });
    if (!defaults().boolForKey("isLogin")) {
        // The teacher learns that the sign-in did not go through.
        EXPECT_FALSE(told().isEmpty()) << "a failed sign-in tells the teacher nothing";
        // And the screen lets them try again.
        EXPECT_TRUE(kwtest::waitUntil([&] { return !signIn || signIn->loginButton()->isEnabled(); }));
    }
    clearMessages();
    expectNothingPlanted(directory);

    // Again, as the teacher remembered from an earlier run: the signed-in roads.
    delegate.reset();
    kwtest::flushDeletes();
    rememberedTeacher(devserver::issueToken(server, kDemoPhone));
    launch();
    ASSERT_TRUE(mainScreen());
    road("signed-in launch", [] { return im::Client::shared().isLoggedIn(); }, 2500);

    // A student writes; the hostile relay mangles, repeats and reorders what it carries.
    const QString teacherChat = chatName();
    if (!teacherChat.isEmpty()) {
        for (int i = 0; i < 3; ++i)
            relay().postMessage({{"from", kHostileStudent},
                                 {"to", teacherChat},
                                 {"text", QStringLiteral("第%1条").arg(i + 1)},
                                 {"ext", QJsonObject{{"nickname", QStringLiteral("李同学")}}}});
    }

    // The home tab with its orders and course cards.
    click(mainScreen()->tabButton(shell::MainTabController::CoursesTab));
    settle();
    road("courses tab");
    auto *courses = topAs<orders::CoursesTabScreen>();
    ASSERT_TRUE(courses);

    // A course card: the first the list shows, else the demo's card as a link would name it.
    orders::CourseCard card;
    if (!courses->courseCards().isEmpty())
        card = courses->courseCards().first();
    else {
        card.order_id = "8001";
        card.student_id = "20011";
        card.nickname = QStringLiteral("李同学");
        card.teacher_id = "10001";
        card.total_hours = "20";
    }
    auto *detail = new orders::CourseCardDetailScreen;
    detail->setCard(card, std::nullopt);
    stack()->pushViewController(detail, false);
    settle();
    road("course card");
    tapBack(top());
    clearMessages();

    // The messages tab and a chat with the student.
    click(mainScreen()->tabButton(shell::MainTabController::MessagesTab));
    settle();
    road("messages tab");
    EXPECT_TRUE(topAs<messaging::MessagesTabScreen>());
    orders::openChat(kHostileStudent, {{"tag_nickname", QStringLiteral("李同学")}, {"type", 0}});
    settle();
    road("chat");
    if (auto *chat = topAs<messaging::ChatScreen>())
        tapBack(chat);
    clearMessages();

    // The me tab, and the wallet from it.
    click(mainScreen()->tabButton(shell::MainTabController::MeTab));
    settle();
    road("me tab");
    auto *me = topAs<mine::MeTabScreen>();
    ASSERT_TRUE(me);
    me->menuRowTapped(mine::MeTabScreen::Wallet);
    settle();
    road("wallet");
    if (top() != me)
        tapBack(top());
    clearMessages();

    expectNothingPlanted(directory);
}

void HostileJourney::expectNothingPlanted(const QVariantMap &directory)
{
    defaults().flush();
    // The server addresses: a hostile directory answer never replaces the good ones.
    if (!shell::ServerDirectory::isLookingUp()) {
        EXPECT_EQ(platform::Plist::readDictionary(shell::ServerDirectory::cacheFilePath()),
                  directory);
    }
    // The user defaults: the teacher's record, as a whole and field by field.
    defaults().reload();
    const QVariant userInfo = defaults().objectForKey("userInfo");
    if (userInfo.isValid()) {
        ASSERT_EQ(userInfo.typeId(), QMetaType::QVariantMap);
        const QVariantMap record = userInfo.toMap();
        // The token lives in the secret store, not in the file.
        EXPECT_FALSE(foundation::model::SessionManager::shared().userInfoValueForKey("token").isEmpty());
        EXPECT_FALSE(record.value("chatUsername").toString().isEmpty());
    }
    for (const QString &key : {QStringLiteral("userInfo"), QStringLiteral("passDict"),
                               QStringLiteral("lastuseraccount"), QStringLiteral("token"),
                               QStringLiteral("currentDeviceIdNumber")}) {
        EXPECT_EQ(plantedTexts(defaults().objectForKey(key), key), QStringList()) << key.toStdString();
    }
    // The reference lists kept on disk: lists of rows, each row a dictionary.
    using foundation::model::ReferenceLists;
    for (int i = 0; i < ReferenceLists::ListCount; ++i) {
        const QString path = ReferenceLists::cacheFilePath(ReferenceLists::List(i));
        if (!QFile::exists(path))
            continue;
        const QVariant stored = platform::Plist::readFile(path);
        ASSERT_EQ(stored.typeId(), QMetaType::QVariantList) << path.toStdString();
        for (const QVariant &row : stored.toList())
            EXPECT_EQ(row.typeId(), QMetaType::QVariantMap) << path.toStdString();
        EXPECT_EQ(plantedTexts(stored, path), QStringList());
    }
    // The message store: each message once, from and to someone.
    auto &chats = im::Client::shared().chatManager();
    for (const im::ConversationPtr &c : chats.conversations()) {
        EXPECT_FALSE(c->chatter().isEmpty());
        QSet<QString> ids;
        for (const im::MessagePtr &m : c->loadAllMessages()) {
            EXPECT_TRUE(im::Message::isValidMessageId(m->messageId)) << m->messageId.toStdString();
            EXPECT_FALSE(ids.contains(m->messageId)) << "twice: " << m->messageId.toStdString();
            ids.insert(m->messageId);
            EXPECT_FALSE(m->from.isEmpty()) << m->messageId.toStdString();
            EXPECT_FALSE(m->to.isEmpty()) << m->messageId.toStdString();
        }
    }
}

}  // namespace

TEST_P(HostileJourney, TheMainRoadsNeitherCrashNorHangNorKeepWhatAHostileServerSent)
{
    QElapsedTimer whole;
    whole.start();
    walk();
    // Stop answering hostile before the client goes, so its farewells end quickly.
    devserver::setHostile(server, 0);
    EXPECT_LT(whole.elapsed(), 60000);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostileJourney, ::testing::ValuesIn(kSeeds),
                         [](const ::testing::TestParamInfo<Seed> &info) {
                             return std::string(info.param.what);
                         });
