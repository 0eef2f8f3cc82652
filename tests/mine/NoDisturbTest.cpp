// The phone no-disturb screen and its period editor against the stand-in.
#include "MineFixture.h"
#include "devserver/handlers/NoDisturb.h"
#include "support/NetworkWait.h"

#include "foundation/ui/Style.h"
#include "foundation/ui/WheelPicker.h"
#include "mine/NoDisturbPeriod.h"
#include "mine/NoDisturbPeriodEditorScreen.h"
#include "mine/NoDisturbPeriodRow.h"
#include "mine/NoDisturbPeriods.h"
#include "mine/NoDisturbScreen.h"
#include "mine/PeriodSwitch.h"
#include "mine/TrusteeshipState.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace mine;

namespace {

api::PeriodRecord record(const char *id, int week, const char *start, const char *finish, const char *status)
{
    return api::PeriodRecord{id, week, start, finish, status};
}

QJsonObject stored(int id, int week, const char *start, const char *finish, const char *status)
{
    return {{"id", id}, {"week", week}, {"start_dt", start}, {"finish_dt", finish}, {"status", status}};
}

}  // namespace

TEST(NoDisturbPeriodsTest, GroupingWeekdaysIdsAndSwitchLook)
{
    const QList<api::PeriodRecord> records = {
        record("12", 3, "08:00", "08:30", "1"), record("13", 1, "08:00", "08:30", "0"),
        record("20", 5, "19:00", "20:00", "1"), record("14", 8, "08:00", "08:30", ""),
        record("21", 5, "19:00", "20:00", "x")};
    const QList<periods::Group> groups = periods::group(records);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].key, "08:00-08:30");
    EXPECT_EQ(periods::weekdayText(groups[0]), "周一 周三 ");  // week 8 adds nothing
    EXPECT_EQ(periods::idList(groups[0]), "12,13,14");         // …but its id joins
    EXPECT_EQ(periods::switchOn(groups[0]), std::optional<bool>(false));  // the last 0 or 1 decides
    EXPECT_EQ(periods::weekdayText(groups[1]), "周五 ");
    EXPECT_EQ(periods::switchOn(groups[1]), std::optional<bool>(true));
    EXPECT_EQ(periods::switchOn({"k", {record("1", 1, "a", "b", "")}}), std::nullopt);
    // A switch the server took changes the records it named, whole ids only.
    periods::Group window = groups[0];
    EXPECT_FALSE(periods::setSwitch(window, "1,3", true));
    EXPECT_TRUE(periods::setSwitch(window, "13,20", true));
    EXPECT_EQ(window.records[0].status, "1");
    EXPECT_EQ(window.records[1].status, "1");
    EXPECT_EQ(window.records[2].status, "");
    EXPECT_EQ(periods::switchOn(window), std::optional<bool>(true));

    NoDisturbPeriod model;
    model.setValuesForKeysWithDictionary({{"id", 13}, {"week", 1}, {"start_dt", "08:00"}, {"nope", 1}});
    EXPECT_EQ(model.ID.toInt(), 13);
    EXPECT_EQ(model.week.toInt(), 1);
    TrusteeshipState state;
    state.status = "";
    EXPECT_EQ(state.readStatus(), "0");
    EXPECT_EQ(state.status.toString(), "0");
}

