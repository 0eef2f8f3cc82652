// The course-order records as their readers fill them, and what a course-card row and an
// order-message row show for each state of their record.
#include "orders/BookingOrder.h"
#include "orders/CardOrder.h"
#include "orders/CourseCardRowDelegate.h"
#include "orders/CoursesTabScreen.h"
#include "orders/OrderMessageRowDelegate.h"
#include "orders/OrdersApi.h"
#include "support/TestSupport.h"

#include "foundation/model/Codes.h"
#include "foundation/ui/Style.h"
#include "foundation/net/Api.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace net = foundation::net;
namespace style = foundation::style;
using namespace orders;

namespace {

// Wraps `data` in a reply envelope with a code, a message and the data, then sends the serialized
// bytes through net::readReply, so every reader here parses exactly what a live reply would give
// it. The readers below take the default code 2001 as a good reply and refuse 5001.
net::ApiResult reply(const QJsonValue &data, int code = 2001)
{
    return net::readReply(
        QJsonDocument(QJsonObject{{"code", code}, {"msg", "m"}, {"data", data}}).toJson());
}

}  // namespace

// The tap target depends on all three texts together. Code "1" looks only at contact ("0" or "1"),
// and code "3" looks only at issuccess ("0" or "1"). Any other contact or success value, any other
// code, and a padded " 1" all give Nothing, so the texts are matched exactly and never trimmed.
TEST(CourseRecordsTest, OrderMessageTapFollowsItsStateCodesExactly)
{
    // The fields are kept as the raw texts the server sends, so each case feeds orderMessageFrom
    // the same strings a reply would.
    const struct {
        const char *code, *contact, *success;
        OrderMessage::Tap tap;
    } cases[] = {
        {"1", "0", "", OrderMessage::Tap::ReservationPopup},
        {"1", "1", "", OrderMessage::Tap::AcceptanceScreen},
        {"1", "2", "", OrderMessage::Tap::Nothing},
        {"1", "", "", OrderMessage::Tap::Nothing},
        {"3", "", "0", OrderMessage::Tap::AwaitingVisitPopup},
        {"3", "", "1", OrderMessage::Tap::PaymentReminder},
        {"3", "", "2", OrderMessage::Tap::Nothing},
        {"2", "0", "0", OrderMessage::Tap::Nothing},
        {" 1", "0", "", OrderMessage::Tap::Nothing},
    };
    for (const auto &c : cases) {
        // Labels each failure with its triple, for example "1/0/" for the reservation popup case,
        // so a failing row can be found in the table.
        SCOPED_TRACE(std::string(c.code) + "/" + c.contact + "/" + c.success);
        const OrderMessage m = ordersApi::orderMessageFrom(
            {{"status_code", c.code}, {"contact", c.contact}, {"issuccess", c.success}});
        EXPECT_EQ(m.tap(), c.tap);
    }
}

TEST(CourseRecordsTest, ReadersTakeWhatTheyKnowAndTurnSubjectCodesIntoNames)
{
    // The first record carries an unknown "extra" key that the reader must ignore. Its total_hours
    // arrives as the number 12 and is kept as the text "12".
    const auto messages = ordersApi::readOrderMessages(reply(QJsonArray{
        QJsonObject{{"nickname", QStringLiteral("小明")}, {"subject", "SX"}, {"extra", 1},
                    {"total_hours", 12}},
        QJsonObject{{"nickname", QStringLiteral("小红")}, {"subject", QJsonValue::Null}},
        QJsonObject{{"nickname", QStringLiteral("小刚")}},
        QJsonObject{{"nickname", QStringLiteral("小李")}, {"subject", "QQ"}},
    }));
    ASSERT_TRUE(messages);
    ASSERT_EQ(messages->size(), 4);
    // The title is the nickname followed by the subject's name in parentheses. The code "SX" comes
    // out as 数学 through the subject table.
    EXPECT_EQ(messages->at(0).title(), QStringLiteral("小明(数学)"));
    // total_hours is stored as text, and totalHours() turns it back into a number for arithmetic.
    EXPECT_EQ(messages->at(0).total_hours, "12");
    EXPECT_EQ(messages->at(0).totalHours(), 12);
    // Empty, null and missing subjects, and a code the table does not know: the name alone,
    // no empty brackets.
    for (int i : {1, 2, 3})
        EXPECT_EQ(messages->at(i).title(), messages->at(i).nickname) << i;
    // A missing order_id stays a null QString rather than an empty one, so "not sent" can still be
    // told apart from "sent empty".
    EXPECT_TRUE(messages->at(2).order_id.isNull());

    // A failed reply, or a "data" that is not a list of records, is not a page.
    EXPECT_FALSE(ordersApi::readCourseCards(reply(QJsonArray(), 5001)));
    // A "data" that is a string rather than a list also gives no page, just as the failed code
    // 5001 above does.
    EXPECT_FALSE(ordersApi::readCourseCards(reply("oops")));
    // An empty list is a real, empty page, so callers can tell "no courses" from a reply that
    // failed.
    ASSERT_TRUE(ordersApi::readCourseCards(reply(QJsonArray())));
    EXPECT_TRUE(ordersApi::readCourseCards(reply(QJsonArray()))->isEmpty());
}

