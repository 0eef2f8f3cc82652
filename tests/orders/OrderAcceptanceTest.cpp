// The order-acceptance screen against the loopback marketplace: the order and the tiers, the
// hours block through its buttons, the first-visit picker, sending and its answers, refusing
// with each reason, the phone, and the popup queue's showing flag.
#include "CoursesFixture.h"

#include <QApplication>

#include "orders/HoursBlock.h"
#include "orders/OrderAcceptanceScreen.h"
#include "orders/RefusalPopup.h"
#include "orders/StudentBlock.h"

#include "foundation/ui/PickerPopup.h"
#include "foundation/ui/Style.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

using namespace coursestest;
using foundation::model::UiState;
using orders::OrderAcceptanceScreen;
using orders::RefusalPopup;

// Each test starts from one pending order, 9001, and a device clock fixed at Thursday 14:20 in
// Shanghai. open() fills the shared root, nav and screen members, and every other helper reads
// screen, so open() must run before block(), confirmVisitTime() or alertTitled() checks that
// depend on the screen.
class OrderAcceptanceTest : public CoursesFixture
{
protected:
    // The base fixture's SetUp runs first, so what it prepares (the server and clock used below)
    // is in place before this order list and time are written over it.
    void SetUp() override
    {
        CoursesFixture::SetUp();
        // The pending list holds only order 9001, which is open()'s default id; a test that opens
        // another id, like the refusal loop, replaces this list with that order first.
        server->setValue("orders/pending", QVariantList{pendingOrder("9001")});
        // Thursday 8 September 2022, 14:20 in Shanghai: the picker's today.
        foundation::dates::DeviceClock::setTimeZoneId("Asia/Shanghai");
        // With now fixed at 14:20, the picker's first choice is today at 15:00, the first full
        // hour still to come. That is why confirmVisitTime() yields "9月8日(周四)15:00" in the saved
        // door_time.
        foundation::dates::DeviceClock::setNow(
            QDateTime(QDate(2022, 9, 8), QTime(14, 20), QTimeZone("Asia/Shanghai")));
    }

    // The screen for `orderId` on top of a root, with its order and tiers in.
    OrderAcceptanceScreen *open(const QString &orderId = "9001")
    {
        // Every call builds a new root, stack and screen and overwrites the members, so in a loop
        // the pointers always name the latest screen. Tests compare topViewController with root to
        // see that the screen has popped back.
        root = new platform::ViewController;
        nav = stackWith(root);
        screen = new OrderAcceptanceScreen;
        screen->setWithOrder(orderId);
        screen->setHidesBottomBarWhenPushed(true);
        // The showing flag is set before the push, so a test can tell that sending, refusing or
        // going back cleared it, and that a failed save or the sign-in screen left it set.
        UiState::shared().setIsShowBool(true);
        nav->pushViewController(screen, false);
        // EXPECT, not ASSERT: gtest's ASSERT needs a void function. A timeout is recorded as a
        // failure and the screen is still returned.
        EXPECT_TRUE(kwtest::waitUntil([&] { return screen->hoursBlock() && screen->tiersKnown(); }));
        return screen;
    }

    // Dereferences screen, so it is valid only after open().
    orders::HoursBlock *block() { return screen->hoursBlock(); }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Picks a first visit time through the picker as it opens, and confirms.
    void confirmVisitTime()
    {
        // The wheel is never moved, so what is confirmed is the picker's opening choice. The
        // ASSERT in this void helper ends only the helper, not the calling test.
        click(screen->visitTimeRow());
        ASSERT_TRUE(screen->picker());
        click(screen->picker()->makeSureButton());
    }

    // Returns the first visible alert whose title matches exactly, or nullptr when none does. An
    // empty QString() matches an untitled alert, which is how the server's failure message is
    // found.
    platform::AlertController *alertTitled(const QString &title)
    {
        for (platform::AlertController *a : platform::AlertController::visibleAlerts())
            if (a->title() == title)
                return a;
        return nullptr;
    }

    platform::ViewController *root = nullptr;
    platform::NavigationController *nav = nullptr;
    OrderAcceptanceScreen *screen = nullptr;
};