TEST_F(MineTest, NoDisturbListsGroupsSwitchesAndDeletes)
{
    signInLocally();
    devserver::setNoDisturbPeriods(server, "10001",
                                   QJsonArray{stored(12, 3, "08:00", "08:30", "1"), stored(13, 1, "08:00", "08:30", "1"),
                                              stored(20, 5, "19:00", "20:00", "0")});
    showStack(new shell::BaseScreen);
    auto *screen = new NoDisturbScreen;
    push(screen);
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->rows().size() == 2; }));
    const QJsonObject listBody = lastBody(main("/ubus/services/userinfo/getNoDisturbHour/"));
    EXPECT_EQ(listBody.value("teacherid").toString(), "10001");
    EXPECT_EQ(listBody.value("token").toString(), token);
    EXPECT_FALSE(listBody.contains("data"));
    EXPECT_FALSE(listBody.contains("objId"));
    // The trusteeship answer draws the rows again: the row is taken once both have come.
    kwtest::finishExchanges();
    NoDisturbPeriodRow *row = screen->rows().first();
    EXPECT_EQ(row->startLabel()->text(), "08:00");
    EXPECT_EQ(row->finishLabel()->text(), "08:30");
    EXPECT_EQ(row->weekLabel()->text(), "周一 周三 ");
    EXPECT_EQ(row->ID(), "12,13");
    EXPECT_TRUE(row->periodSwitch()->isOnLook());

    // One tap switches every weekday of the window. (The rows may be drawn again meanwhile, by
    // the trusteeship answer: the first row is looked up each time.)
    click(row->periodSwitch()->offButton());
    ASSERT_TRUE(kwtest::waitUntil(
        [&] { return !screen->rows().isEmpty() && !screen->rows().first()->periodSwitch()->isOnLook(); }));
    EXPECT_EQ(lastBody(main("/ubus/services/userinfo/status/")).value("data").toObject(),
              (QJsonObject{{"ids", "12,13"}, {"status", "0"}}));

    // A deletion the server refuses brings the row back with the list.
    server.route("POST", main("/ubus/services/userinfo/delNoDisturbHour/"), [](const devserver::Request &) {
        return devserver::Reply::json(QJsonObject{{"status", "error"}, {"code", 5001}});
    });
    screen->rows().last()->showDeleteButton(true);
    click(screen->rows().last()->deleteButton());
    EXPECT_EQ(screen->rows().size(), 1);  // gone at once
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->rows().size() == 2; }));
    EXPECT_EQ(lastBody(main("/ubus/services/userinfo/delNoDisturbHour/")).value("id").toString(), "20");

    // An accepted one stays gone; an empty list comes back as the text "[]", which keeps it so.
    server.removeRoutes(main("/ubus/services/userinfo/delNoDisturbHour/"));
    server.route("POST", main("/ubus/services/userinfo/delNoDisturbHour/"), [&](const devserver::Request &) {
        devserver::setNoDisturbPeriods(server, "10001", {});
        return devserver::Reply::json(QJsonObject{{"status", "ok"}});
    });
    screen->deleteRow(0);
    screen->deleteRow(0);
    kwtest::finishExchanges(main("/ubus/services/userinfo/delNoDisturbHour/"));
    kwtest::spin(300);
    EXPECT_TRUE(screen->rows().isEmpty());
    server.clearRequests();
    push(new shell::BaseScreen);
    nav->popViewController(false);
    nav->finishTransition();
    ASSERT_TRUE(server.waitForRequest(main("/ubus/services/userinfo/getNoDisturbHour/")));
    kwtest::finishExchanges();
    kwtest::spin(300);
    EXPECT_TRUE(screen->rows().isEmpty());
    EXPECT_TRUE(screen->addButton()->isVisible());
}

TEST_F(MineTest, ASwitchedWindowKeepsItsStateWhenTheRowsAreDrawnAgain)
{
    signInLocally();
    devserver::setNoDisturbPeriods(server, "10001", QJsonArray{stored(12, 3, "08:00", "08:30", "1"),
                                                               stored(20, 5, "19:00", "20:00", "1")});
    server.route("POST", main("/ubus/services/userinfo/delNoDisturbHour/"),
                 [](const devserver::Request &) { return devserver::Reply::json(QJsonObject{{"status", "ok"}}); });
    showStack(new shell::BaseScreen);
    auto *screen = new NoDisturbScreen;
    push(screen);
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->rows().size() == 2; }));
    ASSERT_TRUE(server.waitForRequest(main("/ubus/services/userinfo/getMdrStatus/")));
    // The trusteeship answer draws the rows again: a switch is tapped once both have come.
    kwtest::finishExchanges();
    click(screen->rows().first()->periodSwitch()->offButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !screen->rows().first()->periodSwitch()->isOnLook(); }));

    // Deleting the other window draws the rows again from what the screen holds.
    screen->deleteRow(1);
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return server.requestsTo(main("/ubus/services/userinfo/delNoDisturbHour/")).size() == 1;
    }));
    kwtest::finishExchanges();
    ASSERT_EQ(screen->rows().size(), 1);
    EXPECT_EQ(screen->rows().first()->ID(), "12");
    EXPECT_FALSE(screen->rows().first()->periodSwitch()->isOnLook());
}