// Hours are shown only where the reply holds a count of hours: a value of another kind (a
// huge number, a dictionary, words) shows nothing on the card, never as hours. Hours left may
// run below zero.
TEST(CourseRecordsTest, OnlyASaneCountOfHoursIsShownAsHours)
{
    // Each value goes into both total_hours and sy_hours. Integers, numeric text, halves, zero and
    // negatives come through as text. Huge magnitudes, objects, lists, words, mixed text and
    // booleans become "", the same as a key with no value.
    const struct {
        const char *what;
        QJsonValue value;
        QString shown;
    } cases[] = {
        {"a number", 20, "20"},
        {"a text", "20", "20"},
        {"a half", 12.5, "12.5"},
        {"none", 0, "0"},
        {"a huge negative", -1e300, ""},
        {"a negative", -3, "-3"},
        {"a negative text", "-2", "-2"},
        {"beyond any course", 1e9, ""},
        {"a dictionary", QJsonObject{{"n", 20}}, ""},
        {"a list", QJsonArray{20}, ""},
        {"words", "twenty", ""},
        {"a number with words", "20小时", ""},
        {"true", true, ""},
    };
    // 375 is the phone width in points passed to every layout here. The width does not change the
    // hours texts checked in this test.
    const int width = 375;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Using one value for both keys lets a single case check the card fields, the card layout
        // and, below, the message reader against one expected text.
        const auto cards = ordersApi::readCourseCards(reply(QJsonArray{QJsonObject{
            {"nickname", QStringLiteral("小明")}, {"total_hours", c.value}, {"sy_hours", c.value}}}));
        ASSERT_TRUE(cards);
        ASSERT_EQ(cards->size(), 1);
        EXPECT_EQ(cards->first().total_hours, c.shown);
        EXPECT_EQ(cards->first().sy_hours, c.shown);
        // std::nullopt lays the row out without a plan link.
        const auto l = CourseCardRowDelegate::layout(cards->first(), width, std::nullopt);
        EXPECT_EQ(l.totalText, c.shown);
        // Order messages read total_hours with the same rule as course cards, so one bad value
        // shows nothing in either list.
        const auto messages = ordersApi::readOrderMessages(
            reply(QJsonArray{QJsonObject{{"nickname", QStringLiteral("小明")}, {"total_hours", c.value}}}));
        ASSERT_TRUE(messages);
        EXPECT_EQ(messages->first().total_hours, c.shown);
    }
}

// The kind is read by value, not by JSON type. "5" and 5 both give WebPage, "2" and 2.0 both give
// Custom, and "1" or a missing key gives Ordinary.
TEST(CourseRecordsTest, CardKindAndTeacherAreReadByValue)
{
    const struct {
        QVariant type;
        CourseCard::Kind kind;
    } kinds[] = {{"5", CourseCard::Kind::WebPage}, {5, CourseCard::Kind::WebPage},
                 {"2", CourseCard::Kind::Custom},  {2.0, CourseCard::Kind::Custom},
                 {"1", CourseCard::Kind::Ordinary}, {QVariant(), CourseCard::Kind::Ordinary}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.type.toString().toStdString());
        QVariantMap r;
        // "type" is inserted only when the case has a value, so the last row really tests a
        // missing key rather than a null one.
        if (k.type.isValid())
            r.insert("type", k.type);
        EXPECT_EQ(ordersApi::courseCardFrom(r).kind(), k.kind);
    }
    // No teacher alike whether the key is missing, null (the parser's "") or empty.
    EXPECT_FALSE(ordersApi::courseCardFrom({}).hasTeacher());
    EXPECT_FALSE(ordersApi::courseCardFrom({{"teacher_id", ""}}).hasTeacher());
    // A numeric teacher_id counts as a teacher, so the check is for a non-empty value, not for
    // text.
    EXPECT_TRUE(ordersApi::courseCardFrom({{"teacher_id", 7}}).hasTeacher());
}

