/*
 * Shared part of the order screens. viewDidLoad builds the views through the createViews override,
 * then starts two requests from the replaceable Source, one for the order and one for the reward
 * tiers, and hands their results to orderArrived and tiersArrived. The student block sends its
 * chat and phone taps to clickSayButton and clickPhoneButton. Refusing opens a RefusalPopup, then
 * calls rejectAcceptOrder, which pops to the root on success. m_isBool records that this screen
 * pushed another screen itself, so leaving for it keeps the shared UiState flag.
 */
#include "orders/OrderHandlingScreen.h"

#include "orders/OrderChat.h"
#include "orders/OrderPopupBase.h"
#include "orders/RefusalPopup.h"
#include "orders/StudentBlock.h"
#include "orders/VisitTimePicker.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/DeviceClock.h"
#include "foundation/model/UiState.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PickerPopup.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/Telephony.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"

#include <QPushButton>

namespace orders {

namespace net = foundation::net;
using foundation::model::UiState;

// The default Source sends both requests through ordersApi. The constructor installs it, so a
// screen that is given no other source asks the server.
OrderHandlingScreen::Source OrderHandlingScreen::Source::marketplace()
{
    Source s;
    s.order = [](const QString &orderId, net::ApiCallback done) {
        return ordersApi::orderInfo(orderId, std::move(done));
    };
    s.tiers = [](net::ApiCallback done) { return ordersApi::rewardTiers(std::move(done)); };
    return s;
}

OrderHandlingScreen::OrderHandlingScreen(QWidget *parent)
    : BaseScreen(parent), m_source(Source::marketplace())
{}

// Both members are read through data(). A popup that has already deleted itself gives nullptr, and
// deleting that does nothing.
OrderHandlingScreen::~OrderHandlingScreen()
{
    // The picker lies on the window and reads this screen's choices: it goes with the screen.
    delete m_picker.data();
    delete m_refusal.data();
}

void OrderHandlingScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    createViews();
    showLoading();
    // Both answers call removeLoading, and there is only one overlay. Whichever answer comes first
    // removes it, and the second call finds m_loading null and does nothing.
    m_orderCall = m_source.order(m_ordStr, [this](const net::ApiResult &r) {
        removeLoading();
        // An unreadable order that did get an answer shows the server's message or the fallback
        // text. When no answer came at all, nothing is shown.
        if (const auto order = ordersApi::readOrderInfo(r)) {
            m_order = *order;
            orderArrived();
        } else if (r.answered()) {
            // The screen stays empty apart from its title; only the back button acts.
            foundation::hud::showMessage(r.message(QStringLiteral("未找到该订单")));
        }
    });
    m_tiersCall = m_source.tiers([this](const net::ApiResult &r) {
        removeLoading();
        // Refused tiers say nothing: the floor stays 0 and no tier is ever found.
        if (const auto tiers = ordersApi::readRewardTiers(r)) {
            m_tiers = *tiers;
            // m_tiersKnown tells an answered but empty tier list apart from one that never
            // arrived.
            m_tiersKnown = true;
            tiersArrived();
        }
    });
    // The 30 days are calendar days; the times offered are made again at every fresh opening.
    m_visitTimes = std::make_unique<VisitTimeChoices>(foundation::dates::DeviceClock::now());
}

void OrderHandlingScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // The flag is cleared each time the screen appears, so a chat opened earlier from here no
    // longer counts once this screen is back on top.
    m_isBool = false;
}

void OrderHandlingScreen::viewDidDisappear(bool animated)
{
    BaseScreen::viewDidDisappear(animated);
    // Leaving by back or pop-to-root clears the shared isShowBool. Leaving because this screen
    // pushed chat or sign-in leaves it as it was.
    if (!m_isBool)
        UiState::shared().setIsShowBool(false);
}

void OrderHandlingScreen::showLoading()
{
    // Only one overlay at a time; it covers the screen's rect as it is at the moment of the call.
    if (m_loading)
        return;
    m_loading = new foundation::ui::LoadingOverlay(rect(), this);
    m_loading->show();
    m_loading->raise();
}

void OrderHandlingScreen::removeLoading()
{
    // removeLoading nulls the pointer, so the next showLoading builds a fresh overlay rather than
    // reusing one that is being deleted.
    if (m_loading)
        m_loading->deleteLater();
    m_loading = nullptr;
}

StudentBlock *OrderHandlingScreen::makeStudentBlock(QWidget *parent)
{
    // Without an order the block gets an empty name and address; it is kept in m_student.
    m_student = new StudentBlock(m_order ? m_order->student_nick_name : QString(),
                                 m_order ? m_order->address : QString(), parent);
    connect(m_student->chatButton(), &QPushButton::clicked, this,
            &OrderHandlingScreen::clickSayButton);
    connect(m_student->phoneButton(), &QPushButton::clicked, this,
            &OrderHandlingScreen::clickPhoneButton);
    return m_student;
}