// Checks both requests the screen sends on opening, then what it shows from the answers.
TEST_F(OrderAcceptanceTest, LoadsTheOrderAndItsTiers)
{
    open();
    // The order-info request carries the order id as a bare string in "data", with objId "String".
    const QJsonObject info = lastBody(kOrderInfo);
    EXPECT_EQ(info.value("data").toString(), "9001");
    EXPECT_EQ(info.value("objId").toString(), "String");
    // The tier request is keyed by the order's area, level and grade, so the tiers match this
    // order.
    const QJsonObject tiers = lastBody(kTiers);
    EXPECT_EQ(tiers.value("objId").toString(), "TeacherPriceVO");
    EXPECT_EQ(tiers.value("data").toObject().value("area_id").toString(), "110105");
    EXPECT_EQ(tiers.value("data").toObject().value("level").toString(), "3");
    EXPECT_EQ(tiers.value("data").toObject().value("grade").toString(), "2");

    EXPECT_EQ(screen->title(), QStringLiteral("设置课时"));
    EXPECT_EQ(screen->studentBlock()->nameLabel()->text(), QStringLiteral("小明"));
    EXPECT_EQ(screen->studentBlock()->addressLabel()->text(), QStringLiteral("望京花园 3 号楼"));
    // Four cards. The one marked chosen puts 10 in the field, and its reward line comes from the
    // tiers for 10 hours.
    ASSERT_EQ(block()->optionCount(), 4);
    EXPECT_EQ(block()->hoursField()->text(), "10");
    // The chosen card's reward is what the tiers give ten hours.
    EXPECT_EQ(block()->rewardLabel()->text(), QStringLiteral("每小时奖励22.5元"));
    EXPECT_EQ(block()->optionCard(1)->findChild<QLabel *>("cardReward")->text(),
              QStringLiteral("每小时奖励25元"));
    // The floor comes from the tiers that arrived, 2 for this order.
    EXPECT_EQ(screen->stepper()->floor(), 2);
    EXPECT_FALSE(screen->isLoadingShown());
    // The visit time stays empty with a placeholder until the picker confirms one.
    EXPECT_TRUE(screen->doorTimeField()->text().isEmpty());
    EXPECT_EQ(screen->doorTimeField()->placeholderText(), QStringLiteral("请选择"));
}

TEST_F(OrderAcceptanceTest, EachCardsRewardIsWhatTheTiersGiveItsHours)
{
    // One table of tiers: a card says what typing its hours says, and so do two hours more
    // within the same tier (the 30-hour card said 27.5元 and 32 hours 25元; the 10-hour card
    // nothing and 11 hours 22.5元).
    open();
    ASSERT_EQ(block()->optionCount(), 4);
    // For every card: tap it, then read back the hours and reward the block shows. The card's own
    // label must match, and so must the reward after typing the same hours or two more.
    for (int i = 0; i < block()->optionCount(); ++i) {
        click(block()->optionCard(i));
        const QString hours = block()->hoursField()->text();
        const QString reward = block()->rewardLabel()->text();
        SCOPED_TRACE(hours.toStdString());
        EXPECT_FALSE(reward.isEmpty());
        EXPECT_EQ(block()->optionCard(i)->findChild<QLabel *>("cardReward")->text(), reward);
        // The test relies on hours plus two staying inside the same tier for each of these four
        // cards.
        for (const QString &typed : {hours, QString::number(hours.toInt() + 2)}) {
            block()->hoursField()->setFocus();
            block()->hoursField()->selectAll();
            // selectAll first, so the keys replace the field's text instead of appending to it.
            QTest::keyClicks(block()->hoursField(), typed);
            ASSERT_EQ(block()->hoursField()->text(), typed);
            EXPECT_EQ(block()->rewardLabel()->text(), reward) << typed.toStdString();
        }
    }
}

