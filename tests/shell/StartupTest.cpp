// The launch sequence as the marketplace stand-in and the outside services see it.
#include "StartupTestSupport.h"
#include "support/DebugLogs.h"
#include "support/NetworkWait.h"
#include "support/TestSupport.h"

#include "foundation/model/UiState.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/services/UrlCache.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Reachability.h"
#include "shell/AppDelegate.h"
#include "shell/FirstGuideScreen.h"
#include "shell/LaunchScreen.h"
#include "shell/MainTabController.h"
#include "shell/ServerDirectory.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using foundation::model::UiState;
using shell::AppDelegate;
using shell::FirstGuideScreen;
using shell::MainTabController;

namespace {

const QStringList kReferenceLists = {
    "/api/subject/grade/list/",        "/api/teacher/tag/",
    "/api/user/app/getAreasx/",        "/api/user/app/getAreaqx/",
    "/api/user/teacher/levelList/",    "/api/user/app/protectionList/",
    "/api/user/app/teachModelList/",   "/api/subject/gradetype/",
    "/api/teacher/second/teacher/famoustag/getall"};

QString devicePath()
{
    return devserver::DevServer::path('~', "/ubus/services/connectDevicesVersion4");
}
QString teachPlanPath() { return devserver::DevServer::path('#', "/teachplan/init"); }

qint64 sequenceOf(const QList<devserver::Request> &requests, const QString &path)
{
    for (const auto &r : requests)
        if (r.path == path)
            return r.sequence;
    return -1;
}

}  // namespace

// The request log's "REQUEST URL:" lines, in the order the client sent them.
static QStringList g_sentUrls;
static QStringList g_logLines;
static QtMessageHandler g_previousHandler = nullptr;
static void recordSentUrls(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const QRegularExpression url(QStringLiteral("^REQUEST URL:(\\S+)"));
    g_logLines.append(message);
    const auto match = url.match(message);
    // A completed request is logged again with its reply: only the first line is a send.
    if (match.hasMatch() && !message.contains(QLatin1String("\nRESPONSE JSON:")))
        g_sentUrls.append(match.captured(1));
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

class StartupTest : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        g_sentUrls.clear();
        g_logLines.clear();
        m_debugLogs.emplace();
        g_previousHandler = qInstallMessageHandler(recordSentUrls);
    }
    void TearDown() override
    {
        qInstallMessageHandler(g_previousHandler);
        m_debugLogs.reset();
        StartupFixture::TearDown();
    }
    // Where the request to `path` stands among the requests the client logged as sent; -1 when
    // it was not sent.
    static qint64 sentIndexOf(const QString &path)
    {
        for (qsizetype i = 0; i < g_sentUrls.size(); ++i)
            if (QUrl(g_sentUrls[i]).path() == path)
                return i;
        return -1;
    }
    bool waitForLaunchTraffic()
    {
        return kwtest::waitUntil(
            [&] {
                if (server.requestsTo(devicePath()).isEmpty()
                    || server.requestsTo(teachPlanPath()).isEmpty())
                    return false;
                for (const QString &p : kReferenceLists)
                    if (server.requestsTo(devserver::DevServer::path('~', p)).isEmpty())
                        return false;
                return true;
            });
    }
    std::optional<kwtest::DebugLogsOn> m_debugLogs;  // the request log is a debug line
};

