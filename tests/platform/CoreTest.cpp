#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/TerminationSignals.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>

#include <csignal>

using namespace platform;

TEST(AppPathsTest, EverythingLivesUnderTheTestRoot)
{
    const QString root = kwtest::testRoot();
    ASSERT_FALSE(root.isEmpty());
    for (const QString &dir : {AppPaths::documents(), AppPaths::caches(), AppPaths::preferences(),
                               AppPaths::appData(), AppPaths::temporary()}) {
        EXPECT_TRUE(dir.startsWith(root)) << dir.toStdString();
        EXPECT_TRUE(QFileInfo(dir).isDir());
        EXPECT_FALSE(QFileInfo(dir).permissions() & QFile::ReadOther);
    }
    EXPECT_TRUE(AppPaths::bundleFile("no-such-resource", "db").isEmpty());
}

// Every folder under the root is owner-only, the parents made on the way included (the
// message store's "im" folder, "Library", the picture cache), and one that an earlier version
// left open to others is closed when it is next used.
TEST(AppPathsTest, FoldersUnderTheRootAreOwnerOnlyParentsIncluded)
{
    const QString root = kwtest::testRoot();
    const QString left = root + "/Library/Caches/old/inner";
    ASSERT_TRUE(QDir().mkpath(left));
    for (const QString &dir : {root + "/Library/Caches/old", left})
        QFile::setPermissions(dir, QFile::Permissions(0x7755));
    const QString made[] = {
        AppPaths::ensureDir(AppPaths::appData() + "/im/743130303031"),
        AppPaths::ensureDir(AppPaths::caches() + "/ImageCache"),
        AppPaths::ensureDir(AppPaths::documents() + "/a/b/c"),
        AppPaths::ensureDir(left),
    };
    const auto open = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                      QFile::WriteOther | QFile::ExeOther;
    for (const QString &path : made) {
        for (QString dir = path; dir.size() >= root.size(); dir = QFileInfo(dir).path()) {
            SCOPED_TRACE(dir.toStdString());
            ASSERT_TRUE(QFileInfo(dir).isDir());
            EXPECT_EQ(QFileInfo(dir).permissions() & open, QFile::Permissions());
            EXPECT_TRUE(QFileInfo(dir).permissions() & QFile::ExeOwner);
        }
    }
}

TEST(ConfigTest, OverridesWinOverEnvironmentOverFileOverDefault)
{
    EXPECT_EQ(Config::string("salt/login", "DEFAULTSAL"), "DEFAULTSAL");
    {
        QSettings file(Config::filePath(), QSettings::IniFormat);
        file.setValue("salt/login", "FROMFILEXX");
    }
    EXPECT_EQ(Config::string("salt/login", "DEFAULTSAL"), "FROMFILEXX");
    qputenv(Config::envName("salt/login").toLatin1(), "FROMENVXXX");
    EXPECT_EQ(Config::envName("salt/login"), "KW_SALT_LOGIN");
    EXPECT_EQ(Config::string("salt/login", "DEFAULTSAL"), "FROMENVXXX");
    Config::set("salt/login", "OVERRIDEXX");
    EXPECT_EQ(Config::string("salt/login"), "OVERRIDEXX");
    Config::reset();
    qunsetenv("KW_SALT_LOGIN");
    EXPECT_EQ(Config::integer("net/timeout", 15), 15);
}

