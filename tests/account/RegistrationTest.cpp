// Registration in three steps against the stand-in: the first step's checks and limits, the
// area chooser on the real area database, the image captcha, the code step's countdown, the
// password rules, the registration body and the sign-in at the end.
#include "RegistrationFixture.h"

#include "account/CaptchaPopup.h"
#include "account/RegistrationCodeScreen.h"
#include "account/RegistrationPasswordScreen.h"
#include "account/RegistrationPhoneScreen.h"
#include "account/SmsCodeButton.h"
#include "devserver/handlers/Verification.h"
#include "platform/core/NotificationCenter.h"
#include "wallet/AgreementScreen.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>

using account::AreaChooserScreen;
using account::CaptchaPopup;
using account::RegistrationCodeScreen;
using account::RegistrationPasswordScreen;
using account::RegistrationPhoneScreen;
using devserver::DevServer;
using devserver::Reply;
using foundation::model::UiState;
using foundation::model::SessionManager;

namespace {

// The three paths the registration steps post to. sent(path) returns the requests captured on
// each, so the tests can check that a step sent nothing, or exactly what it sent.
constexpr const char *kRegistrationCodePath = "/videvez/ubus/services/obtainCode";
constexpr const char *kRegistrationCheckPath = "/videvez/ubus/services/verificationSMSCode";
constexpr const char *kRegisterPath = "/videvez/ubus/services/register";
// Eleven digits beginning with 1, the form the first step accepts. Every helper below uses it
// unless a test passes another phone.
const QString kRegistrationPhone = QStringLiteral("13912345678");

class RegistrationTest : public RegistrationTestBase
{
protected:
    // Each call pushes a fresh first step over the root. The stack then holds two screens, which
    // is why the area test expects a count of 2 once every chooser has closed.
    RegistrationPhoneScreen *openFirstStep()
    {
        auto *screen = new RegistrationPhoneScreen;
        push(screen);
        return screen;
    }
    // Makes an area choice without the chooser by posting the notification the chooser itself
    // posts. city_id goes in only when cityId is valid, so a default QVariant gives a city-level
    // choice with no district.
    static void chooseArea(const QVariant &areaId, const QVariant &cityId, const QString &title)
    {
        QVariantMap info{{"title", title}, {"area_id", areaId}};
        if (cityId.isValid())
            info.insert("city_id", cityId);
        // The object argument is left empty, as the chooser leaves it when a district is tapped.
        platform::NotificationCenter::defaultCenter().post("areaChooseViewNotifation", {}, info);
    }
    // A first step filled in full: a district of Guangzhou, female.
    void fillFirstStep(RegistrationPhoneScreen *screen, const QString &phone = kRegistrationPhone)
    {
        type(screen->phoneField(), phone);
        type(screen->nicknameField(), QStringLiteral("李老师"));
        // One tap flips the switch from its starting value (false) to true. The code step later
        // reads this back as registration().female.
        click(screen->sexButton());
        // The same pair of codes the real chooser yields for this district: the city's code as
        // area_id and the district's own as city_id.
        chooseArea(440100, 440106, QStringLiteral("广东省-广州市-天河区"));
    }
    // Through the first step (the code sent) to the code step.
    RegistrationCodeScreen *reachCodeStep(const QString &phone = kRegistrationPhone)
    {
        RegistrationPhoneScreen *first = openFirstStep();
        fillFirstStep(first, phone);
        // With no captcha demanded, this sends the code request and the code step is pushed on
        // success.
        click(first->nextButton());
        // waitForTop gives nullptr when the screen never comes on top in time, so callers
        // ASSERT_NE before using it.
        return waitForTop<RegistrationCodeScreen>();
    }
    RegistrationPasswordScreen *reachPasswordStep(const QString &phone = kRegistrationPhone)
    {
        RegistrationCodeScreen *code = reachCodeStep(phone);
        if (!code)
            return nullptr;
        // The code the server last recorded for this phone, so the check succeeds.
        type(code->codeField(), devserver::lastSmsCode(server, phone));
        click(code->nextButton());
        return waitForTop<RegistrationPasswordScreen>();
    }
    static QString colorOf(QPushButton *button) { return account::smsCodeButton::color(button); }
};

}  // namespace