TEST_F(StartupTest, LaunchTalksToTheServersInOrder)
{
    AppDelegate delegate;
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions());
    ASSERT_TRUE(waitForLaunchTraffic());

    const auto requests = server.requests();
    ASSERT_FALSE(requests.isEmpty());
    // The directory comes first, synchronously, before anything else is sent.
    EXPECT_EQ(requests.first().method, "GET");
    EXPECT_EQ(requests.first().path, devserver::DevServer::kDirectoryPath);

    // The registration, the nine lists and the teaching-plan switch all arrive. They travel on
    // separate connections, so the order in which they are sent shows in the client's request
    // log rather than in the order of arrival: the lists before the switch.
    EXPECT_GE(sequenceOf(requests, devicePath()), 0);
    const qint64 plan = sentIndexOf(teachPlanPath());
    ASSERT_GE(plan, 0);
    for (const QString &p : kReferenceLists) {
        const qint64 list = sentIndexOf(devserver::DevServer::path('~', p));
        EXPECT_GE(list, 0) << qPrintable(p);
        EXPECT_LT(list, plan) << qPrintable(p);
    }

    // Every named request of the launch carries the device id that the registration stored.
    const QString yid = platform::UserDefaults::standard().stringForKey("currentDeviceIdNumber");
    ASSERT_FALSE(yid.isEmpty());
    for (const auto &r : requests) {
        if (r.method == "POST" && r.path != devicePath()) {
            EXPECT_EQ(r.jsonObject().value("yid").toString(), yid) << qPrintable(r.path);
        }
    }
    const auto planRequest = server.requestsTo(teachPlanPath()).first().jsonObject();
    EXPECT_EQ(planRequest.value("objId").toString(), "String");
    EXPECT_EQ(planRequest.value("data").toString(), "");

    // Analytics: started, then the two update checks, then the online parameters.
    auto &analytics = platform::Analytics::shared();
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_EQ(analytics.channel(), "AppStore");
    ASSERT_FALSE(analytics.records("start").isEmpty());
    EXPECT_EQ(analytics.records().first().kind, "start");

    // The other services, in the order of the launch.
    const QStringList journal = platform::ServiceJournal::entries();
    const QStringList expected = {"analytics.start AppStore",
                                  "feedback.appKey",
                                  "share.log off",
                                  "share.orientations all",
                                  "share.appKey",
                                  "share.wechat",
                                  "share.sina http://sns.whalecloud.com/sina2/callback",
                                  "share.hide qq,qzone,wxsession,wxtimeline",
                                  "wechat.register weixin",
                                  "map.start"};
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(UiState::shared().isShowCheckVersion());
}

TEST_F(StartupTest, DeviceRegistrationCarriesTheDeviceParameters)
{
    AppDelegate delegate;
    // Watched from the start: the reply can arrive while the request is awaited below.
    QSignalSpy done(&delegate, &AppDelegate::deviceConnectFinished);
    delegate.didFinishLaunchingWithOptions();
    const auto request = server.waitForRequest(devicePath());
    ASSERT_TRUE(request.has_value());

    EXPECT_EQ(request->header("Content-Type"), "mltipart/form-data");
    // "param" is the byte length of the pretty-printed body, not of a compact one.
    EXPECT_EQ(request->header("param").toInt(), request->body.size());
    const QJsonDocument doc = QJsonDocument::fromJson(request->body);
    EXPECT_NE(request->body.size(), doc.toJson(QJsonDocument::Compact).size());

    const QJsonObject body = doc.object();
    const QString yid = platform::UserDefaults::standard().stringForKey("currentDeviceIdNumber");
    EXPECT_EQ(body.value("yid").toString(), yid);
    const QJsonArray params = body.value("params").toArray();
    ASSERT_EQ(params.size(), 10);
    const QStringList names = {"imei", "wifi", "softver", "IDFA", "SCREEN", "OS",
                               "OSVER", "DEVICENAME", "channel", ""};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(params[i].toObject().value("name").toString(), names[i]) << i;
    const auto value = [&](int i) { return params[i].toObject().value("value").toString(); };
    EXPECT_EQ(value(4), "375.000000-667.000000");
    EXPECT_EQ(value(5), "iOS");
    EXPECT_EQ(value(8), "AppStore");
    EXPECT_EQ(value(9), "useraccount");
    EXPECT_EQ(value(3), platform::UserDefaults::standard().stringForKey("idfauuid"));
    EXPECT_TRUE(QRegularExpression("^([0-9A-F]{2}:){5}[0-9A-F]{2}$").match(value(0)).hasMatch())
        << qPrintable(value(0));
    EXPECT_EQ(value(0), value(1));

    // The stand-in accepted it.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !done.isEmpty(); }));
    EXPECT_TRUE(done.first().first().toBool());
}

TEST_F(StartupTest, FirstLaunchShowsTheGuideAndTheNextTheMainScreen)
{
    {
        AppDelegate first;
        first.didFinishLaunchingWithOptions();
        EXPECT_EQ(first.times(), 1);
        EXPECT_EQ(platform::UserDefaults::standard().integerForKey("times"), 1);
        auto *nav = qobject_cast<platform::NavigationController *>(
            first.window()->rootViewController());
        ASSERT_NE(nav, nullptr);
        EXPECT_NE(qobject_cast<FirstGuideScreen *>(nav->rootViewController()), nullptr);
        EXPECT_EQ(UiState::shared().nav(), nav);
        EXPECT_TRUE(first.window()->isVisible());
    }
    for (int launch = 2; launch <= 3; ++launch) {
        AppDelegate next;
        next.didFinishLaunchingWithOptions();
        EXPECT_EQ(next.times(), launch);
        EXPECT_EQ(platform::UserDefaults::standard().integerForKey("times"), launch);
        EXPECT_NE(qobject_cast<MainTabController *>(next.window()->rootViewController()), nullptr);
    }
}

