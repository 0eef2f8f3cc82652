// Journeys through the whole client: launched against the loopback marketplace, signed out, the
// sign-in screen reached from a home-screen shortcut, then registration, or an outside account
// (bound or not, an unbound one bound to a phone number by its SMS code) — each ending signed in
// on the main screen.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/OutsideAccounts.h"
#include "devserver/handlers/Verification.h"
#include "foundation/model/UiState.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/OutsideAuthorization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/MainTabController.h"
#include "support/TestSupport.h"

#include "account/AreaChooserScreen.h"
#include "account/AreaRow.h"
#include "account/PhoneBindingScreen.h"
#include "account/RegistrationCodeScreen.h"
#include "account/RegistrationPasswordScreen.h"
#include "account/RegistrationPhoneScreen.h"
#include "account/SignInScreen.h"
#include "mine/MePromptOverlay.h"
#include "shell/MainScreenPrompts.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace account;
using foundation::model::UiState;
using foundation::model::SessionManager;
using Outcome = platform::AuthorizationAnswer::Outcome;

namespace {

// Each test launches the whole client from scratch against a fresh loopback server and checks that
// it starts signed out.
class AccountJourneyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // Every base address the client reads points at the loopback server, so all traffic stays
        // on the machine.
        platform::Config::set("server/directoryHost", server.baseUrl());
        platform::Config::set("server/teachBase", server.teachUrl());
        platform::Config::set("server/cmsBase", server.cmsUrl());
        platform::Config::set("im/server", QStringLiteral("ws://127.0.0.1:%1/im").arg(server.port()));
        platform::Config::set("analytics/server", server.baseUrl());
        platform::Config::set("app/openUrls", false);
        platform::Config::set("wechat/apiBase", devserver::weChatApiBase(server));
        platform::Config::set("weibo/apiBase", devserver::weiboApiBase(server));
        // Zero-length animations let screen transitions finish without waiting.
        platform::Animation::setDurationScale(0);
        platform::OutsideAuthorization::resetForTesting();
        // Not the first launch: no guide pages.
        platform::UserDefaults::standard().setInteger(1, "times");

