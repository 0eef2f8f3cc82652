// The course-card detail against the loopback marketplace: the hours grouped, counted and drawn,
// the top panel, the reminders to confirm (by count and by selection) and to continue with
// their replies, the call, the chat and the plan link, and the courses tab opening the screen.
#include "ChatStandIn.h"
#include "CoursesFixture.h"

#include "orders/CourseCardDetailScreen.h"
#include "orders/CoursesTabScreen.h"
#include "orders/HourGrid.h"
#include "orders/HourRingChart.h"
#include "orders/LegendItem.h"
#include "orders/RemindHoursPopup.h"
#include "plans/PlanLinkButton.h"
#include "plans/PlanScreens.h"
#include "foundation/ui/ConfirmPopup.h"
#include "shell/BaseScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

using namespace coursestest;
using orders::CourseCard;
using orders::CourseCardDetailScreen;
using orders::HourGroup;

namespace {

// The hour-list endpoint; each request to it is checked for the card's order id and object id.
const QString kHours = DevServer::path('~', "/api/user/coursecarditem/list");
// The student-profile endpoint, asked once when the detail opens and again after a continue
// reminder or a chat tap that found no profile.
const QString kProfile = DevServer::path('~', "/api/student/profile/seconde/get/");
// The reminder endpoint that confirm, selection and continue reminders all post to.
const QString kRemind = DevServer::path('~', "/api/user/coursecard/msg/student");

// One hour record of card 8001 as the server sends it.
QVariantMap hourRecord(int i, const QString &status, const QVariantMap &over = {})
{
    // Ids run from 50001, so record i has id 50001+i: record 3 is "50004". Only status "1" gets a
    // confirm time, with i%9+1 keeping the day digit between 1 and 9 (record 0 gives "12-01
    // 17:00"). student_id is a number here while the card holds a string, so tests can tell which
    // source was passed on.
    QVariantMap h{{"id", QString::number(50001 + i)},
                  {"teacher_id", "10001"},
                  {"student_id", 20011},
                  {"order_id", "8001"},
                  {"hours", "1"},
                  {"status", status},
                  {"confirm_time", status == "1" ? QStringLiteral("12-0%1 17:00").arg(i % 9 + 1) : QString()},
                  {"door_time", QStringLiteral("12月1日(周一)15:00")},
                  {"address", QStringLiteral("北京市朝阳区望京街道 1 号")},
                  {"student_mobile", "139-0000 0011"},
                  {"txxkhours", 10},
                  {"txxkcontents", QStringLiteral("提醒学生续课吧")},
                  {"istip", 0}};
    // QVariantMap::insert replaces an existing key, so each override takes the place of the
    // default field instead of adding a second one.
    for (auto it = over.constBegin(); it != over.constEnd(); ++it)
        h.insert(it.key(), it.value());
    return h;
}

// Builds one record per status, in order; every record gets the same overrides.
QVariantList hoursWith(const QStringList &statuses, const QVariantMap &over = {})
{
    QVariantList out;
    // The loop index goes into hourRecord, so ids follow list order and tests can predict them.
    for (int i = 0; i < statuses.size(); ++i)
        out.append(hourRecord(i, statuses.at(i), over));
    return out;
}

// Each top-panel value here differs from the hour records (phone, address, door time), so a test
// can tell whether the panel took the first hour or the card. total_hours is 20 while the hour
// lists are shorter, showing the card total is kept apart from the counted hours.
CourseCard theCard()
{
    CourseCard c;
    c.nickname = QStringLiteral("李同学");
    c.order_id = "8001";
    c.total_hours = "20";
    c.student_id = "20011";
    c.teacher_id = "10001";
    c.avatar = "/a.png";
    c.avatar_new = "$/a_new.png";
    c.phone = "139-0000-0099";
    c.address = QStringLiteral("开卡时的地址");
    c.door_time = QStringLiteral("12月9日(周二)09:00");
    return c;
}

}  // namespace

class CourseCardDetailTest : public CoursesFixture
{
protected:
    void SetUp() override
    {
        CoursesFixture::SetUp();
        // The courses list holds one card for student 20011; the chat and courses-tab tests rely
        // on that student.
        server->setValue("courses/cards", QVariantList{card(0, {{"student_id", "20011"},
                                                                 {"nickname", QStringLiteral("李同学")},
                                                                 {"gender", "F"}})});
    }

    void serveHours(const QVariantList &hours)
    {
        // The hours are keyed by order id, so only card 8001 gets this list.
        server->setValue("coursecard/hours", QVariantMap{{"8001", hours}});
    }

