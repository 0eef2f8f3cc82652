// The login manager against the loopback marketplace: sign-in by password and by token,
// refusals, sign-out, the notifications, what is stored, and the instant-messaging sign-in.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/Api.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Config.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PlistFile.h"
#include "platform/core/SecretStore.h"
#include "platform/core/SharedState.h"
#include "platform/core/UserDefaults.h"
#include "platform/im/ImClient.h"
#include "platform/ui/UiClock.h"
#include "support/AdminPost.h"
#include "support/MemoryKeyring.h"
#include "support/NetworkWait.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <optional>

using foundation::net::BaseAddresses;
using foundation::model::Record;
using foundation::model::SessionManager;

using devserver::DevServer;
using devserver::Reply;
using devserver::Request;

namespace {

const QString kSignIn = DevServer::path('~', "/videvez/ubus/second/services/signIn");
const QString kSignOut = DevServer::path('~', "/ubus/services/signOut");
const QString kFirstLogin = DevServer::path('~', "/ubus/services/msg");
const QStringList kWatched = {"LOGIN_USERDATA_UPDATE",      "LOGIN_SUCCESS_NOTIFICATION",
                              "LOGIN_FAILED_NOTIFICATION",  "LOGOFF_SUCCESS_NOTIFICATION",
                              "LOGOFF_FAILED_NOTIFICATION", "UpdateNewPushMessage"};

struct Outcome
{
    int successes = 0;
    QStringList failures;
    bool done() const { return successes + failures.size() > 0; }
};

// A request of the signed-in teacher after the sign-in (the orders pull): the token it carried
// and the stand-in's answer.
struct LaterRequest
{
    QString token;
    foundation::net::ApiResult result;
};
LaterRequest askAsTheTeacher(DevServer &server)
{
    const QString path = DevServer::path('~', "/api/registrationOrder/getInfoByUserId");
    const int before = int(server.requestsTo(path).size());
    std::optional<foundation::net::ApiResult> result;
    foundation::net::ApiCall call = foundation::net::post(
        "~/api/registrationOrder/getInfoByUserId",
        QVariantMap{{"objId", "CourseCardRegisTrationOrderForTeacherVO"},
                    {"data", QVariantMap{{"userId", SessionManager::shared().userInfoValueForKey("user_id")},
                                         {"role", "2"}}}},
        [&](const foundation::net::ApiResult &r) { result = r; });
    EXPECT_TRUE(kwtest::waitUntil([&] { return result.has_value(); }));
    const QList<Request> sent = server.requestsTo(path);
    EXPECT_EQ(sent.size(), before + 1);
    return {sent.isEmpty() ? QString() : sent.last().jsonObject().value("token").toString(),
            result.value_or(foundation::net::ApiResult())};
}

class SessionManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        BaseAddresses::shared().setServerAddress(server.serverUrl());
        platform::Config::set("im/server", devserver::imWebSocketUrl(server));
        platform::UserDefaults::standard().setObject("device-42", "currentDeviceIdNumber");
        platform::NotificationCenter::defaultCenter().addObserver(
            QString(), &observer, [this](const platform::Notification &n) {
                if (kWatched.contains(n.name))
                    posted.append(n.name);
            });
    }

    SessionManager &manager() { return SessionManager::shared(); }
    platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

    SessionManager::SuccessBlock onSuccess(Outcome &o)
    {
        return [&o] { ++o.successes; };
    }
    SessionManager::FailedBlock onFailure(Outcome &o)
    {
        return [&o](const QString &msg) { o.failures.append(msg); };
    }

    // Signs the demo teacher in by password and waits for the instant-messaging sign-in too.
    void signInDemo(bool remember = true)
    {
        Outcome o;
        manager().loginWithUsername(devserver::kDemoAccount, devserver::kDemoPassword, remember,
                                    onSuccess(o), onFailure(o));
        ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
        ASSERT_EQ(o.successes, 1) << o.failures.join(",").toStdString();
        ASSERT_TRUE(kwtest::waitUntil([&] { return posted.contains("UpdateNewPushMessage"); }));
    }

    // A password sign-in of the demo teacher whose answer the client cannot read: it fails as a
    // lost exchange does, and only the failure is announced.
    void expectPasswordSignInUnreadable()
    {
        posted.clear();
        Outcome o;
        manager().loginWithUsername(devserver::kDemoAccount, devserver::kDemoPassword, false,
                                    onSuccess(o), onFailure(o));
        ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
        EXPECT_EQ(o.successes, 0);
        EXPECT_EQ(o.failures, QStringList({QStringLiteral("网络连接失败")}));
        EXPECT_EQ(posted, QStringList({"LOGIN_FAILED_NOTIFICATION"}));
    }

    // The teacher is signed in with `token`: kept in memory and with the secrets, and the next
    // request carries it and is answered.
    void expectSignedInWith(const QString &token)
    {
        EXPECT_TRUE(defaults().boolForKey("isLogin"));
        EXPECT_EQ(manager().userInfoValueForKey("token"), token);
        EXPECT_EQ(platform::SecretStore::shared().value("token"), token);
        const LaterRequest later = askAsTheTeacher(server);
        EXPECT_EQ(later.token, token);
        EXPECT_TRUE(later.result.succeeded()) << later.result.code;
    }

    // Both sides read the salt from the settings; the stand-in hashes its demo password when
    // it is made, so the salt is set first.
    struct Salt
    {
        Salt() { platform::Config::set("password/salt", "TESTSALTAB"); }
    } salt;
    DevServer server;
    QObject observer;
    QStringList posted;
};

QJsonObject lastBody(const DevServer &server, const QString &path)
{
    const QList<Request> requests = server.requestsTo(path);
    return requests.isEmpty() ? QJsonObject() : requests.last().jsonObject();
}

// The record as the client stores it: the reply's nulls are "" by then.
QVariant storable(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            *it = storable(*it);
        return map;
    }
    return value.isNull() ? QVariant(QString()) : value;
}

// What an earlier run left: a remembered sign-in of a teacher with a token the server issued.
// Answers the record stored, with its token.
QVariantMap rememberTeacher(DevServer &server)
{
    QVariantMap record =
        storable(devserver::addTeacherAccount(server, "13900000000", "pw").toVariantMap()).toMap();
    record.insert("token", devserver::issueToken(server, "13900000000"));
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(record, "userInfo");
    defaults.setBool(true, "isLogin");
    defaults.setObject(QVariantMap{{"isRememberPass", true}}, "passDict");
    return record;
}

// The next sign-in is answered yes with `record`, through the stand-in's admin route as a person
// trying the client would answer it.
void answerNextSignIn(DevServer &server, const QJsonObject &record)
{
    kwtest::adminPost(server, "/admin/reply",
                      {{"path", kSignIn},
                       {"body", QJsonObject{{"code", 2001},
                                            {"msg", QStringLiteral("登录成功")},
                                            {"data", QJsonArray{record}}}}});
}

}  // namespace

