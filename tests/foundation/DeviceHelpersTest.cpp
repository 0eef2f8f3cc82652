/*
 * Tests the device helpers against a pinned platform. The location check runs through combinations
 * of the services switch and an authorization status, and the alert it raises is inspected and
 * dismissed. End-date arithmetic is checked for whole-week offsets from a start given as a number
 * or as text, including across a clock change. The location test relies on the platform keeping
 * the switch and status set by the previous calls, and each failing case must close its alert
 * before the next one so that exactly one alert is visible.
 */
#include "PinnedClock.h"
#include "foundation/model/Codes.h"
#include "foundation/ui/Helpers.h"
#include "platform/core/Config.h"
#include "platform/services/LocationServices.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

using platform::AlertController;
using platform::LocationServices;
using Authorization = LocationServices::Authorization;

TEST(DeviceHelpersTest, LocationCheckFollowsTheSwitchAndThePermission)
{
    // A visible key window gives the alert somewhere to appear, and visibleAlerts is queried
    // against it.
    platform::Window window;
    window.makeKeyAndVisible();

    // usable is the expected return of checkOpenLocationService and also decides whether an alert
    // is expected.
    struct Case { bool enabled; Authorization status; bool usable; };
    const Case cases[] = {
        {true, Authorization::NotDetermined, true},
        {true, Authorization::AuthorizedAlways, true},
        {true, Authorization::AuthorizedWhenInUse, true},
        {true, Authorization::Denied, false},
        {true, Authorization::Restricted, false},
        // Switched off, nothing the permission says makes the service usable.
        {false, Authorization::NotDetermined, false},
        {false, Authorization::AuthorizedAlways, false},
        {false, Authorization::AuthorizedWhenInUse, false},
        {false, Authorization::Denied, false},
    };
    for (const Case &c : cases) {
        // The trace names the switch state and the status so a failing case can be told apart in
        // the output.
        SCOPED_TRACE(QStringLiteral("%1 %2")
                         .arg(c.enabled ? "on" : "off", LocationServices::authorizationName(c.status))
                         .toStdString());
        LocationServices::setLocationServicesEnabled(c.enabled);
        LocationServices::setAuthorizationStatus(c.status);
        EXPECT_EQ(foundation::helpers::checkOpenLocationService(), c.usable);

        const QList<AlertController *> alerts = AlertController::visibleAlerts(&window);
        if (c.usable) {
            EXPECT_TRUE(alerts.isEmpty());
            continue;
        }
        // An unusable service must raise exactly one alert, with no title, the fixed message and a
        // single button.
        ASSERT_EQ(alerts.size(), 1);
        AlertController *alert = alerts.first();
        EXPECT_EQ(alert->title(), QString());
        EXPECT_EQ(alert->message(), QStringLiteral("定位服务不可用，请前往设置打开定位服务"));
        ASSERT_EQ(alert->buttonCount(), 1);
        EXPECT_EQ(alert->button(0)->text(), QStringLiteral("确定"));
        // Clicking the only button must dismiss the alert; waiting for that keeps the next case
        // from counting a leftover alert.
        QTest::mouseClick(alert->button(0), Qt::LeftButton);
        EXPECT_TRUE(kwtest::waitUntil([&] { return AlertController::visibleAlerts(&window).isEmpty(); }));
    }
}

TEST(DeviceHelpersTest, LocationDefaultsToOnAndUndecidedAndAMisspeltSettingGrantsNothing)
{
    // With no setting stored, the switch reads as on and the status as undecided.
    EXPECT_TRUE(LocationServices::locationServicesEnabled());
    EXPECT_EQ(LocationServices::authorizationStatus(), Authorization::NotDetermined);
    // A value that is not a recognised status name reads back as Denied rather than as any grant.
    platform::Config::set("location/authorization", "authorisedAlways");
    EXPECT_EQ(LocationServices::authorizationStatus(), Authorization::Denied);
}

class CycleEndTest : public PinnedClock
{
};

TEST_F(CycleEndTest, EndDateIsWholeWeeksAfterTheStart)
{
    // at() builds a local time on the clock pinned by the fixture.
    const QDateTime start = at(2024, 3, 4, 9, 30);  // a Monday
    const qint64 ms = start.toMSecsSinceEpoch();
    // start is a QVariant so both the numeric and the string millisecond forms reach endDate.
    struct Case { QVariant start; int weeks; QDateTime end; };
    // 604800 is the number of seconds in a week; a string with a trailing x gives the same end as
    // the plain number, and -1 moves back seven days to 26 February.
    const Case cases[] = {
        {qlonglong(ms), 0, start},
        {qlonglong(ms), 2, start.addSecs(2 * 604800)},
        {qlonglong(ms), 1, at(2024, 3, 11, 9, 30)},
        {QString::number(ms), 2, start.addSecs(2 * 604800)},
        // The long date form drops the milliseconds.
        {qlonglong(ms + 999), 0, start},
        {QString::number(ms) + "x", 1, at(2024, 3, 11, 9, 30)},
        {qlonglong(ms), -1, at(2024, 2, 26, 9, 30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString() + " +" + std::to_string(c.weeks));
        EXPECT_EQ(foundation::helpers::endDate(c.start, c.weeks), c.end);
    }
}

TEST_F(CycleEndTest, EndDateKeepsTheClockTimeAcrossADaylightSavingChange)
{
    // pin switches the fixture's time zone and locale to Berlin for this test only.
    pin("Europe/Berlin", "de_DE");
    // 31 March 2024 moves the clocks forward: two weeks later is still 09:30 local time, one
    // hour less than 2 × 604800 seconds.
    const QDateTime start = at(2024, 3, 25, 9, 30);
    const QDateTime end = foundation::helpers::endDate(qlonglong(start.toMSecsSinceEpoch()), 2);
    EXPECT_EQ(end, at(2024, 4, 8, 9, 30));
    // The elapsed seconds show the shortened day: 2 × 604800 − 3600 = 1206000.
    EXPECT_EQ(start.secsTo(end), 2 * 604800 - 3600);
}