TEST_F(OrderAcceptanceTest, TheBlockStepsTypesAndTapsCardsWithTheRewardAlongside)
{
    open();
    // Plus from the chosen 10 gives 11, still inside the tier that gives 22.5.
    click(block()->plusButton());
    EXPECT_EQ(block()->hoursField()->text(), "11");
    EXPECT_EQ(block()->rewardLabel()->text(), QStringLiteral("每小时奖励22.5元"));
    // Card 1 holds 20 hours at 25. Tapping it checks that card alone, so card 0 loses its check.
    click(block()->optionCard(1));
    EXPECT_EQ(block()->hoursField()->text(), "20");
    EXPECT_EQ(block()->rewardLabel()->text(), QStringLiteral("每小时奖励25元"));
    EXPECT_TRUE(block()->optionCard(1)->isChecked());
    EXPECT_FALSE(block()->optionCard(0)->isChecked());

    // Typing changes the reward with the hours.
    block()->hoursField()->setFocus();
    block()->hoursField()->selectAll();
    // Three hours fall in the lowest tier, 20, and the stepper's reward follows the field at once.
    QTest::keyClicks(block()->hoursField(), "3");
    EXPECT_EQ(block()->hoursField()->text(), "3");
    EXPECT_EQ(block()->rewardLabel()->text(), QStringLiteral("每小时奖励20元"));
    EXPECT_EQ(screen->stepper()->reward(), "20");
    // Letters never reach the number pad's field.
    QTest::keyClicks(block()->hoursField(), "a");
    EXPECT_EQ(block()->hoursField()->text(), "3");

    // "完成" below the floor is refused and the field keeps the keyboard.
    block()->hoursField()->selectAll();
    // One hour is below the floor of 2: done is refused, and the field keeps focus and its done
    // bar.
    QTest::keyClicks(block()->hoursField(), "1");
    ASSERT_TRUE(block()->doneBar()->isVisible());
    click(block()->doneButton());
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("课时数不能少于2小时")));
    EXPECT_TRUE(block()->hoursField()->hasFocus());
    EXPECT_TRUE(block()->doneBar()->isVisible());
    // Minus at the floor says so on every press.
    block()->hoursField()->selectAll();
    // Three hours is above the floor, so done is taken and the field gives up focus.
    QTest::keyClicks(block()->hoursField(), "3");
    click(block()->doneButton());
    EXPECT_FALSE(block()->hoursField()->hasFocus());
    // Moving the clock on 5 seconds lets the earlier message go, so the check below sees a message
    // from this press.
    clock->advance(5000);
    // Minus from 3 lands on the floor of 2 and alerts on that same press.
    click(block()->minusButton());
    EXPECT_EQ(block()->hoursField()->text(), "2");
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("课时数不能少于2小时")));
}

TEST_F(OrderAcceptanceTest, ThePickerConfirmsTheDayAndHourItShows)
{
    open();
    click(screen->visitTimeRow());
    foundation::ui::PickerPopup *picker = screen->picker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("选择上课时间"));
    // The screen's data source gives the day column 30 rows, as VisitTimeChoices does.
    EXPECT_EQ(screen->visitTimes()->numberOfRowsInComponent(picker, 0), 30);
    // Only the hour column moved: that hour goes in.
    picker->selectRow(2, 1, false);
    emit picker->rowSelected(2, 1);
    // The selected row's label is drawn in cyan.
    auto *shown = qobject_cast<QLabel *>(picker->viewForRow(2, 1));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->palette().color(QPalette::WindowText), foundation::style::cyan());
    // Hour row 2 of today's list, which starts at 15:00, is 17:00.
    click(picker->makeSureButton());
    EXPECT_EQ(screen->doorTimeField()->text(), QStringLiteral("9月8日(周四)17:00"));
    // The closed picker is deleted later, so deferred deletes are flushed before screen->picker()
    // is expected to be null.
    kwtest::flushDeletes();
    EXPECT_FALSE(screen->picker());

    // Another day chosen, then cancelled: the field stays; opened again, the picker shows that
    // day, and confirming takes it with its first hour.
    click(screen->visitTimeRow());
    picker = screen->picker();
    ASSERT_TRUE(picker);
    // Moving to day row 1 (tomorrow) puts the hour column back on row 0.
    picker->selectRow(1, 0, false);
    emit picker->rowSelected(1, 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    // Cancel leaves the field at the confirmed 17:00, but the picker's day choice is kept for the
    // next opening.
    click(picker->cancelButton());
    EXPECT_EQ(screen->doorTimeField()->text(), QStringLiteral("9月8日(周四)17:00"));
    kwtest::flushDeletes();
    click(screen->visitTimeRow());
    picker = screen->picker();
    ASSERT_TRUE(picker);
    // Reopened on day 1 with hour 0, confirming gives tomorrow at 8:00.
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
    click(picker->makeSureButton());
    EXPECT_EQ(screen->doorTimeField()->text(), QStringLiteral("9月9日(周五)8:00"));
}