TEST(CourseRecordsTest, CourseCardRowShowsEachStateOfItsHours)
{
    const int width = 375;
    // Each case gives the sy_hours value, the total_hours value, the expected remaining text, the
    // gauge fill, and whether the card is shown as spent.
    const struct {
        QVariant left, total;
        const char *remaining;
        double value;
        bool spent;
    } cases[] = {
        {"0", 10, "0", 1.0, true},        // nothing left: grey card, full gauge
        {"10", 10, "10", 0.1, false},     // nothing used: 0.0 asked, shown at the minimum
        {"4", 10, "4", 0.6, false},
        {"4", 0, "4", 0.1, false},        // no hours bought: the minimum, without dividing
        {"-2", 10, "-2", 1.0, true},
        // Hours left that are no sane count show nothing: no "0", no spent card, no share.
        {"abc", 10, "", 0.1, false},
        {-1e300, 10, "", 0.1, false},
        {QVariant(), 10, "", 0.1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left.toString().toStdString() + " of " + c.total.toString().toStdString());
        QVariantMap record{{"total_hours", c.total}, {"order_id", "8001"}};
        // The invalid QVariant case leaves sy_hours out of the record entirely.
        if (c.left.isValid())
            record.insert("sy_hours", c.left);
        const CourseCard card = ordersApi::courseCardFrom(record);
        // The hours are known exactly when the expected text is non-empty, so the table needs no
        // separate "known" column.
        const bool known = *c.remaining != '\0';
        const auto l = CourseCardRowDelegate::layout(card, width, std::nullopt);
        EXPECT_EQ(l.remainingText, c.remaining);
        // totalText is the total's own text: "10", or "0" in the row with no hours bought.
        EXPECT_EQ(l.totalText, c.total.toString());
        // The gauge shows the share used. With 4 of 10 left it is 1 − 4/10 = 0.6. With -2 left the
        // share is held at 1.0. With nothing used, or nothing bought, it is raised to the 0.1
        // floor.
        EXPECT_NEAR(l.gaugeValue.value, c.value, 1e-9);
        EXPECT_EQ(l.gaugeValue.spent, c.spent);
        // The grey spent colour and the second thumb picture go together. Both follow only the
        // spent flag, which is set when no hours or fewer than none are left.
        EXPECT_EQ(l.cardColor, style::color(c.spent ? style::kCardSpent : style::kCardFill));
        EXPECT_EQ(l.thumbPicture, c.spent ? "课程_时间2" : "课程_时间1");
        // The order number line is "NO : " followed by order_id, so 8001 becomes "NO : 8001".
        EXPECT_EQ(l.numberText, "NO : 8001");
        EXPECT_EQ(l.gaugeValue.known, known);
        // When the hours are unknown the thumb is a null rectangle, so it is neither drawn nor
        // placed.
        EXPECT_EQ(l.thumb.isNull(), !known) << "a thumb only for hours known";
        if (!known)
            continue;
        // The thumb stands in the track, from its top (minimum) to its bottom (maximum).
        EXPECT_GE(l.thumb.top(), l.gauge.top());
        EXPECT_LE(l.thumb.bottom(), l.gauge.bottom());
    }
    // Two boundary cards pin the thumb's ends. Full hours left (10 of 10) puts the thumb at the
    // top of the gauge, and none left (0 of 10) puts it at the bottom.
    const auto top = CourseCardRowDelegate::layout(
        ordersApi::courseCardFrom({{"sy_hours", "10"}, {"total_hours", 10}}), width, std::nullopt);
    const auto bottom = CourseCardRowDelegate::layout(
        ordersApi::courseCardFrom({{"sy_hours", "0"}, {"total_hours", 10}}), width, std::nullopt);
    EXPECT_EQ(top.thumb.top(), top.gauge.top());
    EXPECT_EQ(bottom.thumb.bottom(), bottom.gauge.bottom());
}

