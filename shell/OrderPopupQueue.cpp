#include "shell/OrderPopupQueue.h"
#include "shell/PromptTurns.h"

#include "foundation/core/Calendar.h"
#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/DeviceClock.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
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
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"
#include "shell/ScreenNames.h"
#include "shell/ShellApi.h"
#include "shell/TabPush.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace shell {

using foundation::dates::DeviceClock;
using foundation::model::UiState;
using foundation::net::ApiReply;
using foundation::net::ApiRequest;
using foundation::model::SessionManager;

namespace {

const QString kNetworkFailed = QStringLiteral("网络连接失败");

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
        foundation::notificationNames::kLogoffSucceeded, this,
        [this](const platform::Notification &) { signedOut(); });
    connect(&PromptTurns::shared(), &PromptTurns::freed, this, &OrderPopupQueue::showNextAtOnce);
}

OrderPopupQueue::~OrderPopupQueue()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    ++m_tickRun;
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

void OrderPopupQueue::loadData()
{
    // A failed pull is dropped without a word.
    m_apFuncPullNewInfoRequest = std::make_unique<ApiRequest>(
        this,
        [this](const ApiReply &r) {
            ++m_pullsAnswered;
            pullFinished(r);
        },
        [this](const ApiReply &) { ++m_pullsAnswered; });
    m_apFuncPullNewInfoRequest->addRequestWithUrlString(
        QString::fromLatin1(shellApi::kOrderPullPath), shellApi::orderPullBody(), false, true,
        QStringLiteral("getInfoByUserId"));
}

void OrderPopupQueue::pullFinished(const ApiReply &request)
{
    if (request.name() != QLatin1String("getInfoByUserId"))
        return;
    // Orders are the signed-in teacher's: a reply that arrives after a sign-out shows nothing.
    if (!platform::UserDefaults::standard().boolForKey(foundation::defaultsKeys::kIsLogin))
        return;
    const std::optional<QList<shellApi::PulledOrder>> orders =
        shellApi::pulledOrders(request.responseData());
    if (!orders)
        return;
    QStringList ids;
    for (const shellApi::PulledOrder &o : *orders)
        ids.append(o.id);
    if (!orders->isEmpty())
        changeReservationStatus(ids);

    QList<shellApi::PulledOrder> fresh;
    {
        QMutexLocker lock(&m_mutex);
        QSet<QString> seen;
        for (const QVariant &o : std::as_const(m_pullArra))
            seen.insert(shellApi::orderId(o.toMap()));
        for (const shellApi::PulledOrder &o : *orders) {
            if (!seen.contains(o.id)) {
                seen.insert(o.id);
                fresh.append(o);
                // Seen from now on, whether or not a popup is queued for it below.
                m_pullArra.append(o.record);
            }
        }
    }
    if (!isPullReason(m_pullReason ? m_pullReason() : 0))
        return;
    QVariantList missed;
    for (const shellApi::PulledOrder &o : std::as_const(fresh)) {
        if (o.missed)
            missed.append(o.record);
        else
            createReservationPopup(o.record);
    }
    if (!missed.isEmpty())
        createNoticePopup(missed);
}

void OrderPopupQueue::changeReservationStatus(const QStringList &orderIds)
{
    m_changeReservationStatusRequest = std::make_unique<ApiRequest>(
        this,
        [](const ApiReply &r) {
            if (r.name() == QLatin1String("changeReservationStatus"))
                qCDebug(lcApp) << "seen-report answered"
                               << shellApi::readAnswer(r.responseData()).code;
        },
        ApiRequest::Action());
    const QVariantMap body = shellApi::seenReportBody(orderIds);
    const QString url = QString::fromLatin1(shellApi::kSeenReportPath);
    logRequest("=====rejectAcceptOrder888====", body, url);
    m_changeReservationStatusRequest->addRequestWithUrlString(
        url, body, false, true, QStringLiteral("changeReservationStatus"));
}

// ---------------------------------------------------------------------------------------------
// Building popups

OrderPopup *OrderPopupQueue::build(const QString &className, const QVariantMap &argument, int index)
{
    QWidget *made = ViewFactory::make(className, argument);
    auto *popup = qobject_cast<OrderPopup *>(made);
    if (!popup) {
        qCWarning(lcUi) << "no order popup view" << className;
        delete made;
        return nullptr;
    }
    foundation::ui::viewTag::setTag(popup, index);
    const bool reservation = className == shell::screenNames::kReservationPopup;
    connect(popup, &OrderPopup::answered, this,
            [this, popup, index, order = argument, reservation](OrderAnswer answer) {
                queuedAnswer(popup, index, order, reservation, answer);
            });
    return popup;
}

