#include "foundation/net/Network.h"

#include "platform/core/Logging.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QList>
#include <QPointer>
#include <utility>

namespace foundation::net::network {

namespace {

// A jar that can be emptied: QNetworkCookieJar keeps its list protected.
class SessionCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    void clear() { setAllCookies({}); }
};

struct Stack
{
    QPointer<QNetworkAccessManager> manager;
    SessionCookieJar *jar = nullptr;
};

Stack &stack()
{
    static Stack s;
    if (!s.manager) {
        // Owned by the application, so it outlives every screen and ends with the event loop.
        s.manager = new QNetworkAccessManager(QCoreApplication::instance());
        s.jar = new SessionCookieJar;
        s.manager->setCookieJar(s.jar);  // takes ownership
    }
    return s;
}

}  // namespace

QNetworkAccessManager &manager() { return *stack().manager; }

QNetworkCookieJar &cookies() { return *stack().jar; }

void clearCookies()
{
    stack().jar->clear();
    qCDebug(lcNet) << "cookies cleared";
}

namespace {
struct Held
{
    QPointer<QObject> context;
    std::function<void()> send;
};
bool g_holding = false;
QList<Held> &held()
{
    static QList<Held> list;
    return list;
}
}  // namespace

void holdRequests() { g_holding = true; }

void releaseRequests()
{
    g_holding = false;
    // One sent on release may ask for another: it goes out at once, behind the held ones.
    const QList<Held> waiting = std::exchange(held(), {});
    for (const Held &h : waiting)
        if (h.context)
            h.send();
}

void sendWhenFree(QObject *context, std::function<void()> send)
{
    if (g_holding)
        held().append({context, std::move(send)});
    else
        send();
}

}  // namespace foundation::net::network
