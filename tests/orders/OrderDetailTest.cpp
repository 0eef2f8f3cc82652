// The order-detail screens and the remaining order views against the loopback marketplace: the
// card order detail with its detail and continue requests and its bottom bars, the continue
// popup's count, the lesson complaint, the waiting-for-visit layer, the student-side popups and
// the rows of a reservation's detail.
#include "ChatStandIn.h"
#include "CoursesFixture.h"

#include "orders/AwaitingVisitLayer.h"
#include "orders/BookingRows.h"
#include "orders/CardOrderDetailScreen.h"
#include "orders/ContinueCoursePopup.h"
#include "orders/LessonComplaintScreen.h"
#include "orders/OrdersApi.h"
#include "orders/StudentOrderPopups.h"

#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/PopupBox.h"

#include <QLabel>
#include <QLineEdit>

using namespace coursestest;
using orders::CardOrderDetailScreen;
using orders::ContinueCoursePopup;
namespace ordersApi = orders::ordersApi;

namespace {

// Endpoint paths on the loopback server that the tests wait on and read request bodies from. Each
// is built once through DevServer::path so the checks compare against the server's recorded
// requests.
const QString kDetail = DevServer::path('~', "/api/second/payorder/detail");
const QString kContinue = DevServer::path('~', "/api/xuke/saveorder");
const QString kComplain = DevServer::path('~', "/api/save/complain");

// Builds a paid card order from a default record whose values are all strings. Each override key
// replaces the default, so passing a null QVariant for "status" clears it rather than keeping "1".
orders::CardOrder cardOrder(const QVariantMap &over = {})
{
    QVariantMap r{{"orderId", "P100"},       {"status", "1"},         {"teacherId", "10001"},
                  {"teacherName", "王老师"}, {"subjectName", "数学"}, {"amount", "2400.5"},
                  {"unit_price", "120"},     {"total_hours", "20"},   {"update_time", "2016-06-01 09:30:00.0"},
                  {"isxxzf", "0"}};
    for (auto it = over.constBegin(); it != over.constEnd(); ++it)
        r.insert(it.key(), it.value());
    // initWithDataDic hands back a pointer, which is dereferenced here, and the order is returned
    // by value.
    return *orders::CardOrder::initWithDataDic(r);
}

// Walks the window's overlays from the last added to the first and returns the first visible one
// of type T, or nullptr if there is none.
template <typename T>
T *detailOverlayOf(platform::Window &window)
{
    const auto overlays = window.overlays();
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        // qobject_cast yields null for other types, so hidden or unrelated overlays are passed
        // over.
        if (auto *t = qobject_cast<T *>(*it); t && t->isVisible())
            return t;
    }
    return nullptr;
}