void OrderPopupQueue::append(const QString &className, const QVariantMap &argument)
{
    // Only the main thread adds to the queue, so the index stays the entry's while the view is
    // made outside the lock.
    const int index = count();
    Entry entry;
    entry.className = className;
    entry.argument = argument;
    entry.popup = build(className, argument, index);
    QMutexLocker lock(&m_mutex);
    // The entry's place is its index: the queue and the counter grow together.
    m_pullMutableArra.append(entry);
    m_nIndex = index + 1;
}

void OrderPopupQueue::createReservationPopup(const QVariantMap &order)
{
    platform::reportEvent("jiedanceng_show", "进入接单层");
    append(shell::screenNames::kReservationPopup, order);
}

void OrderPopupQueue::createNoticePopup(const QVariantList &orders)
{
    const QString when =
        foundation::calendar::onlyDayAndMonthAndHourStringFromDate(DeviceClock::now());
    append(shell::screenNames::kNoticePopup,
           QVariantMap{{QStringLiteral("picture"), QStringLiteral("老师列表空@3x.png")},
                       {QStringLiteral("text"),
                        QStringLiteral("您在%1之前错过了%2个大单知屿再给您派单时要及时接单哦！")
                            .arg(when)
                            .arg(orders.size())},
                       {QStringLiteral("arra"), orders}});
}

void OrderPopupQueue::putOnWindow(platform::Window *window, OrderPopup *popup)
{
    m_onScreen.removeAll(nullptr);
    m_onScreen.append(popup);
    window->addOverlay(popup);
}

OrderPopup *OrderPopupQueue::showOnKeyWindow(const QString &className, const QVariantMap &argument)
{
    platform::Window *window = platform::Window::keyWindow();
    QWidget *made = window ? ViewFactory::make(className, argument) : nullptr;
    auto *popup = qobject_cast<OrderPopup *>(made);
    if (!popup) {
        delete made;
        return nullptr;
    }
    connect(popup, &OrderPopup::answered, this,
            [this, popup](OrderAnswer answer, const QString &reason) {
                singleAnswer(popup, answer, reason);
            });
    putOnWindow(window, popup);
    return popup;
}

void OrderPopupQueue::createRefusalPopup(const QVariantMap &order)
{
    Q_UNUSED(order);
    platform::reportEvent("jujueliyouceng_show", "进入拒绝理由层");
    if (m_refuseView)
        foundation::ui::slideOut::removeFromSuperview(m_refuseView);
    m_refuseView = showOnKeyWindow(shell::screenNames::kRefusalPopup, {});
    if (!m_refuseView)
        setShowing(false);
}

QWidget *OrderPopupQueue::createSingleNoticePopup(const QString &text)
{
    OrderPopup *prompt =
        showOnKeyWindow(shell::screenNames::kNoticePopup,
                        {{QStringLiteral("picture"), QStringLiteral("老师列表空@3x.png")},
                         {QStringLiteral("text"), text}});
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
    auto *ticker = new QObject;
    ticker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, ticker, &QObject::deleteLater);
    m_ticker = ticker;
    m_thread->start();
    startTicks();
}

bool OrderPopupQueue::isThreadRunning() const { return m_thread && m_thread->isRunning(); }

void OrderPopupQueue::startTicks()
{
    if (!m_ticker)
        return;
    m_ticking = true;
    scheduleTick(m_ticker, ++m_tickRun);
}

void OrderPopupQueue::scheduleTick(QObject *context, int run)
{
    // With the real clock the tick runs on the popup thread (the context's); a hand-moved clock
    // runs it where the clock is moved. Either way each tick asks for the next one.
    platform::UiClock::instance().singleShot(m_timerMs, context, [this, context, run] {
        if (m_tickRun.load() != run)
            return;
        timerAdvanced();
        scheduleTick(context, run);
    });
}