    // The detail of card 8001 pushed over a screen; it waits for the hours to be shown.
    CourseCardDetailScreen *openDetail(const std::optional<QString> &planId = std::nullopt,
                                       bool waitForHours = true)
    {
        nav = stackWith(new shell::BaseScreen);
        detail = new CourseCardDetailScreen;
        // The spies are made before the card is set and the screen pushed, so no early emission is
        // missed.
        shown = std::make_unique<QSignalSpy>(detail, &CourseCardDetailScreen::hoursShown);
        profiles = std::make_unique<QSignalSpy>(detail, &CourseCardDetailScreen::profileAnswered);
        reminders = std::make_unique<QSignalSpy>(detail, &CourseCardDetailScreen::reminderAnswered);
        // The seen counters reset with the new spies, otherwise the wait helpers would compare
        // against counts from a popped screen.
        seenHours = 0;
        seenReminders = 0;
        detail->setCard(theCard(), planId);
        nav->pushViewController(detail, false);
        if (waitForHours) {
            // EXPECT rather than ASSERT, because an ASSERT cannot return from a helper that
            // returns a pointer.
            EXPECT_TRUE(hoursShownAgain());
        }
        return detail;
    }

    // Waits for a hoursShown emission newer than the last one seen, then records the new count, so
    // successive calls each need a fresh emission rather than passing on an old one.
    bool hoursShownAgain()
    {
        const int before = seenHours;
        const bool ok = kwtest::waitUntil([&] { return shown->size() > before; });
        seenHours = int(shown->size());
        return ok;
    }
    // Same pattern as hoursShownAgain, for reminder replies.
    bool reminderDone()
    {
        const int before = seenReminders;
        const bool ok = kwtest::waitUntil([&] { return reminders->size() > before; });
        seenReminders = int(reminders->size());
        return ok;
    }

    // Flattens the legend into "title=value" strings so a whole legend compares in one
    // expectation.
    QStringList legendValues() const
    {
        QStringList out;
        for (orders::LegendItem *item : detail->legend())
            out.append(item->title() + "=" + item->value());
        return out;
    }

    orders::RemindHoursPopup *openDialog()
    {
        // Tapping the confirm-reminder button opens the hours dialog only when some hour is
        // pending; otherwise hoursDialog() stays null and the no-hours alert shows.
        QTest::mouseClick(detail->remindConfirmBtn(), Qt::LeftButton);
        return detail->hoursDialog();
    }

    foundation::ui::ConfirmPopup *noHoursAlert() const
    {
        // Finds the alert by object name among the window overlays and only while visible, so a
        // hidden or closed alert reads as none.
        for (QWidget *o : window.overlays())
            if (o->objectName() == "noHoursAlert" && o->isVisible())
                return qobject_cast<foundation::ui::ConfirmPopup *>(o);
        return nullptr;
    }

    platform::NavigationController *nav = nullptr;
    CourseCardDetailScreen *detail = nullptr;
    std::unique_ptr<QSignalSpy> shown;
    std::unique_ptr<QSignalSpy> profiles;
    std::unique_ptr<QSignalSpy> reminders;
    int seenHours = 0;
    int seenReminders = 0;
};