TEST(CourseRecordsTest, CourseCardRowTextsRibbonGenderAndPlanPlaces)
{
    const int width = 375;
    // The name is long enough to force an ellipsis at 375 points. The gender "F", the subject "WL"
    // and a tag fill every other text of the row.
    const CourseCard card = ordersApi::courseCardFrom(
        {{"nickname", QStringLiteral("一位名字非常非常非常非常长的同学")},
         {"grade", QStringLiteral("初二")},
         {"subject", "WL"},
         {"gender", "F"},
         {"tag", QStringLiteral("续课")},
         {"sy_hours", "3"},
         {"total_hours", 12}});
    // lookForState gives the plan-link state for the "sended" status. Laying out the same card
    // with and without it shows how the link moves the name and the grade.
    const auto withPlan = CourseCardRowDelegate::layout(
        card, width, plans::PlanLinkButton::lookForState(QStringLiteral("sended")));
    const auto withoutPlan = CourseCardRowDelegate::layout(card, width, std::nullopt);
    // The grade and the subject's name are joined by one space, with "WL" coming out as 物理.
    EXPECT_EQ(withPlan.gradeText, QStringLiteral("初二 物理"));
    EXPECT_EQ(withPlan.genderPicture, "我的学生_女.png");
    EXPECT_EQ(withPlan.ribbonText, QStringLiteral("续课"));
    // A long name is cut at the screen width less 240, with an ellipsis at its end.
    EXPECT_EQ(withPlan.name.width(), width - 240);
    EXPECT_TRUE(withPlan.nameText.endsWith(QChar(0x2026)));
    // Without the plan link the name sits 8 points lower and the grade 16.
    EXPECT_EQ(withoutPlan.name.top() - withPlan.name.top(), 8);
    EXPECT_EQ(withoutPlan.grade.top() - withPlan.grade.top(), 16);
    EXPECT_TRUE(withoutPlan.plan.isEmpty());
    // The plan link starts one point below the grade line.
    EXPECT_EQ(withPlan.plan.top(), withPlan.grade.bottom() + 1);

    // A gender nobody gave ("", "U", a code of no kind) shows no sign: never a boy's.
    const std::pair<const char *, const char *> signs[] = {
        {"M", "我的学生_男.png"}, {"男", "我的学生_男.png"}, {"F", "我的学生_女.png"},
        {"女", "我的学生_女.png"}, {"", ""}, {"U", ""}, {"f", ""}};
    for (const auto &[gender, sign] : signs) {
        SCOPED_TRACE(gender);
        EXPECT_EQ(CourseCardRowDelegate::layout(ordersApi::courseCardFrom({{"gender", QString::fromUtf8(gender)}}),
                                                width, std::nullopt)
                      .genderPicture,
                  QString::fromUtf8(sign));
    }
    // A record with no tag leaves the ribbon text empty, so no ribbon label is shown.
    EXPECT_TRUE(CourseCardRowDelegate::layout(ordersApi::courseCardFrom({}), width, std::nullopt)
                    .ribbonText.isEmpty());
}

TEST(CourseRecordsTest, OrderMessageRowPlacesItsNameByThePlanLink)
{
    // An empty subject makes the name the nickname alone, with no brackets.
    const OrderMessage m = ordersApi::orderMessageFrom(
        {{"nickname", QStringLiteral("小明")}, {"subject", ""}, {"status", QStringLiteral("新预约")}});
    // lookForState(std::nullopt) still gives a link, one for a plan with no state. Only
    // std::nullopt itself hides the link.
    const auto shown = OrderMessageRowDelegate::layout(
        m, 375, plans::PlanLinkButton::lookForState(std::nullopt));
    const auto hidden = OrderMessageRowDelegate::layout(m, 375, std::nullopt);
    EXPECT_EQ(shown.nameText, QStringLiteral("小明"));
    EXPECT_EQ(shown.resultText, QStringLiteral("新预约"));
    // With a link the name sits 5 points below the card top, and without one it sits 16 points
    // below.
    EXPECT_EQ(shown.name.top() - shown.card.top(), 5);
    EXPECT_EQ(hidden.name.top() - hidden.card.top(), 16);
    EXPECT_EQ(shown.plan.top(), shown.name.bottom() + 1);
    // The name line is 33 points narrower on 320- and 375-point screens, 38 on wider ones.
    EXPECT_EQ(OrderMessageRowDelegate::layout(m, 320, std::nullopt).name.width(), 320 - 33 - 170 - 15);
    EXPECT_EQ(hidden.name.width(), 375 - 33 - 170 - 15);
    EXPECT_EQ(OrderMessageRowDelegate::layout(m, 414, std::nullopt).name.width(), 414 - 38 - 170 - 15);
}

