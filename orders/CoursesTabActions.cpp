// What the courses tab does when a row is tapped: the reservation popup with its contact check,
// call and refusal; the custom-card popup and the tips over a card without a teacher; the
// waiting-for-visit popup with the reports of a visit done or failed, and the prompt that
// follows a visit. While any of these popups (or the acceptance screen reached from one) is in
// front of the teacher, the order-popup queue's showing flag is set; every path that ends one
// clears it, so the queue never stays blocked.
#include "orders/CoursesTabScreen.h"
#include "foundation/ui/Style.h"

#include "orders/AwaitingVisitPopup.h"
#include "orders/CallServicePopup.h"
#include "orders/CustomCardPopup.h"
#include "orders/NoticePopup.h"
#include "orders/OrderAcceptanceScreen.h"
#include "orders/RefusalPopup.h"
#include "orders/ReservationPopup.h"
#include "orders/VisitFailurePopup.h"

#include "foundation/model/UiState.h"
#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/SlideOut.h"
#include "platform/core/Device.h"
#include "platform/services/Analytics.h"
#include "platform/services/Telephony.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/MainTabController.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace orders {

namespace net = foundation::net;
using foundation::model::UiState;

namespace {

// The layer behind the visit-failure card: black at half strength over the whole screen.
class DimLayer final : public foundation::ui::BaseWidget
{
public:
    using BaseWidget::BaseWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        foundation::ui::paintDim(this, foundation::style::halfDim());
    }
};

void setShowing(bool showing) { UiState::shared().setIsShowBool(showing); }

// Lays a full-screen popup on the key window (on `fallback` when there is none).
void layOnWindow(QWidget *popup, QWidget *fallback)
{
    if (platform::Window *window = platform::Window::keyWindow())
        window->addOverlay(popup);
    else
        popup->setParent(fallback);
    popup->show();
    popup->raise();
}

QString orEmpty(const QString &s) { return s.isNull() ? QString(QLatin1String("")) : s; }

}  // namespace

ReservationPopup *CoursesTabScreen::reservationView() const { return m_reservationView; }
RefusalPopup *CoursesTabScreen::refusalView() const { return m_refusalView; }
CustomCardPopup *CoursesTabScreen::customCardView() const { return m_customCardView; }
CallServicePopup *CoursesTabScreen::courseCardTipsView() const { return m_courseCardTipsView; }
AwaitingVisitPopup *CoursesTabScreen::tipsView() const { return m_tipsView; }
VisitFailurePopup *CoursesTabScreen::complainForTeacherView() const { return m_complainForTeacherView; }
NoticePopup *CoursesTabScreen::warmPromptView() const { return m_warmPromptView; }
foundation::ui::ConfirmPopup *CoursesTabScreen::tapinformationAlterView() const { return m_tapinformationAlterView; }

// ---- new reservations ------------------------------------------------------------------------

void CoursesTabScreen::openReservationPopup(const OrderMessage &message)
{
    platform::reportEvent("kechengliebiaoye_tijiaoyuyuechenggong_click",
                          "课程列表页_提交预约成功_点击");
    // The popup's chat goes to the student with this profile; the tab knows no gender.
    RegistrationOrder order;
    order.student_nick_name = orEmpty(message.nickname);
    order.student_avatar = orEmpty(message.avatar);
    order.student_avatar_new = orEmpty(message.avatar_new);
    order.student_gender = QStringLiteral("U");
    order.student_id = orEmpty(message.student_id);
    order.fdsubject = orEmpty(message.fdsubject);
    order.address = orEmpty(message.address);
    order.student_mobile = orEmpty(message.phone);
    order.sxtime = orEmpty(message.sxtime);
    m_orderId = message.order_id;
    m_phoneStr = message.phone;
    setShowing(true);
    auto *popup = new ReservationPopup(OrderPopupBase::screenBounds());
    popup->setBackgroundColor(OrderPopupBase::overlayColor());
    m_reservationView = popup;
    layOnWindow(popup, this);
    popup->fillWithOrder(order);
    QPointer<ReservationPopup> guard(popup);
    connect(popup->nowContactBtn(), &QPushButton::clicked, this, &CoursesTabScreen::nowContactBtn);
    connect(popup->noContactBtn(), &QPushButton::clicked, this, &CoursesTabScreen::noContactBtn);
    connect(popup->closeBtn(), &QPushButton::clicked, this, [this, guard] { closeBtn(guard); });
    // The chat takes the popup away: the popup is over, so the queue may go on.
    connect(popup, &ReservationPopup::answered, this, [](shell::OrderAnswer answer) {
        if (answer == shell::OrderAnswer::Chat)
            setShowing(false);
    });
}