TEST_F(OrderAcceptanceTest, SendingChecksTheHoursThenTheVisitTime)
{
    open();
    const struct {
        const char *hours;
        bool visit;
        const char *message;
    } cases[] = {
        {"1", false, "课时数不能少于2小时"},  // both missing: the hours first
        {"1", true, "课时数不能少于2小时"},   // 2 whatever the floor
        {"12", false, "请选择上门时间"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.hours) + (c.visit ? " with visit" : ""));
        // Moving the clock on drops the previous case's message, so hudTexts holds only this
        // case's message.
        clock->advance(5000);  // the last message goes
        kwtest::flushDeletes();
        // The field and the stepper are set together, so the two agree on the hours.
        block()->hoursField()->setText(c.hours);
        screen->stepper()->typed(c.hours);
        // The visit time is written straight into the field, without the picker.
        screen->doorTimeField()->setText(c.visit ? QStringLiteral("9月9日(周五)8:00") : QString());
        click(screen->okSendButton());
        EXPECT_EQ(hudTexts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(alertTitled(QStringLiteral("设置成功")));
    }
    // All three cases stop before the save request is sent.
    EXPECT_TRUE(server->requestsTo(kSave).isEmpty());
}

TEST_F(OrderAcceptanceTest, ASaveSendsHoursVisitAndRewardAndTheOrderBecomesACard)
{
    open();
    click(block()->optionCard(2));  // 30 hours, 27.5 each
    click(block()->minusButton());   // 29: the tier of 20 to 29 hours, 25
    confirmVisitTime();
    click(screen->okSendButton());
    platform::AlertController *confirm = alertTitled(QStringLiteral("设置成功"));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->message(), QStringLiteral("您设置了 29 小时课时是否立即发送"));
    // Confirming sends the save. Both buttons are disabled until the answer comes back.
    click(confirm->button(QStringLiteral("确定")));
    // A second tap cannot send again while the first is out.
    EXPECT_FALSE(screen->okSendButton()->isEnabled());
    EXPECT_FALSE(screen->noSendButton()->isEnabled());
    // The plan prompt, "温馨提示", comes only after a successful save, so waiting for it means the
    // reply is in.
    ASSERT_TRUE(kwtest::waitUntil([&] { return alertTitled(QStringLiteral("温馨提示")); }));

    const QJsonObject body = lastBody(kSave);
    EXPECT_EQ(body.value("objId").toString(), "CourseCardRegisTrationOrderForTeacherVO");
    const QVariantMap data = body.value("data").toObject().toVariantMap();
    // door_time is the picker's opening 15:00, and total_hours is 29. The reward 25 comes from the
    // tier for 29 hours, not from the card's 27.5.
    const QVariantMap expected{
        {"status", "1"},          {"area_id", "110105"},     {"grade_code", "8"},
        {"subject_code", "SX"},   {"subject_name", QStringLiteral("数学")},
        {"address", QStringLiteral("望京花园 3 号楼")},
        {"door_time", QStringLiteral("9月8日(周四)15:00")},
        {"fdsubject", QStringLiteral("初二数学")},       {"userId", "20001"},
        {"orderid", "9001"},      {"student_id", "20001"}, {"total_hours", "29"},
        {"rank", "1"},            {"unit_hours", "1"},     {"reward", "25"}};
    EXPECT_EQ(data, expected);

    EXPECT_TRUE(hudTexts().contains(QStringLiteral("发送成功")));
    // Once the save succeeds, the showing flag is cleared and the hours and reward stay in the
    // shared selected lessons.
    EXPECT_FALSE(UiState::shared().isShowBool());
    ASSERT_TRUE(UiState::shared().selectLessonsModel());
    EXPECT_EQ(UiState::shared().selectLessonsModel()->lessonsCountStr.toString(), "29");
    EXPECT_EQ(UiState::shared().selectLessonsModel()->rewardStr.toString(), "25");
    EXPECT_FALSE(screen->okSendButton()->isEnabled());  // it is a course card now
    EXPECT_EQ(server->value("courses/cards").toList().first().toMap().value("order_id").toString(),
              "9001");

    // Ignoring the plan prompt logs its click event and returns to the root.
    click(alertTitled(QStringLiteral("温馨提示"))->button(QStringLiteral("忽略")));
    EXPECT_TRUE(eventIds().contains("shezhijiaoxuejihuaceng_shaohoushezhi_click"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() == root; }));
}