        app = std::make_unique<shell::AppDelegate>();
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        // Launching builds the tab controller and navigation stack later, so SetUp polls until
        // both exist before any test runs.
        ASSERT_TRUE(kwtest::waitUntil([&] { return tabs() != nullptr && nav() != nullptr; }));
        EXPECT_FALSE(signedIn());
    }
    void TearDown() override
    {
        app.reset();
        platform::Config::reset();
        platform::Animation::setDurationScale(1.0);
    }

    shell::MainTabController *tabs() const
    {
        // This is null while the window's root is anything other than the main tab controller.
        return qobject_cast<shell::MainTabController *>(app->window()->rootViewController());
    }
    platform::NavigationController *nav() const
    {
        // This is whatever stack the shared UI state currently names, so it follows the tab being
        // shown.
        return UiState::shared().navAs<platform::NavigationController>();
    }
    template <class T>
    T *waitForTop()
    {
        // Polls until the top of the current stack is a T, finishing any pending push or pop on
        // each poll so that a screen still sliding in counts; it returns null if the wait times
        // out.
        T *found = nullptr;
        kwtest::waitUntil([&] {
            if (platform::NavigationController *n = nav()) {
                n->finishTransition();
                found = qobject_cast<T *>(n->topViewController());
            }
            return found != nullptr;
        });
        return found;
    }
    // Sign-in state is read from the persisted isLogin flag, not from the session object.
    static bool signedIn() { return platform::UserDefaults::standard().boolForKey("isLogin"); }

    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        kwtest::typeText(field, text);
    }
    static void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void tapArea(const QString &name)
    {
        // Each call waits for an area chooser on top of the stack, so successive calls can walk
        // down the province, city and district levels as each appears.
        auto *chooser = waitForTop<AreaChooserScreen>();
        ASSERT_NE(chooser, nullptr);
        const auto &rows = chooser->model()->rows();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].name == name) {
                const QModelIndex index = chooser->model()->index(i);
                // The row is scrolled into view first, since a click at its visual rectangle only
                // lands while the row is on screen.
                chooser->tableView()->scrollTo(index);
                QTest::mouseClick(chooser->tableView()->viewport(), Qt::LeftButton, {},
                                  chooser->tableView()->visualRect(index).center());
                return;
            }
        }
        // A missing name is a fatal failure, which the calling test must check with
        // HasFatalFailure().
        FAIL() << "no area " << name.toStdString();
    }

    // The sign-in screen's button for an outside account, by the name it is read out with.
    static QPushButton *outsideButton(SignInScreen *signIn, const QString &name)
    {
        // Buttons are matched by accessible name; if none matches, the caller receives null, and
        // click() then fails its assertion.
        for (QPushButton *b : signIn->outsideButtons())
            if (b->accessibleName() == name)
                return b;
        return nullptr;
    }
    // The bindings sent: the outside sign-in and the binding share a path, a binding names the
    // phone number.
    QList<devserver::Request> bindings()
    {
        QList<devserver::Request> out;
        // The outside sign-in and a binding both post to this path; only a body naming
        // user_account counts as a binding, so the plain QQ sign-in adds none.
        for (const devserver::Request &r :
             server.requestsTo(devserver::DevServer::path('~', "/api/bind/third/login/signIn")))
            if (r.data().toObject().contains("user_account"))
                out << r;
        return out;
    }

    // Signed out, the courses shortcut opens the sign-in screen over the tab shown last.
    SignInScreen *openSignIn()
    {
        // Triggers the home-screen shortcut; while signed out, the client answers with the sign-in
        // screen, which this then waits for.
        app->performActionForShortcutItem("com.quorvia.mycourses");
        return waitForTop<SignInScreen>();
    }
    // Back on the root of the tab's stack, signed in, under the main tab controller.
    void expectSignedInOnTheMainScreen(const QString &account)
    {
        // The wait ends once the flag is set and the stack has unwound to its single root screen;
        // transitions are finished on each poll so a pop in progress does not hold it back.
        ASSERT_TRUE(kwtest::waitUntil(
            [&] {
                platform::NavigationController *n = nav();
                if (n)
                    n->finishTransition();
                return signedIn() && n && n->count() == 1;
            }));
        EXPECT_NE(tabs(), nullptr);
        // The session's account is the phone number after registration or binding, and the demo
        // account after the bound QQ sign-in.
        EXPECT_EQ(SessionManager::shared().userInfoValueForKey("user_account"), account);
    }

    // The three registration steps from the sign-in screen, up to "完 成".
    void registerNewTeacher(const QString &phone)
    {
        SignInScreen *signIn = openSignIn();
        ASSERT_NE(signIn, nullptr);
        click(signIn->registerButton());
        auto *first = waitForTop<RegistrationPhoneScreen>();
        ASSERT_NE(first, nullptr);
        type(first->phoneField(), phone);
        type(first->nicknameField(), QStringLiteral("周老师"));
        click(first->cityButton());
        tapArea(QStringLiteral("浙江省"));
        tapArea(QStringLiteral("杭州市"));
        tapArea(QStringLiteral("西湖区"));
        // Picking the district leaves the same first registration screen on top again.
        ASSERT_EQ(waitForTop<RegistrationPhoneScreen>(), first);
        // The three picks are joined with hyphens in the city field.
        EXPECT_EQ(first->cityField()->text(), QStringLiteral("浙江省-杭州市-西湖区"));
        click(first->nextButton());

        auto *code = waitForTop<RegistrationCodeScreen>();
        ASSERT_NE(code, nullptr);
        // The code is read from what the server recorded as sent to this number.
        type(code->codeField(), devserver::lastSmsCode(server, phone));
        click(code->nextButton());

        auto *password = waitForTop<RegistrationPasswordScreen>();
        ASSERT_NE(password, nullptr);
        type(password->passwordField(), "zhou2024");
        type(password->confirmField(), "zhou2024");
        click(password->registerButton());
    }
    // The me tab's prompt overlay on the window, if one shows.
    mine::MePromptOverlay *welcome() const
    {
        // Only a visible overlay counts; hidden ones left in the window are ignored.
        for (auto *o : app->window()->findChildren<mine::MePromptOverlay *>())
            if (o->isVisible())
                return o;
        return nullptr;
    }

    devserver::DevServer server;
    std::unique_ptr<shell::AppDelegate> app;
};

}  // namespace

TEST_F(AccountJourneyTest, RegistrationFromTheSignInScreenEndsSignedIn)
{
    const QString phone = QStringLiteral("13955556666");
    registerNewTeacher(phone);
    // Stops here if the registration helper failed an assertion, since a failure inside a helper
    // only returns from the helper.
    ASSERT_FALSE(HasFatalFailure());
    expectSignedInOnTheMainScreen(phone);
    // The area chosen during registration is saved to the session as area_id.
    EXPECT_EQ(SessionManager::shared().userInfoValueForKey("area_id"), "330100");
}