void OrderHandlingScreen::clickSayButton()
{
    if (!m_order)
        return;
    platform::reportEvent("shezhikeshi_xinxi_click", "设置课时_信息_点击");
    auto *nav = navigationController();
    // The flag is set before anything is pushed, because the push makes viewDidDisappear run and
    // that must already see it.
    m_isBool = true;
    if (platform::UserDefaults::standard().boolForKey(foundation::defaultsKeys::kIsLogin)) {
        openChat(m_order->student_id,
                 ordersApi::chatProfile(m_order->student_avatar, m_order->student_avatar_new,
                                        m_order->student_nick_name, m_order->student_gender, 2));
    } else if (platform::ViewController *signIn =
                   shell::ScreenFactory::make(shell::screenNames::kSignIn)) {
        // With no navigation controller nothing would own the made screen, so it is deleted.
        if (nav)
            nav->pushViewController(signIn, true);
        else
            delete signIn;
    }
    // Nothing was opened (no such screen): this screen is still up and the flag rules stand.
    if (!nav || nav->topViewController() == this)
        m_isBool = false;
}

void OrderHandlingScreen::clickPhoneButton()
{
    if (!m_order)
        return;
    platform::reportEvent("shezhikeshi_dianhua_click", "设置课时_电话_点击");
    auto &phone = platform::Telephony::shared();
    if (!phone.canCall()) {
        foundation::hud::showError(QStringLiteral("设备不能拨打电话!"));
        return;
    }
    // The number comes from the server: only what a dialler understands is dialled, after the
    // system's call prompt.
    phone.dial(m_order->student_mobile, true);
}

void OrderHandlingScreen::clickNoSendButton()
{
    // While a refusal request is in flight no second popup opens.
    if (!m_order || m_refuseCall.isPending())
        return;
    platform::reportEvent("shezhikeshi_jujue_click", "设置课时_拒绝_点击");
    platform::reportEvent("jujueliyouceng_show", "进入拒绝理由层");
    auto *popup = new RefusalPopup(OrderPopupBase::screenBounds());
    popup->setBackgroundColor(OrderPopupBase::overlayColor());
    // On the key window the popup covers everything, the navigation bar included. With no key
    // window it falls back to being a child of this screen.
    if (platform::Window *window = platform::Window::keyWindow())
        window->addOverlay(popup);
    else
        popup->setParent(this);
    popup->show();
    popup->raise();
    m_refusal = popup;
    connect(popup->noPayBtn(), &QPushButton::clicked, this,
            [this] { closeRefusal("jujueliyouceng_quxiao_click", "拒绝理由层_取消_点击"); });
    connect(popup->closeBtn(), &QPushButton::clicked, this,
            [this] { closeRefusal("jujueliyouceng_dismiss", "关闭拒绝理由层"); });
    // This screen has its own rules for "确定": every tap comes as an answer.
    popup->setChecksChoice(false);
    connect(popup, &RefusalPopup::answered, this,
            [this, popup](shell::OrderAnswer answer, const QString &reason) {
                if (answer != shell::OrderAnswer::Refused)
                    return;
                // Index 0 counts as no reason chosen. The hint shows and the popup stays open.
                if (popup->selectIndex() == 0) {
                    foundation::hud::showAlert(QStringLiteral("请选择拒绝的理由"));
                    return;
                }
                // "其他" with nothing typed goes out as the empty reason; the server judges it.
                platform::reportEvent("jujueliyouceng_queding_click", "拒绝理由层_确定_点击");
                if (m_refusal)
                    m_refusal->slideOut();
                // The popup slides out before the request, so the loading overlay it starts is not
                // hidden behind the popup.
                rejectAcceptOrder(reason);
            });
}

void OrderHandlingScreen::closeRefusal(const char *event, const char *label)
{
    platform::reportEvent(event, label);
    if (m_refusal)
        m_refusal->slideOut();
}

void OrderHandlingScreen::rejectAcceptOrder(const QString &reason)
{
    // This guard repeats the one in clickNoSendButton, because a subclass may call this method
    // directly.
    if (!m_order || m_refuseCall.isPending())
        return;
    showLoading();
    // setBusy lets the subclass lock its own buttons. Both calls are undone in the callback before
    // the outcome is shown.
    setBusy(true);
    m_refuseCall = ordersApi::refuseOrder(m_order->orderid, reason, [this](const net::ApiResult &r) {
        removeLoading();
        setBusy(false);
        if (r.succeeded()) {
            foundation::hud::showAlert(QStringLiteral("拒绝成功"));
            UiState::shared().setIsShowBool(false);
            if (auto *nav = navigationController())
                nav->popToRootViewController(true);
        } else if (r.answered()) {
            // The error is shown over this screen, which stays open so the teacher can try again.
            foundation::hud::showError(r.message(QStringLiteral("拒绝失败")), this);
        }
    });
}

void OrderHandlingScreen::openVisitTimePicker(bool fresh,
                                              std::function<void(const QString &)> confirmed)
{
    // Only one picker at a time; taps while it is open are ignored.
    if (m_picker)
        return;
    // Nothing confirmed yet: the wheel opens on the first time still to come now, however long
    // the screen has been open.
    if (fresh)
        m_visitTimes = std::make_unique<VisitTimeChoices>(foundation::dates::DeviceClock::now());
    // The picker gets m_visitTimes by reference, so the choices must stay alive as long as the
    // picker does. `confirmed` receives the chosen text.
    m_picker = visitTimePicker::open(this, *m_visitTimes, fresh, std::move(confirmed));
}

}  // namespace orders