TEST_F(RegistrationTest, FirstStepChecksRefuseInTheirOrderAndSendNothing)
{
    RegistrationPhoneScreen *screen = openFirstStep();
    EXPECT_EQ(screen->title(), "注册");
    EXPECT_TRUE(labelledEvents().contains("tianxieshoujihao_enter|填写手机号_进入"));
    struct Case {
        const char *phone;
        QString nickname;
        QVariant areaId;
        bool agreed;
        const char *message;
    };
    const QString sixteen = QString(16, QChar(u'名'));
    // Each case passes every check before its own message and fails that one, so the table proves
    // the order. The first case has every field empty yet fails on the phone. "1391234567" has
    // only ten digits, and "23912345678" has eleven but starts with 2. sixteen + "名" is 17
    // characters and too long, while sixteen alone passes the length check and reaches the
    // agreement check.
    const Case cases[] = {
        {"", "", {}, false, "手机号不能为空!"},
        {"1391234567", "李老师", 440100, true, "请输入正确的手机号码!"},
        {"23912345678", "李老师", 440100, true, "请输入正确的手机号码!"},
        {"13912345678", "", 440100, true, "昵称不能为空!"},
        {"13912345678", "李", 440100, true, "昵称的长度不能小于两位!"},
        {"13912345678", sixteen + "名", 440100, true, "昵称的长度不能大于16!"},
        {"13912345678", "李 老师", 440100, true, "昵称不能有空格!"},
        {"13912345678", " 李老师", 440100, true, "昵称不能有空格!"},
        {"13912345678", "李老师", {}, true, "请选择城市"},
        // A code too short to hold a province is no place.
        {"13912345678", "李老师", "1101", true, "请选择城市"},
        {"13912345678", "李老", 440100, false, "您没有同意我们的用户协议!"},
        {"13912345678", sixteen, 440100, false, "您没有同意我们的用户协议!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The phone also goes in by setText, so the typing limit tested below does not cut the
        // ten- and twelve-character cases.
        screen->phoneField()->setText(QString::fromLatin1(c.phone));
        // Text set by the program is not held to the typing limit: a pasted nickname.
        screen->nicknameField()->setText(c.nickname);
        // A case with no area posts an empty-string id, so each case replaces the previous case's
        // area instead of inheriting a valid one.
        chooseArea(c.areaId.isValid() ? c.areaId : QVariant(""), {}, QStringLiteral("某地"));
        screen->agreementBox()->setChecked(c.agreed);
        click(screen->nextButton());
        // alerts() reads each alert as "title|message". These refusals have an empty title, hence
        // the leading bar.
        EXPECT_EQ(alerts(), QStringList{QStringLiteral("|") + QString::fromUtf8(c.message)});
        // Closing before the next tap keeps alerts() down to the single alert of the next case.
        closeAlerts();
    }
    // Gives any request time to leave before asserting that none did.
    kwtest::spin(50);
    EXPECT_TRUE(sent(kRegistrationCodePath).isEmpty());
    // The next-button event is logged on every tap, refused or not, so its count equals the twelve
    // cases.
    EXPECT_EQ(events().count("tianxieshoujihao_xiayibu_click"), int(std::size(cases)));
}

TEST_F(RegistrationTest, FirstStepTypingLimits)
{
    RegistrationPhoneScreen *screen = openFirstStep();
    // Twelve digits typed, and the twelfth is dropped.
    type(screen->phoneField(), "139123456789");
    EXPECT_EQ(screen->phoneField()->text(), kRegistrationPhone);
    // A paste of 13 digits keeps the first 11.
    screen->phoneField()->clear();
    QApplication::clipboard()->setText("1391234567890");
    screen->phoneField()->setFocus();
    // A real paste, unlike setText, goes through the field's limit: 13 digits keep 11.
    QTest::keyClick(screen->phoneField(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(screen->phoneField()->text(), kRegistrationPhone);
    // Seventeen letters typed, sixteen kept.
    type(screen->nicknameField(), "abcdefghijklmnopq");
    EXPECT_EQ(screen->nicknameField()->text(), "abcdefghijklmnop");
    // The gender switch starts on male and flips with each tap.
    EXPECT_FALSE(screen->sex());
    click(screen->sexButton());
    EXPECT_TRUE(screen->sex());
    click(screen->sexButton());
    EXPECT_FALSE(screen->sex());
    // The city is chosen, never typed.
    EXPECT_TRUE(screen->cityField()->isReadOnly());
}

TEST_F(RegistrationTest, TheTermsLinkOpensTheUserTermsAndComesBackToTheFilledStep)
{
    RegistrationPhoneScreen *screen = openFirstStep();
    fillFirstStep(screen);
    click(screen->termsButton());
    auto *terms = waitForTop<wallet::AgreementScreen>();
    ASSERT_NE(terms, nullptr);
    // The agreement screen shows either the user terms or another agreement. The next checks
    // assert that the first text is present and the other absent.
    EXPECT_TRUE(terms->isUser());
    EXPECT_EQ(terms->title(), "服务条款");
    EXPECT_TRUE(terms->textView()->toPlainText().contains("知屿用户服务条款"));
    EXPECT_FALSE(terms->textView()->toPlainText().contains("支付协议"));
    // Going back pops to the same screen object, so the typed fields are still there.
    terms->backToBeforeView();
    EXPECT_EQ(waitForTop<RegistrationPhoneScreen>(), screen);
    EXPECT_EQ(screen->phoneField()->text(), kRegistrationPhone);
    EXPECT_EQ(screen->nicknameField()->text(), QStringLiteral("李老师"));
}

TEST_F(RegistrationTest, AreaChooserWalksProvinceCityDistrictOnTheRealData)
{
    RegistrationPhoneScreen *screen = openFirstStep();
    QStringList posted;
    // The watcher's lifetime bounds the observer, and posted collects the object of every chooser
    // notification.
    QObject watcher;
    platform::NotificationCenter::defaultCenter().addObserver(
        "areaChooseViewNotifation", &watcher,
        [&](const platform::Notification &n) { posted << n.object.toString(); });

    click(screen->cityButton());
    auto *root = top<AreaChooserScreen>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->title(), "选择城市");
    // The root chooser lists the children of "86".
    EXPECT_EQ(root->parentID(), "86");
    const QStringList provinces = areaNames();
    ASSERT_GE(provinces.size(), 31);
    EXPECT_EQ(provinces.first(), "北京市");
    EXPECT_TRUE(provinces.contains("广东省"));
    // Every province row shows an arrow, since each leads to a further list.
    EXPECT_FALSE(areaArrows().contains(false));

    // A province lists its cities, without an extra first row.
    ASSERT_TRUE(tapArea("广东省"));
    auto *cities = top<AreaChooserScreen>();
    ASSERT_NE(cities, root);
    EXPECT_EQ(cities->title(), "广东省");
    EXPECT_EQ(areaNames().first(), "广州市");
    // A province's list starts with its first city and does not repeat the province itself.
    EXPECT_EQ(areaNames().count("广州市"), 1);

    // A city lists itself (no arrow) above its districts.
    ASSERT_TRUE(tapArea("广州市"));
    EXPECT_EQ(top<AreaChooserScreen>()->title(), "广东省-广州市");
    const QStringList districts = areaNames();
    ASSERT_GE(districts.size(), 3);
    // A city's list starts with the city itself, then its districts. Neither the self row nor the
    // district rows show an arrow.
    EXPECT_EQ(districts.mid(0, 3), QStringList({"广州市", "荔湾区", "越秀区"}));
    EXPECT_FALSE(areaArrows().first());
    EXPECT_FALSE(areaArrows().at(1));

    // A district: its city's code and its own; every chooser closes at once.
    ASSERT_TRUE(tapArea("天河区"));
    ASSERT_EQ(top<RegistrationPhoneScreen>(), screen);
    EXPECT_EQ(nav->count(), 2);
    EXPECT_EQ(screen->cityField()->text(), "广东省-广州市-天河区");
    EXPECT_EQ(screen->areaId(), "440100");
    EXPECT_EQ(screen->cityId(), "440106");
    // Exactly one notification was observed, with an empty object.
    EXPECT_EQ(posted, QStringList{QString()});

    // The city itself above its districts: the city's code alone, named by the registration.
    click(screen->cityButton());
    ASSERT_TRUE(tapArea("广东省"));
    ASSERT_TRUE(tapArea("广州市"));
    // The second tap on the same name hits row 0, the city's self row, because tapArea picks the
    // first row with that name.
    ASSERT_TRUE(tapArea("广州市"));
    ASSERT_EQ(top<RegistrationPhoneScreen>(), screen);
    EXPECT_EQ(screen->cityField()->text(), "广东省-广州市-广州市");
    EXPECT_EQ(screen->areaId(), "440100");
    // Choosing the city itself leaves cityId empty. The notification's object then names the
    // registration screen.
    EXPECT_EQ(screen->cityId(), "");
    EXPECT_EQ(posted.last(), "KWTelSettingViewController");

    // A city without districts ends the choice one level up; back goes one level and the
    // level below is read again.
    click(screen->cityButton());
    ASSERT_TRUE(tapArea("广东省"));
    ASSERT_TRUE(tapArea("深圳市"));
    EXPECT_EQ(top<AreaChooserScreen>()->title(), "广东省-深圳市");
    nav->popViewController(false);
    EXPECT_EQ(top<AreaChooserScreen>()->title(), "广东省");
    nav->popViewController(false);
    ASSERT_TRUE(tapArea("甘肃省"));
    // indexOf gives -1 when the city is absent, hence the ASSERT_GE before at().
    const int jiayuguan = int(areaNames().indexOf("嘉峪关市"));
    ASSERT_GE(jiayuguan, 0);
    // No arrow: this city has no districts. Tapping it ends the choice with a two-part title, its
    // own area code and an empty cityId.
    EXPECT_FALSE(areaArrows().at(jiayuguan));
    ASSERT_TRUE(tapArea("嘉峪关市"));
    ASSERT_EQ(top<RegistrationPhoneScreen>(), screen);
    EXPECT_EQ(screen->cityField()->text(), "甘肃省-嘉峪关市");
    EXPECT_EQ(screen->areaId(), "620200");
    EXPECT_EQ(screen->cityId(), "");
}

TEST_F(RegistrationTest, CaptchaFirstThenTheCodeStepCountsDown)
{
    // Makes the server refuse the next code request for this phone until an image captcha is
    // answered.
    devserver::requireImageCaptcha(server, kRegistrationPhone);
    RegistrationPhoneScreen *first = openFirstStep();
    fillFirstStep(first);
    click(first->nextButton());
    // Checked straight after the tap: the overlay goes up before any reply, and goes away once the
    // popup is on the window.
    EXPECT_TRUE(loadingShown(first));  // no second send while the first is out
    CaptchaPopup *captcha = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        captcha = window.findChild<CaptchaPopup *>(QString(), Qt::FindDirectChildrenOnly);
        return captcha != nullptr;
    }));
    EXPECT_FALSE(loadingShown(first));
    // The first request carries only the type and the phone.
    EXPECT_EQ(sent(kRegistrationCodePath).first().data().toObject(),
              (QJsonObject{{"type", "sms_regist"}, {"outboundtelno", kRegistrationPhone}}));
    // The captcha id is kept in UiState, and the resend below must carry it.
    const QString captchaId = UiState::shared().tokenidStr();
    ASSERT_FALSE(captchaId.isEmpty());
    // The answer is what the picture shows once it has come.
    ASSERT_TRUE(kwtest::waitUntil([&] { return captcha->imageV()->pixmap().width() == 120; }));
    // Read before it is solved: the marketplace forgets a captcha once it opened a send.
    const QString answer = devserver::captchaText(server, captchaId);
    ASSERT_FALSE(answer.isEmpty());
    type(captcha->imaCodeTF(), answer);
    click(captcha->trueBtn());

    // Solved: the request goes out again with the answer, and the code step opens.
    auto *code = waitForTop<RegistrationCodeScreen>();
    ASSERT_NE(code, nullptr);
    const QJsonObject again = sent(kRegistrationCodePath).last().data().toObject();
    EXPECT_EQ(again.value("yzmid").toString(), captchaId);
    // Compared upper-cased, so the typed answer and the recorded text may differ only in case.
    EXPECT_EQ(again.value("code").toString().toUpper(), answer);
    EXPECT_EQ(code->registration().phone, kRegistrationPhone);
    EXPECT_EQ(code->registration().nickname, "李老师");
    EXPECT_TRUE(code->registration().female);
    EXPECT_EQ(code->registration().areaId, "440100");
    EXPECT_EQ(code->registration().cityId, "440106");
    EXPECT_EQ(code->title(), "填写验证码");
    EXPECT_EQ(code->sentLabel()->text(), "已发送验证码到:" + kRegistrationPhone);

    // The first step's code counts as the first send: 60 at once, then down to 1.
    EXPECT_EQ(code->codeButton()->text(), "60秒");
    EXPECT_FALSE(code->codeButton()->isEnabled());
    EXPECT_EQ(colorOf(code->codeButton()), "#cdcdcd");
    // Traced on the test clock: +1 s shows 59, +58 s more shows 1 and still disabled, +1 s more
    // ends at "重新获取", enabled and green instead of grey.
    clock->advance(1000);
    EXPECT_EQ(code->codeButton()->text(), "59秒");
    clock->advance(58000);
    EXPECT_EQ(code->codeButton()->text(), "1秒");
    EXPECT_FALSE(code->codeButton()->isEnabled());
    clock->advance(1000);
    EXPECT_EQ(code->codeButton()->text(), "重新获取");
    EXPECT_TRUE(code->codeButton()->isEnabled());
    EXPECT_EQ(colorOf(code->codeButton()), "#50c291");

    // A resend refused with 5555 shows its message; this step has no captcha. The countdown
    // restarts whatever the answer.
    devserver::requireImageCaptcha(server, kRegistrationPhone);
    click(code->codeButton());
    // The button goes back to 60 on the tap itself, before the refusal comes.
    EXPECT_EQ(code->codeButton()->text(), "60秒");
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudText(code) == "请输入图片验证码"; }));
    // No popup on this step, and the resend body still has no captcha fields.
    EXPECT_EQ(window.findChildren<CaptchaPopup *>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
    EXPECT_EQ(sent(kRegistrationCodePath).last().data().toObject(),
              (QJsonObject{{"type", "sms_regist"}, {"outboundtelno", kRegistrationPhone}}));
}