TEST_F(AccountJourneyTest, AfterARegistrationTheWelcomeAndTheRecommendationComeOneAfterTheOther)
{
    // The marketplace asks for the recommendation prompt after every sign-in.
    server.setValue("prompts/recommendation",
                    QVariantMap{{"style", "1"}, {"id", "31"}, {"content", "<p>推荐老师，赢取奖励</p>"}});
    const QString phone = QStringLiteral("13955557777");
    registerNewTeacher(phone);
    ASSERT_FALSE(HasFatalFailure());
    expectSignedInOnTheMainScreen(phone);

    // The welcome stands alone; the recommendation, answered meanwhile, waits for it.
    ASSERT_TRUE(kwtest::waitUntil([&] { return welcome() != nullptr; }));
    EXPECT_TRUE(welcome()->messageLabel()->accessibleName().startsWith(QStringLiteral("欢迎您加入“知屿”家族!")));
    // Only after this request does the test check that the recommendation is waiting rather than
    // shown.
    ASSERT_TRUE(server.waitForRequest(devserver::DevServer::path('~', "easemob/msg/lists")));
    ASSERT_TRUE(kwtest::waitUntil([] { return shell::MainScreenPrompts::recommendationWaiting(); }));
    // While held, the recommendation has no popup as long as the welcome is up.
    EXPECT_EQ(shell::MainScreenPrompts::recommendationPopup(), nullptr);

    // Put off, the welcome goes and the recommendation comes, alone.
    click(welcome()->laterButton());
    // Putting the welcome off releases the held recommendation as its own popup.
    ASSERT_TRUE(kwtest::waitUntil([] { return shell::MainScreenPrompts::recommendationPopup() != nullptr; }));
    EXPECT_EQ(welcome(), nullptr);
    EXPECT_FALSE(shell::MainScreenPrompts::recommendationWaiting());
}

TEST_F(AccountJourneyTest, AnUnboundWeChatAccountBindsAPhoneThenSignsStraightIn)
{
    const QString phone = QStringLiteral("13977778888");
    SignInScreen *signIn = openSignIn();
    ASSERT_NE(signIn, nullptr);
    // The next WeChat authorization is answered as allowed, with this id, before the button is
    // tapped.
    platform::OutsideAuthorization::setNextAnswer("wechat", {Outcome::Allow, "wx-new-demo"});
    click(outsideButton(signIn, QStringLiteral("微信")));

    auto *binding = waitForTop<PhoneBindingScreen>();
    ASSERT_NE(binding, nullptr);
    type(binding->phoneField(), phone);
    click(binding->codeButton());
    // The code button makes the server record an SMS code; the test waits until one exists for
    // this number before typing it.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !devserver::lastSmsCode(server, phone).isEmpty(); }));
    type(binding->codeField(), devserver::lastSmsCode(server, phone));
    click(binding->nextButton());
    // The number is verified: the binding signs in at once, no password asked for.
    expectSignedInOnTheMainScreen(phone);
    // The server now links this WeChat id to the phone number.
    EXPECT_EQ(devserver::boundAccount(server, devserver::kWeChatType, "wx-new-demo"), phone);
    const auto binds = bindings();
    ASSERT_EQ(binds.size(), 1);
    // The binding body carries no password field.
    EXPECT_FALSE(binds.last().data().toObject().contains("pwd"));

    // Signed out, the same WeChat account now signs straight in.
    SessionManager::shared().logOffCompleted();
    signIn = openSignIn();
    ASSERT_NE(signIn, nullptr);
    platform::OutsideAuthorization::setNextAnswer("wechat", {Outcome::Allow, "wx-new-demo"});
    click(outsideButton(signIn, QStringLiteral("微信")));
    expectSignedInOnTheMainScreen(phone);
    // The second sign-in is not a binding, so the count stays at one.
    EXPECT_EQ(bindings().size(), 1);
}

TEST_F(AccountJourneyTest, ABoundQQAccountGoesStraightIn)
{
    SignInScreen *signIn = openSignIn();
    ASSERT_NE(signIn, nullptr);
    platform::OutsideAuthorization::setNextAnswer("qq", {Outcome::Allow, "qq-bound-demo"});
    click(outsideButton(signIn, QStringLiteral("QQ")));
    // A bound outside account signs in as the account it is bound to, with no binding screen in
    // between.
    expectSignedInOnTheMainScreen(devserver::kDemoAccount);
    EXPECT_TRUE(bindings().isEmpty());
}