// The switch's answer is held back until the rows have been drawn again and the tapped row is
// gone: what the server took shows on the row that stands for the window then, and stays when the
// rows are drawn again later.
TEST_F(MineTest, ASwitchAnsweredAfterTheRowsAreDrawnAgainShowsOnTheNewRow)
{
    const QString statusPath = main("/ubus/services/userinfo/status/");
    const QString typePath = main("/ubus/services/userinfo/getMdrStatus/");
    const QString deletePath = main("/ubus/services/userinfo/delNoDisturbHour/");
    signInLocally();
    server.route("POST", deletePath,
                 [](const devserver::Request &) { return devserver::Reply::json(QJsonObject{{"status", "ok"}}); });
    showStack(new shell::BaseScreen);
    enum class Redraw { ByTrusteeshipAnswer, ByDeletionAnswer };
    for (const Redraw redraw : {Redraw::ByTrusteeshipAnswer, Redraw::ByDeletionAnswer}) {
        SCOPED_TRACE(redraw == Redraw::ByTrusteeshipAnswer ? "the trusteeship answer" : "a deletion's answer");
        devserver::setNoDisturbPeriods(server, "10001", QJsonArray{stored(12, 3, "08:00", "08:30", "1"),
                                                                   stored(20, 5, "19:00", "20:00", "1")});
        server.clearRequests();
        server.holdReplies(statusPath);
        if (redraw == Redraw::ByTrusteeshipAnswer)
            server.holdReplies(typePath);
        auto *screen = new NoDisturbScreen;
        push(screen);
        ASSERT_TRUE(kwtest::waitUntil([&] { return screen->rows().size() == 2; }));
        if (redraw == Redraw::ByDeletionAnswer)
            kwtest::finishExchanges();
        QPointer<NoDisturbPeriodRow> tapped = screen->rows().first();
        click(tapped->periodSwitch()->offButton());
        ASSERT_TRUE(server.waitForRequest(statusPath));

        if (redraw == Redraw::ByTrusteeshipAnswer) {
            server.releaseReplies(typePath);
            kwtest::finishExchanges(typePath);
        } else {
            screen->deleteRow(1);
            ASSERT_TRUE(server.waitForRequest(deletePath));
            kwtest::finishExchanges(deletePath);
        }
        kwtest::flushDeletes();
        ASSERT_TRUE(tapped.isNull());
        EXPECT_TRUE(screen->rows().first()->periodSwitch()->isOnLook());  // not taken yet

        server.releaseReplies(statusPath);
        kwtest::finishExchanges(statusPath);
        ASSERT_FALSE(screen->rows().isEmpty());
        EXPECT_FALSE(screen->rows().first()->periodSwitch()->isOnLook());
        EXPECT_EQ(devserver::noDisturbPeriods(server, "10001").first().toObject().value("status").toString(), "0");
        screen->reloadTable();
        EXPECT_FALSE(screen->rows().first()->periodSwitch()->isOnLook());

        nav->popViewController(false);
        nav->finishTransition();
    }
}