TEST(MaskingTest, SecretValuesAreMaskedAtAnyDepth)
{
    const QJsonObject request = QJsonDocument::fromJson(R"({
        "token": "T0KEN", "yid": "device-1", "objId": "LoginVO",
        "data": {"account": "13800000000", "password": "e10adc", "code": "123456",
                 "inner": {"chatPassWord": "im-secret", "cardNum": "6222020000000000"},
                 "list": [{"vericode": "8888", "paypwd": "x"}]}
    })").object();
    const QJsonObject masked = maskSecrets(request).toObject();
    const QByteArray text = QJsonDocument(masked).toJson();
    for (const char *secret : {"T0KEN", "e10adc", "123456", "im-secret", "6222020000000000", "8888"})
        EXPECT_FALSE(text.contains(secret)) << secret;
    EXPECT_TRUE(text.contains("*******0000")) << "a phone number shows its last four digits";
    EXPECT_FALSE(text.contains("13800000000"));
    EXPECT_TRUE(text.contains("device-1"));

    // A reply's result code stays visible; its token does not.
    const QJsonObject reply{{"code", 2001}, {"msg", "ok"}, {"token", "T0KEN"},
                            {"data", QJsonObject{{"code", "5"}}}};
    const QJsonObject maskedReply = maskSecrets(reply, false).toObject();
    EXPECT_EQ(maskedReply.value("code").toInt(), 2001);
    EXPECT_EQ(maskedReply.value("data").toObject().value("code").toString(), "5");
    EXPECT_EQ(maskedReply.value("token").toString(), "***");
}

TEST(MaskingTest, TextThatIsNotJsonIsMaskedByKey)
{
    const QString masked = maskSecretsInText("url?token=abc123&page=2 {\"password\":\"p@ss\"");
    EXPECT_FALSE(masked.contains("abc123"));
    EXPECT_FALSE(masked.contains("p@ss"));
    EXPECT_TRUE(masked.contains("page=2"));

    // Incoming URLs as they are logged: the scheme's "://" and the path do not hide the query.
    const struct {
        const char *url;
        const char *kept;
    } urls[] = {
        {"kwteacher://login?token=abc123secret", "kwteacher://login?token=***"},
        {"http://example.com/a/b?x=1&openid=abc123secret", "http://example.com/a/b?x=1&openid=***"},
        {"wx3b8c5d7e9f1a2c4e://pay/?ret=0&access_token=abc123secret", "ret=0&access_token=***"},
        {"alipay:result: ok, pwd: abc123secret", "pwd: ***"},
        // WeChat's answer to a sign-in: the authorisation code signs in whoever holds it.
        {"wx3b8c5d7e9f1a2c4e://oauth?code=abc123secret.wx-bound-demo&state=s1",
         "wx3b8c5d7e9f1a2c4e://oauth?code=***&state=s1"},
        {"http://example.com/sms?phone=1&code=abc123secret", "sms?phone=1&code=***"},
    };
    for (const auto &c : urls) {
        SCOPED_TRACE(c.url);
        const QString out = maskSecretsInText(QString::fromLatin1(c.url));
        EXPECT_FALSE(out.contains("abc123secret")) << out.toStdString();
        EXPECT_TRUE(out.contains(QLatin1String(c.kept))) << out.toStdString();
    }
    // A reply's result code stays, in a body that is not JSON too.
    EXPECT_TRUE(maskSecretsInText(R"({"code":2001,"msg":"ok")").contains(R"("code":2001)"));
    EXPECT_TRUE(maskSecretsInText("code=3000 msg=登录已失效").contains("code=3000"));
}

TEST(MaskingTest, SmsCodesAndPasswordHashesOfAccountRequestsAreMasked)
{
    struct Case {
        const char *objId;
        const char *key;
        bool masked;
    };
    // "content" and "remark" carry the SMS code only in these requests; elsewhere they are
    // ordinary text and stay readable.
    const Case cases[] = {
        {"RegisterVO", "content", true},    {"RegisterVO", "passpwd", true},
        {"ThirdServerVO", "content", true}, {"UserAccountVO", "remark", true},
        {"ArticleVO", "content", false},    {"CourseVO", "remark", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.objId) + " " + c.key);
        const QJsonObject request{{"objId", c.objId},
                                  {"data", QJsonObject{{c.key, "S3CRET"}, {"nickname", "li"}}}};
        const QByteArray text = QJsonDocument(maskSecrets(request).toObject()).toJson();
        EXPECT_EQ(!text.contains("S3CRET"), c.masked);
    }
    // The outside-account sign-in answers with the token itself as its "data".
    const QByteArray body = R"({"objId":"ThirdServerVO","data":{"openid":"o1","type":1}})";
    EXPECT_FALSE(maskSecretsInReply(R"({"code":2001,"msg":"ok","data":"T0KEN"})", body)
                     .contains("T0KEN"));
    EXPECT_TRUE(maskSecretsInReply(R"({"code":2001,"msg":"ok","data":"T0KEN"})",
                                   R"({"objId":"String"})")
                    .contains("T0KEN"));
}

