#include "foundation/net/Network.h"

#include "platform/core/Logging.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QPointer>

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

}  // namespace foundation::net::network
