#include "shell/OrderPopupQueue.h"

#include "foundation/core/Calendar.h"
#include "foundation/model/UiState.h"
#include "foundation/model/SessionManager.h"
#include "foundation/core/DeviceClock.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/SlideOut.h"
#include "foundation/ui/ViewTag.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/Telephony.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"
#include "shell/TabPush.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

namespace shell {

using foundation::dates::DeviceClock;
using foundation::model::UiState;
using foundation::net::ApiReply;
using foundation::net::ApiRequest;
using foundation::model::SessionManager;

namespace {

constexpr const char *kPopupMark = "kwOrderPopup";
const QString kNetworkFailed = QStringLiteral("网络连接失败");

struct ReplyHead
{
    int code = 0;
    QString msg;
    QJsonValue data;
};

// The reply as the delegate reads it: "code" compared as an integer (a reply that is not JSON
// has none).
ReplyHead readReply(const ApiReply &request)
{
    const QJsonObject reply = QJsonDocument::fromJson(request.responseData()).object();
    ReplyHead head;
    head.code = reply.value(QStringLiteral("code")).toVariant().toInt();
    head.msg = platform::valueText(reply.value(QStringLiteral("msg")));
    head.data = reply.value(QStringLiteral("data"));
    return head;
}

// The body of an order request with its URL; the token masked.
void logRequest(const char *label, const QVariantMap &body, const QString &url)
{
    const QJsonValue masked = platform::maskSecrets(QJsonObject::fromVariantMap(body));
    qCInfo(lcApp).noquote() << QStringLiteral("%1%2=＝＝＝＝＝＝%3")
                                   .arg(QLatin1String(label),
                                        QString::fromUtf8(QJsonDocument(masked.toObject())
                                                              .toJson(QJsonDocument::Compact)),
                                        url);
}

bool isPullReason(int reason)
{
    return reason == 7 || reason == 8 || reason == 9 || reason == 11 || reason == 13;
}

}  // namespace

OrderPopupQueue::OrderPopupQueue(std::function<int()> pullReason, QObject *parent)
    : QObject(parent), m_pullReason(std::move(pullReason))
{
    m_timerMs =
        platform::Config::boundedInteger(QStringLiteral("popups/timerMs"), kDefaultTimerMs, 10,
                                         10 * 60 * 1000);
    // Every road out (the sign-out, a sign-in elsewhere, a refused remembered sign-in, the
    // companion client) ends in this notification.
    platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("LOGOFF_SUCCESS_NOTIFICATION"), this,
        [this](const platform::Notification &) { signedOut(); });
}

OrderPopupQueue::~OrderPopupQueue()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
    // Popups that never went on screen belong to nobody else.
    for (const Entry &e : std::as_const(m_pullMutableArra)) {
        if (e.popup && !e.popup->parentWidget())
            delete e.popup.data();
    }
}

// ---------------------------------------------------------------------------------------------
// The pull

QVariantMap OrderPopupQueue::envelope(const QString &objId, const QVariant &data) const
{
    const QString yid =
        platform::UserDefaults::standard().stringForKey(QStringLiteral("currentDeviceIdNumber"));
    return {{QStringLiteral("data"), data},
            {QStringLiteral("objId"), objId},
            {QStringLiteral("token"),
             SessionManager::shared().userInfoValueForKey(QStringLiteral("token"))},
            {QStringLiteral("yid"), yid.isNull() ? QString() : yid}};
}

void OrderPopupQueue::loadData()
{
    // A failed pull is dropped without a word.
    m_apFuncPullNewInfoRequest = std::make_unique<ApiRequest>(
        this, [this](const ApiReply &r) { pullFinished(r); }, ApiRequest::Action());
    const QVariantMap data{{QStringLiteral("userId"), SessionManager::shared().userInfoValueForKey(
                                                          QStringLiteral("user_id"))},
                           {QStringLiteral("role"), QStringLiteral("2")}};
    m_apFuncPullNewInfoRequest->addRequestWithUrlString(
        QStringLiteral("~/api/registrationOrder/getInfoByUserId"),
        envelope(QStringLiteral("CourseCardRegisTrationOrderForTeacherVO"), data), false, true,
        QStringLiteral("getInfoByUserId"));
}

