// The courses tab and the screens that accept an order, in the `screens` tool, with canned
// answers in place of the marketplace's.
#include "orders/CoursesTabScreen.h"
#include "orders/HoursAndPlanScreen.h"
#include "orders/HoursTierScreen.h"
#include "orders/OrderAcceptanceScreen.h"
#include "orders/OrdersApi.h"

#include "foundation/model/Codes.h"
#include "foundation/model/UiState.h"
#include "foundation/ui/PickerPopup.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/BaseScreen.h"

#include <QPushButton>

namespace orders {

namespace net = foundation::net;
using foundation::model::UiState;
using shell::BaseScreen;

namespace {

// Wraps net::answer so each source lambda below stays one call long.
net::ApiCall canned(net::ApiResult reply, net::ApiCallback done)
{
    return net::answer(std::move(reply), std::move(done));
}

// The left hours go into sy_hours as text. type is "1" and teacher_id is "10001" for every sample
// card.
CourseCard card(const char *id, const QString &name, int total, const char *left,
                const char *subject, const QString &grade, const char *gender, const QString &tag)
{
    CourseCard c;
    c.order_id = QLatin1String(id);
    c.nickname = name;
    c.total_hours = QString::number(total);
    c.sy_hours = QLatin1String(left);
    c.subject = QLatin1String(subject);
    c.grade = grade;
    c.gender = QLatin1String(gender);
    c.tag = tag;
    c.type = QStringLiteral("1");
    c.teacher_id = QStringLiteral("10001");
    return c;
}

// The four cards vary in turn: 8001 has a tag and 14 of 20 left, 8002 has 0 left and no tag, 8003
// has all 10 left, and 8004 has a total of 0 but 4 left.
QList<CourseCard> sampleCards()
{
    return {card("8001", QStringLiteral("李同学"), 20, "14", "SX", QStringLiteral("初二"), "M",
                 QStringLiteral("续课")),
            card("8002", QStringLiteral("赵同学"), 12, "0", "YY", QStringLiteral("高一"), "F",
                 QStringLiteral("")),
            card("8003", QStringLiteral("孙小美"), 10, "10", "YW", QStringLiteral("五年级"), "F",
                 QStringLiteral("新生")),
            card("8004", QStringLiteral("周子轩"), 0, "4", "WL", QStringLiteral("初三"), "M",
                 QStringLiteral(""))};
}

// Each message's subject is looked up from its code. A code the lookup does not know leaves
// subject empty.
QList<OrderMessage> sampleMessages()
{
    auto message = [](const char *id, const QString &name, const char *subjectCode,
                      const QString &status, const char *code, const char *contact,
                      const char *success, const char *hours) {
        OrderMessage m;
        m.order_id = QLatin1String(id);
        m.nickname = name;
        m.subject = foundation::codes::returnObjectForSubjectWithCode(QLatin1String(subjectCode))
                        .value_or(QString());
        m.status = status;
        m.status_code = QLatin1String(code);
        m.contact = QLatin1String(contact);
        m.issuccess = QLatin1String(success);
        m.total_hours = QLatin1String(hours);
        return m;
    };
    // The three messages differ in status text, status_code, contact and total_hours; only 9103
    // has hours set.
    return {message("9101", QStringLiteral("钱多多"), "SX", QStringLiteral("新预约"), "1", "0", "0", "0"),
            message("9102", QStringLiteral("林小雨"), "YY", QStringLiteral("待设置课时"), "1", "1",
                    "0", "0"),
            message("9103", QStringLiteral("高远"), "WL", QStringLiteral("等待老师上门"), "3", "1",
                    "0", "12")};
}

// Plan states are keyed by order id: cards 8001 and 8002 and message 9103. Orders 8003, 8004, 9101
// and 9102 get no entry.
PlanStates samplePlans()
{
    return {{QStringLiteral("8001"), {QStringLiteral("sended"), QStringLiteral("7001")}},
            {QStringLiteral("8002"), {QStringLiteral("not_send"), QStringLiteral("7002")}},
            {QStringLiteral("9103"), {QStringLiteral("viewed"), QStringLiteral("7103")}}};
}

// Only page 1 returns the given cards; every later page comes back empty. Status and sign-in are
// captured by value and returned unchanged on each call. signedIn defaults to true, so only the
// signedOut registration passes false.
void pushTab(platform::ScreenStage &stage, QList<OrderMessage> messages, QList<CourseCard> cards,
             int status, bool signedIn = true)
{
    UiState::shared().setIsShowPlanBool(true);
    auto *tab = new CoursesTabScreen;
    CoursesTabScreen::Source source;
    source.cards = [cards](int page, net::ApiCallback done) {
        return canned(ordersApi::courseCardsReply(page == 1 ? cards : QList<CourseCard>()),
                      std::move(done));
    };
    source.messages = [messages](net::ApiCallback done) {
        return canned(ordersApi::orderMessagesReply(messages), std::move(done));
    };
    source.planStates = [](const QStringList &, net::ApiCallback done) {
        return canned(ordersApi::planStatesReply(samplePlans()), std::move(done));
    };
    source.teacherStatus = [status] { return status; };
    source.signedIn = [signedIn] { return signedIn; };
    tab->setSource(std::move(source));
    // The tab is pushed on its own, with no BaseScreen alongside as the other screens have.
    stage.push(tab);
}

// The order has four hour options, and only the 10-hour one starts chosen. Rewards are kept as
// text, for example "27.5".
RegistrationOrder sampleOrder()
{
    auto option = [](const char *hours, const char *reward, const QString &tag, bool chosen) {
        HourOption o;
        o.total_hours = QLatin1String(hours);
        o.reward_money = QLatin1String(reward);
        o.tag = tag;
        o.isselect = chosen;
        return o;
    };
    RegistrationOrder o;
    o.orderid = QStringLiteral("9001");
    o.student_nick_name = QStringLiteral("小明");
    o.address = QStringLiteral("北京市朝阳区望京街道 望京花园 3 号楼");
    o.student_mobile = QStringLiteral("13900000001");
    o.student_id = QStringLiteral("20001");
    o.fdsubject = QStringLiteral("初二数学");
    o.options = {option("10", "0", QStringLiteral("推荐"), true),
                 option("20", "25", QStringLiteral("常用"), false),
                 option("30", "27.5", QStringLiteral("超值"), false),
                 option("40", "30", QString(), false)};
    return o;
}

QList<RewardTier> sampleTiers()
{
    // The three tiers cover 2–9, 10–19, and 20 or more hours. The last is open-ended with maxHours
    // 0, and only the first sets minHour, to 2.
    auto tier = [](qint64 cents, bool open, int from, int to, int floor) {
        RewardTier t;
        t.unitRewardCents = cents;
        t.openEnded = open;
        t.minHours = from;
        t.maxHours = to;
        t.minHour = floor;
        return t;
    };
    return {tier(2000, false, 2, 9, 2), tier(2250, false, 10, 19, 0), tier(2500, true, 20, 0, 0)};
}

// Works for any screen that accepts an OrderHandlingScreen::Source and setWithOrder. The order
// source ignores the id it is asked for and always answers with sampleOrder.
template <class Screen>
Screen *withSampleOrder(Screen *screen)
{
    OrderHandlingScreen::Source source;
    source.order = [](const QString &, net::ApiCallback done) {
        return canned(ordersApi::orderInfoReply(sampleOrder()), std::move(done));
    };
    source.tiers = [](net::ApiCallback done) {
        return canned(ordersApi::rewardTiersReply(sampleTiers()), std::move(done));
    };
    screen->setSource(std::move(source));
    // "9001" matches sampleOrder's orderid.
    screen->setWithOrder(QStringLiteral("9001"));
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

}  // namespace

KW_REGISTER_SCREEN("CoursesTabScreen", "courses tab with order messages and course cards",
                   [](platform::ScreenStage &stage) {
                       pushTab(stage, sampleMessages(), sampleCards(), 1);
                   })

KW_REGISTER_SCREEN("CoursesTabScreen.messages", "courses tab with order messages only",
                   [](platform::ScreenStage &stage) {
                       pushTab(stage, sampleMessages(), {}, 1);
                   })

KW_REGISTER_SCREEN("CoursesTabScreen.cards", "courses tab with course cards only",
                   [](platform::ScreenStage &stage) { pushTab(stage, {}, sampleCards(), 1); })

KW_REGISTER_SCREEN("CoursesTabScreen.unknownHours",
                   "courses tab with a card whose hours left are no sane count (shown as nothing)",
                   [](platform::ScreenStage &stage) {
                       // Only cards[0] (order 8001) gets an empty sy_hours; the other three keep
                       // their sampled counts.
                       QList<CourseCard> cards = sampleCards();
                       cards[0].sy_hours = QStringLiteral("");
                       pushTab(stage, {}, cards, 1);
                   })

KW_REGISTER_SCREEN("CoursesTabScreen.empty", "courses tab of a certified teacher, nothing listed",
                   [](platform::ScreenStage &stage) { pushTab(stage, {}, {}, 1); })

KW_REGISTER_SCREEN("CoursesTabScreen.uncertified",
                   "courses tab of a teacher not certified yet, nothing listed",
                   [](platform::ScreenStage &stage) { pushTab(stage, {}, {}, 0); })

KW_REGISTER_SCREEN("CoursesTabScreen.signedOut", "courses tab signed out",
                   [](platform::ScreenStage &stage) { pushTab(stage, {}, {}, 1, false); })

KW_REGISTER_SCREEN("OrderAcceptanceScreen", "order acceptance: hours, reward and first visit",
                   [](platform::ScreenStage &stage) {
                       stage.push(withSampleOrder(new OrderAcceptanceScreen), {new BaseScreen});
                   })

KW_REGISTER_SCREEN("OrderAcceptanceScreen.picker", "order acceptance with the first-visit picker",
                   [](platform::ScreenStage &stage) {
                       // Pushes the screen, settles for 100 so the order reply is handled, then
                       // clicks the visit-time row if the screen has one, to open the picker.
                       auto *screen = withSampleOrder(new OrderAcceptanceScreen);
                       stage.push(screen, {new BaseScreen});
                       stage.settle(100);
                       if (QPushButton *row = screen->visitTimeRow())
                           row->click();
                   })

KW_REGISTER_SCREEN("HoursTierScreen", "hours and reward-tier screen", [](platform::ScreenStage &stage) {
    auto *screen = new HoursTierScreen;
    // The options and tiers are set directly from the samples; this screen is given no source.
    screen->setSourceArra(sampleOrder().options);
    screen->setDiscountPriceArra(sampleTiers());
    screen->setHidesBottomBarWhenPushed(true);
    stage.push(screen, {new BaseScreen});
})

KW_REGISTER_SCREEN("HoursAndPlanScreen", "hours, visit time and plan screen",
                   [](platform::ScreenStage &stage) {
                       // The shared selected-lessons model is cleared first, so the screen starts
                       // with none set, whatever an earlier screen left there.
                       UiState::shared().setSelectLessonsModel(nullptr);
                       stage.push(withSampleOrder(new HoursAndPlanScreen), {new BaseScreen});
                   })

}  // namespace orders
