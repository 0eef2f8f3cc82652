// The order popups and the order-acceptance screen in the `screens` tool.
#include "orders/AwaitingVisitPopup.h"
#include "foundation/ui/Style.h"
#include "orders/CallServicePopup.h"
#include "orders/CustomCardPopup.h"
#include "orders/HotlineBar.h"
#include "orders/NoticePopup.h"
#include "orders/VisitFailurePopup.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "orders/RefusalPopup.h"
#include "orders/ReservationPopup.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/BaseScreen.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

using shell::BaseScreen;

namespace {

// Pushes a plain screen titled 课程 first, so each popup is shown over a screen the way it is in the
// courses tab. The view is loaded before the title is set.
void courseScreenUnder(platform::ScreenStage &stage)
{
    auto *screen = new BaseScreen;
    screen->loadViewIfNeeded();
    screen->setTitle(QStringLiteral("课程"));
    stage.push(screen);
}

// Gives a popup the overlay colour that every creator sets, lays it over the window and shows it.
// It hands back the same typed pointer so callers can fill it in one expression.
template <typename Popup>
Popup *lay(platform::ScreenStage &stage, Popup *popup)
{
    popup->setBackgroundColor(OrderPopupBase::overlayColor());
    stage.window()->addOverlay(popup);
    popup->show();
    return popup;
}

// One fixed order for the reservation entries. Only the address changes, which is what separates
// the one-line entry from the two-line one.
RegistrationOrder samplePopupOrder(const QString &address)
{
    RegistrationOrder order;
    order.orderid = QStringLiteral("9001");
    order.student_nick_name = QStringLiteral("小明");
    order.fdsubject = QStringLiteral("初二数学");
    order.address = address;
    order.student_mobile = QStringLiteral("13900000001");
    order.sxtime = QStringLiteral("12月14日 18:00");
    order.student_id = QStringLiteral("20001");
    return order;
}

}  // namespace

// Fills the popup through fillWithOrder, the same way it is filled from a real order record.
KW_REGISTER_SCREEN("ReservationPopup", "reservation popup of a new order, one-line address",
                   [](platform::ScreenStage &stage) {
                       courseScreenUnder(stage);
                       lay(stage, new ReservationPopup(OrderPopupBase::screenBounds()))
                           ->fillWithOrder(
                               samplePopupOrder(QStringLiteral("北京市朝阳区望京花园 3 号楼")));
                   })

KW_REGISTER_SCREEN("ReservationPopup.longAddress",
                   "reservation popup whose address takes two lines",
                   [](platform::ScreenStage &stage) {
                       courseScreenUnder(stage);
                       lay(stage, new ReservationPopup(OrderPopupBase::screenBounds()))
                           ->fillWithOrder(samplePopupOrder(
                               QStringLiteral("北京市朝阳区望京街道望京花园东区 3 号楼 2 单元 1102 "
                                              "室（地铁 14 号线望京站 B 口）")));
                   })

KW_REGISTER_SCREEN("RefusalPopup", "refusal popup, no reason chosen",
                   [](platform::ScreenStage &stage) {
                       courseScreenUnder(stage);
                       lay(stage, new RefusalPopup(OrderPopupBase::screenBounds()));
                   })

KW_REGISTER_SCREEN("RefusalPopup.other", "refusal popup with \"其他\" and a typed reason",
                   [](platform::ScreenStage &stage) {
                       courseScreenUnder(stage);
                       auto *popup = lay(stage, new RefusalPopup(OrderPopupBase::screenBounds()));
                       // Per its description this entry is the 其他 case: choice 5 is selected, then
                       // a reason is typed into the text view.
                       popup->clickSelectButton(5);
                       popup->contentView()->setPlainText(QStringLiteral("这周要出差，没法上课"));
                   })

KW_REGISTER_SCREEN("NoticePopup", "missed-orders prompt", [](platform::ScreenStage &stage) {
    courseScreenUnder(stage);
    // The notice entries differ only in the picture and the description text they set.
    auto *prompt = lay(stage, new NoticePopup(OrderPopupBase::screenBounds()));
    prompt->setPicture(QStringLiteral("老师列表空@3x.png"));
    prompt->setDescription(
        QStringLiteral("您在12月13日 16:30之前错过了3个大单知屿再给您派单时要及时接单哦！"));
})

KW_REGISTER_SCREEN("NoticePopup.reminder", "payment or confirmation reminder",
                   [](platform::ScreenStage &stage) {
                       courseScreenUnder(stage);
                       auto *prompt = lay(stage, new NoticePopup(OrderPopupBase::screenBounds()));
                       prompt->setPicture(QStringLiteral("打电话300@3x.png"));
                       prompt->setDescription(
                           QStringLiteral("老师辛苦了，请告知家长支付课时费用或进行课程确认哦！"));
                   })

