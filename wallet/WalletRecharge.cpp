// The wallet's recharge: the popup, the order for the chosen way and the payment services'
// answers.
#include "foundation/core/NotificationNames.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/LoadingOverlay.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Alipay.h"
#include "platform/services/Analytics.h"
#include "platform/services/UnionPay.h"
#include "platform/services/WeChat.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Window.h"
#include "wallet/Money.h"
#include "wallet/RechargePopup.h"
#include "wallet/WalletScreen.h"
#include "wallet/WalletUi.h"

#include <QPushButton>

namespace wallet {

using foundation::net::ApiResult;
using walletApi::PayWay;

namespace {

// The URL scheme the Alipay application returns to.
const QString kAlipayScheme = QStringLiteral("Lumento");

}  // namespace

// Ignored while an order is still pending. Any earlier popup is removed first, so only one popup
// is ever on the window.
void WalletScreen::rechargeButtonPressed()
{
    if (m_orderCall.isPending())
        return;
    if (m_recharge)
        m_recharge->removeFromSuperview();
    m_recharge = new RechargePopup;
    // The popup opens with UnionPay preselected; the index is the PayWay value, 2.
    m_recharge->setButtonSelectWithIndex(int(PayWay::UnionPay));
    connect(m_recharge, &RechargePopup::confirmed, this,
            [this](qint64 cents, PayWay way) { placeOrder(cents, way); });
    connect(m_recharge, &RechargePopup::cancelled, this, [this] { closeRecharge(); });
    m_recharge->showOn(window());
}

// Can be called with no popup open. It clears the pointer after the slide-out, so
// rechargeButtonPressed starts fresh next time.
void WalletScreen::closeRecharge()
{
    if (m_recharge)
        m_recharge->slideOut();
    m_recharge = nullptr;
}

// Called from the popup's confirmed signal. It closes the popup before the loading overlay and the
// request go up.
void WalletScreen::placeOrder(qint64 cents, PayWay way)
{
    closeRecharge();
    m_orderAmount = money::format(cents);
    // Each way has its own analytics event; any way that is neither Alipay nor UnionPay is logged
    // as WeChat Pay.
    const char *event = way == PayWay::Alipay     ? "mywallet_charge_alipay"
                        : way == PayWay::UnionPay ? "mywallet_charge_yinlian"
                                                  : "mywallet_charge_weixin";
    platform::Analytics::shared().event(QString::fromLatin1(event));
    ui::showLoading(m_loading);
    // One order at a time: the recharge stays closed until this one is answered.
    m_rechargeButton->setEnabled(false);
    // Empty until the account summary has been read. Only the Alipay order body uses it.
    const QString bursary = m_summary ? m_summary->bursary : QString();
    // The handle is kept in m_orderCall: rechargeButtonPressed refuses while it is pending, and
    // dropping it cancels the request.
    m_orderCall = walletApi::rechargeOrder(way, cents, bursary, [this, way](const ApiResult &r) {
        orderAnswered(way, r);
    });
}

void WalletScreen::orderAnswered(PayWay way, const ApiResult &result)
{
    // The overlay is hidden and the button re-enabled first, so every outcome below, including
    // early returns, leaves the screen usable again.
    ui::hideLoading(m_loading);
    m_rechargeButton->setEnabled(true);
    if (result.outcome == ApiResult::Outcome::TransportFailed) {
        requestFailed();
        return;
    }
    // The payment services call back after leaving the app, so their closures hold a guarded
    // pointer and skip the call if the screen is gone by then.
    QPointer<WalletScreen> self(this);
    // WeChat Pay stays silent on an unanswered reply or an empty list, and shows the server's
    // "msg" on a refused reply. Its payment result arrives later through weChatPayResult.
    if (way == PayWay::WeChatPay) {
        if (!result.answered())
            return;
        if (!result.succeeded()) {
            foundation::hud::showError(result.msg, this);
            return;
        }
        const auto order = walletApi::readWeChatPayOrder(result);
        if (!order)
            return;
        platform::WeChatPayRequest request;
        request.partnerId = order->partnerId;
        request.prepayId = order->prepayId;
        request.nonceStr = order->nonceStr;
        request.timeStamp = order->timeStamp;
        request.package = order->package;
        request.sign = order->sign;
        platform::WeChat::shared().sendPayReq(request);
        return;
    }
    // Alipay and UnionPay both need the "tn" of the reply's data object.
    const auto tn = walletApi::readOrderTn(result);
    if (!tn) {
        // A refused order says why; a reply without an order shows nothing.
        if (result.answered() && result.code != ApiResult::kSuccess && !result.msg.isEmpty())
            foundation::hud::showError(result.msg, this);
        return;
    }
    if (way == PayWay::Alipay) {
        // The Alipay result dictionary is wrapped into a Notification under the Alipay-answered
        // name, the form alipayFinish reads.
        platform::Alipay::shared().payOrder(*tn, kAlipayScheme, [self](const QVariantMap &r) {
            if (self)
                self->alipayFinish({foundation::notificationNames::kAlipayAnswered, {}, r});
        });
        return;
    }
    platform::UnionPay::shared().startPay(*tn, QStringLiteral("00"), this,
                                          [self](const QString &answer) {
                                              if (self)
                                                  self->unionPayResult(answer);
                                          });
}

void WalletScreen::alipayFinish(const platform::Notification &notification)
{
    // Paid and Processing both reread the account so the balance catches up. Failed, Cancelled and
    // NetworkError only show an alert, and Unknown does nothing.
    switch (walletApi::readAlipayOutcome(notification.userInfo)) {
    case walletApi::AlipayOutcome::Paid:
        platform::Analytics::shared().event(QStringLiteral("mywallet_charge_success"));
        platform::Analytics::shared().event(QStringLiteral("mywallet_charge_alipay_success"));
        foundation::hud::showSuccess(QStringLiteral("充值成功！"));
        getAccountInfo();
        break;
    case walletApi::AlipayOutcome::Processing:
        // Still being processed: not paid yet, so no success; the balance shows it once paid.
        showAlertMessage(QStringLiteral("订单正在处理中，请稍后查看"));
        getAccountInfo();
        break;
    case walletApi::AlipayOutcome::Failed:
        showAlertMessage(QStringLiteral("订单支付失败"));
        break;
    case walletApi::AlipayOutcome::Cancelled:
        showAlertMessage(QStringLiteral("您已取消支付"));
        break;
    case walletApi::AlipayOutcome::NetworkError:
        showAlertMessage(QStringLiteral("网络连接出错"));
        break;
    case walletApi::AlipayOutcome::Unknown:
        break;
    }
}

void WalletScreen::unionPayResult(const QString &result)
{
    // Only the exact string "success" counts as paid; every other answer gets the same failure
    // alert.
    if (result == QLatin1String("success")) {
        platform::Analytics::shared().event(QStringLiteral("mywallet_charge_success"));
        platform::Analytics::shared().event(QStringLiteral("mywallet_charge_yinlian_success"));
        foundation::hud::showSuccess(QStringLiteral("充值成功"));
        return;
    }
    showAlertMessage(QStringLiteral("支付结果：%1").arg(QStringLiteral("充值失败！")));
}

void WalletScreen::weChatPayResult(const platform::Notification &notification)
{
    const walletApi::WeChatPayAnswer answer = walletApi::readWeChatPayAnswer(notification.userInfo);
    // paid() reads errCode with toInt, so a missing or non-numeric code counts as paid. A code of
    // "-2" gives the error "支付失败---2".
    if (answer.paid()) {
        platform::Analytics::shared().event(QStringLiteral("mywallet_charge_success"));
        platform::Analytics::shared().event(QStringLiteral("mywallet_charge_weixin_success"));
        getAccountInfo();
        return;
    }
    foundation::hud::showError(QStringLiteral("支付失败--%1").arg(answer.code), this);
}

// Every alert here shares the same title, "提示".
void WalletScreen::showAlertMessage(const QString &text)
{
    platform::AlertController::showMessage(QStringLiteral("提示"), text);
}

}  // namespace wallet
