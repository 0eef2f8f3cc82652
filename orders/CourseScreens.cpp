// The courses tab and the screens that accept an order, in the `screens` tool, with canned
// answers in place of the marketplace's.
#include "orders/CoursesTabScreen.h"
#include "orders/HoursAndPlanScreen.h"
#include "orders/HoursTierScreen.h"
#include "orders/OrderAcceptanceScreen.h"

#include "foundation/model/UiState.h"
#include "foundation/ui/PickerPopup.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/BaseScreen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

namespace orders {

namespace net = foundation::net;
using foundation::model::UiState;
using shell::BaseScreen;

namespace {

net::ApiCall canned(const QJsonValue &data, net::ApiCallback done)
{
    const QJsonObject reply{{"code", 2001}, {"msg", QStringLiteral("成功")}, {"data", data}};
    return net::answer(net::readReply(QJsonDocument(reply).toJson()), std::move(done));
}

QJsonObject card(const char *id, const QString &name, int total, const QString &left,
                 const char *subject, const QString &grade, const char *gender,
                 const QString &tag)
{
    return {{"order_id", id}, {"nickname", name},     {"total_hours", total},
            {"sy_hours", left}, {"subject", subject}, {"grade", grade},
            {"gender", gender}, {"tag", tag},         {"type", "1"},
            {"teacher_id", "10001"}};
}

QJsonArray sampleCards()
{
    return {card("8001", QStringLiteral("李同学"), 20, "14", "SX", QStringLiteral("初二"), "M",
                 QStringLiteral("续课")),
            card("8002", QStringLiteral("赵同学"), 12, "0", "YY", QStringLiteral("高一"), "F", ""),
            card("8003", QStringLiteral("孙小美"), 10, "10", "YW", QStringLiteral("五年级"), "F",
                 QStringLiteral("新生")),
            card("8004", QStringLiteral("周子轩"), 0, "4", "WL", QStringLiteral("初三"), "M", "")};
}

QJsonArray sampleMessages()
{
    auto message = [](const char *id, const QString &name, const char *subject,
                      const QString &status, const char *code, const char *contact,
                      const char *success, const char *hours) {
        return QJsonObject{{"order_id", id}, {"nickname", name}, {"subject", subject},
                           {"status", status}, {"status_code", code}, {"contact", contact},
                           {"issuccess", success}, {"total_hours", hours}};
    };
    return {message("9101", QStringLiteral("钱多多"), "SX", QStringLiteral("新预约"), "1", "0", "0", "0"),
            message("9102", QStringLiteral("林小雨"), "YY", QStringLiteral("待设置课时"), "1", "1",
                    "0", "0"),
            message("9103", QStringLiteral("高远"), "WL", QStringLiteral("等待老师上门"), "3", "1",
                    "0", "12")};
}

QJsonArray samplePlans()
{
    return {QJsonObject{{"orderId", "8001"}, {"planStatus", "sended"}, {"planId", "7001"}},
            QJsonObject{{"orderId", "8002"}, {"planStatus", "not_send"}, {"planId", "7002"}},
            QJsonObject{{"orderId", "9103"}, {"planStatus", "viewed"}, {"planId", "7103"}}};
}

void pushTab(platform::ScreenStage &stage, QJsonArray messages, QJsonArray cards, int status,
             bool signedIn = true)
{
    UiState::shared().setIsShowPlanBool(true);
    auto *tab = new CoursesTabScreen;
    CoursesTabScreen::Source source;
    source.cards = [cards](int page, net::ApiCallback done) {
        return canned(page == 1 ? QJsonValue(cards) : QJsonValue(QJsonArray()), std::move(done));
    };
    source.messages = [messages](net::ApiCallback done) { return canned(messages, std::move(done)); };
    source.planStates = [](const QStringList &, net::ApiCallback done) {
        return canned(samplePlans(), std::move(done));
    };
    source.teacherStatus = [status] { return status; };
    source.signedIn = [signedIn] { return signedIn; };
    tab->setSource(std::move(source));
    stage.push(tab);
}

QJsonObject sampleOrder()
{
    auto option = [](const char *hours, const QJsonValue &reward, const QJsonValue &tag, int chosen) {
        QJsonObject o{{"total_hours", hours}, {"reward_money", reward}, {"isselect", chosen}};
        if (!tag.isNull())
            o.insert("tag", tag);
        return o;
    };
    return {{"orderid", "9001"},
            {"student_nick_name", QStringLiteral("小明")},
            {"address", QStringLiteral("北京市朝阳区望京街道 望京花园 3 号楼")},
            {"student_mobile", "139-0000-0001"},
            {"student_id", "20001"},
            {"fdsubject", QStringLiteral("初二数学")},
            {"list", QJsonObject{{"list", QJsonArray{option("10", 0, QStringLiteral("推荐"), 1),
                                                      option("20", "25", QStringLiteral("常用"), 0),
                                                      option("30", "27.5", QStringLiteral("超值"), 0),
                                                      option("40", "30", QJsonValue(), 0)}}}}};
}

QJsonArray sampleTiers()
{
    return {QJsonObject{{"unit_reward", 20}, {"ifbig", 0}, {"min_hours", 2}, {"max_hours", 9},
                        {"min_hour", 2}},
            QJsonObject{{"unit_reward", "22.5"}, {"ifbig", 0}, {"min_hours", 10}, {"max_hours", 19}},
            QJsonObject{{"unit_reward", 25}, {"ifbig", 1}, {"min_hours", 20}}};
}

template <class Screen>
Screen *withSampleOrder(Screen *screen)
{
    OrderHandlingScreen::Source source;
    source.order = [](const QString &, net::ApiCallback done) {
        return canned(QJsonArray{sampleOrder()}, std::move(done));
    };
    source.tiers = [](net::ApiCallback done) { return canned(sampleTiers(), std::move(done)); };
    screen->setSource(std::move(source));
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
                       auto *screen = withSampleOrder(new OrderAcceptanceScreen);
                       stage.push(screen, {new BaseScreen});
                       stage.settle(100);
                       if (QPushButton *row = screen->visitTimeRow())
                           row->click();
                   })

KW_REGISTER_SCREEN("HoursTierScreen", "hours and reward-tier screen", [](platform::ScreenStage &stage) {
    const QJsonObject order = sampleOrder();
    auto *screen = new HoursTierScreen;
    QList<HourOption> options =
        ordersApi::registrationOrderFrom(order.toVariantMap()).options;
    QList<RewardTier> tiers;
    for (const QJsonValue &t : sampleTiers())
        tiers.append(ordersApi::rewardTierFrom(t.toObject().toVariantMap()));
    screen->setSourceArra(options);
    screen->setDiscountPriceArra(tiers);
    screen->setHidesBottomBarWhenPushed(true);
    stage.push(screen, {new BaseScreen});
})

KW_REGISTER_SCREEN("HoursAndPlanScreen", "hours, visit time and plan screen",
                   [](platform::ScreenStage &stage) {
                       UiState::shared().setSelectLessonsModel(nullptr);
                       stage.push(withSampleOrder(new HoursAndPlanScreen), {new BaseScreen});
                   })

}  // namespace orders