// A failing ASSERT_TRUE here returns only from this helper. The calling test records the failure
// and keeps running.
void click(QAbstractButton *button)
{
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

// Holds the navigation stack and the detail screen that openOrder creates for each test. Some
// tests also reuse nav for screens they build themselves.
class OrderDetailTest : public CoursesFixture
{
protected:
    // Makes a fresh stack with a base screen as its root. The order is set before the detail
    // screen is pushed on top, so the rows can be read right after this returns. The detail
    // request is awaited separately.
    CardOrderDetailScreen *openOrder(const orders::CardOrder &order)
    {
        auto *root = new shell::BaseScreen;
        nav = stackWith(root);
        screen = new CardOrderDetailScreen;
        screen->setMyOrderModel(order);
        nav->pushViewController(screen, false);
        return screen;
    }

    platform::NavigationController *nav = nullptr;
    CardOrderDetailScreen *screen = nullptr;
};

TEST_F(OrderDetailTest, APaidOrderShowsItsRowsAndDetailAndContinues)
{
    openOrder(cardOrder());
    EXPECT_EQ(screen->title(), QStringLiteral("订单详情"));
    EXPECT_EQ(screen->value("订单号"), "P100");
    // The trailing ".0" of update_time is dropped, as exchangeTime does in PayWaysTimesAndAmounts.
    EXPECT_EQ(screen->value("下单时间"), "2016-06-01 09:30:00");
    EXPECT_EQ(screen->value("订单状态"), QStringLiteral("已支付"));
    EXPECT_EQ(screen->value("单价"), QStringLiteral("120元/小时"));
    EXPECT_EQ(screen->value("购买时长"), QStringLiteral("20小时"));
    // Rounded to whole yuan on the card, as stored in the total.
    EXPECT_EQ(screen->amountLabel()->text(), QStringLiteral("2401元"));
    EXPECT_EQ(screen->value("总课时费"), QStringLiteral("2400.5元"));
    EXPECT_EQ(screen->payButton()->text(), QStringLiteral("续课"));
    EXPECT_EQ(screen->otherButton()->text(), QStringLiteral("查看课程"));

    // The detail reply is keyed by order id. Its bodyStr fills bodyLabel, and way is turned into
    // text by the same mapping as the "3,9,12" row with status "1" in PayWaysTimesAndAmounts.
    server->setValue("orderDetail/details",
                     QVariantMap{{"P100", QVariantMap{{"bodyStr", QStringLiteral("每次2小时")}, {"way", "3,9,12"}}}});
    ASSERT_TRUE(waitForRequests(kDetail));
    // Every request body checked in this file has an objId naming the payload and a data object
    // holding its fields.
    EXPECT_EQ(lastBody(kDetail).value("objId").toString(), "UserInfoRequest");
    EXPECT_EQ(lastBody(kDetail).value("data").toObject().value("payOrderId").toString(), "P100");
    // The labels are read only once the loading indicator is gone, which marks the detail reply as
    // applied.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !screen->isLoadingShown(); }));
    EXPECT_EQ(screen->bodyLabel()->text(), QStringLiteral("每次2小时"));
    // The leading space belongs to the mapped text, as the pay-way table shows.
    EXPECT_EQ(screen->payWayString(), QStringLiteral(" 余额支付星级减钱"));

    // "续课": the popup starts at the order's hours; one more, and the order of 21 goes out.
    click(screen->payButton());
    // The screen keeps this popup; a later tap on the same button brings it back rather than
    // building another (see the check after the refusal).
    ContinueCoursePopup *popup = screen->continueCourseAlertView();
    ASSERT_TRUE(popup && popup->isVisible());
    EXPECT_EQ(popup->numberHour()->text(), "20");
    click(popup->addButton());
    click(popup->okButton());
    ASSERT_TRUE(waitForRequests(kContinue));
    EXPECT_EQ(lastBody(kContinue).value("objId").toString(), "PayOrderRequest");
    EXPECT_EQ(lastBody(kContinue).value("data").toObject().value("order_id").toString(), "P100");
    // Worked number: 20 hours from the order plus one add makes 21, sent as the string "21".
    EXPECT_EQ(lastBody(kContinue).value("data").toObject().value("total_hours").toString(), "21");
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudTexts(screen).contains(QStringLiteral("续课订单已生成")); }));

    // A refused continue says why; the same popup shows again from the order's hours.
    server->setValue("orderDetail/forced",
                     QVariantMap{{"continue", QVariantMap{{"code", 5001}, {"msg", QStringLiteral("该课时卡已失效")}}}});
    click(screen->payButton());
    EXPECT_EQ(screen->continueCourseAlertView(), popup);
    // The count starts again from the order's 20, not the 21 sent before.
    EXPECT_EQ(popup->numberHour()->text(), "20");
    click(popup->okButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudTexts(screen).contains(QStringLiteral("该课时卡已失效")); }));
}

