/*
 * Checks the shared notification center. A post reaches only observers of its name, with its
 * object and user info. An observer leaves with its owner, and removals made inside a callback
 * take effect during that same delivery. Delivery runs on the posting thread, while runOnMain from
 * a worker defers its call to the main thread.
 */
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

using platform::Notification;
using platform::NotificationCenter;

namespace {
// Every test shares the one default center, so each ties its observers to a local owner and they
// are gone when the test ends.
NotificationCenter &center() { return NotificationCenter::defaultCenter(); }
}

TEST(NotificationCenterTest, DeliversToObserversOfTheNameWithObjectAndUserInfo)
{
    QObject owner;
    QStringList got;
    center().addObserver("LOGIN_SUCCESS_NOTIFICATION", &owner, [&](const Notification &n) {
        got << n.name + ":" + n.object.toString() + ":" + n.userInfo.value("k").toString();
    });
    center().post("LOGIN_SUCCESS_NOTIFICATION", "2", {{"k", "v"}});
    center().post("OTHER");
    EXPECT_EQ(got, QStringList{"LOGIN_SUCCESS_NOTIFICATION:2:v"});
}

TEST(NotificationCenterTest, ObserverGoesAwayWithItsOwner)
{
    int calls = 0;
    {
        QObject owner;
        center().addObserver("mainAppear", &owner, [&](const Notification &) { ++calls; });
        center().post("mainAppear");
    }
    center().post("mainAppear");
    EXPECT_EQ(calls, 1);
    // Destroying the owner removes its entry outright; the callback is not merely skipped.
    EXPECT_EQ(center().observerCount("mainAppear"), 0);
}

TEST(NotificationCenterTest, RemovalDuringDeliveryIsSafe)
{
    auto *second = new QObject;
    QObject first, third;
    QStringList order;
    center().addObserver("n", &first, [&](const Notification &) {
        order << "first";
        center().removeObserver(&first);  // removes itself
        delete second;                    // and another observer's owner
    });
    center().addObserver("n", second, [&](const Notification &) { order << "second"; });
    center().addObserver("n", &third, [&](const Notification &) {
        order << "third";
        center().removeObserver(&third, "n");
    });
    // The first post calls first and then third, because second's owner is deleted before second's
    // turn; by the second post all three observers are gone.
    center().post("n");
    center().post("n");
    EXPECT_EQ(order, (QStringList{"first", "third"}));
}

TEST(NotificationCenterTest, DeliveryRunsOnThePostingThread)
{
    QObject owner;
    QThread *seen = nullptr;
    center().addObserver("bg", &owner, [&](const Notification &) { seen = QThread::currentThread(); });
    QThread *worker = QThread::create([] { center().post("bg"); });
    worker->start();
    worker->wait();
    // The callback ran on the worker itself, not queued to the main thread.
    EXPECT_EQ(seen, worker);
    delete worker;
}

TEST(MainThreadTest, RunOnMainFromAWorkerLandsOnTheMainThreadLater)
{
    QThread *ranOn = nullptr;
    QThread *worker = QThread::create([&] { platform::runOnMain([&] { ranOn = QThread::currentThread(); }); });
    worker->start();
    worker->wait();
    // Nothing ran while the worker lived; the call waits until the main thread gets to it.
    EXPECT_EQ(ranOn, nullptr);
    ASSERT_TRUE(kwtest::waitUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, qApp->thread());
    delete worker;
}