void OrderPopupQueue::pullFinished(const ApiReply &request)
{
    if (request.name() != QLatin1String("getInfoByUserId"))
        return;
    // Orders are the signed-in teacher's: a reply that arrives after a sign-out shows nothing.
    if (!platform::UserDefaults::standard().boolForKey(QStringLiteral("isLogin")))
        return;
    const ReplyHead reply = readReply(request);
    if (reply.code != 2001)
        return;
    const QVariantList orders = reply.data.toArray().toVariantList();
    QStringList ids;
    for (const QVariant &o : orders)
        ids.append(platform::valueText(o.toMap().value(QStringLiteral("orderid"))));
    if (!orders.isEmpty())
        changeReservationStatus(ids.join(QLatin1Char(',')));

    QVariantList fresh;
    {
        QMutexLocker lock(&m_mutex);
        QSet<QString> seen;
        for (const QVariant &o : std::as_const(m_pullArra))
            seen.insert(platform::valueText(o.toMap().value(QStringLiteral("orderid"))));
        for (int i = 0; i < orders.size(); ++i) {
            if (!seen.contains(ids.at(i))) {
                seen.insert(ids.at(i));
                fresh.append(orders.at(i));
            }
        }
        // Seen from now on, whether or not a popup is queued for them below.
        m_pullArra.append(fresh);
    }
    if (!isPullReason(m_pullReason ? m_pullReason() : 0))
        return;
    QVariantList missed;
    for (const QVariant &o : std::as_const(fresh)) {
        const QVariantMap order = o.toMap();
        if (order.value(QStringLiteral("flag")).toInt() == 1)
            missed.append(order);
        else
            createReservationPopup(order);
    }
    if (!missed.isEmpty())
        createNoticePopup(missed);
}

void OrderPopupQueue::changeReservationStatus(const QString &orderIds)
{
    m_changeReservationStatusRequest = std::make_unique<ApiRequest>(
        this,
        [](const ApiReply &r) {
            if (r.name() == QLatin1String("changeReservationStatus"))
                qCDebug(lcApp) << "seen-report answered" << readReply(r).code;
        },
        ApiRequest::Action());
    const QVariantMap body = envelope(QStringLiteral("CourseCardRegisTrationOrderForTeacherVO"),
                                      QVariantMap{{QStringLiteral("orderid"), orderIds},
                                                  {QStringLiteral("role"), QStringLiteral("2")}});
    const QString url = QStringLiteral("~/api/update/yuyue/iscontact");
    logRequest("=====rejectAcceptOrder888====", body, url);
    m_changeReservationStatusRequest->addRequestWithUrlString(
        url, body, false, true, QStringLiteral("changeReservationStatus"));
}

// ---------------------------------------------------------------------------------------------
// Building popups

QWidget *OrderPopupQueue::build(Entry &entry, int index)
{
    QWidget *popup = ViewFactory::make(entry.className, entry.argument);
    if (!popup) {
        qCWarning(lcUi) << "no popup view" << entry.className;
        return nullptr;
    }
    popup->setProperty(kPopupMark, true);
    foundation::ui::viewTag::setTag(popup, index);
    const bool reservation = entry.className == QLatin1String("ReservationBillView");
    const QList<QPair<const char *, void (OrderPopupQueue::*)(QAbstractButton *)>> wiring =
        reservation
            ? QList<QPair<const char *, void (OrderPopupQueue::*)(
                                            QAbstractButton *)>>{{"nowContactBtn",
                                                                  &OrderPopupQueue::nowContactBtn},
                                                                 {"noContactBtn",
                                                                  &OrderPopupQueue::noContactBtn},
                                                                 {"closeBtn",
                                                                  &OrderPopupQueue::closeBtn}}
            : QList<QPair<const char *, void (OrderPopupQueue::*)(QAbstractButton *)>>{
                  {"understoodBtn", &OrderPopupQueue::understoodOneBtn},
                  {"closeBtn", &OrderPopupQueue::closeBtn}};
    for (const auto &[name, action] : wiring) {
        auto *button = popup->findChild<QAbstractButton *>(QString::fromLatin1(name));
        if (!button)
            continue;
        foundation::ui::viewTag::setTag(button, index);
        connect(button, &QAbstractButton::clicked, this,
                [this, button, action = action] { (this->*action)(button); });
    }
    entry.popup = popup;
    return popup;
}

