// The order-detail screens and the remaining order views in the `screens` tool. None of them is
// reached from the running client yet, so this is where they can be seen.
#include "orders/AwaitingVisitLayer.h"
#include "orders/BookingRows.h"
#include "orders/CardOrderDetailScreen.h"
#include "orders/ContinueCoursePopup.h"
#include "orders/LessonComplaintScreen.h"
#include "orders/OrdersApi.h"
#include "orders/StudentOrderPopups.h"

#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/BaseScreen.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orders {

namespace net = foundation::net;

namespace {

// Builds the sample card-order record. `paid` flips two fields together: true gives "status" "1"
// and "isxxzf" "0", false gives the reverse. These two values are all that separate the two
// registered card-order entries.
QVariantMap cardOrderRecord(bool paid)
{
    return {{"orderId", "20161201093000123"},
            {"status", paid ? "1" : "0"},
            {"teacherId", "10001"},
            {"teacherName", QStringLiteral("王老师")},
            {"subjectName", QStringLiteral("初二数学")},
            {"amount", "2400.5"},
            {"unit_price", "120"},
            {"total_hours", "20"},
            {"update_time", "2016-12-01 09:30:00.0"},
            {"isxxzf", paid ? "0" : "1"},
            {"avatar_new", ""},
            {"grade", QStringLiteral("初二")}};
}

// Pushes a card-order detail screen whose requests are answered locally by canned replies, so it
// can be shown with no server.
void cardOrder(platform::ScreenStage &stage, bool paid)
{
    auto *screen = new CardOrderDetailScreen;
    // The parsed order is dereferenced without a check, so the sample record has to parse.
    screen->setMyOrderModel(*CardOrder::initWithDataDic(cardOrderRecord(paid)));
    CardOrderDetailScreen::Source source;
    // The order id is ignored and net::answer replies at once with the fixed description and the
    // "1,7" string. Every order shown here therefore gets the same detail.
    source.detail = [](const QString &, net::ApiCallback done) {
        return net::answer(ordersApi::cardOrderDetailReply(QStringLiteral("每次上门2小时，按课时扣费"),
                                                           QStringLiteral("1,7")),
                           std::move(done));
    };
    // Continuing always succeeds, whatever id and count come in, so the screen's path after a
    // successful continuation can be seen.
    source.continueOrder = [](const QString &, qint64, net::ApiCallback done) {
        return net::answer(ordersApi::plainSuccessReply(), std::move(done));
    };
    screen->setSource(source);
    stage.push(screen);
    stage.settle(50);
}

// Shows an overlay view over a plain titled screen. The BaseScreen is pushed first so there is a
// screen behind the popup. The view itself goes on the window's overlays, not the navigation
// stack, and is then shown.
void onScreen(platform::ScreenStage &stage, QWidget *view)
{
    auto *under = new shell::BaseScreen;
    under->loadViewIfNeeded();
    under->setTitle(QStringLiteral("订单"));
    stage.push(under);
    stage.window()->addOverlay(view);
    view->show();
}

// Builds one sample reservation. `withAlias` fills "teacher_phone_alias" or leaves it an empty
// QString, so rows can be seen with and without the alias. The sample amounts agree with each
// other: 960 amount − 20 coupon − 0 bursary = 940 money.
BookingOrder sampleBooking(bool withAlias)
{
    return BookingOrder::fromRecord({{"orderId", "Y20161201001"},
                                     {"yystatus", QStringLiteral("等待老师上门")},
                                     {"teacherName", QStringLiteral("欧阳明月老师")},
                                     {"teacher_phone_alias", withAlias ? QStringLiteral("小欧") : QString()},
                                     {"newgrade", QStringLiteral("初二")},
                                     {"subjectName", QStringLiteral("数学")},
                                     {"door_time", QStringLiteral("12月18日(周五)15:00")},
                                     {"address", QStringLiteral("北京市朝阳区望京西路 8 号院 3 号楼 2 单元 1102")},
                                     {"total_hours", "12"},
                                     {"amount", "960"},
                                     {"coupon_money", "20"},
                                     {"bursary", "0"},
                                     {"money", "940"},
                                     {"create_time", "2016-12-01 09:30:00"}});
}

}  // namespace

