/*
 * Tests for the shared Analytics service. The first test drives events and page timing with an
 * injected clock, then reads back both the in-memory records and the JSON-lines log. The second
 * test checks online parameters through a notification, and the update, feedback-post and
 * feedback-fetch calls whose callbacks arrive later on the event loop.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using platform::Analytics;

TEST(UiAnalyticsTest, EventsAndPageTimesAreKeptAndWrittenAsJsonLines)
{
    Analytics &a = Analytics::shared();
    // The service is shared, so it is reset to drop records and settings left by earlier tests.
    a.reset();
    qint64 now = 1000;
    // The clock lambda captures now by reference, so the now += 2500 below gives the page its 2500
    // ms.
    a.setClock([&] { return now; });
    a.start("0123456789abcdef01234567", 0, "AppStore");
    a.event("wode_enter");
    a.event("jiedanceng_show", "进入接单层");
    a.beginPage("KWLoginViewController");
    now += 2500;
    a.endPage("KWLoginViewController");
    // Ending a page that was never begun is still recorded, with duration -1.
    a.endPage("NeverBegun");

    const auto pages = a.records("endPage");
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].id, "KWLoginViewController");
    EXPECT_EQ(pages[0].durationMs, 2500);
    EXPECT_EQ(pages[1].durationMs, -1);
    const auto events = a.records("event");
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1].label, "进入接单层");
    EXPECT_EQ(a.channel(), "AppStore");

    QFile file(a.logPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    // The six lines are written in call order: start, the two events, beginPage and the two
    // endPage calls, so lines[2] is the labelled event and lines[4] the first endPage.
    ASSERT_EQ(lines.size(), 6);
    const QJsonObject label = QJsonDocument::fromJson(lines[2]).object();
    EXPECT_EQ(label.value("id").toString(), "jiedanceng_show");
    EXPECT_EQ(label.value("label").toString(), "进入接单层");
    const QJsonObject page = QJsonDocument::fromJson(lines[4]).object();
    EXPECT_EQ(page.value("kind").toString(), "endPage");
    EXPECT_EQ(page.value("duration").toInteger(), 2500);
    EXPECT_FALSE(file.permissions() & QFile::ReadOther);
}

TEST(UiAnalyticsTest, OnlineParametersAreAnnouncedAndUpdateInfoReachesTheCallback)
{
    Analytics &a = Analytics::shared();
    a.reset();
    QObject owner;
    QVariantMap announced;
    platform::NotificationCenter::defaultCenter().addObserver(
        "OnlineConfigDidFinishedNotification", &owner,
        [&](const platform::Notification &n) { announced = n.userInfo; });
    a.setOnlineParameters({{"forceUpdate", "1"}});
    EXPECT_EQ(announced.value("forceUpdate").toString(), "1");
    EXPECT_EQ(a.onlineParameter("forceUpdate"), "1");

    a.setUpdateInfo({{"version", "2.3"}, {"path", "https://example.org/app"}, {"update", "YES"}});
    QVariantMap got;
    a.checkUpdate([&](const QVariantMap &info) { got = info; });
    EXPECT_TRUE(got.isEmpty());  // answers later, on the main loop, as the service does
    // waitUntil runs the event loop until the callback has filled got.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got.value("version").toString(), "2.3");

    QString error = "pending";
    a.postFeedback({{"content", "很好用"}}, [&](const QString &e) { error = e; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return error != "pending"; }));
    EXPECT_TRUE(error.isEmpty());
    QVariantList conversation;
    a.fetchFeedback([&](const QVariantList &list, const QString &) { conversation = list; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return !conversation.isEmpty(); }));
    EXPECT_EQ(conversation[0].toMap().value("type").toString(), "user_reply");
}
