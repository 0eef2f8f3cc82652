/*
 * Runs the plan tests against a loopback DevServer loaded with the demo fixtures, with all six
 * base addresses pointed at it and the demo account signed in for real. The token from that
 * sign-in is kept so request bodies can be checked against it. Screen helpers put a navigation
 * stack on a phone-sized window, push screens and settle their transitions before anything is
 * inspected. Request helpers read what the server recorded under the teach path, and TearDown
 * flushes deferred deletes and resets the UI clock and config overrides.
 */
#pragma once
// The plan screens on a phone window, against the loopback marketplace with its plan API and its
// demo plans, with the demo teacher signed in for real. Slides end at once.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Plans.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "plans/PlanSetupState.h"
#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class PlansTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp ends the test before its body runs, so no test runs without
        // fixtures, a started server or a token.
        ASSERT_GT(server.loadFixtures(kwtest::fixturePath("../../devserver/demo")), 0);
        ASSERT_TRUE(server.start());
        auto &bases = foundation::net::BaseAddresses::shared();
        bases.setServerAddress(server.serverUrl());
        bases.setWapServerAddress(server.wapUrl());
        bases.setImageServerAddress(server.imageUrl());
        bases.setUploadImgServerAddress(server.uploadUrl());
        bases.setTeachServerAddress(server.teachUrl());
        bases.setCmsServerAddress(server.cmsUrl());
        // This is the device id that request bodies carry as "yid", which the API tests expect to
        // be "device-7".
        platform::UserDefaults::standard().setObject(QStringLiteral("device-7"), QStringLiteral("currentDeviceIdNumber"));
        platform::Animation::setDurationScale(0);
        platform::Analytics::shared().reset();
        bool done = false;
        // Both the success and the failure callback set done, so the wait always ends; a failed
        // sign-in is caught by the empty-token check below.
        foundation::model::SessionManager::shared().loginWithUsername(
            devserver::kDemoAccount, devserver::kDemoPassword, true, [&] { done = true; },
            [&](const QString &) { done = true; });
        ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));
        token = foundation::model::SessionManager::shared().userInfoValueForKey("token");
        ASSERT_FALSE(token.isEmpty());
    }
    void TearDown() override
    {
        kwtest::flushDeletes();
        platform::UiClock::setInstance(nullptr);
        platform::Config::reset();
    }

    // A stack with a plain root, then `screen` pushed on it.
    void show(platform::ViewController *screen)
    {
        // With a plain root underneath, the pushed screen sits second on the stack instead of
        // being the root.
        nav = new platform::NavigationController(new platform::ViewController);
        window.setRootViewController(nav);
        window.resize(375, 667);
        window.makeKeyAndVisible();
        nav->finishTransition();
        push(screen);
    }
    void push(platform::ViewController *screen)
    {
        nav->pushViewController(screen, false);
        settleStack();
    }
    void settleStack()
    {
        // Finishes the current transition, runs any queued events, then finishes any transition
        // those events started.
        nav->finishTransition();
        QCoreApplication::processEvents();
        nav->finishTransition();
    }
    platform::ViewController *top() const { return nav ? nav->topViewController() : nullptr; }
    template <class T> T *topAs() const { return qobject_cast<T *>(top()); }
    template <class T> T *waitForTop()
    {
        // Settles the stack on every poll; if the type never reaches the top, this returns null.
        kwtest::waitUntil([this] {
            settleStack();
            return topAs<T>() != nullptr;
        });
        return topAs<T>();
    }
    QStringList stackNames() const
    {
        QStringList out;
        for (auto *s : nav->viewControllers())
            out << s->pageName();
        return out;
    }

    static void click(QWidget *button)
    {
        // These ASSERTs return from this helper only: a null or disabled button records a failure
        // and skips the click.
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    platform::AlertController *alert() const
    {
        const auto all = platform::AlertController::visibleAlerts(const_cast<platform::Window *>(&window));
        // When several alerts are visible, the last one in the list is used.
        return all.isEmpty() ? nullptr : all.last();
    }
    void tapAlert(const QString &title)
    {
        platform::AlertController *a = alert();
        ASSERT_NE(a, nullptr) << title.toStdString();
        click(a->button(title));
        QCoreApplication::processEvents();
        settleStack();
    }
    // Every message HUD on the window and the screens in it.
    QStringList huds() const
    {
        QStringList out;
        // Searches the window itself and every child widget, skips HUDs that have finished, and
        // lists each label text once.
        QList<QWidget *> places{const_cast<platform::Window *>(&window)};
        places += window.findChildren<QWidget *>();
        for (QWidget *w : places)
            for (auto *h : platform::Hud::allHUDsForView(w))
                if (!h->isFinished() && !out.contains(h->labelText()))
                    out << h->labelText();
        return out;
    }
    bool waitForHud(const QString &text) { return kwtest::waitUntil([&] { return huds().contains(text); }); }
    QStringList events() const
    {
        QStringList out;
        for (const auto &r : platform::Analytics::shared().records("event"))
            out << r.id;
        return out;
    }

    static QString teach(const char *p) { return devserver::DevServer::path('#', QString::fromUtf8(p)); }
    QList<devserver::Request> requestsTo(const char *p) const { return server.requestsTo(teach(p)); }
    QJsonObject lastBody(const char *p) const
    {
        const auto all = requestsTo(p);
        // An empty object is returned when no request to the path has been recorded.
        return all.isEmpty() ? QJsonObject() : all.last().jsonObject();
    }
    bool waitForRequest(const char *p, int count = 1)
    {
        // Waits until at least `count` requests to the path have been recorded, one by default.
        return kwtest::waitUntil([&] { return requestsTo(p).size() >= count; });
    }

    devserver::DevServer server;
    platform::Window window;
    platform::NavigationController *nav = nullptr;
    QString token;
};