// The one list of secret keys held against every request body the client writes: each key of
// a body that names a password, a code, a token, a card or an identity number is on the list,
// or is said here to be none (a bank's name, a subject's code). A new key of that kind fails
// this test until it is classified.
TEST(MaskingTest, EveryKeyOfARequestThatLooksSecretIsOnTheOneList)
{
    const QSet<QString> notSecrets = {
        "cardName", "card_name", "card_count", "coursecardHour", "grade_code", "subjectCode",
        "subject_code", "subjectcode", "errCode", "invitecode", "myKey", "yzmid", "idpicpath",
        // A request's "code" inside "data" is masked by its own rule (an SMS code there).
        "code"};
    const QRegularExpression looksSecret(
        QStringLiteral("pwd|pass|code|token|card|secret|openid|yzm|idpic|captcha|key"),
        QRegularExpression::CaseInsensitiveOption);
    // A key as the client writes a request body: {"key", value} or insert("key", value).
    const QRegularExpression bodyKey(QStringLiteral(
        R"re((?:\{|insert\()\s*(?:QStringLiteral\(|QLatin1String\()?"([A-Za-z_][A-Za-z0-9_]*)"\)?\s*,)re"));
    const QString root = kwtest::fixturePath("../..");
    int files = 0;
    QStringList unclassified;
    for (const char *dir : {"account", "articles", "certification", "foundation", "messaging",
                            "mine", "orders", "plans", "profile", "shell", "students", "wallet"}) {
        QDirIterator it(root + "/" + dir, {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++files;
            const QString source = QString::fromUtf8(file.readAll());
            for (auto m = bodyKey.globalMatch(source); m.hasNext();) {
                const QString key = m.next().captured(1);
                if (looksSecret.match(key).hasMatch() && !isSecretKey(key) &&
                    !notSecrets.contains(key) && !unclassified.contains(key))
                    unclassified.append(key);
            }
        }
    }
    EXPECT_GT(files, 100) << "the client's sources were found";
    EXPECT_TRUE(unclassified.isEmpty()) << unclassified.join(", ").toStdString();

    // The move to a new number sends the old number's SMS code as "vercode".
    const QJsonObject change{{"objId", "ResetPhoneNumVO"},
                             {"data", QJsonObject{{"origphoneno", "13800138000"},
                                                  {"newphoneno", "13912345678"},
                                                  {"vercode", "482913"}}}};
    const QString logged = maskSecretsInText(QString::fromUtf8(QJsonDocument(change).toJson()));
    EXPECT_FALSE(logged.contains("482913")) << logged.toStdString();
}

// In the logs a mobile number shows only its last four digits, as the screens show card
// numbers, wherever it is: a value under any key, a number, a text around it, a URL.
TEST(MaskingTest, PhoneNumbersShowOnlyTheirLastFourDigits)
{
    const struct {
        QString text;
        QString shown;  // what the masked text contains
        QString hidden; // what it must not
    } cases[] = {
        {R"({"data":{"useraccount":"13800138000","pwd":"x"}})", "*******8000", "13800138000"},
        {R"({"user":13800138000,"yid":"d"})", "*******8000", "13800138000"},
        {R"({"msg":"验证码已发送至13912345678"})", "验证码已发送至*******5678", "13912345678"},
        {"sign-in of +8613800138000 refused", "**********8000", "13800138000"},
        {"http://host/api?primobile=13800138000&page=2", "primobile=*******8000&page=2",
         "13800138000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString out = maskSecretsInText(c.text);
        EXPECT_TRUE(out.contains(c.shown)) << out.toStdString();
        EXPECT_FALSE(out.contains(c.hidden)) << out.toStdString();
    }
    // Other runs of digits stay as they are: an order number, a time in milliseconds, a user id.
    const QString other = maskSecretsInText(R"({"order_id":"8001","time":1712345678901,"user_id":20011})");
    for (const char *kept : {"8001", "1712345678901", "20011"})
        EXPECT_TRUE(other.contains(QLatin1String(kept))) << other.toStdString();
}

TEST(DeviceTest, IdentifiersAreStableAndScreenIsPhoneSized)
{
    const QString id = Device::vendorId();
    EXPECT_FALSE(QUuid::fromString(id).isNull());
    EXPECT_EQ(Device::vendorId(), id);
    EXPECT_NE(Device::advertisingId(), id);
    EXPECT_EQ(Device::screenSizePoints(), QSize(375, 667));
    EXPECT_FALSE(Device::macAddress().isEmpty());
    EXPECT_FALSE(Device::systemVersion().isEmpty());
}

TEST(DeviceTest, AScreenSettingOutsideAPhonesRangeIsRefusedWithALogLine)
{
    const struct {
        const char *setting;
        QSize expected;
        bool refused;
    } cases[] = {
        {"100000x100000", QSize(375, 667), true},  // the config.ini that allocated gigabytes
        {"414x896", QSize(414, 896), false},
        {"0x667", QSize(375, 667), true},
        {"-375x667", QSize(375, 667), true},
        {"375x", QSize(375, 667), true},
        {"wide", QSize(375, 667), true},
    };
    // The first one as it was found, in config.ini; the others as overrides.
    QFile ini(platform::Config::filePath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[device]\nscreen=100000x100000\n");
    ini.close();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        if (&c != &cases[0])
            platform::Config::set("device/screen", QString::fromLatin1(c.setting));
        kwtest::LogCapture log;
        EXPECT_EQ(Device::screenSizePoints(), c.expected);
        EXPECT_EQ(log.contains("device/screen"), c.refused) << log.joined().toStdString();
    }
    // An integer setting with its bounds: the same rule.
    platform::Config::set("popups/timerMs", "99999999999");
    kwtest::LogCapture log;
    EXPECT_EQ(platform::Config::boundedInteger("popups/timerMs", 3000, 10, 600000), 3000);
    EXPECT_TRUE(log.contains("popups/timerMs"));
    platform::Config::set("popups/timerMs", "40");
    EXPECT_EQ(platform::Config::boundedInteger("popups/timerMs", 3000, 10, 600000), 40);
}

// The signals a desktop sends to end an application (a session's end, Ctrl-C in a terminal, the
// terminal gone) are a quit on the main thread, so the client closes what it keeps as when its
// window is closed. (A second signal during the quit ends the process; not tried here.)
TEST(TerminationSignalsTest, EachSignalThatEndsAnApplicationIsAQuitOnTheMainThread)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        bool quit = false;
        bool onMain = false;
        platform::quitOnTerminationSignals([&] {
            quit = true;
            onMain = platform::isMainThread();
        });
        ASSERT_EQ(std::raise(signal), 0);
        EXPECT_TRUE(kwtest::waitUntil([&] { return quit; }));
        EXPECT_TRUE(onMain);
        platform::restoreTerminationSignals();
    }
}

// A signal that comes while the application is still being made (caught, nobody to quit yet)
// is kept, and quits as soon as there is a quit: within the call that gives it.
TEST(TerminationSignalsTest, ASignalCaughtBeforeTheQuitIsGivenQuitsOnceItIs)
{
    platform::catchTerminationSignals();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    int quits = 0;
    platform::quitOnTerminationSignals([&] { ++quits; });
    EXPECT_EQ(quits, 1);
    // Taken once: the event loop finds nothing more of it.
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 1);
    platform::restoreTerminationSignals();
}