namespace {

// Unlike `lay`, this sets no overlay colour. It fills the popup's labels directly instead of from
// an order record. The address is a text view, so a long one can wrap.
AwaitingVisitPopup *awaitingVisit(platform::ScreenStage &stage, const QString &address)
{
    courseScreenUnder(stage);
    auto *popup = new AwaitingVisitPopup(OrderPopupBase::screenBounds());
    stage.window()->addOverlay(popup);
    popup->show();
    popup->titleLabel()->setText(QStringLiteral("等待老师上门"));
    popup->nameLabel()->setText(QStringLiteral("高远"));
    popup->timeLabel()->setText(QStringLiteral("12月18日(周五)15:00"));
    popup->hourLabel()->setText(QStringLiteral("12小时"));
    popup->phoneLabel()->setText(QStringLiteral("13900000103"));
    popup->addressLabel()->setPlainText(address);
    return popup;
}

}  // namespace

KW_REGISTER_SCREEN("AwaitingVisitPopup", "waiting-for-visit popup of a booked first visit",
                   [](platform::ScreenStage &stage) {
                       // A short address that fits one line, the counterpart of the two-line entry
                       // below.
                       awaitingVisit(stage, QStringLiteral("北京市朝阳区望京西路 8 号"));
                   })

KW_REGISTER_SCREEN("AwaitingVisitPopup.longAddress",
                   "waiting-for-visit popup whose address takes two lines",
                   [](platform::ScreenStage &stage) {
                       awaitingVisit(stage,
                                     QStringLiteral("北京市朝阳区望京街道望京花园东区 3 号楼 2 单元 "
                                                    "1102 室（地铁 14 号线望京站 B 口）"));
                   })

KW_REGISTER_SCREEN("CustomCardPopup", "custom card of 12 hours", [](platform::ScreenStage &stage) {
    courseScreenUnder(stage);
    auto *popup = lay(stage, new CustomCardPopup(OrderPopupBase::screenBounds()));
    popup->studentNameLabel()->setText(QStringLiteral("吴雨桐"));
    popup->contactPhoneLabel()->setText(QStringLiteral("13900000015"));
    // The third label gets the popup's own hours text for 12.
    popup->subjectAddreeLabel()->setText(CustomCardPopup::hoursText(12));
})

KW_REGISTER_SCREEN("CallServicePopup", "tips over a course card without a teacher",
                   [](platform::ScreenStage &stage) {
                       courseScreenUnder(stage);
                       // Also laid without `lay`, so no overlay colour is set here.
                       auto *popup = new CallServicePopup(OrderPopupBase::screenBounds());
                       stage.window()->addOverlay(popup);
                       popup->show();
                   })

KW_REGISTER_SCREEN("HotlineBar", "customer-service hotline strip", [](platform::ScreenStage &stage) {
    courseScreenUnder(stage);
    auto *host = new QWidget;
    stage.window()->addOverlay(host);
    // The host takes mouse events so the bar's buttons can be pressed in the preview.
    host->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Only the position, 300 down, is given here; the rect's size is zero.
    auto *bar = new HotlineBar(QRect(0, 300, 0, 0), host);
    bar->show();
    host->show();
})

namespace {

// The failure card is not a full-screen popup here: a half-dim layer fills the window and a layout
// centres the card on it.
void visitFailure(platform::ScreenStage &stage, const QString &typed)
{
    courseScreenUnder(stage);
    auto *layer = new QWidget;
    layer->setAutoFillBackground(true);
    QPalette pal = layer->palette();
    pal.setColor(QPalette::Window, foundation::style::halfDim());
    layer->setPalette(pal);
    stage.window()->addOverlay(layer);
    auto *card = new VisitFailurePopup(layer);
    (new QVBoxLayout(layer))->addWidget(card, 0, Qt::AlignCenter);
    card->complianTextView()->setPlaceholder(QStringLiteral("请输入上门失败的理由"));
    card->complianTextView()->setText(typed);
    // The button title is set here rather than taken from the card.
    card->makeSureButton()->setText(QStringLiteral("提交"));
    card->show();
    layer->show();
}

}  // namespace

KW_REGISTER_SCREEN("VisitFailurePopup", "visit-failure reason, empty",
                   [](platform::ScreenStage &stage) { visitFailure(stage, QString()); })

KW_REGISTER_SCREEN("VisitFailurePopup.typed", "visit-failure reason with a reason typed",
                   [](platform::ScreenStage &stage) {
                       visitFailure(stage, QStringLiteral("家长临时改期，学生不在家"));
                   })

}  // namespace orders