void OrderPopupQueue::timerAdvanced()
{
    // The flag is read whole, outside the lock.
    if (UiState::shared().isShowBool())
        return;
    int index = -1;
    {
        QMutexLocker lock(&m_mutex);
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
    // Another full-window prompt (the banner, the recommendation) has its turn first: a later
    // tick shows the popup.
    if (!ok || !window || UiState::shared().isShowBool() || !PromptTurns::shared().isFree())
        return;
    QPointer<OrderPopup> popup;
    QString className;
    QVariantMap argument;
    {
        QMutexLocker lock(&m_mutex);
        // The entry may have been dealt with, or the queue reset, since the tick.
        if (index < 0 || index >= m_pullMutableArra.size() || !m_pullMutableArra.at(index).waiting)
            return;
        // A pull may have queued newer popups since the tick looked: the newest goes first.
        for (int i = int(m_pullMutableArra.size()) - 1; i > index; --i) {
            if (m_pullMutableArra.at(i).waiting) {
                index = i;
                break;
            }
        }
        const Entry &entry = m_pullMutableArra.at(index);
        popup = entry.popup;
        className = entry.className;
        argument = entry.argument;
    }
    // A popup taken away without an answer (the chat icon) comes back as it was. Only the main
    // thread changes the queue, so the entry is still there once the view is made.
    if (!popup) {
        popup = build(className, argument, index);
        if (!popup)
            return;
        QMutexLocker lock(&m_mutex);
        m_pullMutableArra[index].popup = popup;
    }
    UiState::shared().setIsShowBool(true);
    putOnWindow(window, popup);
    PromptTurns::shared().hold(popup);
    // Whatever takes the popup away without one of the queue's answers must not leave the
    // flag set, or no other popup would ever show.
    connect(popup, &QObject::destroyed, this, [this](QObject *gone) {
        if (!m_answered.remove(gone))
            UiState::shared().setIsShowBool(false);
    });
    emit popupShown(index);
}

void OrderPopupQueue::continueTimer()
{
    if (!m_ticker)
        return;
    timerAdvanced();
    startTicks();
}

void OrderPopupQueue::pauseTimer()
{
    ++m_tickRun;
    m_ticking = false;
}

void OrderPopupQueue::closeTimer()
{
    ++m_tickRun;
    m_ticking = false;
    if (m_ticker)
        m_ticker->deleteLater();
    m_ticker = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Popup answers

void OrderPopupQueue::markDone(OrderPopup *popup, int index)
{
    m_answered.insert(popup);
    QMutexLocker lock(&m_mutex);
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
    // The whole popup, its dimmed layer with it, goes down and off the window; the window is
    // free for the next prompt from now on.
    PromptTurns::shared().letGo(popup);
    foundation::ui::slideOut::slideOut(popup, popup, 200);
}

void OrderPopupQueue::setShowing(bool showing)
{
    UiState::shared().setIsShowBool(showing);
    if (!showing)
        showNextAtOnce();
}

void OrderPopupQueue::showNextAtOnce()
{
    // On the next turn: the popup that just went finishes its answer first, and a pause that
    // follows it still holds the queue.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_ticking)
                timerAdvanced();
        },
        Qt::QueuedConnection);
}

bool OrderPopupQueue::takeOnce(OrderPopup *popup)
{
    return popup && !foundation::ui::slideOut::isLeaving(popup);
}

void OrderPopupQueue::finish(OrderPopup *popup, int index, bool endsShowing)
{
    markDone(popup, index);
    dismiss(popup);
    if (endsShowing)
        setShowing(false);
}

void OrderPopupQueue::queuedAnswer(OrderPopup *popup, int index, const QVariantMap &order,
                                   bool reservation, OrderAnswer answer)
{
    // The chat icon takes the popup away itself; its order waits and comes back later.
    if (answer == OrderAnswer::Chat || !takeOnce(popup))
        return;
    if (answer == OrderAnswer::Closed) {
        qCInfo(lcApp) << "关闭";
        platform::reportEvent("jiedanceng_dismiss", "关闭接单层");
        finish(popup, index, true);
        return;
    }
    if (!reservation) {
        // "知道了" on the missed-orders prompt.
        finish(popup, index, true);
        return;
    }
    // "马上联系" or "残忍拒绝": the popup's order becomes the current one.
    const char *said = answer == OrderAnswer::Accepted ? "马上联系" : "残忍拒绝";
    qCInfo(lcApp) << said;
    m_pubDict = order;
    const QJsonValue masked = platform::maskSecrets(QJsonObject::fromVariantMap(m_pubDict));
    qCInfo(lcApp).noquote() << QStringLiteral("======%1=====%2")
                                   .arg(QString::fromUtf8(said),
                                        QString::fromUtf8(QJsonDocument(masked.toObject())
                                                              .toJson(QJsonDocument::Compact)));
    finish(popup, index, false);
    if (answer == OrderAnswer::Accepted) {
        platform::reportEvent("jiedanceng_mashanglianxi_click", "接单层_马上联系_点击");
        // The flag stays set until the contact check is answered.
        verifyOrderExpired();
    } else {
        platform::reportEvent("jiedanceng_jujue_click", "接单层_拒绝_点击");
        createRefusalPopup(m_pubDict);
    }
}