TEST(CourseRecordsTest, PlanLinkByStateForCardsAndMessages)
{
    // Maps an order id to its plan status and plan id. The order id is the key planLinkFor looks
    // up.
    const PlanStates states{{"8001", {"sended", "7001"}},
                            {"8002", {"not_send", "7002"}},
                            {"8003", {"viewed", "7003"}},
                            {"8004", {"drafted", "7004"}}};
    // messageHours is empty for a course card and holds an hour count for an order message. A null
    // title means no link is expected at all.
    const struct {
        bool on;
        const char *order;
        std::optional<int> messageHours;
        const char *title;  // nullptr: no link
        const char *color;
        const char *picture;
    } cases[] = {
        {true, "8001", {}, "查看教学计划(已发送)", "#50c291", "新查看教学计划详情_green"},
        {true, "8002", {}, "编辑教学计划(未发送)", "#ff9000", "新查看教学计划详情_orange.png"},
        {true, "8003", {}, "查看教学计划(已查看)", "#3fc9cb", "新查看教学计划详情_cyan.png"},
        {true, "8004", {}, "设置教学计划", "#ff6035", "新查看教学计划详情_red.png"},
        {true, "9999", {}, "设置教学计划", "#ff6035", "新查看教学计划详情_red.png"},
        // A message without a state needs at least an hour; one with a state shows it anyway.
        {true, "9999", 0, nullptr, nullptr, nullptr},
        {true, "9999", 1, "设置教学计划", "#ff6035", "新查看教学计划详情_red.png"},
        {true, "8001", 0, "查看教学计划(已发送)", "#50c291", "新查看教学计划详情_green"},
        {false, "8001", {}, nullptr, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.order) + (c.on ? " on" : " off"));
        // Unknown ids and the "drafted" status both fall back to the red "设置教学计划" link. When the
        // switch is off no link is given, whatever the state.
        const auto link = CoursesTabScreen::planLinkFor(c.on, states, c.order, c.messageHours);
        ASSERT_EQ(link.has_value(), c.title != nullptr);
        if (!link)
            continue;
        EXPECT_EQ(link->title, QString::fromUtf8(c.title));
        // QColor::name() gives lowercase "#rrggbb", which is why the expected colours are written
        // that way.
        EXPECT_EQ(link->color.name(), QString::fromLatin1(c.color));
        EXPECT_EQ(link->arrowPicture, QString::fromUtf8(c.picture));
    }
}

TEST(CourseRecordsTest, PlanStatesAreTakenOnlyFromAReplyWithStates)
{
    // The numeric planId 7001 is stored as the text "7001", just like the one sent as a string.
    const auto states = ordersApi::readPlanStates(reply(QJsonArray{
        QJsonObject{{"orderId", "8001"}, {"planStatus", "sended"}, {"planId", 7001}},
        QJsonObject{{"orderId", "8002"}, {"planStatus", "viewed"}, {"planId", "7002"}}}));
    ASSERT_TRUE(states);
    EXPECT_EQ(states->value("8001").status, "sended");
    EXPECT_EQ(states->value("8001").planId, "7001");
    EXPECT_EQ(states->value("8002").planId, "7002");
    // A list holding a non-object, an empty list, and a failed code each give no states. An empty
    // list counts as a failure here, unlike an empty page of course cards.
    EXPECT_FALSE(ordersApi::readPlanStates(reply(QJsonArray{"null"})));
    EXPECT_FALSE(ordersApi::readPlanStates(reply(QJsonArray())));
    EXPECT_FALSE(ordersApi::readPlanStates(reply(QJsonArray{QJsonObject{{"orderId", "1"}}}, 5001)));
}