TEST_F(CourseCardDetailTest, HoursAreGroupedCountedAndDrawnByState)
{
    // One chart scenario: the statuses served, the expected slices in drawing order with their
    // fractions, the legend and the pending count.
    struct Case
    {
        const char *name;
        QStringList statuses;
        QList<QPair<HourGroup, double>> slices;  // in drawing order
        QStringList legend;
        int pending;
    };
    // In "every state", ten records split 3 confirmed ("1"), 1 reminded ("3"), 3 pending ("0") and
    // 3 refund ("2", "5", "6"), giving fractions 0.3, 0.1, 0.3, 0.3. Groups with no hours draw no
    // slice, as "all pending" shows with one slice of 1.0 while the legend still lists all four at
    // 0.
    const QList<Case> cases{
        {"every state",
         {"1", "3", "0", "2", "5", "6", "1", "0", "0", "1"},
         {{HourGroup::Confirmed, 0.3}, {HourGroup::Reminded, 0.1}, {HourGroup::Pending, 0.3},
          {HourGroup::Refund, 0.3}},
         {"已确认=3", "已提醒=1", "待确认=3", "退费/退费中=3"},
         3},
        {"all pending", {"0", "0", "0", "0"}, {{HourGroup::Pending, 1.0}},
         {"已确认=0", "已提醒=0", "待确认=4", "退费/退费中=0"}, 4},
        // State 4 and a status that is no number: the first counts among the hours only, the
        // second reads as 0 and is pending.
        {"unknown and missing states", {"4", "1", "abc", "4"},
         {{HourGroup::Confirmed, 0.25}, {HourGroup::Pending, 0.25}},
         {"已确认=1", "已提醒=0", "待确认=1", "退费/退费中=0"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case serves its own list before opening a fresh detail.
        serveHours(hoursWith(c.statuses));
        openDetail();
        ASSERT_TRUE(detail->pieChart());
        const auto &items = detail->pieChart()->items();
        ASSERT_EQ(items.size(), c.slices.size());
        for (int i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].group, c.slices[i].first) << i;
            EXPECT_DOUBLE_EQ(items[i].value, c.slices[i].second) << i;
            EXPECT_EQ(items[i].color, orders::groupColor(c.slices[i].first)) << i;
        }
        EXPECT_EQ(legendValues(), c.legend);
        // The centre label counts every record, state 4 included: the third case shows "4小时"
        // though its slices sum to 0.5.
        EXPECT_EQ(detail->centreLabel()->text(), QStringLiteral("%1小时").arg(c.statuses.size()));
        EXPECT_EQ(detail->hour(), c.pending) << "hour is the pending count once the hours are in";
        EXPECT_EQ(detail->totalHours(), 20) << "the card's own total stays as the opener gave it";
        // The ring turns by -1.8 radians per unit of the first slice: 0.3 gives -0.54, a single
        // full slice gives -1.8.
        EXPECT_DOUBLE_EQ(detail->pieChart()->rotationRadians(), -1.8 * c.slices.first().second);
        EXPECT_EQ(detail->courseView()->array().size(), c.statuses.size());
        EXPECT_FALSE(detail->courseView()->isVisible()) << "the grid is not on display here";
        // The last hour-list request must name order 8001 in its data and carry the object id
        // "StudentCardItemVO".
        const auto asked = server->requestsTo(kHours);
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.last().data().toObject().value("order_id").toString(), "8001");
        EXPECT_EQ(asked.last().jsonObject().value("objId").toString(), "StudentCardItemVO");
        // Popping, flushing deletes and clearing requests leave no screen or request from this
        // case for the next one.
        nav->popViewController(false);
        kwtest::flushDeletes();
        server->clearRequests();
    }
    // The enter event is logged on opening the detail.
    EXPECT_TRUE(eventIds().contains("keshika_enter"));
}

TEST_F(CourseCardDetailTest, TheTopPanelShowsTheFirstHourOrWhatTheOpenerKnew)
{
    // Empty texts show "暂无".
    serveHours(QVariantList{hourRecord(0, "1", {{"door_time", ""}, {"student_mobile", ""}}),
                            hourRecord(1, "0", {{"door_time", "later"}})});
    // The first record has empty door time and phone, which show "暂无"; the second record's "later"
    // never appears, so the panel reads only the first hour.
    openDetail();
    EXPECT_EQ(detail->doorTimeLabel()->text(), QStringLiteral("暂无"));
    EXPECT_EQ(detail->phoneLabel()->text(), QStringLiteral("暂无"));
    EXPECT_EQ(detail->addressLabel()->text(), QStringLiteral("北京市朝阳区望京街道 1 号"));
    EXPECT_FALSE(detail->isLoadingShown());
    nav->popViewController(false);
    kwtest::flushDeletes();

    // No hours at all: the card's values from the opener, and no chart.
    serveHours(QVariantList());
    // With an empty list the panel falls back to the card's values, and there is no chart and no
    // remind button, only the no-hours label.
    openDetail();
    EXPECT_EQ(detail->doorTimeLabel()->text(), theCard().door_time);
    EXPECT_EQ(detail->addressLabel()->text(), theCard().address);
    EXPECT_EQ(detail->phoneLabel()->text(), theCard().phone);
    EXPECT_FALSE(detail->pieChart());
    EXPECT_FALSE(detail->remindConfirmBtn());
    EXPECT_TRUE(detail->findChild<QLabel *>("noHoursLabel"));
}

TEST_F(CourseCardDetailTest, ARefusedOrFailedListKeepsThePanelsAndSaysWhy)
{
    serveHours(hoursWith({"0", "1"}));
    openDetail();
    // QPointer turns null if the chart is deleted, so the later check shows the panels were not
    // rebuilt or cleared by the failure.
    QPointer<orders::HourRingChart> chart = detail->pieChart();

    // The forced answer makes the next hour-list reply a refusal with code 5001 and a message the
    // screen should show.
    server->setValue("coursecard/forced", QVariantMap{{"hours", QVariantMap{{"code", 5001}, {"msg", "服务繁忙"}}}});
    nav->pushViewController(new shell::BaseScreen, false);
    // Pushing and popping another screen brings the detail back into view, which makes it ask for
    // the hours again.
    nav->popViewController(false);  // the detail comes back into view: asked again
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudTexts().contains("服务繁忙"); }));
    EXPECT_TRUE(chart) << "the panels keep what they showed";
    // No new hoursShown emission since the opening: a refused list draws nothing.
    EXPECT_EQ(seenHours, shown->size());

    // Offline: nothing is asked and the screen says so on its view.
    server->clearRequests();
    // With the device forced offline the reappearing detail sends no request and shows the
    // no-network message on its own view.
    platform::Reachability::setForcedOffline(true);
    nav->pushViewController(new shell::BaseScreen, false);
    nav->popViewController(false);
    EXPECT_TRUE(hudTexts(detail).contains(shell::BaseScreen::kNoNetworkMessage));
    // The short spin gives any request time to go out before asserting none did.
    kwtest::spin(50);
    EXPECT_TRUE(server->requestsTo(kHours).isEmpty());
}

