// How the shell reads what the marketplace answers and sends: the edge cases the order queue, the
// start-up and the message routing rely on.
#include "shell/ShellApi.h"

#include <gtest/gtest.h>

namespace api = shell::shellApi;

TEST(ShellApiTest, OrderPullTakesTheCodeAsTextOrNumberAndRefusesTheRest)
{
    const struct {
        const char *body;
        int orders;  // -1: the pull counts as refused
    } cases[] = {
        {R"({"code":2001,"data":[{"orderid":7,"flag":1},{"orderid":"8"}]})", 2},
        {R"({"code":"2001","data":[{"orderid":"9"}]})", 1},
        {R"({"code":2001,"data":null})", 0},
        {R"({"code":5001,"msg":"已过期","data":[{"orderid":"9"}]})", -1},
        {R"({"data":[{"orderid":"9"}]})", -1},
        {"<html>busy</html>", -1},
        {"", -1},
    };
    for (const auto &c : cases) {
        const auto orders = api::pulledOrders(QByteArray(c.body));
        EXPECT_EQ(orders ? int(orders->size()) : -1, c.orders) << c.body;
    }
    const auto orders = api::pulledOrders(
        R"({"code":2001,"data":[{"orderid":7,"flag":1,"student_mobile":"138-0013 8000"},{"orderid":"8","flag":"0"}]})");
    ASSERT_TRUE(orders && orders->size() == 2);
    EXPECT_EQ(orders->at(0).id, "7");  // a number is the same order as its text
    EXPECT_TRUE(orders->at(0).missed);
    EXPECT_FALSE(orders->at(1).missed);
    EXPECT_EQ(api::studentMobile(orders->at(0).record), "13800138000");
}

TEST(ShellApiTest, AnswersAndSwitchesKnowRefusalFromSuccess)
{
    EXPECT_EQ(api::readAnswer(R"({"code":"2001"})").outcome, api::Outcome::Succeeded);
    const api::Answer refused = api::readAnswer(R"({"code":5001,"msg":"订单已失效"})");
    EXPECT_EQ(refused.outcome, api::Outcome::Refused);
    EXPECT_EQ(refused.msg, "订单已失效");
    EXPECT_EQ(api::readAnswer("not json").outcome, api::Outcome::Refused);

    // A refused plan request leaves the switch as it was; only "on" shows the plans.
    EXPECT_EQ(api::planSwitch(R"({"code":2001,"data":"on"})"), api::PlanSwitch::On);
    EXPECT_EQ(api::planSwitch(R"({"code":2001,"data":"off"})"), api::PlanSwitch::Off);
    EXPECT_EQ(api::planSwitch(R"({"code":4001,"data":"on"})"), api::PlanSwitch::Unknown);

    EXPECT_TRUE(api::deviceRegistered(R"({"status":"ok"})"));
    EXPECT_FALSE(api::deviceRegistered(R"({"status":"fail"})"));
    EXPECT_FALSE(api::analyticsAnswer("{}"));
}

TEST(ShellApiTest, CompulsoryFlagAndMessageTypesReadTextAndNumbers)
{
    const struct {
        QVariant value;
        bool compulsory;
    } flags[] = {{"1", true}, {" 1 ", true}, {"0", false}, {"TRUE", true}, {"yes", true},
                 {"no", false}, {1, true}, {0, false}, {true, true}, {QVariant(), false}};
    for (const auto &f : flags)
        EXPECT_EQ(api::compulsoryFlag({{"force", f.value}}, "force"), f.compulsory)
            << f.value.toString().toStdString();

    EXPECT_EQ(api::eventType(QVariantMap{{"type", " 7 "}}), 7);
    EXPECT_EQ(api::eventType(QVariantMap{{"type", 12}}), 12);
    EXPECT_EQ(api::eventType(std::nullopt), 0);
    // Only the text "0" asks for a fresh sign-in.
    EXPECT_TRUE(api::asksSignInAgain({{"code", "0"}}));
    EXPECT_FALSE(api::asksSignInAgain({{"code", 0}}));
    EXPECT_EQ(api::bodyMessage(R"({"msg":"课时已确认"})"), "课时已确认");
    EXPECT_EQ(api::bodyMessage("课时已确认"), "");

    // A call payload names a voice (0) or video (1) call; anything else starts nothing.
    EXPECT_EQ(api::callRequest(QVariantMap{{"chatter", "s1"}, {"type", "1"}})->type, 1);
    EXPECT_FALSE(api::callRequest(QVariantMap{{"chatter", "s1"}, {"type", 2}}));
    EXPECT_FALSE(api::callRequest(QVariantMap{{"chatter", "s1"}}));
    EXPECT_FALSE(api::callRequest(QString("s1")));
}

TEST(ShellApiTest, AdLinkSurvivesItsTripThroughTheNotification)
{
    const api::AdLink banner{"https://example.com/a", "活动", "名师一对一"};
    const api::AdLink back = api::adLink(api::adLinkPayload(banner));
    EXPECT_EQ(back.url, banner.url);
    EXPECT_EQ(back.title, banner.title);
    EXPECT_EQ(back.remark, banner.remark);
    // The carousel's pictures carry no remark at all.
    EXPECT_FALSE(api::adLinkPayload({"https://example.com/a", "A", QString()}).contains("adRemark"));
}