TEST_F(OrderDetailTest, AnUnpaidOrderIsCancelledByItsOpener)
{
    std::optional<std::pair<int, int>> cancelled;
    // A null status reads as unpaid, and isxxzf "1" disables the pay button.
    openOrder(cardOrder({{"status", QVariant()}, {"isxxzf", "1"}}));
    screen->setDeleteOrderBlock([&](int index, int row) { cancelled = {index, row}; });
    // The index and row set here come back unchanged as the callback's arguments (3 and 7).
    screen->setCurrentIndex(3);
    screen->setRow(7);
    EXPECT_EQ(screen->value("订单状态"), QStringLiteral("待支付"));
    EXPECT_FALSE(screen->payButton()->isEnabled()) << "paid offline already";
    // The detail request is still sent for an unpaid order.
    ASSERT_TRUE(waitForRequests(kDetail));

    // "取消" keeps the screen; "确定" runs the opener's callback and goes back.
    click(screen->otherButton());
    foundation::ui::ConfirmPopup *confirm = screen->informationAlterView();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->contentLabel()->text(), QStringLiteral("确定取消该订单吗？"));
    click(confirm->cancelButton());
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(nav->topViewController(), screen);
    // The confirm popup goes away after "取消" but not necessarily at once, so the test waits before
    // tapping again.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !screen->informationAlterView(); }));
    click(screen->otherButton());
    click(screen->informationAlterView()->makeSureButton());
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(*cancelled, std::make_pair(3, 7));
    EXPECT_NE(nav->topViewController(), screen);
    // Cancelling goes through the callback only; no continue request is sent.
    EXPECT_TRUE(server->requestsTo(kContinue).isEmpty());
}

TEST_F(OrderDetailTest, ADetailThatCannotBeFetchedDoesNotClaimAnOrderWasKept)
{
    // With the server stopped, the detail request fails.
    server->stop();
    openOrder(cardOrder({{"status", "0"}}));
    // The loading indicator is cleared on failure as well as on success.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !screen->isLoadingShown(); }));
    EXPECT_FALSE(hudTexts(screen).contains(QStringLiteral("订单未取消")));
    EXPECT_TRUE(hudTexts(screen).contains(QStringLiteral("网络连接失败")));
    EXPECT_EQ(screen->bodyLabel()->text(), "");
    // With no detail, the pay-way text comes from status "0" alone, as in the table's "" / "0"
    // row.
    EXPECT_EQ(screen->payWayString(), QStringLiteral("待支付"));
}

TEST_F(OrderDetailTest, PayWaysTimesAndAmounts)
{
    // Each row gives a way string, a status and the expected text. An empty way with status "1"
    // maps to an empty string.
    const struct {
        const char *way, *status, *text;
    } ways[] = {{"1,7", "1", " 支付宝 微信"}, {"3,9,12", "1", " 余额支付星级减钱"},
                {"", "0", "待支付"},         {"", "1", ""},
                {"8", "1", "平台"}};
    for (const auto &w : ways)
        EXPECT_EQ(ordersApi::payWayText(w.way, w.status), QString::fromUtf8(w.text)) << w.way;

    // Only a trailing ".0" is cut; a time without it passes through unchanged.
    EXPECT_EQ(ordersApi::exchangeTime("2016-06-01 09:30:00.0"), "2016-06-01 09:30:00");
    EXPECT_EQ(ordersApi::exchangeTime("2016-06-01 09:30"), "2016-06-01 09:30");

    // amountCents parses a decimal into cents, rounding half up at the third decimal: "0.125"
    // gives 13 and "99.994" gives 9999. wholeYuan then rounds cents half up to yuan: 12050 gives
    // 121, 12049 gives 120, 9999 gives 100, and 13 gives 0.
    const struct {
        const char *text;
        std::optional<qint64> cents;
        qint64 yuan;
    } amounts[] = {{"120", 12000, 120}, {"120.5", 12050, 121}, {"120.49", 12049, 120},
                   {"0.125", 13, 0},    {"99.994", 9999, 100}, {"0.1", 10, 0}};
    for (const auto &a : amounts) {
        SCOPED_TRACE(a.text);
        EXPECT_EQ(ordersApi::amountCents(a.text), a.cents);
        // Every row above has cents, so the dereference always has a value.
        EXPECT_EQ(ordersApi::wholeYuan(*a.cents), a.yuan);
    }
    // Empty text, letters, a unit suffix and a second dot all yield an empty optional.
    for (const char *bad : {"", "abc", "12元", "1.2.3"})
        EXPECT_FALSE(ordersApi::amountCents(bad)) << bad;
}

