/*
 * Gives each students test a started dev server with the app's base addresses pointed at it, a
 * fixed device id, zero-length animations, a manual UI clock and the demo account signed in before
 * the window is shown. Screens are pushed onto a navigation stack created on first use, and
 * helpers drive them with mouse clicks and answers to alerts. Results are read back from the
 * server's recorded requests, from the HUDs and alerts on show, and from analytics events. force
 * and stop let a test replace the server's reply for a path until it is lifted, and ChatStandIn
 * records what a screen hands to the chat.
 */
#pragma once
// The students screens on a phone window against the loopback marketplace, with the demo
// teacher signed in. UI time is a manual clock; slides end at once. The chat screen is stood in
// for by a screen that keeps what it was handed (the journeys open the real one).
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Students.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/Telephony.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/ScreenInputs.h"
#include "students/StudentsApi.h"
#include "support/ScopedScreen.h"
#include "support/NetworkWait.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QHash>
#include <QListView>
#include <QMutex>
#include <QSet>
#include <QTest>

// What the students screens hand to the chat they open.
class ChatStandIn final : public platform::ViewController, public shell::ChatInputs
{
public:
    QString pageName() const override { return QStringLiteral("ChatViewController"); }
    // Stores both values so a test can check whom the chat was opened with; isGroup starts true so
    // a one-to-one chat shows as a change.
    void setChatter(const QString &c, bool group) override { chatter = c, isGroup = group; }
    void setExtDict(const QVariantMap &e) override { ext = e; }
    QString chatter;
    bool isGroup = true;
    QVariantMap ext;
};

