#pragma once

// The whole client in this process, as a person meets it: the application delegate with its
// window and tabs, against the marketplace stand-in with its demo data and its messaging relay.
// The journeys read what the window shows (the screen on top, its navigation bar, the popups,
// the messages) and act on it with clicks and typing. The UI clock is moved by hand; the stand-in
// and the relay answer over real sockets.

#include "support/AdminPost.h"
#include "support/TestSupport.h"

#include "account/SignInScreen.h"
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/net/ReplyJson.h"
#include "messaging/ConversationListScreen.h"
#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"
#include "platform/im/ImClient.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/BannerPopup.h"
#include "shell/MainScreenPrompts.h"
#include "shell/MainTabController.h"
#include "shell/OrderPopupQueue.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

namespace journey {

using kwtest::adminPost;

inline const QString kDemoPhone = QString::fromLatin1(devserver::kDemoAccount);
inline const QString kDemoPassword = QString::fromLatin1(devserver::kDemoPassword);
inline const QString kPullPath =
    devserver::DevServer::path('~', "/api/registrationOrder/getInfoByUserId");

class Journey : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GT(server.loadFixtures(kwtest::fixturePath("../../devserver/demo")), 0);
        ASSERT_TRUE(server.start());
        pointAt(server);
    }
    // The client's settings for a stand-in, as the run script sets them in the environment.
    void pointAt(devserver::DevServer &stand)
    {
        using platform::Config;
        Config::set("server/directoryHost", stand.baseUrl());
        Config::set("server/teachBase", stand.teachUrl());
        Config::set("server/cmsBase", stand.cmsUrl());
        Config::set("im/server", devserver::imWebSocketUrl(stand));
        Config::set("analytics/server", stand.baseUrl());
        Config::set("app/openUrls", false);
        Config::set("device/canCall", true);
        Config::set("popups/timerMs", 40);
        platform::Animation::setDurationScale(0);
        platform::UiClock::setInstance(clock);
    }
    void TearDown() override
    {
        delegate.reset();
        kwtest::flushDeletes();
        platform::UiClock::setInstance(nullptr);
        server.stop();
    }

    platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

    // --- What came before the launch ----------------------------------------------------------
    // The teacher signed in on an earlier run and asked to be remembered, with `token`.
    void rememberedTeacher(const QString &token)
    {
        // Stored as the client stores a sign-in reply: its reader turns a null into "".
        QVariant parsed;
        foundation::net::replyJson::parse(
            QJsonDocument(devserver::addTeacherAccount(server, kDemoPhone, kDemoPassword)).toJson(),
            &parsed, foundation::net::replyJson::Nulls::AsEmptyText);
        QVariantMap record = parsed.toMap();
        record.insert("token", token);
        defaults().setObject(record, "userInfo");
        defaults().setBool(true, "isLogin");
        defaults().setObject(QVariantMap{{"isRememberPass", true}}, "passDict");
        defaults().setObject(kDemoPhone, "lastuseraccount");
    }
    void noPendingOrders() { server.setValue("orders/pending", QVariantList()); }

    // --- The launch ---------------------------------------------------------------------------
    // `launchesBefore` 0 is the first launch (the guide).
    void launch(int launchesBefore = 1)
    {
        defaults().setInteger(launchesBefore, "times");
        delegate = std::make_unique<shell::AppDelegate>();
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions());
        settle();
    }
    // A launch of a remembered teacher, until its token sign-in has been answered.
    void launchUntilTheSignInIsAnswered()
    {
        const QString signIn =
            devserver::DevServer::path('~', "/videvez/ubus/second/services/signIn");
        const qsizetype asked = server.requestsTo(signIn).size();
        launch();
        ASSERT_TRUE(kwtest::waitUntil([&] {
            settle();
            return server.requestsTo(signIn).size() > asked &&
                   !foundation::model::SessionManager::shared().isAutoLoginPending();
        }));
        settle();
    }
    // The signed-in teacher of a remembered launch, once the token sign-in and the messaging
    // sign-in are through.
    void launchSignedIn()
    {
        rememberedTeacher(devserver::issueToken(server, kDemoPhone));
        launch();
        ASSERT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
        ASSERT_TRUE(kwtest::waitUntil([this] { return relay().isOnline(chatName()); }));
    }

    // --- What the window shows ----------------------------------------------------------------
    platform::Window *window() const { return delegate->window(); }
    shell::MainTabController *mainScreen() const
    {
        return qobject_cast<shell::MainTabController *>(window()->rootViewController());
    }
    platform::NavigationController *stack() const
    {
        return foundation::model::UiState::shared().navAs<platform::NavigationController>();
    }
    platform::ViewController *top() const
    {
        platform::NavigationController *nav = stack();
        return nav ? nav->topViewController() : nullptr;
    }
    template <class T>
    T *topAs() const
    {
        return qobject_cast<T *>(top());
    }
    // The screen of type T once it is on top (transitions finished on the way); null when it
    // never comes.
    template <class T>
    T *waitForTop()
    {
        T *found = nullptr;
        kwtest::waitUntil([&] {
            settle();
            found = topAs<T>();
            return found != nullptr;
        });
        return found;
    }
    // The alert shown last, once there is one; null when none ever comes.
    platform::AlertController *waitForAlert()
    {
        platform::AlertController *alert = nullptr;
        kwtest::waitUntil([&] {
            const auto alerts = platform::AlertController::visibleAlerts(window());
            alert = alerts.isEmpty() ? nullptr : alerts.last();
            return alert != nullptr;
        });
        return alert;
    }
    bool tabBarShown() const
    {
        return mainScreen() && !mainScreen()->isCustomTabBarHidden() &&
               mainScreen()->tabBarView()->isVisible();
    }
    // Every message of a HUD now on the window.
    QStringList messages() const
    {
        QStringList out;
        for (platform::Hud *hud : window()->findChildren<platform::Hud *>()) {
            if (!hud->isFinished() && hud->isVisible())
                out.append(hud->labelText());
        }
        return out;
    }
    bool showsMessage(const QString &text) const { return messages().contains(text); }
    // The order popups of the queue on the window.
    QList<QWidget *> orderPopups() const
    {
        QList<QWidget *> out;
        for (QWidget *o : delegate->orderPopups()->onScreen()) {
            if (o->isVisible())
                out.append(o);
        }
        return out;
    }
    // The full-screen banner of the main screen, while it stands.
    shell::BannerPopup *banner() const
    {
        shell::MainScreenPrompts *prompts = mainScreen() ? mainScreen()->prompts() : nullptr;
        return prompts ? prompts->bannerPopup() : nullptr;
    }
    // The queue's popup thread ticks on the UI clock: it is moved on while waiting. The banner
    // has its turn first: the teacher closes it, as a person would to reach the popup.
    QWidget *waitForOrderPopup()
    {
        QWidget *found = nullptr;
        kwtest::waitUntil([&] {
            if (shell::BannerPopup *standing = banner())
                QTest::mouseClick(standing->skipButton(), Qt::LeftButton);
            clock->advance(delegate->orderPopups()->timerInterval());
            const auto popups = orderPopups();
            found = popups.isEmpty() ? nullptr : popups.last();
            return found != nullptr;
        });
        return found;
    }

    // The screen on top has its navigation bar, the title, and a back button that works.
    void expectBarWithBack(platform::ViewController *screen, const QString &title)
    {
        ASSERT_TRUE(screen);
        platform::NavigationController *nav = screen->navigationController();
        ASSERT_TRUE(nav);
        EXPECT_FALSE(nav->isNavigationBarHidden()) << title.toStdString();
        EXPECT_TRUE(nav->navigationBar()->isVisible()) << title.toStdString();
        EXPECT_EQ(nav->navigationBar()->titleText(), title);
        QWidget *back = nav->navigationBar()->leftItem();
        ASSERT_TRUE(back) << title.toStdString();
        EXPECT_TRUE(back->isVisible()) << title.toStdString();
        // The screen sits right under the bar, nothing between them.
        EXPECT_EQ(screen->mapTo(window(), QPoint()).y(), platform::NavigationBar::kHeight)
            << title.toStdString();
    }
    void tapBack(platform::ViewController *screen)
    {
        platform::NavigationController *nav = screen->navigationController();
        ASSERT_TRUE(nav);
        auto *back = qobject_cast<QAbstractButton *>(nav->navigationBar()->leftItem());
        ASSERT_TRUE(back);
        QTest::mouseClick(back, Qt::LeftButton);
        nav->finishTransition();
        kwtest::flushDeletes();
    }
    // The colour the window shows at `point` now.
    QColor colourAt(const QPoint &point) const
    {
        return window()->grab().toImage().pixelColor(point);
    }

    // --- Acting -------------------------------------------------------------------------------
    void click(QWidget *button)
    {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    template <class T = QAbstractButton>
    T *childOf(QWidget *parent, const char *name) const
    {
        return parent ? parent->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }
    void type(QLineEdit *field, const QString &text)
    {
        ASSERT_TRUE(field);
        field->setFocus();
        field->clear();
        kwtest::typeText(field, text);
    }
    // Opens the sign-in screen the way a signed-out person reaches it now: the courses
    // shortcut of the home screen.
    account::SignInScreen *openSignIn()
    {
        delegate->performActionForShortcutItem("com.quorvia.mycourses");
        if (stack())
            stack()->finishTransition();
        return topAs<account::SignInScreen>();
    }
    // Signs in on the sign-in screen on top; answers once the main screen is rebuilt.
    void signInOnScreen(const QString &password)
    {
        auto *screen = topAs<account::SignInScreen>();
        ASSERT_TRUE(screen);
        if (screen->userNameField())
            type(screen->userNameField(), kDemoPhone);
        type(screen->passwordField(), password);
        QPointer<shell::MainTabController> before = mainScreen();
        click(screen->loginButton());
        ASSERT_TRUE(kwtest::waitUntil(
            [&] { return defaults().boolForKey("isLogin") && mainScreen() != before; }));
        settle();
    }
    // A new pending order for the demo teacher, through the stand-in's admin route, as the
    // README's curl command makes one.
    QJsonObject postNewOrder(const QJsonObject &fields)
    {
        return adminPost(server, "/admin/orders", fields).value("order").toObject();
    }

    devserver::ImRelay &relay() { return devserver::imRelay(server); }
    static QString chatName()
    {
        return foundation::model::SessionManager::shared().userInfoValueForKey("chatUsername");
    }
    // Waits for the conversation list shown to come to `done`; the UI clock is moved on to each
    // look at the store's changes that the list asks for, and only then.
    bool listComesTo(messaging::ConversationListScreen *list, const std::function<bool()> &done)
    {
        return kwtest::waitUntil([&] {
            if (list->isLookScheduled())
                clock->advance(messaging::ConversationListScreen::kLookDelayMs);
            return done();
        });
    }
    void settle()
    {
        QCoreApplication::processEvents();
        if (stack())
            stack()->finishTransition();
        kwtest::flushDeletes();
    }

    devserver::DevServer server;
    std::shared_ptr<platform::ManualUiClock> clock = std::make_shared<platform::ManualUiClock>();
    std::unique_ptr<shell::AppDelegate> delegate;
};

}  // namespace journey