TEST_F(CourseCardDetailTest, TheHoursDialogKeepsItsBoundsAndSendsTheCount)
{
    // One confirmed and three pending hours, so the dialog's bounds are 1 to 3.
    serveHours(hoursWith({"1", "0", "0", "0"}, {{"student_id", 20011}}));
    openDetail();
    auto *dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(window.overlays().contains(dialog));
    EXPECT_EQ(dialog->numberHour()->text(), "1");

    // 1 → 3 with two taps; a third says why and stays; back to 1 and once below.
    QTest::mouseClick(dialog->plusButton(), Qt::LeftButton);
    // Two plus taps take 1 to 3, the pending count; the third is refused and the message says why.
    QTest::mouseClick(dialog->plusButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->numberHour()->text(), "3");
    QTest::mouseClick(dialog->plusButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->numberHour()->text(), "3");
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("提醒课时不能大于待确认课时数")));
    QTest::mouseClick(dialog->minusButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->minusButton(), Qt::LeftButton);
    // Three minus taps from 3 give 2, then 1, then a refusal at the lower bound.
    QTest::mouseClick(dialog->minusButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->numberHour()->text(), "1");
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("提醒课时不能少于1小时")));
    EXPECT_TRUE(server->requestsTo(kRemind).isEmpty());

    // "取消" sends nothing; a new dialog starts at 1 again.
    QTest::mouseClick(dialog->cancelBtn(), Qt::LeftButton);
    // The cancelled dialog is deleted later, so deletes are flushed before checking that the
    // screen no longer holds it.
    kwtest::flushDeletes();
    EXPECT_FALSE(detail->hoursDialog());
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->numberHour()->text(), "1");
    QTest::mouseClick(dialog->plusButton(), Qt::LeftButton);
    // One plus tap makes 2, which is the count sent.
    QTest::mouseClick(dialog->okBtn(), Qt::LeftButton);
    // The button stays disabled until the reminder's reply arrives, so a second reminder cannot go
    // out meanwhile.
    EXPECT_FALSE(detail->remindConfirmBtn()->isEnabled()) << "held while the reminder is out";
    ASSERT_TRUE(reminderDone());

    const QJsonObject body = lastBody(kRemind);
    EXPECT_EQ(body.value("objId").toString(), "MakeSureCourseCardVO");
    const QJsonObject data = body.value("data").toObject();
    // Hours go as a string, student_id as the number the hour record held, and a count reminder
    // carries neither ids nor type.
    EXPECT_EQ(data.value("hours"), QJsonValue("2"));
    EXPECT_EQ(data.value("student_id"), QJsonValue(20011)) << "passed on as the record had it";
    EXPECT_EQ(data.value("teacher_id"), QJsonValue("10001"));
    EXPECT_EQ(data.value("order_id"), QJsonValue("8001"));
    EXPECT_FALSE(data.contains("ids"));
    EXPECT_FALSE(data.contains("type"));
    EXPECT_TRUE(eventIds().contains("keshika_tixingxueshengqueren_click"));

    // Accepted: the list is asked again (not the profile) and the stand-in's reminded hours show.
    ASSERT_TRUE(hoursShownAgain());
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("已向学生发送提醒")));
    // After the accepted reminder the server marks two pending hours reminded: 1 confirmed, 2
    // reminded, 1 pending.
    EXPECT_EQ(legendValues(), (QStringList{"已确认=1", "已提醒=2", "待确认=1", "退费/退费中=0"}));
    // The profile count stays at the one from opening: a confirm reminder reloads only the hours.
    EXPECT_EQ(server->requestsTo(kProfile).size(), 1);
    EXPECT_TRUE(detail->remindConfirmBtn()->isEnabled());
}