TEST_F(OrderAcceptanceTest, WithoutPlansASaveReturnsToTheRoot)
{
    // With plans turned off, no plan prompt follows the save, and the screen goes straight back to
    // the root.
    UiState::shared().setIsShowPlanBool(false);
    open();
    confirmVisitTime();
    click(screen->okSendButton());
    click(alertTitled(QStringLiteral("设置成功"))->button(QStringLiteral("确定")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() == root; }));
    EXPECT_FALSE(alertTitled(QStringLiteral("温馨提示")));
    // The chosen card's hours went with the reward the tiers give them.
    EXPECT_EQ(lastBody(kSave).value("data").toObject().value("reward").toString(), "22.5");
    EXPECT_EQ(lastBody(kSave).value("data").toObject().value("total_hours").toString(), "10");
}

TEST_F(OrderAcceptanceTest, AFailedSaveKeepsTheScreenAndTheLessonsChosenForTheNextTry)
{
    // Forces the save answer to an error code with a message, which the screen shows in an
    // untitled alert.
    server->setValue("courses/forced",
                     QVariantMap{{"save", QVariantMap{{"code", 5001}, {"msg", "订单已过期"}}}});
    open();
    // "05" is kept as typed: in the confirm message, in the request's total_hours and in the saved
    // lessons.
    block()->hoursField()->setText("05");
    screen->stepper()->typed("05");
    confirmVisitTime();
    click(screen->okSendButton());
    platform::AlertController *confirm = alertTitled(QStringLiteral("设置成功"));
    ASSERT_TRUE(confirm);
    // Hours as typed, leading zero and all.
    EXPECT_EQ(confirm->message(), QStringLiteral("您设置了 05 小时课时是否立即发送"));
    click(confirm->button(QStringLiteral("确定")));
    // The untitled alert carries the server's msg as its message.
    ASSERT_TRUE(kwtest::waitUntil([&] { return alertTitled(QString()); }));
    EXPECT_EQ(alertTitled(QString())->message(), QStringLiteral("订单已过期"));
    EXPECT_EQ(lastBody(kSave).value("data").toObject().value("total_hours").toString(), "05");
    // The chosen hours were kept before the request went out, whatever came back.
    ASSERT_TRUE(UiState::shared().selectLessonsModel());
    EXPECT_EQ(UiState::shared().selectLessonsModel()->lessonsCountStr.toString(), "05");
    // After the failure, send is enabled again, the screen stays on top and the flag is still set.
    EXPECT_TRUE(screen->okSendButton()->isEnabled());
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_TRUE(UiState::shared().isShowBool());
}