TEST_F(StartupTest, RememberedPasswordSignsInByTokenElseSignsOutLocally)
{
    const QString signIn = devserver::DevServer::path('~', "/videvez/ubus/second/services/signIn");
    server.route("POST", signIn, [](const devserver::Request &) {
        return devserver::Reply::envelope(QJsonArray{QJsonObject{
            {"user_id", "7"}, {"token", "fresh"}, {"status", 1}}});
    });
    auto &defaults = platform::UserDefaults::standard();
    const QVariantMap user{{"user_id", "7"}, {"token", "stored-token"}, {"status", 1}};

    struct Case {
        const char *name;
        QVariant passDict;
        bool signsIn;
    } cases[] = {
        {"remembered", QVariantMap{{"isRememberPass", true}}, true},
        {"not remembered", QVariantMap{{"isRememberPass", false}}, false},
        {"no passDict", QVariant(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        defaults.setObject(user, "userInfo");
        defaults.setBool(true, "isLogin");
        if (c.passDict.isValid())
            defaults.setObject(c.passDict, "passDict");
        else
            defaults.removeObjectForKey("passDict");
        int successes = 0;
        QObject owner;
        platform::NotificationCenter::defaultCenter().addObserver(
            "LOGIN_SUCCESS_NOTIFICATION", &owner, [&](const platform::Notification &) { ++successes; });

        AppDelegate delegate;
        delegate.didFinishLaunchingWithOptions();
        ASSERT_TRUE(kwtest::waitUntil([&] { return delegate.isLaunchFinished(); }));
        if (c.signsIn) {
            const auto request = server.waitForRequest(signIn);
            ASSERT_TRUE(request.has_value());
            EXPECT_EQ(request->data().toObject().value("token").toString(), "stored-token");
            EXPECT_TRUE(kwtest::waitUntil([&] { return successes > 0; }));
        } else {
            kwtest::spin(200);
            EXPECT_TRUE(server.requestsTo(signIn).isEmpty());
            EXPECT_FALSE(defaults.boolForKey("isLogin"));
            EXPECT_FALSE(defaults.contains("userInfo"));
            EXPECT_EQ(successes, 0);
        }
    }
}

TEST_F(StartupTest, TeachingPlanSwitchFollowsTheReply)
{
    struct Case {
        QVariant data;
        bool expected;
    } cases[] = {{"on", true}, {"off", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toString().toStdString());
        UiState::shared().reset();
        server.clearRequests();
        server.setValue("startup/teachPlan", c.data);
        AppDelegate delegate;
        delegate.didFinishLaunchingWithOptions();
        ASSERT_TRUE(server.waitForRequest(teachPlanPath()).has_value());
        if (c.expected)
            EXPECT_TRUE(kwtest::waitUntil([] { return UiState::shared().isShowPlanBool(); }));
        else {
            kwtest::finishExchanges(teachPlanPath());
            kwtest::spin(300);
            EXPECT_FALSE(UiState::shared().isShowPlanBool());
        }
    }
    // A code other than 2001 leaves the flag as it was.
    UiState::shared().setIsShowPlanBool(true);
    server.route("POST", teachPlanPath(), [](const devserver::Request &) {
        return devserver::Reply::failure(4001, "no");
    });
    server.clearRequests();
    AppDelegate delegate;
    delegate.getTeachPlanShowState();
    ASSERT_TRUE(server.waitForRequest(teachPlanPath()));
    kwtest::finishExchanges(teachPlanPath());
    kwtest::spin(300);
    EXPECT_TRUE(UiState::shared().isShowPlanBool());
}

TEST_F(StartupTest, LaunchGoesOnWhenTheServersAreDown)
{
    const quint16 port = server.port();
    server.stop();
    Q_UNUSED(port);
    AppDelegate delegate;
    QSignalSpy done(&delegate, &AppDelegate::deviceConnectFinished);
    EXPECT_TRUE(delegate.didFinishLaunchingWithOptions());
    EXPECT_NE(delegate.window()->rootViewController(), nullptr);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !done.isEmpty(); }));
    EXPECT_FALSE(done.first().first().toBool());
}