TEST_F(CourseCardDetailTest, TheHoursDialogTakesTypedHoursWithinItsBounds)
{
    serveHours(hoursWith({"1", "0", "0", "0"}, {{"student_id", 20011}}));
    openDetail();
    auto *dialog = openDialog();
    ASSERT_TRUE(dialog);
    QLineEdit *field = dialog->numberHour();
    // The field is editable, so typed numbers go through the same bounds as the steppers.
    EXPECT_FALSE(field->isReadOnly());
    // A tap selects the number: a digit typed replaces it. Past either bound the number stays
    // and the dialog says why.
    QTest::mouseClick(field, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    // The tap selects the current number, so the first digit typed replaces it instead of being
    // appended.
    EXPECT_EQ(field->selectedText(), "1");
    const struct {
        const char *typed;
        const char *shown;
        const char *message;
    } cases[] = {
        {"99", "1", "提醒课时不能大于待确认课时数"},
        {"5", "1", "提醒课时不能大于待确认课时数"},
        {"0", "1", "提醒课时不能少于1小时"},
        {"x", "1", nullptr},
        {"2", "2", nullptr},
        {"3", "3", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Advancing the clock by three seconds removes the previous case's message, so each case
        // sees only its own.
        clock->advance(3000);  // the last message goes
        kwtest::flushDeletes();
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        // The dialog's value tracks the field's number after each edit.
        EXPECT_EQ(dialog->value(), field->text().toInt());
        if (c.message)
            EXPECT_TRUE(hudTexts().contains(QString::fromUtf8(c.message)));
        else
            for (const char *bound : {"提醒课时不能大于待确认课时数", "提醒课时不能少于1小时"})
                EXPECT_FALSE(hudTexts().contains(QString::fromUtf8(bound)));
    }
    // The steppers go on from the typed number.
    QTest::mouseClick(dialog->minusButton(), Qt::LeftButton);
    EXPECT_EQ(field->text(), "2");
    QTest::mouseClick(field, Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::keyClicks(field, "3");
    EXPECT_EQ(field->text(), "3");

    // An emptied field is not confirmed.
    clock->advance(3000);
    field->clear();
    QTest::mouseClick(dialog->okBtn(), Qt::LeftButton);
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("提醒课时不能少于1小时")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(server->requestsTo(kRemind).isEmpty());

    // The typed number is what goes.
    field->setFocus();
    QTest::keyClicks(field, "3");
    QTest::mouseClick(dialog->okBtn(), Qt::LeftButton);
    ASSERT_TRUE(reminderDone());
    EXPECT_EQ(lastBody(kRemind).value("data").toObject().value("hours"), QJsonValue("3"));
}

TEST_F(CourseCardDetailTest, NoPendingHoursOnlyShowTheAlert)
{
    // The statuses hold no pending hour (one confirmed, one reminded, one refund), so the button
    // shows the alert instead of the dialog.
    serveHours(hoursWith({"1", "3", "2"}));
    openDetail();
    QTest::mouseClick(detail->remindConfirmBtn(), Qt::LeftButton);
    foundation::ui::ConfirmPopup *alert = noHoursAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->contentLabel()->text(), QStringLiteral("该学生的课时已用完无法提醒"));
    EXPECT_EQ(alert->onlyMakeSureButton()->text(), QStringLiteral("确定"));
    EXPECT_FALSE(detail->hoursDialog());
    // Dismissing the alert sends no reminder.
    QTest::mouseClick(alert->onlyMakeSureButton(), Qt::LeftButton);
    kwtest::spin(50);
    EXPECT_TRUE(server->requestsTo(kRemind).isEmpty());
}

TEST_F(CourseCardDetailTest, ARefusedReminderShowsTheServersWordsAndReloadsNothing)
{
    struct Case
    {
        const char *name;
        QByteArray reply;
        QString shown;
    };
    // The code comes as a number in one reply and as text in the other; both are refusals and the
    // server's message is shown either way.
    const QList<Case> cases{
        {"refused", R"({"code":5001,"msg":"今天已经提醒过了"})", QStringLiteral("今天已经提醒过了")},
        {"code as text", R"({"code":"2001","msg":"格式不对"})", QStringLiteral("格式不对")},
    };
    serveHours(hoursWith({"0", "0"}));
    openDetail();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is captured by value, so the route keeps its own copy of the body.
        server->route("POST", kRemind, [reply = c.reply](const devserver::Request &) {
            return devserver::Reply::text(reply, "application/json");
        });
        server->clearRequests();
        auto *dialog = openDialog();
        ASSERT_TRUE(dialog);
        QTest::mouseClick(dialog->okBtn(), Qt::LeftButton);
        ASSERT_TRUE(reminderDone());
        EXPECT_TRUE(hudTexts().contains(c.shown));
        EXPECT_FALSE(hudTexts().contains(QStringLiteral("已向学生发送提醒")));
        // A refused reminder reloads no hours and re-enables the button.
        EXPECT_TRUE(server->requestsTo(kHours).isEmpty());
        EXPECT_TRUE(detail->remindConfirmBtn()->isEnabled());
        kwtest::flushDeletes();
    }
}

TEST_F(CourseCardDetailTest, TheSelectionReminderSendsTheChosenHours)
{
    serveHours(hoursWith({"1", "0", "0", "0"}));
    openDetail();
    orders::HourGrid *grid = detail->courseView();
    ASSERT_TRUE(grid);
    // Hour 0 is confirmed, so toggling it chooses nothing; hours 3 and 1 are pending and are
    // chosen in that order.
    grid->toggle(0);  // a confirmed hour cannot be chosen
    grid->toggle(3);
    grid->toggle(1);
    ASSERT_EQ(detail->counts(), 2);
    QTest::mouseClick(detail->remindConfirmBtn(), Qt::LeftButton);
    // With hours chosen, the button sends them at once and no dialog opens.
    EXPECT_FALSE(detail->hoursDialog()) << "a selection is sent as it is";
    ASSERT_TRUE(reminderDone());
    const QJsonObject data = lastBody(kRemind).value("data").toObject();
    // Ids go in the order chosen, "50004,50002", and hours is the number of chosen hours.
    EXPECT_EQ(data.value("ids").toString(), "50004,50002");
    EXPECT_EQ(data.value("hours").toString(), "2");
    EXPECT_EQ(data.value("student_id"), QJsonValue(20011));
    EXPECT_FALSE(data.contains("type"));
    ASSERT_TRUE(hoursShownAgain());
    EXPECT_EQ(legendValues().at(1), "已提醒=2");
    // The reloaded grid starts with nothing chosen.
    EXPECT_EQ(detail->counts(), 0) << "a new grid starts with nothing chosen";
}

TEST_F(CourseCardDetailTest, AReminderWhoseHourNamesNoStudentIsNotSent)
{
    // Every record has an empty student id, so the reminder is refused before any request and the
    // button stays enabled.
    serveHours(hoursWith({"0", "0"}, {{"student_id", ""}}));
    openDetail();
    auto *dialog = openDialog();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->okBtn(), Qt::LeftButton);
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("课时信息不完整，无法发送提醒")));
    EXPECT_TRUE(detail->remindConfirmBtn()->isEnabled());
    kwtest::spin(50);
    EXPECT_TRUE(server->requestsTo(kRemind).isEmpty());
}