TEST_F(RegistrationTest, FirstStepFailuresKeepTheFields)
{
    // The route replaces the handler on the path the first step posts to, with one reply per case.
    const QString path = DevServer::path('~', kRegistrationCodePath);
    struct Case {
        Reply reply;
        bool onWindow;
        const char *message;
    };
    // A refusal with a code shows the server's own message on the screen. A non-JSON 502 shows a
    // generic message. A dropped connection shows the network message on the window rather than
    // the screen.
    const Case cases[] = {
        {Reply::failure(3001, "该手机号已注册"), false, "该手机号已注册"},
        {Reply::text("<html>busy</html>", "text/html", 502), false, "请求数据错误"},
        {Reply::drop(), true, "网络请求失败，请检查网络"},
    };
    RegistrationPhoneScreen *screen = openFirstStep();
    fillFirstStep(screen);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Copied out so the route lambda holds its own Reply by value.
        const Reply reply = c.reply;
        server.route("POST", path, [reply](const devserver::Request &) { return reply; });
        click(screen->nextButton());
        QWidget *where = c.onWindow ? static_cast<QWidget *>(&window) : screen;
        ASSERT_TRUE(kwtest::waitUntil([&] { return huds(where).contains(c.message); }));
        EXPECT_FALSE(loadingShown(screen));
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_EQ(screen->phoneField()->text(), kRegistrationPhone);
        EXPECT_EQ(screen->nicknameField()->text(), "李老师");
        clock->advance(3000);
    }
}

