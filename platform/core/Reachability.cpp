#include "platform/core/Reachability.h"

#include "platform/core/MainThread.h"
#include "platform/core/SharedState.h"

#include <QNetworkInformation>

#include <atomic>
#include <mutex>

namespace platform {

namespace {
std::atomic<bool> g_forcedOffline{false};
std::atomic<bool> g_started{false};

// Loaded by startMonitoring() only: the backends load plugins and may start a D-Bus thread,
// which a start-up has no need of before its first frame.
QNetworkInformation *backend()
{
    if (!g_started.load())
        return nullptr;
    static std::once_flag once;
    static QNetworkInformation *info = nullptr;
    std::call_once(once, [] {
        if (QNetworkInformation::loadDefaultBackend())
            info = QNetworkInformation::instance();
    });
    return info;
}
// A fresh root is a fresh launch: monitoring starts again with it (the loaded backend stays,
// unheard until then), and nothing is forced offline.
const bool g_reachabilityReset = sharedState::registerReset(sharedState::Layer::Platform, [] {
    g_forcedOffline = false;
    if (g_started.exchange(false)) {
        if (QNetworkInformation *info = QNetworkInformation::instance())
            QObject::disconnect(info, nullptr, &Reachability::shared(), nullptr);
    }
});
}  // namespace

Reachability::Reachability() { m_lastAnswer = isReachable(); }

void Reachability::startMonitoring()
{
    Reachability &self = shared();
    if (g_started.exchange(true))
        return;
    if (QNetworkInformation *info = backend()) {
        connect(info, &QNetworkInformation::reachabilityChanged, &self,
                [] { shared().backendChanged(); });
    }
    self.backendChanged();
}

bool Reachability::isMonitoring() { return g_started.load(); }

Reachability &Reachability::shared()
{
    static Reachability *instance = new Reachability;  // lives as long as the process
    return *instance;
}

Reachability::Status Reachability::statusForHost(const QString &)
{
    if (g_forcedOffline.load())
        return NotReachable;
    QNetworkInformation *info = backend();
    if (!info)
        return ReachableViaWiFi;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected: return NotReachable;
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Unknown:
    default: break;
    }
    // A local-only or unknown answer is not "not reachable".
    return ReachableViaWiFi;
}

bool Reachability::isReachable() { return statusForHost(QString()) != NotReachable; }

void Reachability::setForcedOffline(bool offline)
{
    g_forcedOffline.store(offline);
    runOnMain([] { shared().backendChanged(); });
}

bool Reachability::isForcedOffline() { return g_forcedOffline.load(); }

void Reachability::backendChanged()
{
    const bool now = isReachable();
    if (now == m_lastAnswer)
        return;
    m_lastAnswer = now;
    emit reachabilityChanged(now);
}

}  // namespace platform
