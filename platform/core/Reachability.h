#pragma once

#include <QObject>
#include <QString>

namespace platform {

// Reachability of the network. Uses QNetworkInformation when a backend can be loaded; without
// one (the usual case on a desktop without NetworkManager) the network counts as reachable.
// The backend is loaded by startMonitoring() (the launch calls it right after its first
// frame); until then the network counts as reachable too.
// Tests and the demo can force "not reachable" with setForcedOffline(true): the answer turns
// false and the request transport then fails every request as a lost connection would.
class Reachability final : public QObject
{
    Q_OBJECT
public:
    enum Status { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

    static Reachability &shared();

    // Status for reaching `host`. The host is not resolved: what counts is whether the
    // device has a network at all, as the phone's reachability test answers for a host name.
    static Status statusForHost(const QString &host);
    static bool isReachable();

    // Loads the backend and reports a change of the answer; later calls do nothing.
    static void startMonitoring();
    static bool isMonitoring();

    static void setForcedOffline(bool offline);
    static bool isForcedOffline();

signals:
    // Emitted on the main thread when the answer of isReachable() changes.
    void reachabilityChanged(bool reachable);

private:
    Reachability();
    void backendChanged();
    bool m_lastAnswer = true;
};

}  // namespace platform