TEST_F(RegistrationTest, CodeStepChecksTheTypedCode)
{
    RegistrationCodeScreen *code = reachCodeStep();
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(labelledEvents().contains("shezhiyanzheng_enter|设置验证_进入"));
    // Empty: the success-style message on the window, nothing sent.
    click(code->nextButton());
    // hudText(nullptr) reads the window-level message. Nothing is sent, so the button stays
    // enabled.
    EXPECT_EQ(hudText(nullptr), "验证码不能为空");
    EXPECT_TRUE(code->nextButton()->isEnabled());
    EXPECT_TRUE(sent(kRegistrationCheckPath).isEmpty());
    // Six characters at most.
    type(code->codeField(), "1234567");
    EXPECT_EQ(code->codeField()->text(), "123456");

    // A wrong code is refused on the screen; the right one opens the password step with it.
    const QString right = devserver::lastSmsCode(server, kRegistrationPhone);
    // Any code but the right one: "1111" when the right code happens to be "0000".
    code->codeField()->setText(right == "0000" ? "1111" : "0000");
    click(code->nextButton());
    // Disabled while the check is out, and enabled again once it is refused.
    EXPECT_FALSE(code->nextButton()->isEnabled());
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudText(code) == "验证码错误"; }));
    EXPECT_TRUE(code->nextButton()->isEnabled());
    // The check body carries its own envelope fields and the phone nested under data.
    const QJsonObject check = sent(kRegistrationCheckPath).last().jsonObject();
    EXPECT_EQ(check.value("fromid").toString(), "iOS");
    EXPECT_EQ(check.value("client_type").toString(), "teacher");
    EXPECT_EQ(check.value("objId").toString(), "SMSVO");
    EXPECT_EQ(check.value("data").toObject().value("primobile").toString(), kRegistrationPhone);
    // The code request carries neither in its body: the transport adds its own defaults.
    EXPECT_FALSE(sent(kRegistrationCodePath).last().jsonObject().value("fromid").toString() == "iOS");

    code->codeField()->setText(right);
    click(code->nextButton());
    auto *password = waitForTop<RegistrationPasswordScreen>();
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->title(), "设置密码");
    EXPECT_TRUE(events().contains("shezhiyanzheng_xiayibu_click"));
}

