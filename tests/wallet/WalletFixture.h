/*
 * Starts a local server for each test, points the client's server, wap and payment-gateway
 * addresses at it, puts UI time on a manual clock with zero-length animations, resets the
 * analytics and payment singletons, signs in the demo account and shows a 375×667 window. Tests
 * place screens on a navigation stack with open and push and drive them with type and click. They
 * read what reached the server with waitFor, requestCount and lastBody, and what the UI showed
 * with alerts, huds and events. Client paths are turned into server paths by DevServer::path, with
 * the first character as a prefix and the rest as the path.
 */
#pragma once
// The wallet screens on a phone window against the loopback marketplace, with the demo teacher
// signed in. UI time is a manual clock; slides end at once; the payment stand-ins report to the
// stand-in's payment gateway.
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Wallet.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Config.h"
#include "platform/core/Reachability.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Alipay.h"
#include "platform/services/Analytics.h"
#include "platform/services/LocalAuth.h"
#include "platform/services/UnionPay.h"
#include "platform/services/WeChat.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "support/NetworkWait.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

class WalletTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT in SetUp stops the test when the server cannot start.
        ASSERT_TRUE(server.start());
        foundation::net::BaseAddresses::shared().setServerAddress(server.serverUrl());
        foundation::net::BaseAddresses::shared().setWapServerAddress(server.wapUrl());
        platform::Config::set("payments/gateway", server.baseUrl() + "/paygate");
        platform::Config::set("app/openUrls", false);
        platform::UserDefaults::standard().setObject(QStringLiteral("device-7"),
                                                     QStringLiteral("currentDeviceIdNumber"));
        // A duration scale of 0 makes animations end at once.
        platform::Animation::setDurationScale(0);
        // Tests move UI time only through clock->advance; TearDown uninstalls the clock.
        clock = std::make_shared<platform::ManualUiClock>();
        platform::UiClock::setInstance(clock);
        platform::Analytics::shared().reset();
        platform::Alipay::shared().resetForTesting();
        platform::UnionPay::shared().resetForTesting();
        platform::LocalAuth::shared().resetForTesting();
        signIn();
        window.resize(375, 667);
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Restores the global settings that SetUp changed; the server and window go with the
        // fixture.
        platform::UiClock::setInstance(nullptr);
        platform::Animation::setDurationScale(1.0);
        platform::Config::reset();
    }

    void signIn()
    {
        bool done = false;
        // Both the success and the failure callback set done. A failed login is caught by the
        // empty userId check instead.
        foundation::model::SessionManager::shared().loginWithUsername(
            devserver::kDemoAccount, devserver::kDemoPassword, true, [&] { done = true; },
            [&](const QString &) { done = true; });
        ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));
        userId = foundation::model::SessionManager::shared().userInfoValueForKey("user_id");
        ASSERT_FALSE(userId.isEmpty());
    }

    // A stack on the window with a plain screen at its bottom, then `screen` pushed on it.
    template <class Screen>
    Screen *open(Screen *screen)
    {
        // The stack is created lazily with a plain screen at its bottom, so the pushed screen has
        // something to pop back to.
        if (!nav) {
            nav = new platform::NavigationController(new platform::ViewController);
            window.setRootViewController(nav);
        }
        push(screen);
        return screen;
    }
    void push(platform::ViewController *screen)
    {
        // Pushing without animation and finishing the transition makes the screen the top one when
        // push returns.
        nav->pushViewController(screen, false);
        nav->finishTransition();
    }
    // Null until open or a test has created the stack.
    platform::ViewController *top() const { return nav ? nav->topViewController() : nullptr; }
    template <class Screen>
    Screen *topAs() const { return qobject_cast<Screen *>(top()); }
    // Waits until the top screen is a `Screen` (pushes may be animated or queued).
    template <class Screen>
    Screen *waitForTop()
    {
        // The wait's result is ignored. On timeout this returns null, which callers check with
        // ASSERT_NE.
        kwtest::waitUntil([&] {
            if (nav)
                nav->finishTransition();
            return topAs<Screen>() != nullptr;
        });
        return topAs<Screen>();
    }
    // Lets the screen act for `ms`, then waits until every exchange it started meanwhile has
    // been answered and handled.
    void settle(int ms = 150)
    {
        kwtest::spin(ms);
        kwtest::finishExchanges();
    }
    void waitFor(const QString &clientPath, int count = 1)
    {
        // For a client path like "~/api/userPay/detailPay/", '~' is the prefix. The counts include
        // every request since the server started, so a second request to a path is awaited with
        // count 2.
        const QString path = devserver::DevServer::path(clientPath.at(0).toLatin1(), clientPath.mid(1));
        ASSERT_TRUE(kwtest::waitUntil([&] { return server.requestsTo(path).size() >= count; }))
            << qPrintable(path);
        // Returns only after the answers to this path have been handled by the client.
        kwtest::finishExchanges(path);
        // A moment more for the callers that check that nothing followed the answer.
        kwtest::spin(60);
    }
    int requestCount(const QString &clientPath) const
    {
        return int(server.requestsTo(devserver::DevServer::path(clientPath.at(0).toLatin1(),
                                                                clientPath.mid(1)))
                       .size());
    }
    QJsonObject lastBody(const QString &clientPath) const
    {
        const auto list = server.requestsTo(
            devserver::DevServer::path(clientPath.at(0).toLatin1(), clientPath.mid(1)));
        // An empty object when nothing has been sent to the path.
        return list.isEmpty() ? QJsonObject() : list.last().jsonObject();
    }

    static void type(QLineEdit *field, const QString &text)
    {
        // Focus first so the typed keys reach this field.
        field->setFocus();
        kwtest::typeText(field, text);
    }
    static void click(QAbstractButton *button)
    {
        // An ASSERT in a void helper ends only the helper; the test itself continues.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        // Plain widgets are clicked at their centre.
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    QStringList alerts()
    {
        QStringList out;
        for (auto *a : platform::AlertController::visibleAlerts(&window))
            out << a->title() + QLatin1Char('|') + a->message();
        return out;
    }
    // Taps button `index` of the newest alert.
    void answerAlert(int index)
    {
        // The alert follows the server's answer, which a slow machine may still be reading.
        ASSERT_TRUE(kwtest::waitUntil(
            [&] { return !platform::AlertController::visibleAlerts(&window).isEmpty(); }));
        const auto list = platform::AlertController::visibleAlerts(&window);
        // The newest visible alert is the last in the list.
        click(list.last()->button(index));
    }
    void closeAlerts()
    {
        for (auto *a : platform::AlertController::visibleAlerts(&window))
            click(a->button(a->buttonCount() - 1));
    }
    // The texts of the HUDs now showing on `view` (nullptr: the window).
    QStringList huds(QWidget *view = nullptr)
    {
        QStringList out;
        QWidget *where = view ? view : static_cast<QWidget *>(&window);
        for (auto *h : platform::Hud::allHUDsForView(where))
            if (!h->isFinished())
                out << h->labelText();
        return out;
    }
    QStringList allHuds(QWidget *screen) { return huds(screen) + huds(); }
    QStringList events() const
    {
        QStringList out;
        // The ids of the "event" records since the last Analytics reset.
        for (const auto &r : platform::Analytics::shared().records("event"))
            out << r.id;
        return out;
    }

    QJsonObject addCard(const QString &bank = QStringLiteral("招商银行"),
                        const QString &number = QStringLiteral("6225880112345674"))
    {
        return devserver::addWalletCard(server, userId,
                                        QJsonObject{{"card_name", bank},
                                                    {"card_num", number},
                                                    {"cname", QStringLiteral("王小明")}});
    }
    void setPayPassword(const QString &typed)
    {
        // Stores the same salted hash the client sends, so the typed password verifies.
        devserver::setPayPasswordHash(server, userId,
                                      foundation::model::SessionManager::saltedPasswordHash(typed));
    }

    devserver::DevServer server;
    std::shared_ptr<platform::ManualUiClock> clock;
    platform::Window window;
    // Set by open or replaced by a test; top() and waitForTop read it.
    platform::NavigationController *nav = nullptr;
    QString userId;
};