TEST_F(OrderAcceptanceTest, RefusalWithEachReason)
{
    const struct {
        int choice;  // 0: none
        const char *typed;
        const char *reason;   // sent; nullptr: nothing sent
        bool leaves;          // the screen returns to the root
    } cases[] = {
        {0, "", nullptr, false},
        {1, "", "首次上门时间与我的时间不相符", true},
        {2, "", "距离太远", true},
        {3, "", "科目/年级与所教不匹配", true},
        {4, "", "临时有事", true},
        {5, "这周要出差", "这周要出差", true},
        // "其他" with nothing typed goes out empty; the marketplace refuses it.
        {5, "", "", false},
    };
    // n gives each case its own order id (9100, 9101, …). Each open() then loads a fresh pending
    // order, and the refusal body must carry that id.
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.choice);
        const QString id = QString::number(9100 + n++);
        server->setValue("orders/pending", QVariantList{pendingOrder(id)});
        // Clearing earlier requests makes waitForRequest and lastBody see only this case's
        // refusal.
        server->clearRequests();
        clock->advance(5000);
        kwtest::flushDeletes();
        open(id);
        click(screen->noSendButton());
        RefusalPopup *popup = screen->refusalPopup();
        ASSERT_TRUE(popup);
        // Choice 0 taps no reason button.
        if (c.choice)
            popup->clickSelectButton(c.choice);
        // An empty typed string skips typing.
        if (*c.typed) {
            popup->contentView()->setFocus();
            kwtest::typeText(popup->contentView(), QString::fromUtf8(c.typed));
        }
        click(popup->tureBtn());
        // With no reason chosen, nothing is sent: a message asks for one, and the popup stays
        // open.
        if (!c.reason) {
            EXPECT_TRUE(hudTexts().contains(QStringLiteral("请选择拒绝的理由")));
            // Nothing sent: a refusal on its way would show the loading overlay.
            EXPECT_FALSE(screen->isLoadingShown());
            EXPECT_EQ(screen->refusalPopup(), popup);
            continue;
        }
        ASSERT_TRUE(server->waitForRequest(kRefuse));
        const QJsonObject body = lastBody(kRefuse);
        EXPECT_EQ(body.value("objId").toString(), "CourseCardRegisTrationOrderForTeacherVO");
        EXPECT_EQ(body.value("data").toObject().value("orderid").toString(), id);
        EXPECT_EQ(body.value("data").toObject().value("cancel_reason").toString(),
                  QString::fromUtf8(c.reason));
        // A sent reason the marketplace accepts returns to the root and clears the flag. The empty
        // "其他" reason is refused, and its message is shown on the screen itself.
        if (c.leaves) {
            ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() == root; }));
            EXPECT_TRUE(hudTexts().contains(QStringLiteral("拒绝成功")));
            EXPECT_FALSE(UiState::shared().isShowBool());
        } else {
            ASSERT_TRUE(kwtest::waitUntil([&] { return !hudTexts(screen).isEmpty(); }));
            EXPECT_EQ(hudTexts(screen), QStringList{QStringLiteral("请填写拒绝理由")});
            EXPECT_EQ(nav->topViewController(), screen);
        }
    }
}

TEST_F(OrderAcceptanceTest, PhoneAndTheShowingFlag)
{
    open();
    click(screen->studentBlock()->phoneButton());
    // One call is recorded, to the student's number, asking before it dials.
    ASSERT_EQ(platform::Telephony::shared().calls().size(), 1);
    EXPECT_EQ(platform::Telephony::shared().calls().first().number, "13900000001");
    EXPECT_TRUE(platform::Telephony::shared().calls().first().askFirst);
    // Once the device reports it cannot call, a second tap records no call and shows a message
    // instead.
    platform::Telephony::shared().setCanCallForTesting(false);
    click(screen->studentBlock()->phoneButton());
    EXPECT_EQ(platform::Telephony::shared().calls().size(), 1);
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("设备不能拨打电话!")));

    // Signed out, the chat icon opens the sign-in screen; being there keeps the flag set.
    platform::UserDefaults::standard().setBool(false, "isLogin");
    click(screen->studentBlock()->chatButton());
    ASSERT_EQ(nav->topViewController()->pageName(), "KWLoginViewController");
    EXPECT_TRUE(UiState::shared().isShowBool());
    nav->popViewController(false);
    ASSERT_EQ(nav->topViewController(), screen);
    EXPECT_TRUE(UiState::shared().isShowBool());
    // Going back clears it.
    screen->backToBeforeView();
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() == root; }));
    EXPECT_FALSE(UiState::shared().isShowBool());
    EXPECT_TRUE(eventIds().contains("shezhikeshi_back"));
}