TEST_F(RegistrationTest, PasswordRulesRefuseInTheirOrder)
{
    RegistrationPasswordScreen *screen = reachPasswordStep();
    ASSERT_NE(screen, nullptr);
    struct Case {
        const char *password;
        const char *confirm;
        const char *message;
        bool missingEvent;
    };
    // Order shown by the cases: empty password, too short, empty confirmation, confirmation too
    // short, mismatch, then spaces. "abc 123" against "abc123" gets the mismatch message, so
    // spaces are checked only once both fields match. The empty-field event fires for the two
    // empty cases and for the space case.
    const Case cases[] = {
        {"", "", "密码不能为空!", true},
        {"12345", "12345", "密码设置不能少于6位", false},
        {"123456", "", "确认密码不能为空!", true},
        {"123456", "12345", "密码设置不能少于6位", false},
        {"123456", "123457", "两次输入的密码不一致!", false},
        {"abc 123", "abc123", "两次输入的密码不一致!", false},
        {"abc 123", "abc 123", "密码中不可包含空格!", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Clears the recorded events so each case sees only its own.
        platform::Analytics::shared().reset();
        screen->passwordField()->setText(c.password);
        screen->confirmField()->setText(c.confirm);
        click(screen->registerButton());
        EXPECT_EQ(alerts(), QStringList{QStringLiteral("|") + QString::fromUtf8(c.message)});
        EXPECT_EQ(events().contains("passwordSetting_pw_isNul"), c.missingEvent);
        // The finish-tap event is logged on every refused tap.
        EXPECT_TRUE(events().contains("tianxiemima_wancheng_click"));
        closeAlerts();
    }
    // Cut to 16 and 11 characters as they are typed or pasted.
    screen->passwordField()->clear();
    type(screen->passwordField(), "abcdefghijklmnopq");
    EXPECT_EQ(screen->passwordField()->text(), "abcdefghijklmnop");
    // Twelve digits typed into the invite field, eleven kept.
    type(screen->inviteField(), "123456789012");
    EXPECT_EQ(screen->inviteField()->text(), "12345678901");
    kwtest::spin(50);
    EXPECT_TRUE(sent(kRegisterPath).isEmpty());
}

TEST_F(RegistrationTest, RegistersWithTheSeventeenKeysAndSignsIn)
{
    RegistrationPasswordScreen *screen = reachPasswordStep();
    ASSERT_NE(screen, nullptr);
    const QString code = devserver::lastSmsCode(server, kRegistrationPhone);
    QObject watcher;
    // Stays -1 unless the completion notification is posted.
    int stackWhenPosted = -1;
    platform::NotificationCenter::defaultCenter().addObserver(
        "zhucehwancheng", &watcher, [&](const platform::Notification &) {
            stackWhenPosted = nav->count();
        });

    type(screen->passwordField(), "abc123");
    type(screen->confirmField(), "abc123");
    click(screen->registerButton());
    // While the request is out, the window shows a progress message and the button is disabled.
    EXPECT_TRUE(huds(&window).contains("注册中..."));
    EXPECT_FALSE(screen->registerButton()->isEnabled());
    // Success pops back to root, and finishTransition settles the stack before nav->count() is
    // read.
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() == root; }));
    nav->finishTransition();

    const QJsonObject body = sent(kRegisterPath).last().jsonObject();
    EXPECT_EQ(body.value("objId").toString(), "RegisterVO");
    EXPECT_EQ(body.value("fromid").toString(), "ios");
    EXPECT_EQ(body.value("yid").toString(), "device-7");
    EXPECT_FALSE(body.value("version").toString().isEmpty());
    const QJsonObject data = body.value("data").toObject();
    // Fifteen keys are matched by value below, and two more are only checked for presence, making
    // 17.
    EXPECT_EQ(data.size(), 17);
    const QJsonObject expected{
        {"yid", "device-7"},       {"primobile", kRegistrationPhone},
        {"passpwd", devserver::saltedPasswordHash("abc123")},
        {"content", code},         {"nickname", "李老师"},
        {"area_id", "440100"},     {"city_id", "440106"},
        {"province_id", "440000"}, {"role", "2"},
        {"invitecode", ""},        {"gender", "F"},
        {"system_type", "ios"},    {"wifi_mac", "device-7"},
        {"screen", "375.000000*667.000000"}, {"channel", "AppStore"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(data.value(it.key()), it.value()) << qPrintable(it.key());
    EXPECT_TRUE(data.contains("system_ver"));
    EXPECT_TRUE(data.contains("device_name"));
    // The password leaves only as its lower-case hash.
    EXPECT_FALSE(QString::fromUtf8(sent(kRegisterPath).last().body).contains("abc123"));

    // Announced while the registration screens were still there, then signed in on the root.
    EXPECT_GT(stackWhenPosted, 1);
    EXPECT_EQ(nav->count(), 1);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("isLogin"));
    EXPECT_EQ(SessionManager::shared().userInfoValueForKey("user_account"), kRegistrationPhone);
    EXPECT_EQ(SessionManager::shared().userInfoValueForKey("nickname"), "李老师");
    // One register request only, with no retry.
    EXPECT_EQ(sent(kRegisterPath).size(), 1);
}