TEST(CourseRecordsTest, CourseHourTakesItsIdAndLeavesMissingFieldsWithoutValue)
{
    // "id" fills courseCardId, the numeric status is stored as text, and the unknown keys istip
    // and txxkhours are ignored.
    const auto hours = ordersApi::readCourseHours(reply(QJsonArray{
        QJsonObject{{"id", 31}, {"status", 1}, {"confirm_time", "12-01"}, {"istip", "1"},
                    {"txxkhours", "3"}}}));
    ASSERT_TRUE(hours);
    ASSERT_EQ(hours->size(), 1);
    const CourseHour &h = hours->first();
    EXPECT_EQ(h.courseCardId, "31");
    EXPECT_EQ(h.status, "1");  // a number is compared as its text
    EXPECT_EQ(h.confirm_time, "12-01");
    // Keys absent from the record leave their fields null, not empty.
    EXPECT_TRUE(h.teacher_id.isNull());
    EXPECT_TRUE(h.door_time.isNull());
}

TEST(CourseRecordsTest, OrderRecordsFillByKeyAndKeepTheirOwnRules)
{
    // A CardOrder is filled directly from a map. "orderId" and the status "1" are enough to count
    // as paid.
    const CardOrder paid({{"orderId", "A1"}, {"status", "1"}, {"id", 5}});
    EXPECT_TRUE(paid.isPaid());
    EXPECT_EQ(paid.orderId.toString(), "A1");
    // A null status reads as "" and is not paid.
    const CardOrder nullStatus({{"status", QVariant::fromValue(nullptr)}, {"amount", "120"}});
    EXPECT_EQ(nullStatus.status.toString(), "");
    EXPECT_FALSE(nullStatus.isPaid());
    EXPECT_FALSE(nullStatus.way.isValid());  // a missing key stays without a value

    // BookingOrder::fromRecord copies a list-valued serverOrderList unchanged and ignores the
    // unknown key.
    const BookingOrder listed = BookingOrder::fromRecord(
        {{"orderId", "B1"}, {"serverOrderList", QVariantList{"a", "b"}}, {"unknown", 1}});
    EXPECT_EQ(listed.orderId.toString(), "B1");
    EXPECT_EQ(listed.serverOrderListArr, (QVariantList{"a", "b"}));
    // A comma-separated text is not split, so serverOrderListArr stays empty.
    const BookingOrder text = BookingOrder::fromRecord({{"serverOrderList", "a,b"}});
    EXPECT_TRUE(text.serverOrderListArr.isEmpty());
}