void CoursesTabScreen::closeBtn(QWidget *popup)
{
    platform::reportEvent("yuyuexinxiceng_dismiss", "关闭预约信息层");
    platform::reportEvent("jujueliyouceng_dismiss", "关闭拒绝理由层");
    if (auto *p = qobject_cast<OrderPopupBase *>(popup))
        p->slideOut();
    setShowing(false);
}

void CoursesTabScreen::nowContactBtn()
{
    platform::reportEvent("yuyuexixinceng_mashanglianxi_click", "预约信息层_马上联系_点击");
    if (m_reservationView)
        m_reservationView->slideOut();
    // The flag stays set until the contact check is answered.
    verifyOrderExpired();
}

void CoursesTabScreen::verifyOrderExpired()
{
    m_contactCall = ordersApi::contactCheck(m_orderId, [this](const net::ApiResult &r) {
        switch (ordersApi::readOrderAnswer(r)) {
        case ordersApi::OrderAnswer::Accepted: {
            auto &phone = platform::Telephony::shared();
            if (!phone.canCall()) {
                setShowing(false);
                foundation::hud::showError(QStringLiteral("设备不能拨打电话!"));
                return;
            }
            // The number comes from the server: only what a dialler understands is dialled.
            phone.dial(m_phoneStr, false);
            pushAcceptance(m_orderId);
            return;
        }
        case ordersApi::OrderAnswer::NoLongerOpen:
            setShowing(false);
            foundation::hud::showError(r.msg);
            return;
        case ordersApi::OrderAnswer::Other:
        case ordersApi::OrderAnswer::NotAnswered:
            // The popup is gone and nothing follows: the queue may go on.
            setShowing(false);
            return;
        }
    });
}

void CoursesTabScreen::pushAcceptance(const QString &orderId)
{
    if (!navigationController()) {
        setShowing(false);
        return;
    }
    auto *screen = new OrderAcceptanceScreen;
    screen->setWithOrder(orderId);
    // The flag stays as it is: the acceptance screen clears it when it goes away.
    pushHidingTabBar(screen, false);
}

void CoursesTabScreen::noContactBtn()
{
    platform::reportEvent("yuyuexixinceng_canrenjujue_click", "预约信息层_残忍拒绝_点击");
    if (m_reservationView)
        m_reservationView->slideOut();
    createRefuseGroundsView();
}

void CoursesTabScreen::createRefuseGroundsView()
{
    platform::reportEvent("jujueliyouceng_show", "进入拒绝理由层");
    auto *popup = new RefusalPopup(OrderPopupBase::screenBounds());
    popup->setBackgroundColor(OrderPopupBase::overlayColor());
    m_refusalView = popup;
    layOnWindow(popup, this);
    QPointer<RefusalPopup> guard(popup);
    connect(popup->noPayBtn(), &QPushButton::clicked, this, &CoursesTabScreen::noPayBtn);
    // The popup holds back "确定" until a reason is chosen (and typed, for "其他").
    connect(popup, &RefusalPopup::answered, this,
            [this](shell::OrderAnswer answer, const QString &reason) {
                if (answer == shell::OrderAnswer::Refused)
                    tureBtn(reason);
            });
    connect(popup->closeBtn(), &QPushButton::clicked, this, [this, guard] { closeBtn(guard); });
}

void CoursesTabScreen::tureBtn(const QString &reason)
{
    platform::reportEvent("jujueliyouceng_queding_click", "拒绝理由层_确定_点击");
    if (m_refusalView)
        m_refusalView->slideOut();
    rejectAcceptOrder(reason);
    setShowing(false);
}