TEST_F(OrderDetailTest, TheContinuePopupNeverHandsOverUnderTwoHours)
{
    std::vector<qint64> handed;
    // handed records each count the popup passes to its callback, in order.
    auto *popup = new ContinueCoursePopup(QRect(0, 0, 375, 667), [&](qint64 h) { handed.push_back(h); });
    window.addOverlay(popup);
    // Each round re-adds and shows the popup, sets the starting count and moves the test clock on
    // by 3000 before any taps.
    const auto start = [&](int n) {
        window.addOverlay(popup);
        popup->show();
        popup->setCourseNumber(n);
        clock->advance(3000);
    };

    start(1);
    // A count of 1 is refused with a HUD message and nothing is handed over. One add then reaches
    // 2, which is accepted and hides the popup.
    click(popup->okButton());
    EXPECT_TRUE(hudTexts(popup).contains(QStringLiteral("课时数不能小于2小时")));
    EXPECT_TRUE(handed.empty());
    click(popup->addButton());
    click(popup->okButton());
    EXPECT_EQ(handed, std::vector<qint64>{2});
    EXPECT_FALSE(popup->isVisible());

    start(2);
    // Subtracting at 2 is refused and the field stays at 2.
    click(popup->subButton());
    EXPECT_TRUE(hudTexts(popup).contains(QStringLiteral("课时数不能小于2小时")));
    EXPECT_EQ(popup->numberHour()->text(), "2");

    // Typed and confirmed without closing the keyboard.
    start(2);
    // Setting the text directly bypasses add and sub; okButton reads the field as it stands.
    popup->numberHour()->setText("7");
    click(popup->okButton());
    EXPECT_EQ(handed.back(), 7);

    start(2);
    popup->numberHour()->setText("1");
    // From a typed 1, sub neither lowers the count nor raises it to 2, while add goes straight to
    // 2.
    click(popup->subButton());
    EXPECT_EQ(popup->numberHour()->text(), "1");
    click(popup->addButton());
    EXPECT_EQ(popup->numberHour()->text(), "2");

    // "取消" and a tap beside the box close without calling back; so does text without digits.
    for (QAbstractButton *closer : {static_cast<QAbstractButton *>(popup->cancelButton()),
                                    static_cast<QAbstractButton *>(popup->backdrop())}) {
        start(5);
        const size_t before = handed.size();
        // The tap lands at (5, 5) on each closer; on the backdrop that point is outside the box.
        QTest::mouseClick(closer, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(handed.size(), before);
    }
    start(5);
    popup->numberHour()->setText("abc");
    click(popup->okButton());
    // Only the 2 and the 7 from earlier rounds were handed over; "abc" added nothing.
    EXPECT_EQ(handed.size(), 2u);
    // The test built this popup itself and deletes it at the end.
    delete popup;
}

TEST_F(OrderDetailTest, LessonComplaint)
{
    // The order id, teacher id and hours set here are sent back as order_id, teacher_user_id and
    // hours in the complaint body.
    auto *screen = new orders::LessonComplaintScreen;
    screen->setOrderId("P100");
    screen->setTeacherId("10001");
    screen->setHoursStr("2");
    auto *root = new shell::BaseScreen;
    nav = stackWith(root);
    nav->pushViewController(screen, false);
    EXPECT_EQ(screen->title(), QStringLiteral("取消确定理由"));

    // Submitting with no option chosen only shows a HUD message.
    click(screen->tureBtn());
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("请选择拒绝理由")));
    clock->advance(3000);
    // Option 5 reveals the free-text view.
    click(screen->optionButton(5));
    EXPECT_TRUE(screen->contentView()->isVisible());
    // Text equal to kPlaceholder counts as no reason typed.
    screen->contentView()->setText(QString::fromUtf8(orders::LessonComplaintScreen::kPlaceholder));
    click(screen->tureBtn());
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("请输入理由")));
    EXPECT_TRUE(server->requestsTo(kComplain).isEmpty());

    // The return key ends the typing and adds no line break.
    screen->contentView()->setText(QStringLiteral("老师迟到"));
    screen->contentView()->moveCursor(QTextCursor::End);
    QTest::keyClick(screen->contentView(), Qt::Key_Return);
    EXPECT_EQ(screen->contentView()->text(), QStringLiteral("老师迟到"));

    // Typed, then a fixed reason chosen: the fixed reason goes; a refusal says why.
    click(screen->optionButton(1));
    EXPECT_FALSE(screen->contentView()->isVisible());
    server->setValue("orderDetail/forced",
                     QVariantMap{{"complaint", QVariantMap{{"code", 5001}, {"msg", QStringLiteral("已投诉过")}}}});
    click(screen->tureBtn());
    ASSERT_TRUE(waitForRequests(kComplain));
    const QJsonObject body = lastBody(kComplain);
    EXPECT_EQ(body.value("objId").toString(), "TUserComplainVO");
    const QJsonObject data = body.value("data").toObject();
    EXPECT_EQ(data.value("contents").toString(), QStringLiteral("老师没来授课"));
    EXPECT_EQ(data.value("hours").toString(), "2");
    EXPECT_EQ(data.value("order_id").toString(), "P100");
    EXPECT_EQ(data.value("teacher_user_id").toString(), "10001");
    // The student id is taken from the signed-in session, not from the screen's setters.
    EXPECT_EQ(data.value("student_user_id").toString(),
              foundation::model::SessionManager::shared().userInfoValueForKey("user_id"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudTexts(screen).contains(QStringLiteral("已投诉过")); }));
    // On a refusal the screen stays on top so the user can try again.
    EXPECT_EQ(nav->topViewController(), screen);

    // With the forced reply removed, the submit succeeds, the screen leaves the stack and a
    // success HUD shows.
    server->withState([](QVariantMap &s) { s.remove("orderDetail/forced"); });
    click(screen->tureBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return nav->topViewController() != screen; }));
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("提交成功")));
}