TEST_F(CourseCardDetailTest, RemindToContinueFollowsIstip)
{
    struct Case
    {
        int istip;
        bool bar;
        bool button;
    };
    // istip 0 shows no continue control, 1 shows the top bar, and 2 shows the small button.
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}}) {
        SCOPED_TRACE(c.istip);
        serveHours(hoursWith({"1", "0"}, {{"istip", c.istip}}));
        openDetail();
        EXPECT_EQ(detail->isShowTip(), c.istip);
        EXPECT_EQ(detail->remindContinuedLessonBtn() != nullptr, c.bar);
        EXPECT_EQ(detail->smallContinueBtn() != nullptr, c.button);
        if (c.bar) {
            EXPECT_EQ(detail->remindContinuedLessonBtn()->text(), QStringLiteral("提醒学生续课吧"));
            // The top bar takes 55 points: the scroll view starts at 55 and is 55 shorter than the
            // screen.
            EXPECT_EQ(detail->scrollView()->geometry().top(), 55);
            EXPECT_EQ(detail->scrollView()->height(), detail->height() - 55);
        }
        QPushButton *tap = c.bar ? detail->remindContinuedLessonBtn() : detail->smallContinueBtn();
        if (tap) {
            // The profile asked at the opening is in: what follows counts only what the
            // reminder asks.
            ASSERT_TRUE(kwtest::waitUntil([&] { return profiles->size() >= 1; }));
            server->clearRequests();
            QTest::mouseClick(tap, Qt::LeftButton);
            EXPECT_TRUE(detail->isLoadingShown());
            ASSERT_TRUE(reminderDone());
            const QJsonObject data = lastBody(kRemind).value("data").toObject();
            // A continue reminder sends the record's txxkhours (10), an empty but present ids
            // field and type "1".
            EXPECT_EQ(data.value("hours").toString(), "10");
            EXPECT_EQ(data.value("ids").toString(), "");
            EXPECT_TRUE(data.contains("ids"));
            EXPECT_EQ(data.value("type").toString(), "1");
            EXPECT_FALSE(detail->isLoadingShown());
            EXPECT_TRUE(hudTexts().contains(QStringLiteral("已向学生发送提醒")));
            // Everything is asked again; the stand-in no longer asks for a reminder.
            // The hours and the profile go out together but come back each in its own time.
            ASSERT_TRUE(hoursShownAgain());
            ASSERT_TRUE(kwtest::waitUntil([&] { return profiles->size() >= 2; }));
            EXPECT_EQ(server->requestsTo(kProfile).size(), 1);
            // The reloaded records no longer ask for a reminder, so neither continue control is
            // shown.
            EXPECT_FALSE(detail->remindContinuedLessonBtn());
            EXPECT_FALSE(detail->smallContinueBtn());
        }
        nav->popViewController(false);
        kwtest::flushDeletes();
    }
}