void CoursesTabScreen::noPayBtn()
{
    platform::reportEvent("jujueliyouceng_quxiao_click", "拒绝理由层_取消_点击");
    if (m_refusalView)
        m_refusalView->slideOut();
    setShowing(false);
}

void CoursesTabScreen::rejectAcceptOrder(const QString &reason)
{
    m_refuseCall = ordersApi::refuseOrder(m_orderId, reason, [this](const net::ApiResult &r) {
        if (r.succeeded()) {
            foundation::hud::showSuccess(QStringLiteral("拒绝成功"));
            refreshData();  // the refused order's message goes
        } else if (r.answered()) {
            foundation::hud::showMessage(r.msg);
        }
    });
}

// ---- course cards ----------------------------------------------------------------------------

void CoursesTabScreen::openCustomCardPopup(const CourseCard &card)
{
    setShowing(true);
    auto *popup = new CustomCardPopup(OrderPopupBase::screenBounds());
    popup->setBackgroundColor(OrderPopupBase::overlayColor());
    m_customCardView = popup;
    layOnWindow(popup, this);
    popup->studentNameLabel()->setText(card.nickname);
    popup->subjectAddreeLabel()->setText(
        CustomCardPopup::hoursText(qint64(card.totalHours())));
    popup->contactPhoneLabel()->setText(card.phone);
    QPointer<CustomCardPopup> guard(popup);
    connect(popup->nowContactBtn(), &QPushButton::clicked, this, [this, guard] { closeBtn(guard); });
}

void CoursesTabScreen::createCourseCardTipsView()
{
    if (!m_courseCardTipsView)
        m_courseCardTipsView = new CallServicePopup(OrderPopupBase::screenBounds());
    layOnWindow(m_courseCardTipsView, this);
    m_courseCardTipsView->slideUp();
}

// ---- booked visits ---------------------------------------------------------------------------

void CoursesTabScreen::openAwaitingVisitPopup(const OrderMessage &message)
{
    platform::reportEvent("kechengliebiaoye_dengdailaoshishangmen_click",
                          "课程列表页_等待老师上门_点击");
    setShowing(true);
    auto *popup = new AwaitingVisitPopup(OrderPopupBase::screenBounds());
    m_tipsView = popup;
    popup->nameLabel()->setText(message.nickname);
    popup->timeLabel()->setText(message.door_time);
    popup->hourLabel()->setText(QStringLiteral("%1小时").arg(message.total_hours));
    popup->phoneLabel()->setText(message.phone);
    popup->addressLabel()->setPlainText(message.address);
    popup->setTagNickname(message.nickname);
    popup->setTagAvatar(message.avatar);
    popup->setTagAvatarNew(message.avatar_new);
    popup->setTagGender(QStringLiteral("U"));
    popup->setUserID(message.student_id);
    connect(popup->closeBtn(), &QPushButton::clicked, this, &CoursesTabScreen::closeView);
    connect(popup->visitSuccessBtn(), &QPushButton::clicked, this,
            &CoursesTabScreen::visitSuccessButton);
    popup->titleLabel()->setText(message.status);
    m_orderId = message.order_id;
    popup->setIsFailed(true);
    QPointer<CoursesTabScreen> self(this);
    popup->setFailedblock([self](const QString &) {
        platform::reportEvent("dengdailaoshishangmenceng_shangmenshibai_click",
                              "等待老师上门层_上门失败_点击事件");
        if (self)
            self->nopayAction();
    });
    // The chat takes the popup away: the popup is over, so the queue may go on.
    connect(popup, &AwaitingVisitPopup::chatOpened, this, [] { setShowing(false); });
    layOnWindow(popup, this);
}

void CoursesTabScreen::closeView()
{
    platform::reportEvent("dengdailaoshishangmenceng_dismiss", "关闭等待老师上门层");
    if (m_tipsView)
        m_tipsView->removeFromSuperview();
    setShowing(false);
}

