// Phone verification and the image captcha of the loopback marketplace, over HTTP.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Verification.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

using devserver::DevServer;

namespace {

// Exchange holds one reply's status, content type and body. json() reparses the body on every
// call, and code() gives 0 when the body is not JSON or has no code.
struct Exchange {
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    int code() const { return json().value("code").toInt(); }
};

// Each test gets a fresh, started DevServer and its own manager. call sends GET, or POST with the
// JSON envelope, then waits and copies the result out. askCode wraps data in the ReqCheckObjVO
// envelope used for code requests.
class VerificationHandlersTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    Exchange call(const QString &method, const QString &path, const QJsonObject &envelope = {})
    {
        QNetworkRequest request(QUrl(server.serverUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // Only "GET" is told apart; any other method name is sent as a POST with the envelope.
        QNetworkReply *reply =
            method == "GET" ? nam.get(request)
                            : nam.post(request, QJsonDocument(envelope).toJson());
        // EXPECT rather than ASSERT because the helper returns a value. On a timeout it still
        // reads whatever the reply holds.
        EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        Exchange e;
        e.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        e.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        e.body = reply->readAll();
        reply->deleteLater();
        return e;
    }
    Exchange askCode(const QString &path, const QJsonObject &data)
    {
        return call("POST", path, {{"objId", "ReqCheckObjVO"}, {"data", data}});
    }

    DevServer server;
    QNetworkAccessManager nam;
};

// Unlike obtainCode, this path answers 3001 for an unregistered number, as the case table below
// shows.
const QString kCreate = "/videvez/ubus/services/createobtainCode";
const QString kDemo = QString::fromLatin1(devserver::kDemoAccount);

}  // namespace

// With a captcha required for kDemo, a code request answers 5555 with a captcha id in data. The
// picture is a 120x44 PNG that is served only for a known id. Wrong text is refused, and no SMS
// goes out until the captcha has been solved.
TEST_F(VerificationHandlersTest, CaptchaIsARealPictureAndOpensOneSend)
{
    devserver::requireImageCaptcha(server, kDemo);
    const QJsonObject phone{{"type", "sms_regist"}, {"outboundtelno", kDemo}};
    const Exchange demanded = askCode(kCreate, phone);
    ASSERT_EQ(demanded.code(), 5555);
    const QString id = demanded.json().value("data").toString();
    ASSERT_FALSE(id.isEmpty());

    EXPECT_EQ(call("GET", "/api/imagecode/createcode?yzmid=unknown").status, 404);
    const Exchange picture = call(
        "GET", "/api/imagecode/createcode?yzmid=" + QString::fromLatin1(QUrl::toPercentEncoding(id)));
    EXPECT_EQ(picture.contentType, "image/png");
    ASSERT_TRUE(picture.body.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image = QImage::fromData(picture.body, "PNG");
    ASSERT_EQ(image.size(), QSize(120, 44));
    QSet<QRgb> colours;
    // Sampling the middle row: more than 5 distinct colours rules out a blank or single-colour
    // picture.
    for (int x = 0; x < image.width(); ++x)
        colours.insert(image.pixel(x, image.height() / 2));
    EXPECT_GT(colours.size(), 5);  // characters and noise, not a blank field

    // captchaText reads the expected answer from the server's state, so the test never has to read
    // the picture.
    const QString text = devserver::captchaText(server, id);
    const auto check = [&](const QString &code) {
        return call("POST", "/api/imagecode/checkcode",
                    {{"objId", "ImageCode"}, {"data", QJsonObject{{"yzmid", id}, {"code", code}}}});
    };
    EXPECT_EQ(check("ZZZZ").json().value("msg").toString(), "图片验证码错误");
    // Unsolved, a resend with the id is asked for a captcha again.
    QJsonObject withCaptcha = phone;
    withCaptcha.insert("yzmid", id);
    withCaptcha.insert("code", text);
    // Sending the right text with the id is not enough: the captcha must first have been solved
    // through checkcode, so the answer is 5555 again.
    EXPECT_EQ(askCode(kCreate, withCaptcha).code(), 5555);
    EXPECT_TRUE(devserver::lastSmsCode(server, kDemo).isEmpty());
}

// setNextCaptchaId fixes the id that the captcha will get. The lower-cased text passes checkcode,
// so the check ignores case. The solved request then answers 2001 and records a 4-character code,
// which verifies once kDemo is in verifiedPhones.
TEST_F(VerificationHandlersTest, SolvedCaptchaSendsTheCodeWhichChecksOnce)
{
    devserver::requireImageCaptcha(server, kDemo);
    devserver::setNextCaptchaId(server, "id+1");
    const QJsonObject phone{{"type", "sms_regist"}, {"outboundtelno", kDemo}};
    ASSERT_EQ(askCode(kCreate, phone).code(), 5555);
    const QString text = devserver::captchaText(server, "id+1");
    // This checkcode envelope has no objId and still answers 2001.
    EXPECT_EQ(call("POST", "/api/imagecode/checkcode",
                   {{"data", QJsonObject{{"yzmid", "id+1"}, {"code", text.toLower()}}}})
                  .code(),
              2001);
    QJsonObject solved = phone;
    solved.insert("yzmid", "id+1");
    solved.insert("code", text);
    ASSERT_EQ(askCode(kCreate, solved).code(), 2001);
    const QString sms = devserver::lastSmsCode(server, kDemo);
    ASSERT_EQ(sms.size(), 4);

    const auto verify = [&](const QString &code) {
        return call("POST", "/videvez/ubus/services/verificationSMSCode",
                    {{"objId", "SMSVO"},
                     {"data", QJsonObject{{"primobile", kDemo}, {"vericode", code}}}});
    };
    // Picks a code that cannot equal sms, so this try is always wrong.
    EXPECT_EQ(verify(sms == "0000" ? "1111" : "0000").json().value("msg").toString(), "验证码错误");
    EXPECT_TRUE(devserver::verifiedPhones(server).isEmpty());
    EXPECT_EQ(verify(sms).code(), 2001);
    EXPECT_EQ(devserver::verifiedPhones(server), QStringList{kDemo});
}

TEST_F(VerificationHandlersTest, CodeRequestsAndTheBoundNumberCheck)
{
    // Each row gives a request path, a number, and the code and message expected. A 10-digit
    // number fails the format check, and an unregistered number is refused on createobtainCode but
    // answered 2001 on obtainCode.
    struct Case {
        QString path;
        QString phone;
        int code;
        QString msg;
    };
    const Case cases[] = {
        {kCreate, "1380013800", 3001, "手机号码格式不正确"},
        {kCreate, "13912345678", 3001, "该手机号未注册"},
        {kCreate, kDemo, 2001, "发送成功"},
        {"/videvez/ubus/services/obtainCode", "13912345678", 2001, "发送成功"},
    };
    for (const Case &c : cases) {
        const Exchange e = askCode(c.path, {{"type", "sms_regist"}, {"outboundtelno", c.phone}});
        EXPECT_EQ(e.code(), c.code) << c.phone.toStdString();
        EXPECT_EQ(e.json().value("msg").toString(), c.msg);
    }

    // issueToken yields a token for kDemo. check/useraccount answers 3000 for an unknown token, a
    // mismatch message for another number, and 2001 for the bound one.
    const QString token = devserver::issueToken(server, kDemo);
    const auto checkAccount = [&](const QString &tok, const QString &typed) {
        return call("POST", "/ubus/services/check/useraccount",
                    {{"token", tok}, {"data", QJsonObject{{"user_account", typed}}}});
    };
    EXPECT_EQ(checkAccount("nope", kDemo).code(), 3000);
    EXPECT_EQ(checkAccount(token, "13800138001").json().value("msg").toString(),
              "手机号与当前绑定手机号不一致");
    EXPECT_EQ(checkAccount(token, kDemo).code(), 2001);
}

TEST_F(VerificationHandlersTest, TheSmsCodeShowsInTheStandInsLog)
{
    // The capture exists before the request, so it sees the line written when the code is sent.
    kwtest::LogCapture log;
    ASSERT_EQ(askCode(kCreate, {{"type", "sms_regist"}, {"outboundtelno", kDemo}}).code(), 2001);
    const QString code = devserver::lastSmsCode(server, kDemo);
    ASSERT_EQ(code.size(), 4);
    EXPECT_TRUE(log.contains(QStringLiteral("SMS to %1: 验证码 %2").arg(kDemo, code)))
        << log.joined().toStdString();
}

// A code cannot be found by trying: a few wrong tries spend it, as does its use, and it lapses
// after a few minutes; each time the answer says why, and the password reset it would open stays
// shut.
TEST_F(VerificationHandlersTest, AnSmsCodeIsSpentByWrongTriesByUseAndByTime)
{
    const QString check = "/videvez/ubus/services/verificationSMSCode";
    const QString reset = "/ubus/services/userinfo/resetLoginPwd/";
    // Asks without a type field and still expects 2001, then reads the code the server stored.
    const auto send = [&] {
        EXPECT_EQ(askCode(kCreate, {{"outboundtelno", kDemo}}).code(), 2001);
        return devserver::lastSmsCode(server, kDemo);
    };
    const auto tryCode = [&](const QString &code) {
        return askCode(check, {{"primobile", kDemo}, {"vericode", code}}).json().value("msg").toString();
    };
    // Tries a password reset for kDemo; status "ok" is expected only right after a successful
    // check.
    const auto resetWith = [&] {
        return call("POST", reset, {{"useraccount", kDemo}, {"newpwd", devserver::saltedPasswordHash("guessed1")}})
            .json().value("status").toString();
    };

    // Guessing through the codes, as an attacker would: the code is spent within the tries (a
    // guess more than those shows it, however many would follow).
    const QString code = send();
    int tries = 0;
    QString answer;
    // tries is raised before each guess, and the loop stops once the answer is no longer the plain
    // wrong-code message. tries == kMaxSmsTries therefore means the last allowed wrong guess
    // already got the too-many answer: with a limit of 3, guesses 1 and 2 would get the wrong-code
    // message and guess 3 the spent one.
    for (int n = 0; n <= 9999 && tries <= devserver::kMaxSmsTries; ++n) {
        // Pads n to four digits, so 7 becomes "0007".
        const QString guess = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
        if (guess == code)
            continue;  // the attacker does not know it; the right code comes last below
        ++tries;
        answer = tryCode(guess);
        if (answer != QStringLiteral("验证码错误"))
            break;
    }
    EXPECT_EQ(tries, devserver::kMaxSmsTries);
    EXPECT_EQ(answer, QStringLiteral("验证码错误次数过多，请重新获取"));
    // Spent: the right code no longer opens anything, and says why.
    EXPECT_EQ(tryCode(code), QStringLiteral("验证码错误次数过多，请重新获取"));
    EXPECT_NE(resetWith(), "ok");
    // An empty lastSmsCode shows the spent code was cleared, not just blocked.
    EXPECT_TRUE(devserver::lastSmsCode(server, kDemo).isEmpty());

    // A new code lapses after its lifetime.
    const QString late = send();
    // One wrong try first, so the lapse is reported even for a code that already has a failed try.
    EXPECT_EQ(tryCode(late.at(0) == '0' ? "1111" : "0000"), QStringLiteral("验证码错误"));
    // Ages the stored codes 1000 past kSmsCodeLifetimeMs without the test waiting.
    devserver::ageSmsCodes(server, devserver::kSmsCodeLifetimeMs + 1000);
    EXPECT_EQ(tryCode(late), QStringLiteral("验证码已失效，请重新获取"));
    EXPECT_NE(resetWith(), "ok");

    // A fresh one serves one reset, and is spent by it: nothing of it stays.
    const QString fresh = send();
    // A successful check opens exactly one reset. Afterwards the code reads as lapsed and a second
    // reset is refused.
    EXPECT_EQ(askCode(check, {{"primobile", kDemo}, {"vericode", fresh}}).code(), 2001);
    EXPECT_EQ(resetWith(), "ok");
    EXPECT_EQ(tryCode(fresh), QStringLiteral("验证码已失效，请重新获取"));
    EXPECT_NE(resetWith(), "ok");
    EXPECT_TRUE(devserver::lastSmsCode(server, kDemo).isEmpty());
    // The stored entry for kDemo under verification/smsCodes must no longer hold a code key.
    EXPECT_FALSE(server.value("verification/smsCodes").toMap().value(kDemo).toMap().contains("code"));
}