namespace {

// Records, in order, the first paint of each screen class in any window and when the rest of
// the launch ran.
class LaunchWatch final : public QObject
{
public:
    explicit LaunchWatch(AppDelegate &delegate)
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(&delegate, &AppDelegate::launchFinished, this,
                [this] { events.append("launch finished"); });
    }
    ~LaunchWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            for (QObject *o = watched; o; o = o->parent()) {
                const QString name = QString::fromLatin1(o->metaObject()->className());
                if (name == "shell::LaunchScreen" || name == "shell::MainTabController") {
                    if (!events.contains("painted " + name))
                        events.append("painted " + name);
                    break;
                }
            }
        }
        return false;
    }
    QStringList events;
};

}  // namespace

TEST_F(StartupTest, FirstFrameComesFirstAndTheRestOfTheLaunchRightAfterIt)
{
    // A launch past the first, with the directory cached: nothing to wait for.
    platform::UserDefaults::standard().setInteger(1, "times");
    ASSERT_TRUE(platform::Plist::writeFile(shell::ServerDirectory::cacheFilePath(),
                                           server.directoryObject().toVariantMap()));
    AppDelegate delegate;
    LaunchWatch watch(delegate);
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions());

    // The first screen is there, with the visible tab only; nothing else of the launch ran.
    auto *main = qobject_cast<MainTabController *>(delegate.window()->rootViewController());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->viewControllers().size(), 1);
    EXPECT_FALSE(delegate.isLaunchFinished());
    EXPECT_FALSE(platform::Reachability::isMonitoring());
    EXPECT_FALSE(platform::Analytics::shared().isStarted());
    EXPECT_TRUE(platform::ServiceJournal::entries().isEmpty());
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("times"), 2);
    // Nothing shown on it goes through the style-sheet style, whose set-up and rule look-ups
    // for every widget showed in the time to the first frame.
    for (const QWidget *w : main->findChildren<QWidget *>()) {
        if (w->isVisible()) {
            EXPECT_TRUE(w->styleSheet().isEmpty())
                << w->metaObject()->className() << " " << qPrintable(w->objectName());
        }
    }

    ASSERT_TRUE(waitForLaunchTraffic());
    EXPECT_EQ(watch.events,
              (QStringList{"painted shell::MainTabController", "launch finished"}));
    EXPECT_TRUE(platform::Reachability::isMonitoring());
    EXPECT_TRUE(platform::Analytics::shared().isStarted());

    // The pinned order: the directory (refreshed in the background), the registration, then
    // the named requests carrying the device id it stored. They travel on separate
    // connections, so the order shows in the client's request log, not in the order of
    // arrival. The first screen (the me tab, for a signed-out teacher) asks for its own
    // records as it appears; of the launch's requests, the directory leads.
    const QStringList firstScreen = {"/cms-api/auth/status", "/main/api/teacher/videvez/profile/detail/",
                                     "/main/api/user/pay/newaccountInfo/", "/main/api/share/info",
                                     "/cms-api/article/count"};
    // Compared without their slashes: the me tab's paths are joined to a base address that
    // ends without one.
    QStringList firstScreenKeys;
    for (QString p : firstScreen)
        firstScreenKeys.append(p.remove(QLatin1Char('/')));
    QStringList launchSent;
    for (const QString &url : g_sentUrls)
        if (!firstScreenKeys.contains(QUrl(url).path().remove(QLatin1Char('/'))))
            launchSent.append(QUrl(url).path());
    ASSERT_FALSE(launchSent.isEmpty());
    EXPECT_EQ(launchSent.first(), devserver::DevServer::kDirectoryPath) << qPrintable(launchSent.join(' '));
    EXPECT_FALSE(server.requestsTo(devicePath()).isEmpty());
    ASSERT_GE(sentIndexOf(teachPlanPath()), 0);
    const QString yid = platform::UserDefaults::standard().stringForKey("currentDeviceIdNumber");
    ASSERT_FALSE(yid.isEmpty());
    EXPECT_EQ(server.requestsTo(teachPlanPath()).first().jsonObject().value("yid").toString(),
              yid);
}