void CoursesTabScreen::visitSuccessButton()
{
    platform::reportEvent("dengdailaoshishangmenceng_shangmenchenggong_click",
                          "等待老师上门层_上门成功_点击");
    if (m_tipsView)
        m_tipsView->removeFromSuperview();
    m_visitCall = ordersApi::visitSuccess(m_orderId, [this](const net::ApiResult &r) {
        switch (ordersApi::readOrderAnswer(r)) {
        case ordersApi::OrderAnswer::Accepted:
            foundation::hud::showMessage(r.msg, this);
            requestCourseMessage();
            createWarmPromptView();
            return;
        case ordersApi::OrderAnswer::NoLongerOpen:
            foundation::hud::showMessage(r.msg, this);
            return;
        case ordersApi::OrderAnswer::Other:
            return;
        case ordersApi::OrderAnswer::NotAnswered:
            if (r.outcome == net::ApiResult::Outcome::TransportFailed)
                foundation::hud::showError(QStringLiteral("无网络连接"));
            return;
        }
    });
    setShowing(false);
}

void CoursesTabScreen::createWarmPromptView()
{
    // Held while the prompt is up, whether a row or a visit report opened it.
    setShowing(true);
    auto *prompt = new NoticePopup(OrderPopupBase::screenBounds());
    prompt->setBackgroundColor(OrderPopupBase::overlayColor());
    m_warmPromptView = prompt;
    prompt->titleLabel()->setText(QStringLiteral("温馨提示"));
    prompt->setPicture(QStringLiteral("打电话300@3x.png"));
    prompt->setDescription(QStringLiteral("老师辛苦了，请告知家长支付课时费用或进行课程确认哦！"));
    layOnWindow(prompt, this);
    QPointer<NoticePopup> guard(prompt);
    connect(prompt->understoodBtn(), &QPushButton::clicked, this,
            &CoursesTabScreen::understoodOneBtn);
    connect(prompt->closeBtn(), &QPushButton::clicked, this, [this, guard] { closeBtn(guard); });
}

void CoursesTabScreen::understoodOneBtn()
{
    if (m_warmPromptView)
        m_warmPromptView->slideOut();
    setShowing(false);
}

void CoursesTabScreen::nopayAction()
{
    platform::reportEvent("shangmenshibaiceng_show", "进入上门失败层");
    if (m_tipsView)
        m_tipsView->removeFromSuperview();
    if (m_tapView)
        foundation::ui::slideOut::removeFromSuperview(m_tapView);
    auto *layer = new DimLayer(OrderPopupBase::screenBounds());
    layer->setObjectName(QStringLiteral("tapView"));
    m_tapView = layer;
    auto *card = new VisitFailurePopup(layer);
    m_complainForTeacherView = card;
    // Placed by hand: the card rises above the keyboard while the reason is typed.
    card->move((layer->width() - card->width()) / 2, (layer->height() - card->height()) / 2);
    m_tempFrameOfSelfView = card->geometry();
    m_isKeyBoradUp = false;
    card->complianTextView()->setPlaceholder(QStringLiteral("请输入上门失败的理由"));
    card->complianTextView()->installEventFilter(this);
    card->makeSureButton()->setText(QStringLiteral("提交"));
    card->makeSureButton()->setAccessibleName(QStringLiteral("提交"));
    connect(card->makeSureButton(), &QPushButton::clicked, this, &CoursesTabScreen::complainClick);
    connect(card->cancleButton(), &QPushButton::clicked, this,
            &CoursesTabScreen::cancelComplainClick);
    layOnWindow(layer, this);
}

QRect CoursesTabScreen::returnFrameForComplainFrame(const QSize &screen, const QRect &card)
{
    int top = 0;
    if (screen == QSize(320, 480))
        top = 10;
    else if (screen == QSize(320, 568))
        top = 40;
    else if (screen == QSize(375, 667))
        top = 65;
    else if (screen == QSize(414, 736))
        top = 100;
    return QRect((screen.width() - card.width()) / 2, top, card.width(), card.height());
}

bool CoursesTabScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (m_complainForTeacherView && watched == m_complainForTeacherView->complianTextView()) {
        if (event->type() == QEvent::FocusIn)
            textViewShouldBeginEditing();
        else if (event->type() == QEvent::FocusOut)
            textViewShouldEndEditing();
    }
    return BaseScreen::eventFilter(watched, event);
}