// Each registration gives a name, a description and a function that fills a ScreenStage. The two
// card-order entries share cardOrder and differ only in `paid`.
KW_REGISTER_SCREEN("CardOrderDetailScreen", "order of lesson hours, paid: 续课 and 查看课程",
                   [](platform::ScreenStage &stage) { cardOrder(stage, true); })

KW_REGISTER_SCREEN("CardOrderDetailScreen.unpaid",
                   "order of lesson hours, unpaid and paid offline: the pay button greyed",
                   [](platform::ScreenStage &stage) { cardOrder(stage, false); })

KW_REGISTER_SCREEN("ContinueCoursePopup", "further hours of a card, starting at 20",
                   [](platform::ScreenStage &stage) {
                       // The popup's frame is the whole window from its top-left corner. Its
                       // second argument is left empty, and 20 is the starting count the
                       // description names.
                       auto *popup = new ContinueCoursePopup(QRect(QPoint(), stage.window()->size()), {});
                       popup->setCourseNumber(20);
                       onScreen(stage, popup);
                   })

KW_REGISTER_SCREEN("LessonComplaintScreen", "refusing to confirm lessons, nothing chosen",
                   [](platform::ScreenStage &stage) { stage.push(new LessonComplaintScreen); })

KW_REGISTER_SCREEN("LessonComplaintScreen.other", "refusing to confirm lessons with a reason of one's own",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new LessonComplaintScreen;
                       stage.push(screen);
                       // The screen is pushed before the button is clicked and the text is set, so
                       // both go into views that already exist. Index 5 is the choice this entry
                       // describes as a reason of one's own.
                       screen->clickSelectButton(5);
                       screen->contentView()->setText(QStringLiteral("老师迟到了半小时"));
                   })

KW_REGISTER_SCREEN("AwaitingVisitLayer", "waiting-for-visit layer of an order",
                   [](platform::ScreenStage &stage) {
                       // screenBounds and overlayColor give the layer the same frame and backdrop
                       // that OrderHandlingScreen gives its refusal popup.
                       auto *layer = new AwaitingVisitLayer(OrderPopupBase::screenBounds());
                       layer->setBackgroundColor(OrderPopupBase::overlayColor());
                       onScreen(stage, layer);
                       layer->studentNameLabel()->setText(QStringLiteral("高远"));
                       layer->tutorshipSubjectLabel()->setText(QStringLiteral("12月18日(周五)15:00"));
                       layer->subjectAddreeLabel()->setText(QStringLiteral("北京市朝阳区望京西路 8 号"));
                       layer->contactPhoneLabel()->setText(QStringLiteral("13900000103"));
                       // updateLabel runs after every label has been filled, so it works with the
                       // final texts.
                       layer->updateLabel();
                   })

KW_REGISTER_SCREEN("BookingRows", "rows of a reservation's detail: progress, information, amounts, payment",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new shell::BaseScreen;
                       screen->loadViewIfNeeded();
                       screen->setTitle(QStringLiteral("订单详情"));
                       auto *column = new QVBoxLayout(screen);
                       column->setContentsMargins(0, 0, 0, 0);
                       column->setSpacing(10);
                       auto *progress = new BookingProgressRow(screen);
                       progress->reloadWithStatus(QStringLiteral("2"));
                       column->addWidget(progress);
                       auto *info = new BookingInfoRow(screen);
                       info->reloadWithModel(sampleBooking(true));
                       // The height the info row has after reloadWithModel becomes its minimum, so
                       // the column cannot squeeze it below that.
                       info->setMinimumHeight(info->height());
                       column->addWidget(info);
                       auto *amounts = new BookingAmountsRow(screen);
                       amounts->reloadWithModel(sampleBooking(true));
                       column->addWidget(amounts);
                       auto *payment = new BookingPaymentRow(screen);
                       // The payment row is the only one that gets the sample without an alias.
                       payment->reloadWithModel(sampleBooking(false));
                       column->addWidget(payment);
                       // The stretch keeps the four rows packed at the top, with the free space
                       // below them.
                       column->addStretch();
                       stage.push(screen);
                   })