void OrderPopupQueue::append(const QString &className, const QVariantMap &argument)
{
    QMutexLocker lock(&m_mutex);
    Entry entry;
    entry.className = className;
    entry.argument = argument;
    // The entry's place is its index: the queue and the counter grow together.
    const int index = int(m_pullMutableArra.size());
    build(entry, index);
    m_pullMutableArra.append(entry);
    m_nIndex = index + 1;
}

void OrderPopupQueue::createReservationPopup(const QVariantMap &order)
{
    platform::reportEvent("jiedanceng_show", "进入接单层");
    append(QStringLiteral("ReservationBillView"), order);
}

void OrderPopupQueue::createNoticePopup(const QVariantList &orders)
{
    const QString when =
        foundation::calendar::onlyDayAndMonthAndHourStringFromDate(DeviceClock::now());
    append(QStringLiteral("WarmPromptView"),
           QVariantMap{{QStringLiteral("picture"), QStringLiteral("老师列表空@3x.png")},
                       {QStringLiteral("text"),
                        QStringLiteral("您在%1之前错过了%2个大单知屿再给您派单时要及时接单哦！")
                            .arg(when)
                            .arg(orders.size())},
                       {QStringLiteral("arra"), orders}});
}

QWidget *OrderPopupQueue::showOnKeyWindow(const QString &className, const QVariantMap &argument,
                                          const QStringList &toCloseSingle)
{
    platform::Window *window = platform::Window::keyWindow();
    QWidget *popup = window ? ViewFactory::make(className, argument) : nullptr;
    if (!popup)
        return nullptr;
    popup->setProperty(kPopupMark, true);
    for (const QString &name : toCloseSingle) {
        if (auto *button = popup->findChild<QAbstractButton *>(name))
            connect(button, &QAbstractButton::clicked, this,
                    [this, button] { closeRefuseSingleBtn(button); });
    }
    window->addOverlay(popup);
    return popup;
}

void OrderPopupQueue::createRefusalPopup(const QVariantMap &order)
{
    Q_UNUSED(order);
    platform::reportEvent("jujueliyouceng_show", "进入拒绝理由层");
    if (m_refuseView)
        foundation::ui::slideOut::removeFromSuperview(m_refuseView);
    m_refuseView = showOnKeyWindow(QStringLiteral("RefuseGroundsView"), {},
                                   {QStringLiteral("noPayBtn"), QStringLiteral("closeBtn")});
    if (!m_refuseView) {
        setShowing(false);
        return;
    }
    if (auto *ok = m_refuseView->findChild<QAbstractButton *>(QStringLiteral("tureBtn")))
        connect(ok, &QAbstractButton::clicked, this, [this, ok] { tureBtn(ok); });
}

QWidget *OrderPopupQueue::createSingleNoticePopup(const QString &text)
{
    QWidget *prompt =
        showOnKeyWindow(QStringLiteral("WarmPromptView"),
                        {{QStringLiteral("picture"), QStringLiteral("老师列表空@3x.png")},
                         {QStringLiteral("text"), text}},
                        {QStringLiteral("understoodBtn"), QStringLiteral("closeBtn")});
    if (!prompt) {
        qCWarning(lcApp) << "no warm prompt to show the notice in";
        return nullptr;
    }
    foundation::ui::viewTag::setTag(prompt, nIndex());
    return prompt;
}