TEST_F(OrderDetailTest, ALessonComplaintWithoutItsOrderIsNotSent)
{
    auto *screen = new orders::LessonComplaintScreen;
    screen->setTeacherId("10001");
    screen->setHoursStr("2");
    // This time the complaint screen is the stack's root, and no order id is ever set.
    nav = stackWith(screen);
    click(screen->optionButton(2));
    click(screen->tureBtn());
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("订单信息不完整，无法提交")));
    EXPECT_TRUE(server->requestsTo(kComplain).isEmpty());
    // Worked values: screens of 640x960 and 320x480 both give 180, and 750x1334 gives 60.
    EXPECT_EQ(orders::LessonComplaintScreen::liftFor({640, 960}), 180);
    EXPECT_EQ(orders::LessonComplaintScreen::liftFor({320, 480}), 180);
    EXPECT_EQ(orders::LessonComplaintScreen::liftFor({750, 1334}), 60);
}

TEST_F(OrderDetailTest, TheWaitingLayerAndTheStudentsPopupDoNotCreep)
{
    auto chat = orderstest::registerChatStandIn();
    nav = stackWith(new shell::BaseScreen);
    auto *layer = new orders::AwaitingVisitLayer(orders::OrderPopupBase::screenBounds());
    window.addOverlay(layer);
    // Adding the layer to the window logs no show event.
    EXPECT_FALSE(eventIds().contains("yuyuexinxiceng_show"));
    EXPECT_EQ(layer->titleLabel()->text(), QStringLiteral("等待老师上门"));
    EXPECT_EQ(layer->nowContactBtn()->text(), QStringLiteral("上门成功"));
    const int built = layer->contactPhoneLabel()->y();
    layer->subjectAddreeLabel()->setText(QStringLiteral("望京西路 8 号"));
    // Calling updateLabel twice still moves the phone label up by only 20 from its built position,
    // so repeated calls do not keep shifting it.
    layer->updateLabel();
    layer->updateLabel();
    EXPECT_EQ(layer->contactPhoneLabel()->y(), built - 20);

    // A record whose nickname is null opens the chat with an empty one.
    layer->setOrder(orders::ordersApi::registrationOrderFrom(
        {{"student_id", "20101"}, {"student_nick_name", QVariant()}}));
    click(layer->messageClickBtn());
    auto *opened = dynamic_cast<orderstest::ChatStandIn *>(nav->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->chatter, "20101");
    // A null student_nick_name reaches the chat as an empty tag_nickname.
    EXPECT_EQ(opened->extDict.value("tag_nickname").toString(), "");
    EXPECT_TRUE(eventIds().contains("yuyuexixinceng_xinxi_click"));

    // The student popup keeps the same rule: one updateLabel after fillWithOrder lifts the phone
    // label by 20.
    auto *student = new orders::StudentAwaitingVisitPopup(orders::OrderPopupBase::screenBounds());
    window.addOverlay(student);
    const int phoneTop = student->contactPhoneLabel()->y();
    student->fillWithOrder(orders::ordersApi::studentOrderNoticeFrom(
        {{"c_name", "王老师"}, {"address", "望京西路 8 号"}, {"total_hours", 20}}));
    student->updateLabel();
    EXPECT_EQ(student->contactPhoneLabel()->y(), phoneTop - 20);
    // An integer total_hours is shown as the text "20".
    EXPECT_EQ(student->numberHoursLabel()->text(), "20");
    // "支付" has no handler to call: a tap changes nothing.
    click(student->payBtn());
    EXPECT_TRUE(student->isVisible());

    // A long address on a fresh popup leaves the phone label where it was built. phoneTop from the
    // other popup applies here because both are built with the same bounds.
    auto *twoLines = new orders::StudentAwaitingVisitPopup(orders::OrderPopupBase::screenBounds());
    window.addOverlay(twoLines);
    twoLines->fillWithOrder(orders::ordersApi::studentOrderNoticeFrom(
        {{"address", QStringLiteral("北京市朝阳区望京街道望京花园东区 3 号楼 2 单元 1102 室（地铁 14 号线望京站 B 口）")}}));
    EXPECT_EQ(twoLines->contactPhoneLabel()->y(), phoneTop);
}