TEST_F(StartupTest, WithoutACachedDirectoryTheLaunchScreenShowsForTheBoundAtMost)
{
    platform::UserDefaults::standard().setInteger(1, "times");
    // A bound long enough for a busy machine to paint the launch screen within it.
    platform::Config::set("server/directoryWaitMs", 2000);
    // The directory's answer is held until the launch has gone on, and the look-up's own
    // time-out is far off: only the bound can end the wait, however slowly the machine runs.
    platform::Config::set("server/directoryTimeoutMs", 60000);
    server.holdReplies(devserver::DevServer::kDirectoryPath);
    AppDelegate delegate;
    LaunchWatch watch(delegate);
    ASSERT_TRUE(delegate.didFinishLaunchingWithOptions());
    EXPECT_TRUE(shell::ServerDirectory::lastOutcome().waited);
    EXPECT_TRUE(shell::ServerDirectory::isLookingUp()) << "the launch went on without the answer";
    EXPECT_NE(qobject_cast<MainTabController *>(delegate.window()->rootViewController()), nullptr);
    ASSERT_TRUE(kwtest::waitUntil([&] { return delegate.isLaunchFinished(); }));
    EXPECT_EQ(watch.events, (QStringList{"painted shell::LaunchScreen",
                                         "painted shell::MainTabController", "launch finished"}));

    // The late answer serves what follows and is kept for the next launch.
    server.releaseReplies(devserver::DevServer::kDirectoryPath);
    ASSERT_TRUE(kwtest::waitUntil([] { return !shell::ServerDirectory::isLookingUp(); }));
    EXPECT_EQ(foundation::net::BaseAddresses::shared().serverAddress(), server.serverUrl());
    EXPECT_TRUE(QFile::exists(shell::ServerDirectory::cacheFilePath()));
}