// ---------------------------------------------------------------------------------------------
// The popup thread

void OrderPopupQueue::multiThread()
{
    if (m_thread)
        return;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("popupThread"));
    auto *timer = new QTimer;
    timer->setInterval(m_timerMs);
    timer->moveToThread(m_thread);
    // The tick runs on the popup thread: it only reads the queue and the flag under the lock.
    connect(
        timer, &QTimer::timeout, timer, [this] { timerAdvanced(); }, Qt::DirectConnection);
    connect(m_thread, &QThread::started, timer, qOverload<>(&QTimer::start));
    connect(m_thread, &QThread::finished, timer, &QObject::deleteLater);
    m_timerTH = timer;
    m_thread->start();
}

bool OrderPopupQueue::isThreadRunning() const { return m_thread && m_thread->isRunning(); }

void OrderPopupQueue::timerAdvanced()
{
    int index = -1;
    {
        QMutexLocker lock(&m_mutex);
        if (UiState::shared().isShowBool())
            return;
        for (int i = int(m_pullMutableArra.size()) - 1; i >= 0; --i) {
            if (m_pullMutableArra.at(i).waiting) {
                index = i;
                break;
            }
        }
    }
    if (index < 0)
        return;
    // Views are the main thread's: hand the index over without waiting.
    QMetaObject::invokeMethod(
        this, [this, index] { backMainTHShow(QString::number(index)); }, Qt::QueuedConnection);
}

void OrderPopupQueue::backMainTHShow(const QString &indexText)
{
    bool ok = false;
    int index = indexText.toInt(&ok);
    platform::Window *window = platform::Window::keyWindow();
    QWidget *popup = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        // The entry may have been dealt with, or the queue reset, since the tick.
        if (!ok || !window || UiState::shared().isShowBool() || index < 0 ||
            index >= m_pullMutableArra.size() || !m_pullMutableArra.at(index).waiting)
            return;
        // A pull may have queued newer popups since the tick looked: the newest goes first.
        for (int i = int(m_pullMutableArra.size()) - 1; i > index; --i) {
            if (m_pullMutableArra.at(i).waiting) {
                index = i;
                break;
            }
        }
        Entry &entry = m_pullMutableArra[index];
        // A popup taken away without an answer (the chat icon) comes back as it was.
        popup = entry.popup ? entry.popup.data() : build(entry, index);
        if (!popup)
            return;
        UiState::shared().setIsShowBool(true);
    }
    window->addOverlay(popup);
    // Whatever takes the popup away without one of the queue's answers must not leave the
    // flag set, or no other popup would ever show.
    connect(popup, &QObject::destroyed, this, [this](QObject *gone) {
        QMutexLocker lock(&m_mutex);
        if (!m_answered.remove(gone))
            UiState::shared().setIsShowBool(false);
    });
    emit popupShown(index);
}

void OrderPopupQueue::continueTimer()
{
    if (m_timerTH)
        QMetaObject::invokeMethod(m_timerTH, [this, t = m_timerTH] {
            timerAdvanced();
            t->start();
        });
}

void OrderPopupQueue::pauseTimer()
{
    if (m_timerTH)
        QMetaObject::invokeMethod(m_timerTH, [t = m_timerTH] { t->stop(); });
}