KW_REGISTER_SCREEN("ContactPanel", "contact panel of an order", [](platform::ScreenStage &stage) {
    // Unlike the other overlay entries, this panel gets its texts before onScreen shows it.
    auto *panel = new ContactPanel(QRect(QPoint(), stage.window()->size()));
    panel->nameLabel()->setText(QStringLiteral("高远"));
    panel->phoneLabel()->setText(QStringLiteral("13900000103"));
    panel->addressLabel()->setText(QStringLiteral("北京市朝阳区望京西路 8 号"));
    onScreen(stage, panel);
})

KW_REGISTER_SCREEN("BookingDetailScreen", "the empty reservation detail screen",
                   [](platform::ScreenStage &stage) { stage.push(new BookingDetailScreen); })

KW_REGISTER_SCREEN("StudentAwaitingVisitPopup", "student: waiting for the visit, pay now or later",
                   [](platform::ScreenStage &stage) {
                       auto *popup = new StudentAwaitingVisitPopup(OrderPopupBase::screenBounds());
                       popup->setBackgroundColor(OrderPopupBase::overlayColor());
                       onScreen(stage, popup);
                       // Only some fields of the notice are set; the popup gets whatever defaults
                       // StudentOrderNotice gives the others.
                       StudentOrderNotice order;
                       order.c_name = QStringLiteral("王老师");
                       order.fdsubject = QStringLiteral("初二数学");
                       order.level_name = QStringLiteral("金牌教师");
                       order.total_hours = QStringLiteral("20");
                       order.address = QStringLiteral("北京市朝阳区望京西路 8 号");
                       order.phone = QStringLiteral("13900000001");
                       popup->fillWithOrder(order);
                   })

KW_REGISTER_SCREEN("FreeReservationPopup", "student: a free reservation", [](platform::ScreenStage &stage) {
    auto *popup = new FreeReservationPopup(OrderPopupBase::screenBounds());
    popup->setBackgroundColor(OrderPopupBase::overlayColor());
    onScreen(stage, popup);
    // The free reservation is filled with only a subject and an address.
    StudentOrderNotice order;
    order.fdsubject = QStringLiteral("初二数学");
    order.address = QStringLiteral("北京市朝阳区望京西路 8 号");
    popup->fillWithOrder(order);
})

KW_REGISTER_SCREEN("AfterPaymentPopup", "student: after a payment", [](platform::ScreenStage &stage) {
    onScreen(stage, new AfterPaymentPopup(QRect(QPoint(), stage.window()->size())));
})

KW_REGISTER_SCREEN("NoPaymentReasonPopup", "student: why not pay, second reason chosen",
                   [](platform::ScreenStage &stage) {
                       auto *popup = new NoPaymentReasonPopup(QRect(QPoint(), stage.window()->size()));
                       onScreen(stage, popup);
                       // Index 2 picks the option the description calls the second reason, so the
                       // popup is shown with that choice already made.
                       popup->tempButtonAction(2);
                   })

KW_REGISTER_SCREEN("LessonConfirmationPopup", "student: did the lesson take place",
                   [](platform::ScreenStage &stage) {
                       onScreen(stage, new LessonConfirmationPopup(QRect(QPoint(), stage.window()->size())));
                   })

KW_REGISTER_SCREEN("EvaluateTeacherBox", "student: evaluate the teacher", [](platform::ScreenStage &stage) {
    auto *layer = new QWidget;
    onScreen(stage, layer);
    // The box is created as a child of the layer after the layer has already been shown. Qt does
    // not show such children by itself, hence the explicit show().
    auto *box = new EvaluateTeacherBox(layer);
    (new QVBoxLayout(layer))->addWidget(box, 0, Qt::AlignCenter);
    box->show();
})

}  // namespace orders
