/*
 * Shared setup for the courses tab and order screen tests, run against a local DevServer. SetUp
 * sets the password salt before the server is made, starts the server, points every base address
 * and the IM WebSocket at it, empties its course, message, plan and pending-order lists, and signs
 * the demo account in. It then installs a manual UI clock, resets the shared UI, analytics,
 * telephony and share-sheet state, shows the window, and clears the request log. The record
 * builders give tests server-shaped maps to store with setValue. lastBody and waitForRequests read
 * the server's request log for the path constants, counting from that last clear.
 */
#pragma once

// The courses tab and the order screens against the loopback marketplace: the demo teacher
// signed in, every base address pointed at the stand-in, a phone window with one navigation
// stack, and the UI clock in the test's hand (HUD messages stay until the test moves time on).

#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/model/UiState.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/model/SessionManager.h"
#include "foundation/core/DeviceClock.h"
#include "platform/core/Config.h"
#include "platform/core/Reachability.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/Telephony.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace coursestest {

using devserver::DevServer;

// The endpoint paths tests pass to requestsTo, lastBody and waitForRequests, built with
// DevServer::path.
inline const QString kCards = DevServer::path('~', "/api/user/coursecard/student/lists");
inline const QString kMessages = DevServer::path('~', "/api/propose/list/version4");
inline const QString kPlans = DevServer::path('#', "/teachplan/order/detail");
inline const QString kOrderInfo = DevServer::path('~', "api/registrationOrders/getInfoByOrderId");
inline const QString kTiers = DevServer::path('~', "/api/tsale/getSale");
inline const QString kSave = DevServer::path('~', "/api/registrationOrders/saveCourseCardInfo");
inline const QString kRefuse = DevServer::path('~', "/api/registrationOrders/courseCardRefuse");

// A course card record as the server sends it.
inline QVariantMap card(int i, const QVariantMap &over = {})
{
    // Card i has order id 8001 + i and student id 20011 + i, with a fixed 4 of 10 hours left.
    QVariantMap c{{"order_id", QString::number(8001 + i)},
                  {"nickname", QStringLiteral("学生%1").arg(i)},
                  {"total_hours", 10},
                  {"sy_hours", "4"},
                  {"subject", "SX"},
                  {"grade", QStringLiteral("初二")},
                  {"gender", "M"},
                  {"tag", ""},
                  {"type", "1"},
                  {"teacher_id", "10001"},
                  {"student_id", QString::number(20011 + i)}};
    // Each key in `over` replaces the base key of the same name or adds a new one, so a test
    // changes only the fields it cares about.
    for (auto it = over.constBegin(); it != over.constEnd(); ++it)
        c.insert(it.key(), it.value());
    return c;
}

inline QVariantList cards(int n)
{
    QVariantList out;
    // Indexes run from 0 to n − 1, so the order ids are 8001 through 8000 + n.
    for (int i = 0; i < n; ++i)
        out.append(card(i));
    return out;
}