TEST_F(CourseCardDetailTest, CallDialsTheCleanedNumberOnlyWhereTheDeviceCanCall)
{
    serveHours(hoursWith({"0"}, {{"student_mobile", "139-0000 0011"}}));
    openDetail();
    auto &phone = platform::Telephony::shared();

    // With calling disabled the tap only shows the message and places no call.
    phone.setCanCallForTesting(false);
    QTest::mouseClick(detail->callBtn(), Qt::LeftButton);
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("设备不能拨打电话!")));
    EXPECT_TRUE(phone.calls().isEmpty());

    phone.setCanCallForTesting(true);
    QTest::mouseClick(detail->callBtn(), Qt::LeftButton);
    ASSERT_EQ(phone.calls().size(), 1);
    // Dashes and spaces are stripped: "139-0000 0011" dials as "13900000011".
    EXPECT_EQ(phone.calls().first().number, "13900000011");
    EXPECT_TRUE(eventIds().contains("keshika_dianhua_click"));
}

TEST_F(CourseCardDetailTest, ChatWaitsForTheStudentsProfileAndHandsOverTheStudent)
{
    const auto chatScreen = orderstest::registerChatStandIn();
    serveHours(hoursWith({"0"}));
    // The profile is slow to come: the chat waits for it instead of opening without a name.
    server->route("POST", kProfile, [](const devserver::Request &) {
        return devserver::Reply::envelope(
                   QJsonObject{{"nickname", QStringLiteral("李同学")}, {"gender", "F"}})
            .after(1500);
    });
    openDetail();
    ASSERT_FALSE(detail->studentProfile());
    QTest::mouseClick(detail->talkBtn(), Qt::LeftButton);
    // Right after the tap the detail is still on top: the chat waits for the profile.
    EXPECT_EQ(nav->topViewController(), detail);
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() != detail; }));
    nav->finishTransition();
    auto *chat = dynamic_cast<orderstest::ChatStandIn *>(nav->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->pageName(), "ChatViewController");
    EXPECT_EQ(chat->chatter, "20011");
    // ChatStandIn starts with isGroup true, so false shows the screen set it.
    EXPECT_FALSE(chat->isGroup);
    // Avatar fields come from the card, nickname and gender from the profile; tag_role is 1 and
    // type is 0.
    EXPECT_EQ(chat->extDict, (QVariantMap{{"tag_avatar", "/a.png"},
                                          {"tag_avatar_new", "$/a_new.png"},
                                          {"tag_role", 1},
                                          {"tag_nickname", QStringLiteral("李同学")},
                                          {"tag_gender", "F"},
                                          {"type", 0}}));
    EXPECT_TRUE(eventIds().contains("keshika_jiaotan_click"));
    // The profile request asks for the card's student, 20011.
    EXPECT_EQ(lastBody(kProfile).value("data").toObject().value("user_id").toString(), "20011");
}

TEST_F(CourseCardDetailTest, ChatWithoutAProfileSaysSoAndOpensNothing)
{
    const auto chatScreen = orderstest::registerChatStandIn();
    serveHours(hoursWith({"0"}));
    // The card's student is known (the card names it), so only the forced answer refuses.
    server->setValue("students/forced", QVariantMap{{"profile", QVariantMap{{"code", 5001}, {"msg", "服务繁忙"}}}});
    openDetail();
    ASSERT_TRUE(kwtest::waitUntil([&] { return profiles->size() >= 1; }));
    QTest::mouseClick(detail->talkBtn(), Qt::LeftButton);
    // A chat tap with no profile asks for it again, and on refusal shows the message and pushes
    // nothing.
    ASSERT_TRUE(kwtest::waitUntil([&] { return profiles->size() >= 2; }))
        << "the profile is asked again";
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("暂时无法获取学生信息，请稍后再试")));
    EXPECT_EQ(nav->topViewController(), detail);
}

namespace {

// The plan set-up screen as the plan subsystem offers it, keeping what it was handed.
class PlanSetupStandIn final : public platform::ViewController, public plans::PlanSetupInput
{
public:
    void setCourseCardHour(const QString &hours) override { s_hours = hours; }
    void setStudentId(const QString &id) override { s_student = id; }
    void setOrdStr(const QString &id) override { s_order = id; }
    // Static storage keeps what the set-up screen was handed after the screen itself is gone, so
    // the test reads it later.
    static inline QString s_hours, s_student, s_order;
};

}  // namespace