TEST_F(RegistrationTest, AFailedSignInAfterRegistrationIsToldAndRetriedWithoutRegisteringAgain)
{
    // A marketplace that accepts the registration but has no account for it yet.
    server.route("POST", DevServer::path('~', kRegisterPath), [](const devserver::Request &) {
        // Accepts the registration with code 2001 and no data, while no account exists for the
        // sign-in that follows.
        return Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, "注册成功");
    });
    RegistrationPasswordScreen *screen = reachPasswordStep();
    ASSERT_NE(screen, nullptr);
    type(screen->passwordField(), "abc123");
    type(screen->confirmField(), "abc123");
    click(screen->registerButton());
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return hudText(screen).startsWith("注册成功，登录失败：账号或密码错误");
    }));
    // The screen remembers the registration and re-enables the button. The password field is
    // read-only, so a retry signs in with the same password.
    EXPECT_TRUE(screen->isRegistered());
    EXPECT_TRUE(screen->registerButton()->isEnabled());
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_TRUE(screen->passwordField()->isReadOnly());

    // With the account now present, the next tap only signs in: the register count stays at 1.
    devserver::addTeacherAccount(server, kRegistrationPhone, "abc123");
    click(screen->registerButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() == root; }));
    EXPECT_EQ(sent(kRegisterPath).size(), 1);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("isLogin"));
}
