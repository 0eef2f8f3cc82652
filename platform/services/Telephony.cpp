/*
 * Handles phone calls and cellular call events for a machine with no telephone line. Telephony
 * cleans a number, records it and, when a key window exists, either tells the user the device
 * cannot call or shows the number to dial on a phone of their own, after an optional "取消"/"呼叫"
 * confirmation. CellularCallCenter holds at most one call-event handler under a mutex and runs it
 * on a separate thread for each announced state. A registered reset clears both singletons
 * together.
 */
#include "platform/services/Telephony.h"

#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/SharedState.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Window.h"

#include <thread>

namespace platform {

namespace {
constexpr int kToldMs = 2000;
// The constant exists only so the registration runs during static initialisation, before any reset
// is requested.
const bool g_telephonyReset = sharedState::registerReset(sharedState::Layer::Platform, [] {
    Telephony::shared().reset();
    CellularCallCenter::shared().reset();
});
}  // namespace

Telephony &Telephony::shared()
{
    static Telephony telephony;
    return telephony;
}

bool Telephony::canCall() const
{
    // A value forced with setCanCallForTesting wins over the setting until reset() clears it.
    if (m_canCall)
        return *m_canCall;
    return Config::value(QStringLiteral("device/canCall"), true).toBool();
}

QString Telephony::sanitizedNumber(const QString &text)
{
    QString number;
    for (const QChar c : text) {
        // isDigit also accepts non-ASCII digits such as full-width ones; the < 128 test drops
        // them. For example, "139-0000 0001" becomes "13900000001", and "1+2" becomes "12" because
        // a "+" is kept only when nothing precedes it.
        if (c.isDigit() && c.unicode() < 128)
            number.append(c);
        else if (c == QLatin1Char('*') || c == QLatin1Char('#'))
            number.append(c);
        else if (c == QLatin1Char('+') && number.isEmpty())
            number.append(c);
    }
    // A lone "+" would dial nothing, so it counts as empty and dial refuses it.
    return number == QLatin1String("+") ? QString() : number;
}

QString Telephony::noCallText() { return QStringLiteral("设备不能拨打电话!"); }

QString Telephony::noDiallerText(const QString &number)
{
    return QStringLiteral("本机不能拨打电话，请用手机拨打 %1").arg(number);
}

bool Telephony::dial(const QString &number, bool askFirst)
{
    const QString clean = sanitizedNumber(number);
    if (clean.isEmpty() || !canCall()) {
        qCInfo(lcApp) << "not dialled:" << (clean.isEmpty() ? "no number" : "device cannot call");
        // A device that cannot call says so, whoever asked it to.
        if (!clean.isEmpty() && Window::keyWindow())
            Hud::text(noCallText(), nullptr, kToldMs);
        return false;
    }
    // Recorded before the key-window check, so a run without a window still records the call and
    // answers true.
    m_calls.append({clean, askFirst});
    qCInfo(lcApp).noquote() << (askFirst ? "telprompt://" : "tel:") + clean;
    if (!Window::keyWindow())
        return true;
    // There is no telephone line on this machine: the call the phone would place now is
    // handed to the person, with the number to dial on a phone of theirs.
    const auto placeCall = [clean] {
        qCInfo(lcApp).noquote() << "calling" << clean << "(no telephone on this machine)";
        AlertController::showMessage(QString(), noDiallerText(clean));
    };
    if (!askFirst) {
        placeCall();
        return true;
    }
    // What the phone shows before it calls: the number, and the choice to call or not.
    auto *confirm = new AlertController(QString(), clean);
    confirm->addButton(QStringLiteral("取消"), AlertController::Cancel);
    confirm->addButton(QStringLiteral("呼叫"), AlertController::Default, placeCall);
    confirm->show();
    return true;
}

bool Telephony::openURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("tel") && scheme != QLatin1String("telprompt"))
        return false;
    // "telprompt://N" carries the number as its host, "tel:N" as its path.
    const QString number = url.host().isEmpty() ? url.path() : url.host() + url.path();
    return dial(number, scheme == QLatin1String("telprompt"));
}

void Telephony::reset()
{
    m_canCall.reset();
    m_calls.clear();
}

CellularCallCenter &CellularCallCenter::shared()
{
    static CellularCallCenter center;
    return center;
}

int CellularCallCenter::setCallEventHandler(Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_handler = std::move(handler);
    // Each install gets a new number. If screen A gets 1 and screen B then gets 2, a late
    // clearCallEventHandler(1) from A leaves B's handler in place.
    return ++m_installation;
}

void CellularCallCenter::clearCallEventHandler(int installation)
{
    QMutexLocker lock(&m_mutex);
    if (installation == m_installation)
        m_handler = nullptr;
}

bool CellularCallCenter::hasHandler() const
{
    QMutexLocker lock(&m_mutex);
    return bool(m_handler);
}

void CellularCallCenter::announce(const QString &state)
{
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        // Copies the handler under the lock and calls it after releasing it, so the handler may
        // install or clear handlers without blocking on m_mutex.
        handler = m_handler;
    }
    if (!handler)
        return;
    qCInfo(lcApp).noquote() << "cellular call:" << state;
    // Joining makes announce block until the handler returns, even though the handler runs on
    // another thread.
    std::thread caller([handler, state] { handler(state); });
    caller.join();
}

void CellularCallCenter::reset()
{
    QMutexLocker lock(&m_mutex);
    // m_installation is kept, so numbers handed out before the reset are not reused by later
    // installs.
    m_handler = nullptr;
}

}  // namespace platform