void OrderPopupQueue::singleAnswer(OrderPopup *popup, OrderAnswer answer, const QString &reason)
{
    if (!takeOnce(popup))
        return;
    if (answer == OrderAnswer::Refused) {
        // The refusal reasons' "确定": the popup let it through only with a reason.
        qCInfo(lcApp) << "老师拒绝理由";
        platform::reportEvent("jujueliyouceng_queding_click", "拒绝理由层_确定_点击");
        dismiss(popup);
        m_refuseView = nullptr;
        rejectAcceptOrder(reason);
        setShowing(false);
        return;
    }
    qCInfo(lcApp) << "关闭拒单理由窗口";
    platform::reportEvent("jujueliyouceng_dismiss", "关闭拒绝理由层");
    platform::reportEvent("jujueliyouceng_quxiao_click", "拒绝理由层_取消_点击");
    dismiss(popup);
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
        QString::fromLatin1(shellApi::kContactPath),
        shellApi::contactBody(shellApi::orderId(m_pubDict)), false, true,
        QStringLiteral("iscourseCardContact"));
}

void OrderPopupQueue::contactFinished(const ApiReply &request)
{
    if (request.name() != QLatin1String("iscourseCardContact"))
        return;
    const shellApi::Answer reply = shellApi::readAnswer(request.responseData());
    if (reply.outcome == shellApi::Outcome::Succeeded) {
        auto &phone = platform::Telephony::shared();
        if (!phone.canCall()) {
            setShowing(false);
            foundation::hud::showError(QStringLiteral("设备不能拨打电话!"));
            return;
        }
        phone.dial(shellApi::studentMobile(m_pubDict), false);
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
    const QString orderId = shellApi::orderId(m_pubDict);
    platform::ViewController *screen = tabPush::pushScreen(
        shell::screenNames::kOrderAcceptance,
        [&orderId](platform::ViewController *made) {
            if (auto *inputs = dynamic_cast<OrderAcceptanceInputs *>(made))
                inputs->setWithOrder(orderId);
        },
        false);
    if (!screen) {
        setShowing(false);
        return;
    }
    // The flag stays set: the screen clears it when it goes away.
    m_tsetLessons = screen;
}

void OrderPopupQueue::rejectAcceptOrder(const QString &reason)
{
    m_rejectAcceptOrderRequest = std::make_unique<ApiRequest>(
        this, [this](const ApiReply &r) { refusalFinished(r); },
        [this](const ApiReply &r) { refusalFailed(r); });
    const QVariantMap body = shellApi::refusalBody(shellApi::orderId(m_pubDict), reason);
    const QString url = QString::fromLatin1(shellApi::kRefusalPath);
    logRequest("=====rejectAcceptOrder3====", body, url);
    m_rejectAcceptOrderRequest->addRequestWithUrlString(url, body, false, true,
                                                        QStringLiteral("rejectAcceptOrder"));
}

void OrderPopupQueue::refusalFinished(const ApiReply &request)
{
    if (request.name() != QLatin1String("rejectAcceptOrder"))
        return;
    // The refusal is judged by its reply, and the teacher is told either way: a refused refusal
    // leaves the order open.
    const shellApi::Answer reply = shellApi::readAnswer(request.responseData());
    if (reply.outcome == shellApi::Outcome::Succeeded)
        foundation::hud::showSuccess(QStringLiteral("拒绝成功"));
    else if (!reply.msg.isEmpty())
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
    const QList<QPointer<OrderPopup>> onScreen = m_onScreen;
    resetPopDataNoty();
    m_refuseView = nullptr;
    m_tsetLessons = nullptr;
    int closed = 0;
    for (const QPointer<OrderPopup> &popup : onScreen) {
        if (!popup || !popup->parentWidget())
            continue;
        ++closed;
        m_answered.insert(popup);
        popup->hide();
        popup->deleteLater();
    }
    setShowing(false);
    m_onScreen.clear();
    if (closed > 0)
        qCInfo(lcApp) << "signed out: closed" << closed << "order popup(s)";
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

QList<OrderPopup *> OrderPopupQueue::onScreen() const
{
    QList<OrderPopup *> out;
    for (const QPointer<OrderPopup> &popup : m_onScreen) {
        if (popup && popup->parentWidget() && !popup->isHidden())
            out.append(popup);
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