TEST_F(SessionManagerTest, PasswordSignInSendsTheSaltedHashAndStoresTheTeacher)
{
    // The body's "version" is the build version, not the version people see.
    platform::Config::set("app/shortVersion", "2.4.1");
    platform::Config::set("app/bundleVersion", "241");
    signInDemo(true);

    // On the wire: MD5 of salt + password, lower-case, and the device's description.
    const QJsonObject body = lastBody(server, kSignIn);
    const QJsonObject data = body.value("data").toObject();
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash("TESTSALTAB123456", QCryptographicHash::Md5).toHex());
    EXPECT_EQ(data.value("pwd").toString(), expected);
    EXPECT_EQ(data.value("useraccount").toString(), devserver::kDemoAccount);
    EXPECT_EQ(data.value("wifi_mac").toString(), "device-42");
    EXPECT_EQ(data.value("system_type").toString(), "ios");
    EXPECT_EQ(data.value("screen").toString(), "375.000000*667.000000");
    EXPECT_FALSE(data.contains("token"));
    EXPECT_EQ(body.value("objId").toString(), "LoginVO");
    EXPECT_EQ(body.value("fromid").toString(), "ios");
    EXPECT_EQ(body.value("yid").toString(), "device-42");
    EXPECT_EQ(body.value("client_type").toString(), "teacher");
    EXPECT_EQ(body.value("version").toString(), "241");

    // The notifications in their order; the IM sign-in completes after the server's.
    EXPECT_EQ(posted, QStringList({"LOGIN_USERDATA_UPDATE", "LOGIN_SUCCESS_NOTIFICATION",
                                   "UpdateNewPushMessage"}));

    // Stored: the record, the status, the remember choice alone, the account, the report flag.
    const QVariantMap stored = defaults().dictionaryForKey("userInfo");
    EXPECT_EQ(stored.value("user_id").toLongLong(), 10001);
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
    EXPECT_EQ(defaults().dictionaryForKey("passDict"), QVariantMap({{"isRememberPass", true}}));
    EXPECT_EQ(defaults().stringForKey("lastuseraccount"), devserver::kDemoAccount);
    EXPECT_TRUE(defaults().boolForKey("10001firstLogin"));
    ASSERT_TRUE(defaults().flush());
    QFile file(defaults().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(devserver::kDemoPassword));  // never the password
    EXPECT_EQ(file.permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    // The first-sign-in report went out once, with the user id and the new token.
    ASSERT_TRUE(server.waitForRequest(kFirstLogin).has_value());
    const QJsonObject report = lastBody(server, kFirstLogin);
    EXPECT_EQ(report.value("data").toString(), "10001");
    EXPECT_EQ(report.value("objId").toString(), "String");
    EXPECT_EQ(report.value("token").toString(), manager().userInfoValueForKey("token"));
    EXPECT_TRUE(devserver::isTokenValid(server, manager().userInfoValueForKey("token")));

    // The model and the instant-messaging account the reply named.
    auto user = manager().userInfoModel();
    EXPECT_EQ(user->chatUsername.toString(), "t10001");
    ASSERT_TRUE(user->teacherDetail);
    EXPECT_EQ(user->teacherDetail->subject.toString(), "2,3");
    EXPECT_TRUE(im::Client::shared().isLoggedIn());
    EXPECT_EQ(im::Client::shared().loginInfo().value("username").toString(), "t10001");
    EXPECT_TRUE(devserver::imRelay(server).isOnline("t10001"));
    EXPECT_EQ(im::Client::shared().pushOptions().nickname, QStringLiteral("王老师"));
    EXPECT_EQ(im::Client::shared().pushOptions().displayStyle, 1);

    // A refresh while signed in updates the record but reports and announces nothing new.
    posted.clear();
    Outcome again;
    manager().loginWithSuccess(onSuccess(again), onFailure(again));
    ASSERT_TRUE(kwtest::waitUntil([&] { return again.done(); }));
    EXPECT_EQ(again.successes, 1);
    EXPECT_EQ(posted.value(0), "LOGIN_USERDATA_UPDATE");
    EXPECT_FALSE(posted.contains("LOGIN_SUCCESS_NOTIFICATION"));
    EXPECT_EQ(lastBody(server, kSignIn).value("data").toObject().value("token").toString(),
              manager().userInfoValueForKey("token"));
    kwtest::spin(100);
    EXPECT_EQ(server.requestsTo(kFirstLogin).size(), 1);
}

TEST_F(SessionManagerTest, TheTokenAndMessagingPasswordAreKeptApartFromTheUserDefaults)
{
    // No desktop session here, so no keyring: the secrets take the owner-only file.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    platform::SecretStore::shared().resetForTesting();
    kwtest::LogCapture log;
    signInDemo(true);
    const QString token = manager().userInfoValueForKey("token");
    const QString chatPassword = manager().userInfoModel()->chatPassword.toString();
    ASSERT_FALSE(token.isEmpty());
    ASSERT_FALSE(chatPassword.isEmpty());
    EXPECT_EQ(platform::SecretStore::shared().road(), "file");
    EXPECT_TRUE(log.contains("secrets are kept in an owner-only file"));

    const QVariantMap stored = defaults().dictionaryForKey("userInfo");
    EXPECT_FALSE(stored.contains("token"));
    EXPECT_FALSE(stored.contains("chatPassword"));
    ASSERT_TRUE(defaults().flush());
    QFile prefs(defaults().filePath());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QByteArray prefsBytes = prefs.readAll();
    EXPECT_FALSE(prefsBytes.contains(token.toUtf8()));
    EXPECT_FALSE(prefsBytes.contains(chatPassword.toUtf8()));
    QFile secrets(platform::SecretStore::filePath());
    ASSERT_TRUE(secrets.exists());
    EXPECT_EQ(secrets.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                        QFile::WriteUser),
              QFile::Permissions());

    // The next launch (everything held in memory forgotten) signs in again by the token.
    platform::sharedState::resetAll();
    BaseAddresses::shared().setServerAddress(server.serverUrl());
    platform::Config::set("im/server", devserver::imWebSocketUrl(server));
    server.clearRequests();
    Outcome o;
    manager().autoLoginWithSuccess(onSuccess(o), onFailure(o));
    ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
    EXPECT_EQ(o.successes, 1);
    EXPECT_EQ(lastBody(server, kSignIn).value("data").toObject().value("token").toString(), token);
    ASSERT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));

    // Signing out forgets them.
    Outcome out;
    manager().logOffWithSuccessBlock(onSuccess(out), onFailure(out));
    ASSERT_TRUE(kwtest::waitUntil([&] { return out.done(); }));
    EXPECT_FALSE(QFile::exists(platform::SecretStore::filePath()));
    EXPECT_EQ(platform::SecretStore::shared().value("token"), "");
}