void OrderPopupQueue::closeTimer()
{
    if (m_timerTH)
        QMetaObject::invokeMethod(m_timerTH, [t = m_timerTH] {
            t->stop();
            t->deleteLater();
        });
    m_timerTH = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Popup actions

QWidget *OrderPopupQueue::popupOf(QAbstractButton *button)
{
    for (QWidget *w = button; w; w = w->parentWidget()) {
        if (w->property(kPopupMark).toBool())
            return w;
    }
    return nullptr;
}

void OrderPopupQueue::markDone(QAbstractButton *sender, QWidget *popup)
{
    QMutexLocker lock(&m_mutex);
    m_answered.insert(popup);
    const int index = foundation::ui::viewTag::tag(sender);
    // After a reset the index may name another popup, or none: then the queue stays as it is.
    if (index < 0 || index >= m_pullMutableArra.size() ||
        m_pullMutableArra.at(index).popup != popup)
        return;
    m_pullMutableArra[index].waiting = false;
}

void OrderPopupQueue::dismiss(QWidget *popup)
{
    if (!popup)
        return;
    // The whole popup, its dimmed layer with it, goes down and off the window.
    foundation::ui::slideOut::slideOut(popup, popup, 200);
}

void OrderPopupQueue::setShowing(bool showing)
{
    QMutexLocker lock(&m_mutex);
    UiState::shared().setIsShowBool(showing);
}

QWidget *OrderPopupQueue::takeOnce(QAbstractButton *sender)
{
    QWidget *popup = popupOf(sender);
    // A second tap while the popup leaves does nothing.
    return popup && !foundation::ui::slideOut::isLeaving(popup) ? popup : nullptr;
}

void OrderPopupQueue::finish(QAbstractButton *sender, QWidget *popup, bool endsShowing)
{
    markDone(sender, popup);
    dismiss(popup);
    if (endsShowing)
        setShowing(false);
}

bool OrderPopupQueue::takeOrder(QAbstractButton *sender, const char *answer)
{
    QWidget *popup = takeOnce(sender);
    if (!popup)
        return false;
    qCInfo(lcApp) << answer;
    m_pubDict = popup->property("orderDict").toMap();
    const QJsonValue order = platform::maskSecrets(QJsonObject::fromVariantMap(m_pubDict));
    qCInfo(lcApp).noquote() << QStringLiteral("======%1=====%2")
                                   .arg(QString::fromUtf8(answer),
                                        QString::fromUtf8(QJsonDocument(order.toObject())
                                                              .toJson(QJsonDocument::Compact)));
    finish(sender, popup, false);
    return true;
}

void OrderPopupQueue::closeBtn(QAbstractButton *sender)
{
    if (QWidget *popup = takeOnce(sender)) {
        qCInfo(lcApp) << "关闭";
        platform::reportEvent("jiedanceng_dismiss", "关闭接单层");
        finish(sender, popup, true);
    }
}

void OrderPopupQueue::understoodOneBtn(QAbstractButton *sender)
{
    if (QWidget *popup = takeOnce(sender))
        finish(sender, popup, true);
}

void OrderPopupQueue::nowContactBtn(QAbstractButton *sender)
{
    if (!takeOrder(sender, "马上联系"))
        return;
    platform::reportEvent("jiedanceng_mashanglianxi_click", "接单层_马上联系_点击");
    // The flag stays set until the contact check is answered.
    verifyOrderExpired();
}

void OrderPopupQueue::noContactBtn(QAbstractButton *sender)
{
    if (!takeOrder(sender, "残忍拒绝"))
        return;
    platform::reportEvent("jiedanceng_jujue_click", "接单层_拒绝_点击");
    createRefusalPopup(m_pubDict);
}

void OrderPopupQueue::closeRefuseSingleBtn(QAbstractButton *sender)
{
    QWidget *popup = takeOnce(sender);
    if (!popup)
        return;
    qCInfo(lcApp) << "关闭拒单理由窗口";
    platform::reportEvent("jujueliyouceng_dismiss", "关闭拒绝理由层");
    platform::reportEvent("jujueliyouceng_quxiao_click", "拒绝理由层_取消_点击");
    dismiss(popup);
    setShowing(false);
}

void OrderPopupQueue::tureBtn(QAbstractButton *sender)
{
    QWidget *popup = takeOnce(sender);
    if (!popup)
        return;
    qCInfo(lcApp) << "老师拒绝理由";
    const UiState &shared = UiState::shared();
    if (shared.nIndex() == 0) {
        foundation::hud::showMessage(QStringLiteral("请选择拒绝的理由"));
        return;
    }
    // Blanks alone are no reason either.
    if (shared.nIndex() == 5 && shared.textStr().trimmed().isEmpty()) {
        foundation::hud::showAlert(QStringLiteral("请输入拒绝理由"));
        return;
    }
    platform::reportEvent("jujueliyouceng_queding_click", "拒绝理由层_确定_点击");
    dismiss(popup);
    m_refuseView = nullptr;
    rejectAcceptOrder();
    setShowing(false);
}

// ---------------------------------------------------------------------------------------------
// Contact check and refusal

void OrderPopupQueue::verifyOrderExpired()
{
    m_verifyOrderExpiredRequest = std::make_unique<ApiRequest>(
        this, [this](const ApiReply &r) { contactFinished(r); },
        [this](const ApiReply &r) { contactFailed(r); });
    m_verifyOrderExpiredRequest->addRequestWithUrlString(
        QStringLiteral("~/api/update/yuyue/contact"),
        envelope(QStringLiteral("String"),
                 platform::valueText(m_pubDict.value(QStringLiteral("orderid")))),
        false, true, QStringLiteral("iscourseCardContact"));
}

void OrderPopupQueue::contactFinished(const ApiReply &request)
{
    if (request.name() != QLatin1String("iscourseCardContact"))
        return;
    const ReplyHead reply = readReply(request);
    if (reply.code == 2001) {
        auto &phone = platform::Telephony::shared();
        if (!phone.canCall()) {
            setShowing(false);
            foundation::hud::showError(QStringLiteral("设备不能拨打电话!"));
            return;
        }
        QString mobile = platform::valueText(m_pubDict.value(QStringLiteral("student_mobile")));
        mobile.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
        phone.dial(mobile, false);
        openOrderAcceptance();
        return;
    }
    // 5001: the order is no longer open. Any other answer ends the contact too, so the queue
    // goes on.
    setShowing(false);
    if (!reply.msg.isEmpty())
        foundation::hud::showError(reply.msg);
}

void OrderPopupQueue::contactFailed(const ApiReply &request)
{
    Q_UNUSED(request);
    setShowing(false);
    foundation::hud::showError(kNetworkFailed);
}

void OrderPopupQueue::openOrderAcceptance()
{
    const QString orderId = platform::valueText(m_pubDict.value(QStringLiteral("orderid")));
    platform::ViewController *screen = tabPush::pushScreen(
        QStringLiteral("TSetLessonsViewController"),
        [&orderId](platform::ViewController *made) {
            QMetaObject::invokeMethod(made, "setWithOrder", Q_ARG(QString, orderId));
        },
        false);
    if (!screen) {
        setShowing(false);
        return;
    }
    // The flag stays set: the screen clears it when it goes away.
    m_tsetLessons = screen;
}

void OrderPopupQueue::rejectAcceptOrder()
{
    const UiState &shared = UiState::shared();
    QString reason;
    switch (shared.nIndex()) {
    case 1:
        reason = QStringLiteral("首次上门时间与我的时间不相符");
        break;
    case 2:
        reason = QStringLiteral("距离太远");
        break;
    case 3:
        reason = QStringLiteral("科目/年级与所教不匹配");
        break;
    case 4:
        reason = QStringLiteral("临时有事");
        break;
    case 5:
        reason = shared.textStr();
        break;
    default:
        break;
    }
    m_rejectAcceptOrderRequest = std::make_unique<ApiRequest>(
        this, [this](const ApiReply &r) { refusalFinished(r); },
        [this](const ApiReply &r) { refusalFailed(r); });
    const QVariantMap body =
        envelope(QStringLiteral("CourseCardRegisTrationOrderForTeacherVO"),
                 QVariantMap{{QStringLiteral("orderid"),
                              platform::valueText(m_pubDict.value(QStringLiteral("orderid")))},
                             {QStringLiteral("cancel_reason"), reason}});
    const QString url = QStringLiteral("~/api/registrationOrders/courseCardRefuse");
    logRequest("=====rejectAcceptOrder3====", body, url);
    m_rejectAcceptOrderRequest->addRequestWithUrlString(url, body, false, true,
                                                        QStringLiteral("rejectAcceptOrder"));
}

void OrderPopupQueue::refusalFinished(const ApiReply &request)
{
    if (request.name() != QLatin1String("rejectAcceptOrder"))
        return;
    // The refusal is judged by its reply: a refused refusal leaves the order open, and the
    // teacher must know.
    const ReplyHead reply = readReply(request);
    if (reply.code != 2001 && !reply.msg.isEmpty())
        foundation::hud::showError(reply.msg);
}

void OrderPopupQueue::refusalFailed(const ApiReply &request)
{
    Q_UNUSED(request);
    foundation::hud::showError(kNetworkFailed);
}

// ---------------------------------------------------------------------------------------------

void OrderPopupQueue::resetPopDataNoty()
{
    qCInfo(lcApp) << "=====拉取弹窗消息的信息已全部重置====";
    QList<Entry> dropped;
    {
        QMutexLocker lock(&m_mutex);
        dropped.swap(m_pullMutableArra);
        m_pullArra.clear();
        m_nIndex = 0;
    }
    m_pubDict.clear();
    for (const Entry &e : std::as_const(dropped)) {
        // A popup on screen stays until the teacher answers it; the others go.
        if (e.popup && !e.popup->parentWidget())
            e.popup->deleteLater();
    }
}

void OrderPopupQueue::signedOut()
{
    // Nothing of the previous teacher's may answer or show from now on.
    m_apFuncPullNewInfoRequest.reset();
    m_changeReservationStatusRequest.reset();
    m_verifyOrderExpiredRequest.reset();
    m_rejectAcceptOrderRequest.reset();
    QList<QPointer<QWidget>> onScreen;
    if (platform::Window *window = platform::Window::keyWindow()) {
        for (QWidget *overlay : window->overlays()) {
            if (overlay->property(kPopupMark).toBool())
                onScreen.append(overlay);
        }
    }
    if (m_refuseView)
        onScreen.append(m_refuseView);
    resetPopDataNoty();
    m_refuseView = nullptr;
    m_tsetLessons = nullptr;
    for (const QPointer<QWidget> &popup : std::as_const(onScreen)) {
        if (!popup)
            continue;
        {
            QMutexLocker lock(&m_mutex);
            m_answered.insert(popup);
        }
        popup->hide();
        popup->deleteLater();
    }
    setShowing(false);
    if (!onScreen.isEmpty())
        qCInfo(lcApp) << "signed out: closed" << onScreen.size() << "order popup(s)";
}

int OrderPopupQueue::count() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_pullMutableArra.size());
}

QList<int> OrderPopupQueue::waitingIndexes() const
{
    QMutexLocker lock(&m_mutex);
    QList<int> out;
    for (int i = 0; i < m_pullMutableArra.size(); ++i) {
        if (m_pullMutableArra.at(i).waiting)
            out.append(i);
    }
    return out;
}

QWidget *OrderPopupQueue::popupAt(int index) const
{
    QMutexLocker lock(&m_mutex);
    return index >= 0 && index < m_pullMutableArra.size() && m_pullMutableArra.at(index).waiting
               ? m_pullMutableArra.at(index).popup.data()
               : nullptr;
}

QVariantList OrderPopupQueue::pullArra() const
{
    QMutexLocker lock(&m_mutex);
    return m_pullArra;
}

int OrderPopupQueue::nIndex() const
{
    QMutexLocker lock(&m_mutex);
    return m_nIndex;
}

}  // namespace shell