namespace {

void moveCard(QWidget *card, const QRect &to)
{
    const QPoint from = card->pos();
    platform::Animation::run(
        card, 400, 0, 1,
        [card, from, to](double t) {
            card->move(from + (to.topLeft() - from) * t);
        },
        {});
}

}  // namespace

void CoursesTabScreen::textViewShouldBeginEditing()
{
    if (m_isKeyBoradUp || !m_complainForTeacherView)
        return;
    m_isKeyBoradUp = true;
    moveCard(m_complainForTeacherView,
             returnFrameForComplainFrame(platform::Device::screenSizePoints(),
                                         m_complainForTeacherView->geometry()));
}

void CoursesTabScreen::textViewShouldEndEditing()
{
    if (!m_isKeyBoradUp || !m_complainForTeacherView)
        return;
    m_isKeyBoradUp = false;
    moveCard(m_complainForTeacherView, m_tempFrameOfSelfView);
}

void CoursesTabScreen::complainClick()
{
    if (!m_complainForTeacherView || m_complainCall.isPending())
        return;
    // Blanks count as a reason; only an empty text is refused.
    const QString reason = m_complainForTeacherView->complianTextView()->text();
    if (reason.isEmpty()) {
        platform::AlertController::showMessage(QStringLiteral("提示："), QStringLiteral("理由不能为空"),
                                               QStringLiteral("确定"));
        return;
    }
    m_complainForTeacherView->complianTextView()->clearFocus();
    platform::reportEvent("shangmenshibaiceng_tijiao_click", "上门失败层_提交_点击");
    const QSize screen = platform::Device::screenSizePoints();
    m_complainLoading = new foundation::ui::LoadingOverlay(
        QRect(0, 64, screen.width(), screen.height() - 64));
    if (platform::Window *window = platform::Window::keyWindow())
        m_complainLoading->setParent(window);
    else
        m_complainLoading->setParent(this);
    m_complainLoading->show();
    m_complainLoading->raise();
    // One report at a time: the submit button waits for the answer.
    m_complainForTeacherView->makeSureButton()->setEnabled(false);
    m_complainCall = ordersApi::visitFailure(m_orderId, reason, [this](const net::ApiResult &r) {
        removeComplainLoading();
        if (m_complainForTeacherView)
            m_complainForTeacherView->makeSureButton()->setEnabled(true);
        if (r.outcome == net::ApiResult::Outcome::TransportFailed) {
            foundation::hud::showError(QStringLiteral("无网络连接"));
            return;
        }
        auto *alert = new foundation::ui::ConfirmPopup;
        m_tapinformationAlterView = alert;
        if (r.succeeded()) {
            if (m_tapView)
                foundation::ui::slideOut::removeFromSuperview(m_tapView);
            setShowing(false);
            foundation::hud::showMessage(QStringLiteral("提交成功"), this);
            alert->contentLabel()->setText(QStringLiteral("提交成功"));
            // Besides closing the alert, its button reloads both lists.
            connect(alert->onlyMakeSureButton(), &QPushButton::clicked, this,
                    &CoursesTabScreen::refreshData);
        } else {
            // The card stays with what was typed, for another try.
            alert->contentLabel()->setText(ordersApi::visitFailureMessage(r));
        }
        alert->setIsOnlyOneButton(true);
        alert->onlyMakeSureButton()->setText(QStringLiteral("确定"));
        layOnWindow(alert, this);
    });
}

void CoursesTabScreen::removeComplainLoading()
{
    if (m_complainLoading)
        m_complainLoading->deleteLater();
    m_complainLoading = nullptr;
}

void CoursesTabScreen::cancelComplainClick()
{
    platform::reportEvent("shangmenshibaiceng_quxiao_click", "上门失败层_取消_点击");
    if (m_tapView)
        foundation::ui::slideOut::removeFromSuperview(m_tapView);
    m_complainCall.cancel();
    removeComplainLoading();
    setShowing(false);
}

}  // namespace orders