// Canned answers for the previews are written from records: a key the writer spells differently
// from the reader would leave the preview's rows empty.
TEST(CourseRecordsTest, WrittenAnswersReadBackIntoTheSameRecords)
{
    // The card is built by hand, written with courseCardsReply and read back through
    // readCourseCards. Any key spelled differently on the two sides would come back empty here.
    CourseCard card;
    card.order_id = "8001";
    card.nickname = "李同学";
    card.total_hours = "20";
    card.sy_hours = "14";
    card.subject = "SX";
    card.tag = "续课";
    card.type = "5";
    card.url_link = "https://example.com/p";
    card.gender = "F";
    card.teacher_id = "10001";
    const auto cards = ordersApi::readCourseCards(ordersApi::courseCardsReply({card}));
    ASSERT_TRUE(cards);
    ASSERT_EQ(cards->size(), 1);
    const CourseCard &c = cards->first();
    EXPECT_EQ(c.order_id, "8001");
    EXPECT_EQ(c.nickname, "李同学");
    EXPECT_EQ(c.remainingHours(), 14);
    // remainingHours() applies the same sanity rule as the hours texts: -1e300 gives no count at
    // all.
    EXPECT_EQ(ordersApi::courseCardFrom({{"sy_hours", -1e300}}).remainingHours(), std::nullopt);
    EXPECT_EQ(c.kind(), CourseCard::Kind::WebPage);
    EXPECT_EQ(c.url_link, card.url_link);
    EXPECT_TRUE(c.isFemale());
    EXPECT_TRUE(c.hasTeacher());
    EXPECT_TRUE(c.avatar.isNull());  // a field left unset stays a missing key

    OrderMessage message;
    message.order_id = "9101";
    // The subject is set as a name taken from the code table, and value_or("") keeps the test
    // going if the code were unknown. The check below then makes sure the name is not empty.
    message.subject = foundation::codes::returnObjectForSubjectWithCode("SX").value_or("");
    message.status_code = "3";
    message.issuccess = "1";
    message.total_hours = "12";
    const auto messages = ordersApi::readOrderMessages(ordersApi::orderMessagesReply({message}));
    ASSERT_TRUE(messages && messages->size() == 1);
    EXPECT_FALSE(message.subject.isEmpty());
    EXPECT_EQ(messages->first().subject, message.subject);  // the name goes out as its code
    EXPECT_EQ(messages->first().tap(), OrderMessage::Tap::PaymentReminder);
    EXPECT_EQ(messages->first().totalHours(), 12);

    // planStatesReply with no states reads back as no states, consistent with the empty-list case
    // above.
    EXPECT_FALSE(ordersApi::readPlanStates(ordersApi::planStatesReply({})));
    const auto plans = ordersApi::readPlanStates(
        ordersApi::planStatesReply({{"8001", {"sended", "7001"}}}));
    ASSERT_TRUE(plans);
    EXPECT_EQ(plans->value("8001").status, "sended");
    EXPECT_EQ(plans->value("8001").planId, "7001");

    // Two identical hours check that the list keeps both entries. The address and the continue
    // fields check the values stored alongside the list.
    CardHours hours;
    CourseHour hour;
    hour.courseCardId = "50001";
    hour.status = "3";
    hour.studentIdAsSent = 20011;  // a number stays a number for the reminders
    hours.hours = {hour, hour};
    hours.address = "望京";
    hours.continueHours = 10;
    hours.continueText = "续课吧";
    hours.continueTip = 2;
    const auto read = ordersApi::readCardHours(ordersApi::cardHoursReply(hours));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->hours.size(), 2);
    EXPECT_EQ(read->hours.first().courseCardId, "50001");
    EXPECT_EQ(read->hours.first().stateCode(), 3);
    EXPECT_EQ(read->hours.first().studentIdAsSent.toInt(), 20011);
    EXPECT_EQ(read->address, "望京");
    EXPECT_EQ(read->continueHours, 10);
    EXPECT_EQ(read->continueText, "续课吧");
    EXPECT_EQ(read->continueTip, 2);

    RegistrationOrder order;
    order.orderid = "9001";
    order.fdsubject = "初二数学";
    // The second option's reward text "27.5" becomes 27.5 × 100 = 2750 cents, and its isselect
    // flag stays false through the round trip.
    order.options = {{"10", "0", "推荐", true}, {"40", "27.5", QString(), false}};
    const auto readOrder = ordersApi::readOrderInfo(ordersApi::orderInfoReply(order));
    ASSERT_TRUE(readOrder);
    EXPECT_EQ(readOrder->orderid, "9001");
    ASSERT_EQ(readOrder->options.size(), 2);
    EXPECT_TRUE(readOrder->options.at(0).isselect);
    EXPECT_EQ(readOrder->options.at(1).rewardCents(), 2750);
    EXPECT_FALSE(readOrder->options.at(1).isselect);

    // The closed tier covers 10 to 19 hours at 2250 cents. The open tier starts at 20 hours with
    // no upper bound.
    RewardTier closed;
    closed.unitRewardCents = 2250;
    closed.minHours = 10;
    closed.maxHours = 19;
    RewardTier open;
    open.unitRewardCents = 2500;
    open.openEnded = true;
    open.minHours = 20;
    const auto tiers = ordersApi::readRewardTiers(ordersApi::rewardTiersReply({closed, open}));
    ASSERT_TRUE(tiers && tiers->size() == 2);
    // 19 hours falls in the closed tier, and 2250 cents shows as "22.5".
    EXPECT_EQ(RewardTier::lookUp(*tiers, 19)->unitRewardText(), "22.5");
    // 90 hours is past every closed tier, so it lands in the open-ended tier at 2500 cents.
    EXPECT_EQ(RewardTier::lookUp(*tiers, 90)->unitRewardCents, 2500);

    const auto profile = ordersApi::readStudentProfile(ordersApi::studentProfileReply({"小明", "M"}));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->nickname, "小明");
    // readCardOrderDetail gives a plain value rather than an optional, so its fields are read
    // directly.
    const CardOrderDetail detail =
        ordersApi::readCardOrderDetail(ordersApi::cardOrderDetailReply("说明", "1,7"));
    EXPECT_EQ(detail.bodyStr, "说明");
    EXPECT_EQ(detail.way, "1,7");
    EXPECT_TRUE(ordersApi::plainSuccessReply().succeeded());
}