TEST_F(CourseCardDetailTest, ThePlanFollowsTheCardOnEveryAppearance)
{
    // The scoped registration makes the plan set-up screen build a PlanSetupStandIn while this
    // test runs.
    const kwtest::ScopedScreen planSetup(
        plans::kPlanSetupScreen, []() -> platform::ViewController * { return new PlanSetupStandIn; });
    serveHours(hoursWith({"1", "0", "0"}));
    QSignalSpy *planSpy = nullptr;
    // The hours are not awaited here, so the plan spy exists before any plan answer comes back.
    openDetail(QStringLiteral("7001"), false);
    QSignalSpy plansAnswered(detail, &CourseCardDetailScreen::planAnswered);
    // The lambdas below read the spy through this pointer.
    planSpy = &plansAnswered;
    ASSERT_TRUE(hoursShownAgain());
    // The stand-in knows no plan for the card: the opener's id was stale.
    ASSERT_TRUE(kwtest::waitUntil([&] { return planSpy->size() >= 1; }));
    // The server knows no plan for 8001, so the opener's "7001" is dropped and the link offers
    // set-up.
    EXPECT_FALSE(detail->planID());
    ASSERT_TRUE(detail->planLinkButton());
    EXPECT_EQ(detail->planLinkButton()->title(), QStringLiteral("设置教学计划"));
    // The plan request carries the card's order id in an array.
    EXPECT_EQ(lastBody(kPlans).value("data").toArray(), (QJsonArray{"8001"}));

    // "设置教学计划" opens the set-up with the hours still pending (two of the card's three
    // records), not the card's total.
    EXPECT_EQ(detail->totalHours(), 20);
    detail->planLinkButton()->checkTeachPlan()->click();
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() != detail; }));
    nav->finishTransition();
    // The set-up gets the pending hours of the records served (two of three), as a string, not the
    // card total of 20.
    EXPECT_EQ(PlanSetupStandIn::s_hours, "2");
    EXPECT_EQ(PlanSetupStandIn::s_order, "8001");
    EXPECT_EQ(PlanSetupStandIn::s_student, "20011");
    EXPECT_TRUE(eventIds().contains("keshika_shezhijiaoxuejihua_click"));

    // A plan was set meanwhile: back on the detail it shows "查看".
    server->setValue("courses/plans",
                     QVariantMap{{"8001", QVariantMap{{"planStatus", "sended"}, {"planId", "7009"}}}});
    nav->popViewController(false);
    // Popping back to the detail asks for the plan again; the second answer brings id 7009 and the
    // "查看" title.
    ASSERT_TRUE(kwtest::waitUntil([&] { return planSpy->size() >= 2; }));
    EXPECT_EQ(detail->planID(), std::optional<QString>("7009"));
    EXPECT_EQ(detail->planLinkButton()->title(), QStringLiteral("查看"));
}

TEST_F(CourseCardDetailTest, TheCoursesTabOpensTheCardItWasTappedOn)
{
    server->setValue("courses/cards",
                     QVariantList{card(0, {{"student_id", "20011"}, {"nickname", QStringLiteral("李同学")},
                                           {"phone", "13900000011"}, {"total_hours", 20}})});
    serveHours(hoursWith({"1", "0"}));
    auto *tab = new orders::CoursesTabScreen;
    // The spy is made before the tab is pushed, so the first plan-state answer is caught.
    QSignalSpy plans(tab, &orders::CoursesTabScreen::planStatesAnswered);
    nav = stackWith(tab);
    ASSERT_TRUE(kwtest::waitUntil([&] { return plans.size() >= 1; }));
    const QRect row = tab->visualRectOfCard(0);
    // Clicking 60 by 20 points inside row 0 taps that card, not the row's edge.
    QTest::mouseClick(tab->listView()->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(60, 20));
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() != tab; }));
    nav->finishTransition();
    auto *opened = qobject_cast<CourseCardDetailScreen *>(nav->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->pageName(), "MyCourseCardDetailViewController");
    // The opened detail takes order 8001, the card's nickname, and total_hours 20.
    EXPECT_EQ(opened->order_id(), "8001");
    EXPECT_EQ(opened->teacherName(), QStringLiteral("李同学"));
    EXPECT_EQ(opened->totalHours(), 20);
    EXPECT_TRUE(opened->hidesBottomBarWhenPushed());
    EXPECT_TRUE(eventIds().contains("kechengliebiaoye_keshika_click"));
    // The detail is registered under its page name in the screen factory.
    EXPECT_TRUE(shell::ScreenFactory::contains("MyCourseCardDetailViewController"));
}