TEST_F(MineTest, TrusteeshipHidesThePeriods)
{
    signInLocally();
    devserver::setTrusteeship(server, "10001", "1");
    showStack(new shell::BaseScreen);
    auto *screen = new NoDisturbScreen;
    push(screen);
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->sectionNum() == 1; }));
    EXPECT_TRUE(screen->trusteeshipSwitch()->isOnLook());
    EXPECT_FALSE(screen->addButton()->isVisible());

    click(screen->trusteeshipSwitch()->offButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->sectionNum() == 2; }));
    EXPECT_EQ(lastBody(main("/api/user/app/trusteeshipPhone/")).value("data").toObject().value("type").toString(),
              "0");
    EXPECT_TRUE(screen->addButton()->isVisible());

    // An empty state reads as off and keeps the periods.
    devserver::setTrusteeship(server, "10001", "");
    server.clearRequests();
    push(new shell::BaseScreen);
    nav->popViewController(false);
    nav->finishTransition();
    ASSERT_TRUE(server.waitForRequest(main("/ubus/services/userinfo/getMdrStatus/")));
    kwtest::finishExchanges();
    kwtest::spin(300);
    EXPECT_EQ(screen->sectionNum(), 2);
    EXPECT_FALSE(screen->trusteeshipSwitch()->isOnLook());
}

TEST_F(MineTest, PeriodEditorSendsOneEntryPerWeekdayAndWaitsForTheReply)
{
    signInLocally();
    showStack(new shell::BaseScreen);
    auto *editor = new NoDisturbPeriodEditorScreen;
    push(editor);
    EXPECT_EQ(editor->startLabel()->text(), "08:00");
    EXPECT_EQ(editor->endLabel()->text(), "08:30");
    ASSERT_EQ(NoDisturbPeriodEditorScreen::endTimeTable().size(), 24);

    // Picking a start time puts the end on that start's first end time.
    editor->pickEnd(3);
    editor->pickStart(8);
    EXPECT_EQ(editor->startLabel()->text(), "14:00");
    EXPECT_EQ(editor->endLabel()->text(), NoDisturbPeriodEditorScreen::endTimeTable().at(8).first());
    EXPECT_EQ(editor->picker()->selectedRowInComponent(1), 0);

    // No weekday: the server refuses with 5001, told as a refusal; the editor stays.
    click(editor->saveButton());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    ASSERT_TRUE(kwtest::waitUntil([&] { return editor->saveButton()->isEnabled(); }));
    EXPECT_TRUE(huds().contains("请选好日期"));
    EXPECT_EQ(nav->topViewController(), editor);

    // 周五 then 周一: Monday goes first; the untouched switch sends "1", the left half "0".
    click(editor->weekdayButton(105));
    click(editor->weekdayButton(101));
    click(editor->weekdayButton(103));
    click(editor->weekdayButton(103));  // a second tap deselects
    EXPECT_EQ(editor->getSelectedButtonNameArray(), (QStringList{"周一", "周五"}));
    // Each day's face tells whether it is chosen: orange when chosen, white when not (away from
    // the focus frame of the day tapped last).
    editor->weekdayButton(103)->clearFocus();
    for (int tag = 101; tag <= 107; ++tag) {
        SCOPED_TRACE(tag);
        const bool chosen = tag == 101 || tag == 105;
        const QColor face = editor->weekdayButton(tag)->grab().toImage().pixelColor(4, 4);
        EXPECT_EQ(face.name(), chosen ? foundation::style::kOrange : foundation::style::kWhite);
    }
    click(editor->periodSwitch()->offButton());
    click(editor->saveButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { nav->finishTransition(); return nav->count() == 1; }));
    const QJsonArray entries = lastBody(main("/ubus/services/userinfo/setNoDisturbHour/")).value("data").toArray();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].toObject().value("week").toInt(), 1);
    EXPECT_EQ(entries[1].toObject().value("week").toInt(), 5);
    EXPECT_EQ(entries[0].toObject().value("startdt").toString(), "14:00");
    EXPECT_EQ(entries[0].toObject().value("status").toString(), "0");
    // The saved periods are listed with their weekdays.
    EXPECT_EQ(devserver::noDisturbPeriods(server, "10001").size(), 2);
}