// Every test builds its own server, clock, window and forced-reply table, since gtest makes a new
// fixture for each test.
class StudentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        foundation::net::BaseAddresses::shared().setServerAddress(server.serverUrl());
        foundation::net::BaseAddresses::shared().setImageServerAddress(server.imageUrl());
        foundation::net::BaseAddresses::shared().setUploadImgServerAddress(server.uploadUrl());
        platform::UserDefaults::standard().setObject(QStringLiteral("device-7"),
                                                     QStringLiteral("currentDeviceIdNumber"));
        // A scale of 0 makes every slide end at once; TearDown puts it back to 1.
        platform::Animation::setDurationScale(0);
        clock = std::make_shared<platform::ManualUiClock>();
        // From here on UI timing runs on the manual clock; TearDown removes it again.
        platform::UiClock::setInstance(clock);
        platform::Analytics::shared().reset();
        platform::Telephony::shared().reset();
        signIn();
        window.resize(375, 667);
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        platform::UiClock::setInstance(nullptr);
        platform::Animation::setDurationScale(1.0);
        platform::Config::reset();
    }

    void signIn(const QJsonObject &overrides = {})
    {
        // Overrides patch the demo teacher's record on the server before the login reads it.
        if (!overrides.isEmpty())
            devserver::updateTeacherRecord(server, devserver::kDemoAccount, overrides);
        // Both the success and the failure callback end the wait, so a failed login shows up as an
        // empty user_id at the check below.
        bool done = false;
        foundation::model::SessionManager::shared().loginWithUsername(
            devserver::kDemoAccount, devserver::kDemoPassword, true, [&] { done = true; },
            [&](const QString &) { done = true; });
        ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));
        userId = foundation::model::SessionManager::shared().userInfoValueForKey("user_id");
        ASSERT_FALSE(userId.isEmpty());
    }
    void signOut() { foundation::model::SessionManager::shared().logOffCompleted(); }

    // A stack on the window with a plain screen at its bottom, then `screen` pushed on it.
    template <class Screen>
    Screen *open(Screen *screen)
    {
        // The stack is created by the first open and set as the window's root, with a plain screen
        // at the bottom so that popping the pushed screen still leaves one on top.
        if (!nav) {
            nav = new platform::NavigationController(new platform::ViewController);
            window.setRootViewController(nav);
        }
        // Pushes without animation, completes the transition and runs pending events once so the
        // screen is laid out before it is returned.
        nav->pushViewController(screen, false);
        nav->finishTransition();
        kwtest::spin(0);
        return screen;
    }
    platform::ViewController *top() const { return nav ? nav->topViewController() : nullptr; }
    template <class Screen>
    Screen *waitForTop()
    {
        // Each poll completes any running transition first, since screens pushed by the app may
        // still be sliding; if the wait times out the result is null, which callers assert
        // against.
        kwtest::waitUntil([&] {
            if (nav)
                nav->finishTransition();
            return dynamic_cast<Screen *>(top()) != nullptr;
        });
        return dynamic_cast<Screen *>(top());
    }
    // Lets the screen act for `ms`, then waits until every exchange it started meanwhile has
    // been answered and handled.
    void settle(int ms = 150)
    {
        kwtest::spin(ms);
        kwtest::finishExchanges();
    }
    static QString serverPath(const QString &clientPath)
    {
        // The first character of a client path is handed to DevServer::path apart from the rest,
        // so the path must not be empty.
        return devserver::DevServer::path(clientPath.at(0).toLatin1(), clientPath.mid(1));
    }
    void waitFor(const QString &clientPath, int count = 1)
    {
        // count lets a test wait for the nth request to a path, such as 2 for a second save.
        ASSERT_TRUE(kwtest::waitUntil([&] { return requestCount(clientPath) >= count; }))
            << qPrintable(clientPath);
        // After the request arrives, a short spin and finishing that path's exchanges let the
        // screen handle the reply before the test goes on.
        kwtest::spin(80);
        kwtest::finishExchanges(serverPath(clientPath));
    }
    int requestCount(const QString &clientPath) const
    {
        return int(server.requestsTo(serverPath(clientPath)).size());
    }
    QJsonObject lastBody(const QString &clientPath) const
    {
        const auto list = server.requestsTo(serverPath(clientPath));
        return list.isEmpty() ? QJsonObject() : list.last().jsonObject();
    }
    // Answers every request to `clientPath` with `reply` until stop(clientPath); the stand-in's
    // own route answers again after that.
    void force(const QString &clientPath, const devserver::Reply &reply)
    {
        const QString path = serverPath(clientPath);
        {
            QMutexLocker lock(&forced->mutex);
            // A path is routed once; later calls only replace its reply, and a path routed earlier
            // keeps its route even after stop.
            const bool routed = forced->replies.contains(path) || forced->routed.contains(path);
            forced->replies.insert(path, reply);
            if (routed)
                return;
            forced->routed.insert(path);
        }
        // The route holds its own copy of the shared pointer so the table lives as long as the
        // server keeps the handler; each access locks the same mutex.
        auto state = forced;
        server.route("POST", path, [state, path](const devserver::Request &) {
            QMutexLocker lock(&state->mutex);
            return state->replies.contains(path) ? state->replies.value(path) : devserver::Reply::passOn();
        });
    }
    void stop(const QString &clientPath)
    {
        QMutexLocker lock(&forced->mutex);
        // Only the reply is removed; the route stays and passes every request on.
        forced->replies.remove(serverPath(clientPath));
    }

    static void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        // A failed ASSERT in a void helper returns only from the helper, so a null widget fails
        // the test while the caller keeps running.
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // Clicks row `row` of a list view.
    static void clickRow(QListView *list, int row)
    {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    QStringList alerts()
    {
        QStringList out;
        for (auto *a : platform::AlertController::visibleAlerts(&window))
            out << a->title() + QLatin1Char('|') + a->message();
        return out;
    }
    void answerAlert(const QString &title)
    {
        const auto list = platform::AlertController::visibleAlerts(&window);
        ASSERT_FALSE(list.isEmpty());
        // Only the topmost alert is searched; a title matching none of its buttons fails the test.
        for (int i = 0; i < list.last()->buttonCount(); ++i)
            if (list.last()->button(i)->text() == title) {
                click(list.last()->button(i));
                kwtest::spin(0);
                return;
            }
        FAIL() << "no button " << title.toStdString();
    }
    // The texts of the HUDs showing on `view` and on the window.
    QStringList huds(QWidget *view = nullptr)
    {
        QStringList out;
        // The window is searched besides the given view, so a HUD is found wherever it was shown;
        // finished HUDs are left out.
        for (QWidget *where : {view, static_cast<QWidget *>(&window)}) {
            if (!where)
                continue;
            for (auto *h : platform::Hud::allHUDsForView(where))
                if (!h->isFinished())
                    out << h->labelText();
        }
        return out;
    }
    QStringList events() const
    {
        QStringList out;
        for (const auto &r : platform::Analytics::shared().records("event"))
            out << r.id;
        return out;
    }
    // Stands in for the chat screen while the test runs.
    kwtest::ScopedScreen standInChat()
    {
        // While the returned object lives, a request for the chat screen by name gets a
        // ChatStandIn.
        return kwtest::ScopedScreen(QStringLiteral("ChatViewController"),
                                    [] { return new ChatStandIn; });
    }

    // Shared between the fixture and the route handlers it installs; the mutex guards both
    // containers.
    struct Forced
    {
        QMutex mutex;
        QHash<QString, devserver::Reply> replies;
        QSet<QString> routed;
    };
    std::shared_ptr<Forced> forced = std::make_shared<Forced>();
    devserver::DevServer server;
    std::shared_ptr<platform::ManualUiClock> clock;
    platform::Window window;
    platform::NavigationController *nav = nullptr;
    QString userId;
};