TEST_F(SessionManagerTest, RefusedAndFailedSignInsChangeNothing)
{
    struct Case
    {
        const char *name;
        std::function<void(DevServer &)> arrange;
        QString password;
        QString message;
    };
    const QList<Case> cases = {
        {"wrong password", [](DevServer &) {}, "wrong", QStringLiteral("账号或密码错误")},
        {"success without a user record",
         [](DevServer &s) {
             s.route("POST", kSignIn, [](const Request &) {
                 return Reply::envelope(QJsonArray(), 2001, QStringLiteral("登录成功"));
             });
         },
         devserver::kDemoPassword, QStringLiteral("登录失败，请重试")},
        {"connection dropped",
         [](DevServer &s) {
             s.route("POST", kSignIn, [](const Request &) { return Reply::drop(); });
         },
         devserver::kDemoPassword, QStringLiteral("网络连接失败")},
        // Replies that are no envelope at all fail as a lost exchange does, never in silence.
        {"an error page",
         [](DevServer &s) {
             s.route("POST", kSignIn,
                     [](const Request &) { return Reply::html("<html>502 Bad Gateway</html>"); });
         },
         devserver::kDemoPassword, QStringLiteral("网络连接失败")},
        {"an empty body",
         [](DevServer &s) {
             s.route("POST", kSignIn, [](const Request &) { return Reply::text(""); });
         },
         devserver::kDemoPassword, QStringLiteral("网络连接失败")},
        {"a code that is a list",
         [](DevServer &s) {
             s.route("POST", kSignIn, [](const Request &) {
                 return Reply::json(QJsonObject{{"code", QJsonArray()}, {"msg", QJsonObject()}});
             });
         },
         devserver::kDemoPassword, QStringLiteral("网络连接失败")},
        {"a refusal without a message",
         [](DevServer &s) {
             s.route("POST", kSignIn, [](const Request &) { return Reply::failure(5001, ""); });
         },
         devserver::kDemoPassword, QStringLiteral("登录失败，请重试")},
        // A record that cannot sign anyone in is kept nowhere.
        {"a record whose token is null",
         [](DevServer &s) {
             s.route("POST", kSignIn, [&s](const Request &) {
                 QJsonObject record = devserver::addTeacherAccount(s, devserver::kDemoAccount,
                                                                   devserver::kDemoPassword);
                 record.insert("token", QJsonValue::Null);
                 return Reply::envelope(QJsonArray{record});
             });
         },
         devserver::kDemoPassword, QStringLiteral("网络连接失败")},
        {"a record without a token",
         [](DevServer &s) {
             s.route("POST", kSignIn, [&s](const Request &) {
                 return Reply::envelope(QJsonArray{devserver::addTeacherAccount(
                     s, devserver::kDemoAccount, devserver::kDemoPassword)});
             });
         },
         devserver::kDemoPassword, QStringLiteral("网络连接失败")},
        {"a record whose token is a number",
         [](DevServer &s) {
             s.route("POST", kSignIn, [&s](const Request &) {
                 QJsonObject record = devserver::addTeacherAccount(s, devserver::kDemoAccount,
                                                                   devserver::kDemoPassword);
                 record.insert("token", 12345);
                 return Reply::envelope(QJsonArray{record});
             });
         },
         devserver::kDemoPassword, QStringLiteral("网络连接失败")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(server);
        posted.clear();
        Outcome o;
        manager().loginWithUsername(devserver::kDemoAccount, c.password, true, onSuccess(o),
                                    onFailure(o));
        ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
        EXPECT_EQ(o.successes, 0);
        EXPECT_EQ(o.failures, QStringList({c.message}));
        EXPECT_EQ(posted, QStringList({"LOGIN_FAILED_NOTIFICATION"}));
        EXPECT_FALSE(defaults().contains("userInfo"));
        EXPECT_FALSE(defaults().boolForKey("isLogin"));
        EXPECT_FALSE(defaults().contains("passDict"));
        EXPECT_EQ(manager().userInfoValueForKey("token"), "");
    }
    EXPECT_FALSE(im::Client::shared().isLoggedIn());
}

TEST_F(SessionManagerTest, AnAccountTypedInASignInThatFailedNeverBecomesTheLastAccount)
{
    signInDemo(true);
    Outcome out;
    manager().logOffWithSuccessBlock(onSuccess(out), onFailure(out));
    ASSERT_TRUE(kwtest::waitUntil([&] { return out.done(); }));
    ASSERT_EQ(defaults().stringForKey("lastuseraccount"), devserver::kDemoAccount);

    // Another account typed with a wrong password: refused.
    const QString typed = QStringLiteral("13911119999");
    devserver::addTeacherAccount(server, typed, "rightpass1");
    Outcome refused;
    manager().loginWithUsername(typed, "wrongpass", true, onSuccess(refused), onFailure(refused));
    ASSERT_TRUE(kwtest::waitUntil([&] { return refused.done(); }));
    ASSERT_EQ(refused.successes, 0);
    EXPECT_EQ(manager().userAccount(), "");

    // Then the demo teacher signs in by token (an outside account, a binding): the last account
    // is the one that signed in, and its sign-out names it.
    Outcome byToken;
    manager().loginWithToken(devserver::issueToken(server, devserver::kDemoAccount),
                             onSuccess(byToken), onFailure(byToken));
    ASSERT_TRUE(kwtest::waitUntil([&] { return byToken.done(); }));
    ASSERT_EQ(byToken.successes, 1) << byToken.failures.join(",").toStdString();
    EXPECT_EQ(defaults().stringForKey("lastuseraccount"), devserver::kDemoAccount);
    Outcome again;
    manager().logOffWithSuccessBlock(onSuccess(again), onFailure(again));
    ASSERT_TRUE(kwtest::waitUntil([&] { return again.done(); }));
    EXPECT_EQ(lastBody(server, kSignOut).value("user").toString(), devserver::kDemoAccount);
}

TEST_F(SessionManagerTest, EachRequestRunsOnlyItsOwnCallbacks)
{
    // The first reply comes last: each still reaches the callbacks of its own request.
    server.route("POST", kSignIn, [this](const Request &r) {
        const bool first =
            r.data().toObject().value("pwd").toString() == devserver::saltedPasswordHash("wrong");
        QJsonObject record = devserver::addTeacherAccount(server, devserver::kDemoAccount,
                                                          devserver::kDemoPassword);
        record.insert("token", devserver::issueToken(server, devserver::kDemoAccount));
        Reply reply = first ? Reply::failure(5001, QStringLiteral("账号或密码错误"))
                            : Reply::envelope(QJsonArray{record});
        return first ? reply.after(300) : reply;
    });
    Outcome first, second;
    manager().loginWithUsername(devserver::kDemoAccount, "wrong", false, onSuccess(first),
                                onFailure(first));
    manager().loginWithUsername(devserver::kDemoAccount, devserver::kDemoPassword, false,
                                onSuccess(second), onFailure(second));
    ASSERT_TRUE(kwtest::waitUntil([&] { return first.done() && second.done(); }));
    EXPECT_EQ(second.successes, 1);
    EXPECT_TRUE(second.failures.isEmpty());
    EXPECT_EQ(first.successes, 0);
    EXPECT_EQ(first.failures, QStringList({QStringLiteral("账号或密码错误")}));
    EXPECT_EQ(manager().requestMarkNumber(), 2);
}

TEST_F(SessionManagerTest, StartUpSignsInByTokenOnlyWhenThePasswordWasRemembered)
{
    const QVariantMap record = rememberTeacher(server);
    const QString token = record.value("token").toString();
    defaults().setBool(true,
                       QStringLiteral("%1firstLogin").arg(record.value("user_id").toString()));

    Outcome o;
    manager().autoLoginWithSuccess(onSuccess(o), onFailure(o));
    ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
    EXPECT_EQ(o.successes, 1);
    const QJsonObject data = lastBody(server, kSignIn).value("data").toObject();
    EXPECT_EQ(data.value("token").toString(), token);
    EXPECT_EQ(data.value("useraccount").toString(), "");
    EXPECT_EQ(data.value("pwd").toString(), "");
    EXPECT_EQ(lastBody(server, kSignIn).value("token").toString(), token);
    // Already signed in: the record is refreshed, no new announcement, no report.
    EXPECT_EQ(posted.value(0), "LOGIN_USERDATA_UPDATE");
    EXPECT_FALSE(posted.contains("LOGIN_SUCCESS_NOTIFICATION"));
    EXPECT_TRUE(server.requestsTo(kFirstLogin).isEmpty());
    EXPECT_TRUE(kwtest::waitUntil([&] { return im::Client::shared().isLoggedIn(); }));
    // A record from before the secrets moved out gives them up on its first read.
    EXPECT_FALSE(defaults().dictionaryForKey("userInfo").contains("token"));
    EXPECT_FALSE(platform::SecretStore::shared().value("token").isEmpty());
    EXPECT_EQ(platform::SecretStore::shared().value("token"), manager().userInfoValueForKey("token"));

    // Next start without the remembered password: a local sign-out, no request, no callback.
    defaults().setObject(QVariantMap{{"isRememberPass", false}}, "passDict");
    server.clearRequests();
    posted.clear();
    Outcome local;
    manager().autoLoginWithSuccess(onSuccess(local), onFailure(local));
    EXPECT_EQ(posted.value(0), "LOGOFF_SUCCESS_NOTIFICATION");
    kwtest::spin(100);
    EXPECT_FALSE(local.done());
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(defaults().contains("userInfo"));
    EXPECT_FALSE(defaults().contains("passDict"));
    EXPECT_FALSE(defaults().boolForKey("isLogin"));
    EXPECT_TRUE(kwtest::waitUntil([&] { return !im::Client::shared().isLoggedIn(); }));
}

// Only an answer that the session is over signs the teacher out at start-up: 3000 (the session
// is no longer valid) and 5001 (the account is refused). A busy server, an HTTP error, a code
// that is not one of the marketplace's, a reply that is no envelope or a success that carries no
// readable user record (which refuses nothing either) keep the teacher signed in with the token
// kept, for the next launch.
TEST_F(SessionManagerTest, OnlyAnAnswerThatTheSessionIsOverSignsOutAtStartUp)
{
    const auto json = [](const char *body, int status = 200) {
        return Reply::text(body, "application/json", status);
    };
    const QString noRecord = QStringLiteral("登录失败，请重试");
    const struct {
        const char *what;
        Reply reply;
        bool signsOut;
        QString message;
    } cases[] = {
        {"an error page", Reply::html("<html>502 Bad Gateway</html>"), false, QStringLiteral("网络连接失败")},
        {"data a number", json(R"({"code":2001,"msg":"ok","data":5})"), false, noRecord},
        {"data a text", json(R"({"code":2001,"msg":"ok","data":"x"})"), false, noRecord},
        {"data a list of numbers", json(R"({"code":"2001","msg":"ok","data":[5,6]})"), false, noRecord},
        {"no data", json(R"({"code":2001,"msg":"ok"})"), false, noRecord},
        {"a busy server", json(R"({"code":5000,"msg":"服务器繁忙"})"), false, QStringLiteral("服务器繁忙")},
        {"a busy server with HTTP 500", json(R"({"code":5000,"msg":"服务器繁忙"})", 500), false,
         QStringLiteral("服务器繁忙")},
        {"code -1", json(R"({"code":-1})"), false, noRecord},
        {"code 1e308", json(R"({"code":1e308})"), false, noRecord},
        {"code 2001.0000001", json(R"({"code":2001.0000001})"), false, noRecord},
        {"code 3000.5", json(R"({"code":3000.5,"msg":"x"})"), false, QStringLiteral("x")},
        {"the session expired", Reply::failure(3000, QStringLiteral("登录已失效，请重新登录")), true,
         QStringLiteral("登录已失效，请重新登录")},
        {"the session expired, its code as text", json(R"({"code":"3000","msg":"登录已失效"})"), true,
         QStringLiteral("登录已失效")},
        {"the account refused", Reply::failure(5001, QStringLiteral("账号或密码错误")), true,
         QStringLiteral("账号或密码错误")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString token = rememberTeacher(server).value("token").toString();
        server.route("POST", kSignIn, [&c](const Request &) { return c.reply; });
        posted.clear();
        Outcome o;
        manager().autoLoginWithSuccess(onSuccess(o), onFailure(o));
        ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
        EXPECT_EQ(o.failures, QStringList({c.message}));
        EXPECT_FALSE(manager().isAutoLoginPending());
        EXPECT_TRUE(posted.contains("LOGIN_FAILED_NOTIFICATION"));
        EXPECT_EQ(posted.contains("LOGOFF_SUCCESS_NOTIFICATION"), c.signsOut);
        EXPECT_EQ(defaults().boolForKey("isLogin"), !c.signsOut);
        EXPECT_EQ(manager().userInfoValueForKey("token"), c.signsOut ? QString() : token);
        EXPECT_EQ(platform::SecretStore::shared().value("token"), c.signsOut ? QString() : token);
        // Kept, the next launch tries the same token again.
        EXPECT_EQ(defaults().contains("userInfo"), !c.signsOut);
        EXPECT_EQ(defaults().contains("passDict"), !c.signsOut);
        manager().reset();
    }
}

// Every road that signs in again with the remembered token (at start-up, after a phone change,
// the refresh after an avatar change or a certification) proves that token when the marketplace
// says yes: an answer whose record leaves the token out (or empty, or null) goes on with the token
// sent. The teacher stays signed in, the next requests carry it and are answered, and messaging
// signs in with the password of that answer.
TEST_F(SessionManagerTest, ATokenSignInAnsweredWithoutATokenGoesOnWithTheTokenItSent)
{
    const struct {
        const char *road;
        std::function<void(Outcome &)> signIn;
    } roads[] = {
        {"the start-up's",
         [this](Outcome &o) { manager().autoLoginWithSuccess(onSuccess(o), onFailure(o)); }},
        {"after a phone change",
         [this](Outcome &o) {
             manager().phoneNumberChanged("13900000000", onSuccess(o), onFailure(o));
         }},
        {"the refresh", [this](Outcome &) { manager().login(); }},
    };
    const struct {
        const char *what;
        QJsonValue token;
    } answers[] = {
        {"no token", QJsonValue(QJsonValue::Undefined)},
        {"an empty token", ""},
        {"a null token", QJsonValue::Null},
    };
    for (const auto &road : roads) {
        for (const auto &answer : answers) {
            SCOPED_TRACE(std::string(road.road) + ", " + answer.what);
            const QString token = rememberTeacher(server).value("token").toString();
            QJsonObject record = devserver::teacherRecord(server, "13900000000");
            record.insert("nickname", QStringLiteral("李老师"));
            record.insert("chatPassword", "PW-" + QString::number(server.requestCount()));
            devserver::imRelay(server).registerAccount(record.value("chatUsername").toString(),
                                                       record.value("chatPassword").toString());
            if (!answer.token.isUndefined())
                record.insert("token", answer.token);
            server.route("POST", kSignIn,
                         [record](const Request &) { return Reply::envelope(QJsonArray{record}); });
            posted.clear();
            Outcome o;
            road.signIn(o);
            ASSERT_TRUE(kwtest::waitUntil([&] {
                return posted.contains("LOGIN_USERDATA_UPDATE") ||
                       posted.contains("LOGIN_FAILED_NOTIFICATION");
            }));
            EXPECT_EQ(lastBody(server, kSignIn).value("data").toObject().value("token").toString(),
                      token);
            EXPECT_FALSE(posted.contains("LOGIN_FAILED_NOTIFICATION"));
            EXPECT_TRUE(o.failures.isEmpty()) << o.failures.join(",").toStdString();
            EXPECT_EQ(manager().userInfoValueForKey("nickname"), QStringLiteral("李老师"));
            expectSignedInWith(token);
            EXPECT_TRUE(kwtest::waitUntil([&] {
                return im::Client::shared().isLoggedIn() &&
                       devserver::imRelay(server).isOnline(record.value("chatUsername").toString());
            }));
            manager().logOffCompleted();
            ASSERT_TRUE(kwtest::waitUntil([] { return !im::Client::shared().isLoggedIn(); }));
            manager().reset();
        }
    }
}

// A password sign-in that the marketplace answers "yes" with a record that carries no token has
// signed nobody in: it fails as an unreadable answer does, and the session before it stays as it
// was (its record, its token in the secret store, the signed-in state, messaging).
TEST_F(SessionManagerTest, APasswordSignInAnsweredWithoutATokenLeavesTheEarlierSessionWhole)
{
    signInDemo(true);
    const QString token = manager().userInfoValueForKey("token");
    const QVariantMap storedBefore = defaults().dictionaryForKey("userInfo");
    const QVariantMap passDictBefore = defaults().dictionaryForKey("passDict");
    server.route("POST", kSignIn, [this](const Request &) {
        QJsonObject record = devserver::teacherRecord(server, devserver::kDemoAccount);
        record.insert("nickname", QStringLiteral("李老师"));
        return Reply::envelope(QJsonArray{record}, 2001, QStringLiteral("登录成功"));
    });
    expectPasswordSignInUnreadable();
    EXPECT_EQ(defaults().dictionaryForKey("userInfo"), storedBefore);
    EXPECT_EQ(defaults().dictionaryForKey("passDict"), passDictBefore);
    EXPECT_EQ(manager().userInfoValueForKey("nickname"), QStringLiteral("王老师"));
    expectSignedInWith(token);
    EXPECT_TRUE(im::Client::shared().isLoggedIn());
}

// A token is visible text: one that is blank, or holds a blank, a separator, a control or an
// invisible format character, is no token. The start's token sign-in answered with one goes on
// with the token it sent; a password sign-in answered with one signs nobody in and says so as
// for an unreadable answer. A messaging account name of that kind makes the answer unreadable on
// both roads (absent or empty, it is no account, as older answers have it).
TEST_F(SessionManagerTest, ATokenOrAccountNameThatCannotBeOneIsNone)
{
    const struct {
        const char *what;
        QString token;         // empty: one the stand-in issued
        QString chatUsername;  // empty: the teacher's own
        bool unreadable;       // the answer as a whole cannot be read
    } cases[] = {
        {"a blank token", "   ", "", false},
        {"a token of a tab", "\t", "", false},
        {"a token with a space inside", "abc def", "", false},
        {"a token of a no-break space", QStringLiteral("\u00a0"), "", false},
        {"a token of an ideographic space", QStringLiteral("\u3000"), "", false},
        {"a token of a line separator", QStringLiteral("\u2028"), "", false},
        {"a token with a paragraph separator", QStringLiteral("abc\u2029def"), "", false},
        {"a token with a control character", QStringLiteral("abc\u0007def"), "", false},
        {"a token with a zero-width space", QStringLiteral("abc\u200bdef"), "", false},
        {"a token with a direction mark", QStringLiteral("abc\u200edef"), "", false},
        {"a blank account name", "", "   ", true},
        {"an account name with a line separator", "", QStringLiteral("t1\u2028"), true},
        {"an account name with a zero-width space", "", QStringLiteral("t\u200b1"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = [&](const QString &account) {
            QJsonObject record = devserver::teacherRecord(server, account);
            record.insert("nickname", QStringLiteral("李老师"));
            if (!c.token.isEmpty())
                record.insert("token", c.token);
            else
                record.insert("token", devserver::issueToken(server, account));
            if (!c.chatUsername.isEmpty())
                record.insert("chatUsername", c.chatUsername);
            answerNextSignIn(server, record);
        };
        {
            SCOPED_TRACE("the start's token sign-in");
            const QVariantMap remembered = rememberTeacher(server);
            const QString token = remembered.value("token").toString();
            answer("13900000000");
            Outcome o;
            manager().autoLoginWithSuccess(onSuccess(o), onFailure(o));
            ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
            EXPECT_EQ(lastBody(server, kSignIn).value("data").toObject().value("token").toString(),
                      token);
            if (c.unreadable) {
                EXPECT_EQ(o.failures, QStringList({QStringLiteral("网络连接失败")}));
                EXPECT_EQ(manager().userInfoValueForKey("nickname"),
                          remembered.value("nickname").toString());
            } else {
                EXPECT_EQ(o.successes, 1) << o.failures.join(",").toStdString();
                EXPECT_EQ(manager().userInfoValueForKey("nickname"), QStringLiteral("李老师"));
            }
            expectSignedInWith(token);
            manager().logOffCompleted();
            ASSERT_TRUE(kwtest::waitUntil([] { return !im::Client::shared().isLoggedIn(); }));
            manager().reset();
        }
        {
            SCOPED_TRACE("a password sign-in");
            answer(devserver::kDemoAccount);
            expectPasswordSignInUnreadable();
            EXPECT_FALSE(defaults().boolForKey("isLogin"));
            EXPECT_FALSE(defaults().contains("userInfo"));
            EXPECT_EQ(manager().userInfoValueForKey("token"), "");
            EXPECT_EQ(platform::SecretStore::shared().value("token"), "");
            manager().reset();
        }
    }
}

// The start's token sign-in answered with a short record (the user id and the nickname, through
// the stand-in's admin route): of the teacher remembered, it is merged into the record kept, in
// memory, in the model and in the store, and the phone, the role and the messaging account stay;
// of another teacher, or of nobody named, it replaces the record whole, so that nothing of the
// earlier teacher (the phone, the messaging account and password) becomes the new one's.
TEST_F(SessionManagerTest, ASignInAnswerIsMergedIntoTheSameTeachersRecordOnly)
{
    enum class Who { Same, Another, Nobody };
    const struct {
        const char *what;
        Who who;
        QJsonObject detail;  // the teacher record's part the answer carries, if any
    } cases[] = {
        {"the same teacher", Who::Same, {}},
        {"the same teacher, one field of the detail", Who::Same, {{"subject", "5"}}},
        {"another teacher", Who::Another, {}},
        {"nobody named", Who::Nobody, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariantMap remembered = rememberTeacher(server);
        const QString chatPassword = remembered.value("chatPassword").toString();
        ASSERT_FALSE(chatPassword.isEmpty());
        QJsonObject answer{{"nickname", QStringLiteral("李老师")}};
        if (!c.detail.isEmpty())
            answer.insert("teacherDetail", c.detail);
        if (c.who == Who::Same)
            answer.insert("user_id", remembered.value("user_id").toLongLong());
        else if (c.who == Who::Another)
            answer.insert("user_id", remembered.value("user_id").toLongLong() + 1000);
        answerNextSignIn(server, answer);
        Outcome o;
        manager().autoLoginWithSuccess(onSuccess(o), onFailure(o));
        ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
        ASSERT_EQ(o.successes, 1) << o.failures.join(",").toStdString();

        const bool same = c.who == Who::Same;
        const auto kept = [&](const char *key) {
            return same ? remembered.value(key).toString() : QString();
        };
        EXPECT_EQ(manager().userInfoValueForKey("nickname"), QStringLiteral("李老师"));
        EXPECT_EQ(manager().userInfoValueForKey("priMobile"), same ? "13900000000" : "");
        EXPECT_EQ(manager().userInfoValueForKey("role"), kept("role"));
        EXPECT_EQ(manager().userInfoValueForKey("subject"),
                  c.detail.contains("subject") ? "5" : same ? "2,3" : "");
        auto user = manager().userInfoModel();
        EXPECT_EQ(Record::cleanString(user->chatUsername), kept("chatUsername"));
        EXPECT_EQ(Record::cleanString(user->chatPassword), same ? chatPassword : "");
        ASSERT_EQ(user->teacherDetail != nullptr, same);
        if (same) {
            EXPECT_EQ(Record::cleanString(user->teacherDetail->priMobile), "13900000000");
        }
        EXPECT_EQ(platform::SecretStore::shared().value("chatPassword"), same ? chatPassword : "");
        // The next start reads the same from the store.
        manager().reset();
        EXPECT_EQ(manager().userInfoValueForKey("priMobile"), same ? "13900000000" : "");
        EXPECT_EQ(manager().userInfoValueForKey("chatUsername"), kept("chatUsername"));
        EXPECT_EQ(manager().userInfoValueForKey("nickname"), QStringLiteral("李老师"));
        manager().logOffCompleted();
        ASSERT_TRUE(kwtest::waitUntil([] { return !im::Client::shared().isLoggedIn(); }));
        manager().reset();
    }
}

// A remembered token that cannot be one (blank, broken) is no remembered token, and never goes
// to the server: a start that would sign in with it finds no token, and signs the teacher out
// with the words of an expired session; a start of nobody signed in sends no sign-out with it.
// Either way the store forgets it.
TEST_F(SessionManagerTest, ARememberedTokenThatCannotBeOneIsNeverSent)
{
    const QString tokens[] = {"   ", QStringLiteral("abc\u2029def"), "abc def",
                              QStringLiteral("\u200b")};
    for (const QString &broken : tokens) {
        SCOPED_TRACE(broken.toStdString());
        for (const bool signedIn : {true, false}) {
            SCOPED_TRACE(signedIn ? "signed in" : "signed out");
            QVariantMap record = rememberTeacher(server);
            record.remove("token");
            defaults().setObject(record, "userInfo");
            defaults().setBool(signedIn, "isLogin");
            if (!signedIn)
                defaults().removeObjectForKey("passDict");
            ASSERT_TRUE(platform::SecretStore::shared().setValue("token", broken));
            server.clearRequests();
            Outcome o;
            manager().autoLoginWithSuccess(onSuccess(o), onFailure(o));
            if (signedIn) {
                ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
                EXPECT_EQ(o.failures, QStringList({QStringLiteral("登录已失效，请重新登录")}));
            }
            EXPECT_FALSE(defaults().boolForKey("isLogin"));
            EXPECT_EQ(manager().userInfoValueForKey("token"), "");
            EXPECT_EQ(platform::SecretStore::shared().value("token"), "");
            kwtest::finishExchanges();
            EXPECT_TRUE(server.requestsTo(kSignIn).isEmpty());
            EXPECT_TRUE(server.requestsTo(kSignOut).isEmpty());
            manager().reset();
        }
    }
}

// What a sign-in reply writes into the user defaults stays small: keys the client does not read
// are not kept, and a field past any sane length is refused with one log line. The teacher signs
// in all the same.
TEST_F(SessionManagerTest, TheSignInRecordIsKeptWithinBounds)
{
    const QString huge(2 * 1024 * 1024, QLatin1Char('x'));
    server.route("POST", kSignIn, [&](const Request &) {
        QJsonObject record = devserver::addTeacherAccount(server, devserver::kDemoAccount,
                                                          devserver::kDemoPassword);
        record.insert("token", devserver::issueToken(server, devserver::kDemoAccount));
        record.insert("nickname", huge);
        record.insert("unknownKey", huge);
        record.insert("anotherUnknown", 7);
        QJsonObject detail = record.value("teacherDetail").toObject();
        detail.insert("selfAssessment", huge);
        detail.insert("unknownInside", "x");
        record.insert("teacherDetail", detail);
        return Reply::envelope(QJsonArray{record});
    });
    kwtest::LogCapture log;
    signInDemo();
    ASSERT_TRUE(defaults().flush());
    EXPECT_LT(QFileInfo(defaults().filePath()).size(), 64 * 1024);
    const QVariantMap stored = defaults().dictionaryForKey("userInfo");
    EXPECT_FALSE(stored.contains("unknownKey"));
    EXPECT_FALSE(stored.contains("anotherUnknown"));
    EXPECT_FALSE(stored.contains("nickname"));
    EXPECT_FALSE(stored.value("teacherDetail").toMap().contains("selfAssessment"));
    EXPECT_FALSE(stored.value("teacherDetail").toMap().contains("unknownInside"));
    // What the client reads is all there.
    EXPECT_EQ(stored.value("user_account").toString(), devserver::kDemoAccount);
    EXPECT_EQ(stored.value("teacherDetail").toMap().value("priMobile").toString(),
              devserver::kDemoAccount);
    EXPECT_EQ(manager().userInfoValueForKey("priMobile"), devserver::kDemoAccount);
    EXPECT_FALSE(manager().userInfoValueForKey("chatUsername").isEmpty());
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
    EXPECT_EQ(log.lines().filter("past any sane length").size(), 1) << log.joined().toStdString();
}

// A start whose user defaults were found damaged (kept aside) with the secrets whole: the token
// kept with the secrets decides, as a remembered one.
TEST_F(SessionManagerTest, ADamagedDefaultsFileLeavesTheTokenOfTheSecretsToDecide)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "accepted");
        devserver::addTeacherAccount(server, "13900000000", "pw");
        const QString token = devserver::issueToken(server, "13900000000");
        if (refused)
            devserver::revokeToken(server, token);
        ASSERT_TRUE(platform::SecretStore::shared().setValue("token", token));
        ASSERT_TRUE(defaults().flush());
        QFile file(defaults().filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><plist><dict><key>isLo");
        file.close();
        defaults().reload();
        ASSERT_TRUE(defaults().startedFromDamagedFile());
        Outcome o;
        manager().autoLoginWithSuccess(onSuccess(o), onFailure(o));
        ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
        EXPECT_EQ(lastBody(server, kSignIn).value("data").toObject().value("token").toString(), token);
        EXPECT_EQ(o.successes, refused ? 0 : 1);
        EXPECT_EQ(defaults().boolForKey("isLogin"), !refused);
        EXPECT_EQ(platform::SecretStore::shared().value("token"), refused ? QString() : token);
        if (!refused) {
            EXPECT_EQ(manager().userInfoValueForKey("priMobile"), "13900000000");
            // Remembered again: the next start signs in by the token too.
            EXPECT_TRUE(defaults().dictionaryForKey("passDict").value("isRememberPass").toBool());
        }
        manager().logOffCompleted();
        manager().reset();
    }
}

// A sign-in state that the defaults file holds in a form that cannot be read (another
// version's, a hand's, a damaged one) signs nobody out in silence: each such value is logged
// once, and the token kept apart is tried; the server's answer decides.
TEST_F(SessionManagerTest, ASignInStateThatCannotBeReadKeepsTheTokenUntilTheServerRefusesIt)
{
    const QVariantMap record =
        storable(devserver::addTeacherAccount(server, "13900000000", "pw").toVariantMap()).toMap();
    const struct {
        const char *what;
        QVariant userInfo;
        QVariant isLogin;
        QVariant passDict;
        QStringList wrong;  // the keys whose values are logged
    } cases[] = {
        {"the record a list, signed in as \"yes\"", QVariantList{1, 2}, "yes",
         QVariantMap{{"isRememberPass", true}}, {"userInfo"}},
        {"the record a text, the sign-in state a list", "abc", QVariantList{true},
         QVariantMap{{"isRememberPass", true}}, {"userInfo", "isLogin"}},
        {"the remember choice a text", record, true, "abc", {"passDict"}},
        {"the remember choice a list", record, true, QVariantMap{{"isRememberPass", QVariantList{}}},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(refused ? "refused" : "accepted");
            const QString token = devserver::issueToken(server, "13900000000");
            if (refused)
                devserver::revokeToken(server, token);
            ASSERT_TRUE(platform::SecretStore::shared().setValue("token", token));
            // Set anew each round: a value set again unchanged is no new value to log.
            for (const char *key : {"userInfo", "isLogin", "passDict"})
                defaults().removeObjectForKey(key);
            defaults().setObject(c.userInfo, "userInfo");
            defaults().setObject(c.isLogin, "isLogin");
            defaults().setObject(c.passDict, "passDict");
            server.clearRequests();
            kwtest::LogCapture log;
            for (int i = 0; i < 2; ++i)
                (void)defaults().boolForKey("isLogin");  // read twice, logged once
            Outcome o;
            manager().autoLoginWithSuccess(onSuccess(o), onFailure(o));
            ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
            for (const QString &key : c.wrong)
                EXPECT_EQ(log.lines().filter("user defaults: " + key + " holds").size(), 1)
                    << key.toStdString() << "\n" << log.joined().toStdString();
            EXPECT_EQ(lastBody(server, kSignIn).value("data").toObject().value("token").toString(),
                      token);
            if (!refused) {
                EXPECT_EQ(o.successes, 1) << o.failures.join(",").toStdString();
                EXPECT_TRUE(defaults().boolForKey("isLogin"));
                EXPECT_EQ(manager().userInfoValueForKey("priMobile"), "13900000000");
                EXPECT_EQ(manager().userInfoValueForKey("token"), token);
            } else {
                EXPECT_EQ(o.successes, 0);
                EXPECT_FALSE(defaults().boolForKey("isLogin"));
                EXPECT_EQ(manager().userInfoValueForKey("token"), "");
            }
            manager().reset();
        }
    }
}

TEST_F(SessionManagerTest, SignInWithoutATokenIsNotSent)
{
    Outcome o;
    manager().loginWithSuccess(onSuccess(o), onFailure(o));
    ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
    EXPECT_EQ(o.failures, QStringList({QStringLiteral("登录已失效，请重新登录")}));
    EXPECT_EQ(posted, QStringList({"LOGIN_FAILED_NOTIFICATION"}));
    EXPECT_TRUE(server.requestsTo(kSignIn).isEmpty());
}

TEST_F(SessionManagerTest, SignOutForgetsTheTeacherButKeepsTheAccountName)
{
    signInDemo(true);
    const QString token = manager().userInfoValueForKey("token");
    defaults().setBool(true, "touchIdPay");
    posted.clear();

    Outcome o;
    manager().logOffWithSuccessBlock(onSuccess(o), onFailure(o));
    ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
    EXPECT_EQ(o.successes, 1);
    const QJsonObject body = lastBody(server, kSignOut);
    EXPECT_EQ(body.value("user").toString(), devserver::kDemoAccount);
    EXPECT_EQ(body.value("token").toString(), token);
    EXPECT_EQ(body.value("yid").toString(), "device-42");
    EXPECT_FALSE(body.contains("data"));  // flat, no envelope
    EXPECT_FALSE(devserver::isTokenValid(server, token));

    EXPECT_EQ(posted.value(0), "LOGOFF_SUCCESS_NOTIFICATION");
    ASSERT_TRUE(kwtest::waitUntil([&] { return posted.contains("UpdateNewPushMessage"); }));
    EXPECT_FALSE(im::Client::shared().isLoggedIn());
    for (const char *gone : {"userInfo", "passDict", "touchIdPay"})
        EXPECT_FALSE(defaults().contains(gone)) << gone;
    EXPECT_FALSE(defaults().boolForKey("isLogin"));
    EXPECT_EQ(defaults().stringForKey("lastuseraccount"), devserver::kDemoAccount);
    EXPECT_TRUE(defaults().boolForKey("10001firstLogin"));
    EXPECT_EQ(manager().userInfoValueForKey("token"), "");
    EXPECT_FALSE(manager().userInfoModel()->user_id.isValid());

    // The next sign-in of the same teacher announces itself again but sends no second report.
    posted.clear();
    signInDemo(false);
    EXPECT_TRUE(posted.contains("LOGIN_SUCCESS_NOTIFICATION"));
    EXPECT_EQ(server.requestsTo(kFirstLogin).size(), 1);
    EXPECT_EQ(defaults().dictionaryForKey("passDict"), QVariantMap({{"isRememberPass", false}}));
}

TEST_F(SessionManagerTest, ASignOutTheServerAnswersEndsTheSessionWhateverItSays)
{
    // Whatever the server answers (it may have forgotten the session), the teacher who asked to
    // sign out is signed out here; only a request that reached no server leaves the session.
    struct Case {
        const char *what;
        Reply reply;
        bool signedOut;
    };
    const Case cases[] = {
        {"用户未登录", Reply::json(QJsonObject{{"status", "error"}, {"Error_msg", QStringLiteral("用户未登录")}}), true},
        {"another status without a message", Reply::json(QJsonObject{{"status", "error"}}), true},
        {"an error page", Reply::html("<html>502</html>", 502), true},
        {"no answer", Reply::drop(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        posted.clear();
        signInDemo(true);
        ASSERT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
        server.route("POST", kSignOut, [reply = c.reply](const Request &) { return reply; });
        posted.clear();
        Outcome o;
        manager().logOffWithSuccessBlock(onSuccess(o), onFailure(o));
        ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
        if (c.signedOut) {
            EXPECT_EQ(o.successes, 1);
            EXPECT_TRUE(o.failures.isEmpty());
            EXPECT_EQ(posted.value(0), "LOGOFF_SUCCESS_NOTIFICATION");
            EXPECT_FALSE(defaults().boolForKey("isLogin"));
            EXPECT_EQ(manager().userInfoValueForKey("token"), "");
            EXPECT_FALSE(defaults().contains("userInfo"));
            EXPECT_TRUE(kwtest::waitUntil([] { return !im::Client::shared().isLoggedIn(); }));
        } else {
            EXPECT_EQ(o.failures, QStringList({QStringLiteral("网络连接失败")}));
            EXPECT_EQ(posted, QStringList({"LOGOFF_FAILED_NOTIFICATION"}));
            EXPECT_TRUE(defaults().boolForKey("isLogin"));
            EXPECT_NE(manager().userInfoValueForKey("token"), "");
        }
    }
}

TEST_F(SessionManagerTest, InstantMessagingFailureLeavesTheTeacherSignedIn)
{
    // A relay address where nothing listens.
    DevServer gone(false);
    ASSERT_TRUE(gone.start());
    platform::Config::set("im/server", devserver::imWebSocketUrl(gone));
    gone.stop();

    Outcome o;
    manager().loginWithUsername(devserver::kDemoAccount, devserver::kDemoPassword, true,
                                onSuccess(o), onFailure(o));
    ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
    EXPECT_EQ(o.successes, 1);
    kwtest::spin(300);
    EXPECT_FALSE(im::Client::shared().isLoggedIn());
    EXPECT_FALSE(posted.contains("UpdateNewPushMessage"));
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
    EXPECT_NE(manager().userInfoValueForKey("token"), "");
}

TEST_F(SessionManagerTest, UserInfoValueForKeyLooksAtTheTopThenTheTeacherDetail)
{
    // Before any reply of this run the stored record answers.
    defaults().setObject(QVariantMap{{"user_id", 2},
                                     {"priMobile", ""},
                                     {"area_id", "110105"},
                                     {"score", 12.5},
                                     {"teacherDetail", QVariantMap{{"priMobile", "13800000000"},
                                                                   {"subject", "2,3"},
                                                                   {"area_id", "999"}}}},
                         "userInfo");
    const QList<QPair<QString, QString>> cases = {
        {"user_id", "2"},  // a number as its digits
        {"score", "12.5"},
        {"priMobile", "13800000000"},  // empty at the top: the detail's
        {"subject", "2,3"},            // only in the detail
        {"area_id", "110105"},         // the top level wins
        {"nothing", ""},
        {"teacherDetail",
         "{\"area_id\":\"999\",\"priMobile\":\"13800000000\",\"subject\":\"2,3\"}"},
    };
    for (const auto &[key, expected] : cases)
        EXPECT_EQ(manager().userInfoValueForKey(key), expected) << key.toStdString();

    // A record whose detail is not a dictionary, and no record at all.
    defaults().setObject(QVariantMap{{"teacherDetail", ""}, {"a", "b"}}, "userInfo");
    EXPECT_EQ(manager().userInfoValueForKey("subject"), "");
    defaults().removeObjectForKey("userInfo");
    EXPECT_EQ(manager().userInfoValueForKey("user_id"), "");
    EXPECT_FALSE(manager().userInfoValueForKey("user_id").isNull());
}

// A keyring that refuses the secrets leaves them to the owner-only file: the user-defaults
// file never holds the token or the messaging password, and the next start signs in with them.
TEST_F(SessionManagerTest, AKeyringThatRefusesTheSecretsNeverPutsThemIntoTheDefaults)
{
    auto refusing = std::make_shared<kwtest::MemoryKeyring>();
    refusing->refuses = true;
    platform::SecretStore::shared().setKeyringForTesting(refusing);
    signInDemo(true);
    const QString token = manager().userInfoValueForKey("token");
    const QString chatPassword = manager().userInfoModel()->chatPassword.toString();
    ASSERT_FALSE(token.isEmpty());
    ASSERT_FALSE(chatPassword.isEmpty());
    EXPECT_EQ(platform::SecretStore::shared().road(), "keyring");

    ASSERT_TRUE(defaults().flush());
    QFile prefs(defaults().filePath());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QByteArray prefsBytes = prefs.readAll();
    EXPECT_FALSE(prefsBytes.contains(token.toUtf8()));
    EXPECT_FALSE(prefsBytes.contains(chatPassword.toUtf8()));
    EXPECT_FALSE(defaults().dictionaryForKey("userInfo").contains("token"));
    const QVariantMap kept = platform::Plist::readDictionary(platform::SecretStore::filePath());
    EXPECT_EQ(kept.value("token").toString(), token);
    EXPECT_EQ(kept.value("chatPassword").toString(), chatPassword);

    // The next start (the keyring still locked) signs in with the token of the file.
    platform::sharedState::resetAll();
    platform::SecretStore::shared().setKeyringForTesting(refusing);
    BaseAddresses::shared().setServerAddress(server.serverUrl());
    platform::Config::set("im/server", devserver::imWebSocketUrl(server));
    Outcome o;
    manager().autoLoginWithSuccess(onSuccess(o), onFailure(o));
    ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
    EXPECT_EQ(o.successes, 1);
    EXPECT_EQ(lastBody(server, kSignIn).value("data").toObject().value("token").toString(), token);
}

// A secrets file whose token is not text (a number) is damage like any other: it is kept aside
// with the messaging password, not signed in with and not deleted.
TEST_F(SessionManagerTest, ATokenStoredAsANumberIsKeptAsideNotDeleted)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    platform::SecretStore::shared().resetForTesting();
    QVariantMap record = rememberTeacher(server);
    record.remove("token");  // kept with the secrets, as the client keeps it
    defaults().setObject(record, "userInfo");
    ASSERT_TRUE(platform::Plist::writeFile(platform::SecretStore::filePath(),
                                           QVariantMap{{"token", 123456789}, {"chatPassword", "PW-KEPT"}}));
    platform::SecretStore::shared().resetForTesting();
    server.clearRequests();
    Outcome o;
    manager().autoLoginWithSuccess(onSuccess(o), onFailure(o));
    ASSERT_TRUE(kwtest::waitUntil([&] { return o.done(); }));
    for (const Request &r : server.requestsTo(kSignIn))
        EXPECT_NE(r.data().toObject().value("token").toVariant().toString(), "123456789");
    const QFileInfo secrets(platform::SecretStore::filePath());
    const QStringList aside =
        secrets.dir().entryList({secrets.fileName() + ".unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << "kept aside, not deleted";
    const QVariantMap kept =
        platform::Plist::readDictionary(secrets.dir().filePath(aside.first()));
    EXPECT_EQ(kept.value("chatPassword").toString(), "PW-KEPT");
}

namespace {

// What an earlier run left with its secrets in a desktop keyring that is locked at this start:
// a remembered teacher whose token only the keyring holds. Answers the token.
QString rememberTeacherInLockedKeyring(DevServer &server,
                                       const std::shared_ptr<kwtest::MemoryKeyring> &keyring)
{
    QVariantMap record = rememberTeacher(server);
    const QString token = record.take("token").toString();
    platform::UserDefaults::standard().setObject(record, "userInfo");
    keyring->entry = {{"token", token}};
    keyring->locked = true;
    // A start: the store has read nothing yet.
    platform::SecretStore::shared().setKeyringForTesting(keyring);
    return token;
}

}  // namespace

// A keyring that cannot be read at the start is no empty one: the teacher is neither told that
// the session expired nor signed out, and the remembered sign-in comes back once it opens.
TEST_F(SessionManagerTest, ALockedKeyringAtTheStartKeepsTheSignInUntilItOpens)
{
    auto clock = std::make_shared<platform::ManualUiClock>();
    platform::UiClock::setInstance(clock);
    auto keyring = std::make_shared<kwtest::MemoryKeyring>();
    const QString token = rememberTeacherInLockedKeyring(server, keyring);
    server.clearRequests();
    posted.clear();
    Outcome o;
    manager().autoLoginWithSuccess(onSuccess(o), onFailure(o));
    // A screen asks for the teacher's data meanwhile: without the token it would only hear
    // that nobody is signed in.
    const QString path = DevServer::path('~', "/api/teacher/data");
    int answers = 0;
    foundation::net::ApiCall call = foundation::net::post(
        "~/api/teacher/data", {}, [&](const foundation::net::ApiResult &) { ++answers; });
    clock->advance(SessionManager::kFirstRenewalDelayMs);  // asked again: still locked
    QCoreApplication::processEvents();
    EXPECT_FALSE(o.done()) << o.failures.join(",").toStdString();
    EXPECT_TRUE(manager().isAutoLoginPending());
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
    EXPECT_FALSE(posted.contains("LOGOFF_SUCCESS_NOTIFICATION"));
    EXPECT_TRUE(server.requestsTo(kSignIn).isEmpty());
    EXPECT_TRUE(server.requestsTo(path).isEmpty());
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(keyring->entry.value("token"), token);

    keyring->locked = false;
    clock->advance(2 * SessionManager::kFirstRenewalDelayMs);
    ASSERT_TRUE(kwtest::waitUntil([&] { return o.done() && answers == 1; }));
    EXPECT_EQ(o.successes, 1) << o.failures.join(",").toStdString();
    EXPECT_EQ(lastBody(server, kSignIn).value("data").toObject().value("token").toString(), token);
    EXPECT_EQ(lastBody(server, path).value("token").toString(), token);
    EXPECT_FALSE(manager().isAutoLoginPending());
    EXPECT_TRUE(defaults().boolForKey("isLogin"));
}

// A start of a client nobody is signed in to, with a keyring that answers it holds nothing,
// asks it to remove nothing (each request may bring up the desktop's unlock prompt).
TEST_F(SessionManagerTest, ASignedOutStartLeavesAnEmptyKeyringAlone)
{
    auto keyring = std::make_shared<kwtest::MemoryKeyring>();
    platform::SecretStore::shared().setKeyringForTesting(keyring);
    manager().autoLoginWithSuccess({}, {});
    EXPECT_FALSE(defaults().boolForKey("isLogin"));
    EXPECT_EQ(keyring->reads, 1);
    EXPECT_EQ(keyring->removes, 0);
}

// A sign-out after a start that could not read the keyring still removes the token from it and
// ends it at the server: at once when the keyring has opened since, else at the first start
// that finds it open.
TEST_F(SessionManagerTest, ASignOutEndsTheTokenALockedStartCouldNotRead)
{
    auto clock = std::make_shared<platform::ManualUiClock>();
    platform::UiClock::setInstance(clock);
    for (const bool opensBeforeSignOut : {true, false}) {
        SCOPED_TRACE(opensBeforeSignOut ? "open at the sign-out" : "open at the next start");
        auto keyring = std::make_shared<kwtest::MemoryKeyring>();
        const QString token = rememberTeacherInLockedKeyring(server, keyring);
        manager().autoLoginWithSuccess({}, {});
        keyring->locked = !opensBeforeSignOut;
        Outcome out;
        const int removes = keyring->removes;
        manager().logOffWithSuccessBlock(onSuccess(out), onFailure(out));
        ASSERT_TRUE(kwtest::waitUntil([&] { return out.done(); }));
        EXPECT_FALSE(defaults().boolForKey("isLogin"));
        // Signed out while the start waited for the keyring: nothing is pending for anyone.
        EXPECT_FALSE(manager().isAutoLoginPending());
        if (!opensBeforeSignOut) {
            EXPECT_EQ(keyring->removes, removes + 1) << "a locked keyring is asked once";
            EXPECT_EQ(keyring->entry.value("token"), token) << "a locked keyring keeps it";
            keyring->locked = false;
            server.clearRequests();
            platform::SecretStore::shared().setKeyringForTesting(keyring);
            manager().autoLoginWithSuccess({}, {});
            ASSERT_TRUE(kwtest::waitUntil([&] { return !server.requestsTo(kSignOut).isEmpty(); }));
        }
        EXPECT_EQ(lastBody(server, kSignOut).value("token").toString(), token);
        EXPECT_TRUE(kwtest::waitUntil([&] { return !devserver::isTokenValid(server, token); }));
        EXPECT_TRUE(keyring->entry.isEmpty());
        manager().reset();
    }
}