TEST_F(StartupTest, DefaultsReachTheDiskAtBackgroundQuitAndMemoryWarning)
{
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    ASSERT_TRUE(kwtest::waitUntil([&] { return delegate.isLaunchFinished(); }));
    auto &defaults = platform::UserDefaults::standard();
    const struct {
        const char *event;
        std::function<void()> send;
    } cases[] = {
        {"background", [&] { delegate.applicationDidEnterBackground(); }},
        {"quit", [&] { delegate.applicationWillTerminate(); }},
        {"memory warning", [] { platform::Application::shared().receiveMemoryWarning(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.event);
        ASSERT_TRUE(kwtest::waitUntil([&] { return !defaults.hasUnwrittenChanges(); }));
        defaults.setObject(QString::fromLatin1(c.event), "lastEvent");
        const int writes = defaults.fileWriteCount();
        // Straight from the call: no event-loop turn runs in between.
        c.send();
        EXPECT_FALSE(defaults.hasUnwrittenChanges());
        EXPECT_EQ(defaults.fileWriteCount(), writes + 1);
        EXPECT_EQ(platform::Plist::readDictionary(defaults.filePath()).value("lastEvent").toString(),
                  QString::fromLatin1(c.event));
    }
}

TEST(StartupVersionTest, VersionsCompareByComponent)
{
    struct Case {
        const char *a;
        const char *b;
        int expected;
    } cases[] = {{"2.10", "2.9", 1}, {"2.9", "2.10", -1}, {"2.3.1", "2.3", 1},
                 {"2.3", "2.3.0", 0}, {"1.0.0", "1.0.1", -1}, {"", "1.0", -1},
                 {"3", "2.99", 1},   {"2.1b", "2.1", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(AppDelegate::compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST_F(StartupTest, OfferedUpdateShowsAnAlertThatOpensTheDownload)
{
    platform::Config::set("app/bundleVersion", "2.9");
    // The update information and online parameters are handed in below; the stand-in's own
    // answers, arriving at any moment, would replace them.
    platform::Config::set("analytics/server", "");
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    ASSERT_TRUE(kwtest::waitUntil([&] { return delegate.isLaunchFinished(); }));
    // The launch's own update check answers from the event loop (with no information yet); let
    // it pass before the information is handed in.
    QCoreApplication::processEvents();
    auto *window = delegate.window();
    const auto online = [&](const QVariantMap &params) {
        platform::NotificationCenter::defaultCenter().post("OnlineConfigDidFinishedNotification",
                                                           {}, params);
    };
    const auto alerts = [&] { return platform::AlertController::visibleAlerts(window); };

    // Online parameters before any update information: nothing.
    online({});
    EXPECT_TRUE(alerts().isEmpty());

    // Higher offered version but no "update": nothing.
    delegate.updateMethod({{"version", "2.10"}, {"path", "https://example.com/d"}});
    online({});
    EXPECT_TRUE(alerts().isEmpty());

    // 2.10 is newer than 2.9: the optional alert.
    delegate.updateMethod({{"version", "2.10"}, {"path", "https://example.com/d"},
                           {"update_log", "修复问题"}, {"update", "YES"}});
    online({});
    ASSERT_EQ(alerts().size(), 1);
    auto *alert = alerts().first();
    EXPECT_EQ(alert->title(), "新版本");
    EXPECT_EQ(alert->message(), "修复问题");
    ASSERT_EQ(alert->buttonCount(), 2);
    EXPECT_EQ(alert->button(0)->text(), "忽略此版本");
    QTest::mouseClick(alert->button(1), Qt::LeftButton);
    EXPECT_EQ(platform::Application::shared().lastOpenedURL(), QUrl("https://example.com/d"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return alerts().isEmpty(); }));

    // Compulsory: only "去升级".
    online({{"forceUpdate", "1"}});
    ASSERT_FALSE(alerts().isEmpty());
    EXPECT_EQ(alerts().last()->buttonCount(), 1);
    EXPECT_EQ(alerts().last()->button(0)->text(), "去升级");

    // Same version: nothing more.
    kwtest::spin(50);
    const int before = int(alerts().size());
    delegate.updateMethod({{"version", "2.9"}, {"update", "YES"}});
    online({});
    EXPECT_EQ(alerts().size(), before);
}

TEST_F(StartupTest, AnIgnoredUpdateIsOfferedAgainOnlyNewerOrCompulsory)
{
    platform::Config::set("app/bundleVersion", "2.9");
    platform::Config::set("analytics/server", "");
    const auto alerts = [](AppDelegate &d) { return platform::AlertController::visibleAlerts(d.window()); };
    const auto offer = [](AppDelegate &d, const QString &version, bool compulsory) {
        d.updateMethod({{"version", version}, {"path", "https://example.com/d"},
                        {"update_log", "修复问题"}, {"update", "YES"}});
        platform::NotificationCenter::defaultCenter().post(
            "OnlineConfigDidFinishedNotification", {},
            compulsory ? QVariantMap{{"forceUpdate", "1"}} : QVariantMap{});
    };
    struct Launch {
        const char *what;
        QString version;
        bool compulsory;
        bool offered;
    };
    const Launch launches[] = {
        {"2.10 offered, then ignored", "2.10", false, true},
        {"2.10 again", "2.10", false, false},
        {"2.10 compulsory", "2.10", true, true},
        {"a newer 2.11", "2.11", false, true},
    };
    for (const Launch &l : launches) {
        SCOPED_TRACE(l.what);
        AppDelegate delegate;
        delegate.didFinishLaunchingWithOptions();
        ASSERT_TRUE(kwtest::waitUntil([&] { return delegate.isLaunchFinished(); }));
        // The launch's own update check, with no information yet, answers from the event loop.
        QCoreApplication::processEvents();
        offer(delegate, l.version, l.compulsory);
        ASSERT_EQ(alerts(delegate).size(), l.offered ? 1 : 0);
        if (l.offered && !l.compulsory) {
            EXPECT_EQ(alerts(delegate).first()->button(0)->text(), "忽略此版本");
            QTest::mouseClick(alerts(delegate).first()->button(0), Qt::LeftButton);
        }
    }
}

TEST_F(StartupTest, MemoryWarningEmptiesTheUrlCacheAndTokenIsStored)
{
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    ASSERT_TRUE(kwtest::waitUntil([&] { return delegate.isLaunchFinished(); }));
    auto *cache = platform::UrlCache::shared();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->memoryCapacity(), 4194304);
    EXPECT_EQ(cache->diskCapacity(), 33554432);
    EXPECT_TRUE(cache->diskPath().endsWith("/nsurlcache"));
    QDir().mkpath(cache->diskPath());
    QFile f(cache->diskPath() + "/entry");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    platform::Application::shared().receiveMemoryWarning();
    EXPECT_FALSE(QFile::exists(cache->diskPath() + "/entry"));

    // Push registration ends with the token stored as 64 lower-case hexadecimal digits.
    EXPECT_TRUE(kwtest::waitUntil(
        [] { return platform::UserDefaults::standard().contains("deviceToken"); }));
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$")
                    .match(platform::UserDefaults::standard().stringForKey("deviceToken"))
                    .hasMatch());
    // The log names the token only by its first digits.
    const QString token = platform::UserDefaults::standard().stringForKey("deviceToken");
    EXPECT_TRUE(g_logLines.filter("deviceToken").size() >= 2);
    EXPECT_TRUE(g_logLines.filter(token).isEmpty());
    EXPECT_EQ(delegate.supportedInterfaceOrientationsForWindow(), AppDelegate::Portrait);
}
