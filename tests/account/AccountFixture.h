#pragma once
// The account screens on a phone window, against a loopback marketplace that the client's base
// addresses point at. UI time is a manual clock; slides end at once.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/model/SessionManager.h"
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
#include <QLineEdit>
#include <QTest>

class AccountScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        foundation::net::BaseAddresses::shared().setServerAddress(server.serverUrl());
        platform::Config::set("im/server", devserver::imWebSocketUrl(server));
        platform::UserDefaults::standard().setObject(QStringLiteral("device-7"),
                                                     QStringLiteral("currentDeviceIdNumber"));
        platform::Animation::setDurationScale(0);
        clock = std::make_shared<platform::ManualUiClock>();
        platform::UiClock::setInstance(clock);
        platform::Analytics::shared().reset();
    }
    void TearDown() override
    {
        platform::UiClock::setInstance(nullptr);
        platform::Animation::setDurationScale(1.0);
    }

    // A window (the test's own unless told) whose root is a navigation stack with `root` at
    // its bottom.
    platform::NavigationController *showStack(platform::ViewController *root,
                                              platform::Window *on = nullptr)
    {
        activeWindow = on ? on : &window;
        nav = new platform::NavigationController(root);
        activeWindow->setRootViewController(nav);
        activeWindow->resize(375, 667);
        activeWindow->makeKeyAndVisible();
        // The window system activates a shown window later, through the event loop; until then
        // no field gets focus (nor the focus-in a screen reacts to), as on a phone before the
        // window is key.
        activeWindow->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(activeWindow, 30000));
        return nav;
    }
    void push(platform::ViewController *screen)
    {
        nav->pushViewController(screen, false);
        nav->finishTransition();
    }

    // Signs the demo teacher in through the login manager.
    void signInDemo()
    {
        bool done = false;
        foundation::model::SessionManager::shared().loginWithUsername(
            devserver::kDemoAccount, devserver::kDemoPassword, true, [&] { done = true; },
            [&](const QString &) { done = true; });
        ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));
        ASSERT_FALSE(
            foundation::model::SessionManager::shared().userInfoValueForKey("token").isEmpty());
    }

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

    // The alerts on the window as "title|message".
    QStringList alerts() const
    {
        QStringList out;
        for (auto *a : platform::AlertController::visibleAlerts(activeWindow))
            out << a->title() + QLatin1Char('|') + a->message();
        return out;
    }
    // Closes every alert with its first button.
    void closeAlerts()
    {
        for (auto *a : platform::AlertController::visibleAlerts(activeWindow))
            click(a->button(0));
    }
    // The texts of the HUDs now on `view` (nullptr: the window), oldest first.
    QStringList huds(QWidget *view = nullptr) const
    {
        QStringList out;
        QWidget *where = view ? view : static_cast<QWidget *>(activeWindow);
        for (auto *h : platform::Hud::allHUDsForView(where))
            if (!h->isFinished())
                out << h->labelText();
        return out;
    }
    QStringList events() const
    {
        QStringList out;
        for (const auto &r : platform::Analytics::shared().records("event"))
            out << r.id;
        return out;
    }
    QJsonObject lastBody(const QString &path) const
    {
        const auto list = server.requestsTo(path);
        return list.isEmpty() ? QJsonObject() : list.last().jsonObject();
    }

    devserver::DevServer server;
    std::shared_ptr<platform::ManualUiClock> clock;
    platform::Window window;
    // The window the stack was shown on: the test's own, or one given to showStack().
    platform::Window *activeWindow = &window;
    platform::NavigationController *nav = nullptr;
};