// An order message record.
inline QVariantMap message(const QString &id, const QString &code, const QString &contact,
                           const QString &success = "0", const QVariantMap &over = {})
{
    // Only the id and the three state texts vary with the arguments. Everything else is fixed
    // unless `over` replaces it.
    QVariantMap m{{"order_id", id},           {"nickname", QStringLiteral("钱多多")},
                  {"subject", "SX"},          {"status", QStringLiteral("新预约")},
                  {"status_code", code},      {"contact", contact},
                  {"issuccess", success},     {"total_hours", "12"},
                  {"student_id", "20101"},    {"phone", "139-0000-0101"},
                  {"address", QStringLiteral("北京市朝阳区望京西路 8 号")}};
    for (auto it = over.constBegin(); it != over.constEnd(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

// A pending order as the order pull sends it (the acceptance screen is made from it).
inline QVariantMap pendingOrder(const QString &id)
{
    return {{"orderid", id},
            {"flag", 0},
            {"student_nick_name", QStringLiteral("小明")},
            {"fdsubject", QStringLiteral("初二数学")},
            {"address", QStringLiteral("望京花园 3 号楼")},
            {"student_mobile", "139-0000 0001"},
            {"sxtime", "18:00"},
            {"student_id", "20001"},
            {"student_avatar", ""},
            {"student_avatar_new", "$/avatar/20001.png"},
            {"student_gender", "M"}};
}

inline QStringList hudTexts(QWidget *view = nullptr)
{
    QStringList out;
    // Gathers the label of each HUD that platform::Hud::allHUDsForView returns for `view`. Because
    // the manual clock holds messages, a test can read them until it moves time on.
    for (platform::Hud *hud : platform::Hud::allHUDsForView(view))
        out.append(hud->labelText());
    return out;
}

inline QStringList eventIds()
{
    QStringList out;
    // Keeps only the ids of analytics records of the "event" kind, in the order they were
    // recorded.
    for (const auto &r : platform::Analytics::shared().records("event"))
        out.append(r.id);
    return out;
}

class CoursesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stand-in hashes its demo password when it is made: the salt comes first.
        platform::Config::set("password/salt", "TESTSALTAB");
        // The test stops at once if the server fails to start, before any address points at it.
        server = std::make_unique<DevServer>();
        ASSERT_TRUE(server->start());
        foundation::net::BaseAddresses &a = foundation::net::BaseAddresses::shared();
        a.setServerAddress(server->serverUrl());
        a.setWapServerAddress(server->wapUrl());
        a.setImageServerAddress(server->imageUrl());
        a.setUploadImgServerAddress(server->uploadUrl());
        a.setTeachServerAddress(server->teachUrl());
        a.setCmsServerAddress(server->cmsUrl());
        // devserver::imWebSocketUrl derives the IM address from the running server, so it can only
        // be set after start().
        platform::Config::set("im/server", devserver::imWebSocketUrl(*server));
        platform::Animation::setDurationScale(0);
        // Nothing waits for the stand-in's own demo lists in these tests.
        server->setValue("courses/cards", QVariantList());
        server->setValue("courses/messages", QVariantList());
        server->setValue("courses/plans", QVariantMap());
        server->setValue("orders/pending", QVariantList());

        // Sign-in is asynchronous. Waiting on `done` keeps the later steps from running before the
        // session exists, and the failure callback turns a refused login into a test failure with
        // the server's message.
        bool done = false;
        foundation::model::SessionManager::shared().loginWithUsername(
            devserver::kDemoAccount, devserver::kDemoPassword, true, [&] { done = true; },
            [&](const QString &msg) { FAIL() << msg.toStdString(); });
        ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));

        // The manual clock is installed after sign-in, so only UI time from here on is in the
        // test's hand.
        clock = std::make_shared<platform::ManualUiClock>();
        platform::UiClock::setInstance(clock);
        foundation::model::UiState::shared().reset();
        // The shared UI state is reset and then the plan switch is turned on for every test.
        foundation::model::UiState::shared().setIsShowPlanBool(true);
        platform::Analytics::shared().reset();
        platform::Telephony::shared().reset();
        platform::ShareSheet::resetForTesting();
        window.makeKeyAndVisible();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window, 1000);  // offscreen may never activate
        // Clearing last means the login and setup requests are not counted by waitForRequests or
        // lastBody.
        server->clearRequests();
    }

    void TearDown() override
    {
        // Restores the global state SetUp or the tests changed: the UI clock, forced offline mode,
        // the telephony override, the device clock, the UI state and the config.
        platform::UiClock::setInstance(nullptr);
        platform::Reachability::setForcedOffline(false);
        platform::Telephony::shared().setCanCallForTesting(std::nullopt);
        foundation::dates::DeviceClock::reset();
        foundation::model::UiState::shared().reset();
        platform::Config::reset();
    }

    // A navigation stack on the window with `root` at its bottom.
    platform::NavigationController *stackWith(platform::ViewController *root)
    {
        auto *nav = new platform::NavigationController(root);
        // The new stack becomes both the window's root and the navigation stack stored in the
        // shared UI state.
        window.setRootViewController(nav);
        foundation::model::UiState::shared().setNav(nav);
        // Pending deletions are processed before returning, so the test starts with only the new
        // stack in place.
        kwtest::flushDeletes();
        return nav;
    }

    // The body of the last request to `path`.
    QJsonObject lastBody(const QString &path) const
    {
        const auto all = server->requestsTo(path);
        // With no request to `path` the body is an empty object, so a test compares against an
        // empty object rather than failing on an empty list.
        return all.isEmpty() ? QJsonObject() : all.last().jsonObject();
    }

    // Waits for `n` requests to `path` since the last clear.
    bool waitForRequests(const QString &path, int n = 1) const
    {
        // The condition is `>= n`, so extra requests still satisfy the wait. The count includes
        // every request since the last clearRequests.
        return kwtest::waitUntil([&] { return server->requestsTo(path).size() >= n; });
    }

    // The server is made in SetUp, after the salt is set, which is why it is held by pointer.
    std::unique_ptr<DevServer> server;
    std::shared_ptr<platform::ManualUiClock> clock;
    platform::Window window;
};

}  // namespace coursestest