TEST_F(OrderDetailTest, StudentPopupsChoicesAndTouches)
{
    std::optional<QString> committed;
    auto *reasons = new orders::NoPaymentReasonPopup(QRect(0, 0, 375, 667));
    window.addOverlay(reasons);
    reasons->setBlock([&](const QString &r) { committed = r; });
    // Committing with nothing chosen opens the child alert named "noReasonAlert" and does not run
    // the callback.
    click(reasons->commitButton());
    EXPECT_FALSE(committed);
    auto *alert = reasons->findChild<foundation::ui::ConfirmPopup *>("noReasonAlert");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->contentLabel()->text(), QStringLiteral("请选择理由"));
    // Choices are exclusive: after choosing 1 and then 3, only the check image tagged 103 (choice
    // 3) is marked chosen.
    click(reasons->choiceButton(1));
    click(reasons->choiceButton(3));
    EXPECT_EQ(reasons->contentStr(), QStringLiteral("老师形象问题"));
    int chosen = 0;
    for (int tag = 101; tag <= 106; ++tag)
        chosen += reasons->checkImage(tag)->property("chosen").toBool() ? 1 : 0;
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(reasons->checkImage(103)->property("chosen").toBool());
    click(reasons->commitButton());
    EXPECT_EQ(committed, QStringLiteral("老师形象问题"));
    // Committing only hands the reason to the callback and leaves the popup showing.
    EXPECT_TRUE(reasons->isVisible()) << "the callback's owner removes it";

    // The QPointer turns null when the popup is destroyed, which shows whether a tap deleted it
    // rather than just hid it.
    QPointer<orders::AfterPaymentPopup> after = new orders::AfterPaymentPopup(QRect(0, 0, 375, 667));
    window.addOverlay(after);
    // The popup ignores touches until setEnableTouch(true).
    QTest::mouseClick(after, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(after && after->isVisible()) << "touches are off";
    after->setEnableTouch(true);
    QTest::mouseClick(after, Qt::LeftButton, {}, after->grayBackView()->geometry().center());
    EXPECT_TRUE(after && after->isVisible()) << "the box itself never closes it";
    // A tap outside the grey box, with touches on, destroys the popup. The wait covers destruction
    // that happens after the click returns.
    QTest::mouseClick(after, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(kwtest::waitUntil([&] { return after.isNull(); }));
}

TEST_F(OrderDetailTest, ReservationDetailRows)
{
    // Names longer than six characters are cut to six plus "...". In "abcde😀x" the cut would fall
    // inside the emoji's surrogate pair, and the whole emoji is dropped rather than split.
    const struct {
        const char *name, *shown;
    } names[] = {{"欧阳明月老师好", "欧阳明月老师..."}, {"欧阳明月老师", "欧阳明月老师"},
                 {"abcde😀x", "abcde..."}};
    for (const auto &n : names)
        EXPECT_EQ(orders::shortTeacherName(QString::fromUtf8(n.name)), QString::fromUtf8(n.shown));

    orders::BookingInfoRow info;
    info.reloadWithModel(orders::BookingOrder::fromRecord(
        {{"orderId", 7}, {"teacherName", "王老师"}, {"newgrade", "初二"}, {"subjectName", "数学"},
         {"address", "望京西路 8 号"}}));
    EXPECT_EQ(info.orderID()->text(), QStringLiteral("订单号:7"));
    EXPECT_EQ(info.teacherInfo()->text(), QStringLiteral("王老师初二数学"));
    // No visit time: its row goes and the address takes its place under the teacher's line.
    EXPECT_TRUE(info.doorTime()->isHidden());
    // QRect::bottom() is the last row inside the rect, so bottom() + 1 is the first row below it,
    // and 10 is the gap used here.
    const int underTeacher = info.teacherInfo()->geometry().bottom() + 1 + 10;
    EXPECT_EQ(info.courseAddress()->y(), underTeacher);
    EXPECT_EQ(info.height(), info.courseAddress()->geometry().bottom() + 1 + 10);
    info.reloadWithModel(orders::BookingOrder::fromRecord(
        {{"teacherName", "王老师"}, {"teacher_phone_alias", "小王"}, {"door_time", "周五 15:00"}}));
    EXPECT_TRUE(info.teacherInfo()->text().contains(QStringLiteral("(<span style=\"color:#cdcdcd\">小王</span>)")));
    EXPECT_FALSE(info.doorTime()->isHidden());
    // With a visit time, its row takes the place under the teacher's line and the address moves
    // below it.
    EXPECT_EQ(info.doorTime()->y(), underTeacher);
    EXPECT_GT(info.courseAddress()->y(), info.doorTime()->geometry().bottom());
    EXPECT_EQ(info.height(), info.courseAddress()->geometry().bottom() + 1 + 10);

    orders::BookingAmountsRow amounts;
    amounts.reloadWithModel(orders::BookingOrder::fromRecord(
        {{"total_hours", "12"}, {"amount", "960"}, {"coupon_money", QVariant()}, {"money", "940"}}));
    EXPECT_EQ(amounts.courseDestination()->text(),
              QStringLiteral("共<span style=\"color:#ff9705\">12</span>小时,总价<span "
                             "style=\"color:#ff9705\">960</span>元"));
    // A null coupon_money leaves only the unit.
    EXPECT_EQ(amounts.courseCoupon()->text(), QStringLiteral("元"));
    EXPECT_EQ(amounts.coursePayFee()->text(),
              QStringLiteral("实付金额:<span style=\"color:#f39800\">940元</span>"));

    // Server text is shown as text, never as markup.
    orders::BookingPaymentRow payment;
    payment.reloadWithModel(orders::BookingOrder::fromRecord({{"total_hours", "<b>9</b>"}}));
    // The markup in total_hours comes out escaped as entities.
    EXPECT_TRUE(payment.courseDestination()->text().contains("&lt;b&gt;9&lt;/b&gt;"));

    orders::BookingProgressRow progress;
    progress.reloadWithStatus("2");
    const int height = progress.height();
    // Status "5" shows the picture named 订单状态2 and keeps the height that status "2" set.
    progress.reloadWithStatus("5");
    EXPECT_EQ(progress.pictureName(), QStringLiteral("订单状态2"));
    EXPECT_EQ(progress.height(), height);
}
