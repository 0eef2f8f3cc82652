/*
 * A gtest fixture for the me pages: SetUp starts a local dev server, points every base address at
 * it, sets config and user defaults, turns animations off and clears analytics and share state.
 * Each test then builds a navigation stack in a 375×667 window with showStack, and only after that
 * can it use push or top. The helpers sign a teacher in, tap widgets, and read back what the app
 * produced: alerts, HUDs, analytics events and the JSON bodies the server received. A test that
 * needs to move UI time installs a manual clock, and TearDown removes it.
 */
#pragma once
// The me pages on a phone window, against a loopback marketplace that every base address points
// at. Slides end at once; a test that needs to move UI time installs the manual clock.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/SocialShare.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "support/StandInSignIn.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QJsonObject>
#include <QTest>

class MineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs against base
        // addresses that were never set.
        ASSERT_TRUE(server.start());
        auto &bases = foundation::net::BaseAddresses::shared();
        bases.setServerAddress(server.serverUrl());
        bases.setWapServerAddress(server.wapUrl());
        bases.setImageServerAddress(server.imageUrl());
        bases.setUploadImgServerAddress(server.uploadUrl());
        bases.setTeachServerAddress(server.teachUrl());
        bases.setCmsServerAddress(server.cmsUrl());
        // Config::reset in TearDown undoes these keys, so each test starts from the same
        // configuration.
        platform::Config::set("app/openUrls", false);
        platform::Config::set("device/albumFolder", kwtest::testRoot() + "/Pictures");
        // setObject takes the value first and the key second; this device id later shows up as the
        // feedback body's "yid".
        platform::UserDefaults::standard().setObject(QStringLiteral("device-7"),
                                                     QStringLiteral("currentDeviceIdNumber"));
        platform::UserDefaults::standard().setInteger(2, "times");
        // A zero scale makes slides end at once. A test that wants to see a real slide sets it
        // back to 1 after showStack.
        platform::Animation::setDurationScale(0);
        platform::Analytics::shared().reset();
        platform::SocialShare::shared().resetForTesting();
    }
    void TearDown() override
    {
        // Clears a clock that manualClock may have installed, so it does not carry over into the
        // next test.
        platform::UiClock::setInstance(nullptr);
        platform::Config::reset();
    }

    // The clock stays installed globally until TearDown; the test keeps the returned pointer to
    // move time forward.
    std::shared_ptr<platform::ManualUiClock> manualClock()
    {
        auto clock = std::make_shared<platform::ManualUiClock>();
        platform::UiClock::setInstance(clock);
        return clock;
    }

    // Builds the stack that push, top and the tests use through nav, so it must come first.
    // finishTransition and processEvents lay out the root before the test looks at it.
    platform::NavigationController *showStack(platform::ViewController *root)
    {
        nav = new platform::NavigationController(root);
        window.setRootViewController(nav);
        window.resize(375, 667);
        window.makeKeyAndVisible();
        nav->finishTransition();
        QCoreApplication::processEvents();
        return nav;
    }
    void push(platform::ViewController *screen)
    {
        // Pushes without animation and ends the transition, so the new screen is on top when push
        // returns.
        nav->pushViewController(screen, false);
        nav->finishTransition();
        QCoreApplication::processEvents();
    }
    // Returns an empty string when there is no stack or no top screen; otherwise the page name,
    // such as "AlterPasswordViewController".
    QString top() const { return nav && nav->topViewController() ? nav->topViewController()->pageName() : QString(); }

    // Signs the demo teacher in through the login manager (a real sign-in against the stand-in).
    void signInDemo()
    {
        // The success and failure callbacks both set done, so the wait only shows that the login
        // ended. The isLogin check below tells the two apart. A fatal assert returns only from
        // this helper.
        bool done = false;
        foundation::model::SessionManager::shared().loginWithUsername(
            devserver::kDemoAccount, devserver::kDemoPassword, true, [&] { done = true; },
            [&](const QString &) { done = true; });
        ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));
        ASSERT_TRUE(platform::UserDefaults::standard().boolForKey("isLogin"));
    }
    // A signed-in teacher: the user record as the app stores it, with the token the stand-in's
    // sign-in issued for the demo teacher (`token`).
    void signInLocally(const QVariantMap &extra = {})
    {
        // The token is fetched once per test and cached, so repeated calls reuse it.
        if (token.isEmpty())
            token = kwtest::standInToken(server);
        QVariantMap user{{"user_id", "10001"}, {"token", token}, {"role", "2"}, {"status", 1},
                         {"area_id", "110105"}, {"priMobile", "13800138000"},
                         {"teacherDetail", QVariantMap{{"nickname", QStringLiteral("王老师")},
                                                       {"techRangeId", 6},
                                                       {"subject", "2,3"}}}};
        // QVariantMap::insert replaces existing keys, so extra can override defaults; for example,
        // {"role","1"} replaces "2".
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            user.insert(it.key(), it.value());
        // Stores the record and sets isLogin without any sign-in request.
        foundation::model::SessionManager::shared().saveLoginInfo(user);
        platform::UserDefaults::standard().setBool(true, "isLogin");
    }

    static void click(QAbstractButton *button)
    {
        // On a null button, ASSERT_NE returns from this helper only and the test goes on.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void clickWidget(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        // Clicks the widget's centre: width 100 and height 40 give the point (50, 20).
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }
    QStringList alerts() const
    {
        QStringList out;
        // Each alert becomes "title|message", so an alert with an empty message reads like
        // "清除缓存成功|".
        for (auto *a : platform::AlertController::visibleAlerts(const_cast<platform::Window *>(&window)))
            out << a->title() + QLatin1Char('|') + a->message();
        return out;
    }
    platform::AlertController *alert() const
    {
        const auto all = platform::AlertController::visibleAlerts(const_cast<platform::Window *>(&window));
        // Returns the last entry of the visible list, or null when no alert is shown.
        return all.isEmpty() ? nullptr : all.last();
    }
    QStringList huds(QWidget *view = nullptr) const
    {
        QStringList out;
        // Without a view, it looks at the HUDs on the window itself.
        QWidget *where = view ? view : static_cast<QWidget *>(const_cast<platform::Window *>(&window));
        // HUDs that have finished are skipped, so only labels still on screen count.
        for (auto *h : platform::Hud::allHUDsForView(where))
            if (!h->isFinished())
                out << h->labelText();
        return out;
    }
    // Every HUD on the window and the screens in it.
    QStringList allHuds() const
    {
        QStringList out = huds();
        // Walks every widget in the window and adds labels not yet seen; two HUDs with the same
        // text count once.
        for (QWidget *w : window.findChildren<QWidget *>())
            for (auto *h : platform::Hud::allHUDsForView(w))
                if (!h->isFinished() && !out.contains(h->labelText()))
                    out << h->labelText();
        return out;
    }
    QStringList events() const
    {
        QStringList out;
        // Event ids in the order they were recorded; duplicates are kept.
        for (const auto &r : platform::Analytics::shared().records("event"))
            out << r.id;
        return out;
    }
    QString labelOf(const QString &id) const
    {
        // Returns the label of the first event with this id, or an empty string when there is
        // none.
        for (const auto &r : platform::Analytics::shared().records("event"))
            if (r.id == id)
                return r.label;
        return {};
    }
    QJsonObject lastBody(const QString &path) const
    {
        // The body of the most recent request to path, or an empty object when none was made.
        const auto all = server.requestsTo(path);
        return all.isEmpty() ? QJsonObject() : all.last().jsonObject();
    }
    // Both build request paths through DevServer::path and differ only in the prefix character
    // they pass.
    static QString main(const char *p) { return devserver::DevServer::path('~', QString::fromUtf8(p)); }
    static QString cms(const char *p) { return devserver::DevServer::path('*', QString::fromUtf8(p)); }

    // Declared before window, so it is destroyed after the window and the screens in it.
    devserver::DevServer server;
    QString token;  // the demo teacher's, once signInLocally() has signed in
    platform::Window window;
    // Null until showStack; push dereferences it.
    platform::NavigationController *nav = nullptr;
};
