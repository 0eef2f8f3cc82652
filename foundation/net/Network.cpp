#include "foundation/net/Network.h"

#include "platform/core/Logging.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QHash>
#include <QList>
#include <QPointer>
#include <memory>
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

// Counts the exchanges still under way, by address path: each counts until its reply finishes
// or goes. The counts live apart from the manager, whose own destructor deletes the replies
// left (and so tells of their end) after this class's members are gone.
class CountingManager final : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;
    const std::shared_ptr<QHash<QString, int>> unfinished =
        std::make_shared<QHash<QString, int>>();

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *body) override
    {
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, body);
        const QString path = request.url().path();
        ++(*unfinished)[path];
        auto counted = std::make_shared<bool>(true);
        auto end = [counts = unfinished, counted, path] {
            if (std::exchange(*counted, false) && --(*counts)[path] == 0)
                counts->remove(path);
        };
        connect(reply, &QNetworkReply::finished, end);
        connect(reply, &QObject::destroyed, end);
        return reply;
    }
};

struct Stack
{
    QPointer<CountingManager> manager;
    SessionCookieJar *jar = nullptr;
};

Stack &stack()
{
    static Stack s;
    if (!s.manager) {
        // Owned by the application, so it outlives every screen and ends with the event loop.
        s.manager = new CountingManager(QCoreApplication::instance());
        s.jar = new SessionCookieJar;
        s.manager->setCookieJar(s.jar);  // takes ownership
    }
    return s;
}

}  // namespace

QNetworkAccessManager &manager() { return *stack().manager; }

QNetworkCookieJar &cookies() { return *stack().jar; }

int unfinishedExchanges(const QString &path)
{
    const QHash<QString, int> &unfinished = *stack().manager->unfinished;
    const auto withoutSlashes = [](QString p) { return p.remove(QLatin1Char('/')); };
    const QString wanted = withoutSlashes(path);
    int all = 0;
    for (auto it = unfinished.cbegin(); it != unfinished.cend(); ++it) {
        if (path.isEmpty() || withoutSlashes(it.key()) == wanted)
            all += it.value();
    }
    return all;
}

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
QList<Held> &tokenWaiters()
{
    static QList<Held> list;
    return list;
}
void runAll(QList<Held> &list)
{
    // One run may ask for another: it goes out at once, behind the waiting ones.
    const QList<Held> waiting = std::exchange(list, {});
    for (const Held &h : waiting)
        if (h.context)
            h.send();
}
}  // namespace

void holdRequests() { g_holding = true; }

void releaseRequests()
{
    g_holding = false;
    runAll(held());
}

void waitForToken(QObject *context, std::function<void()> send)
{
    tokenWaiters().append({context, std::move(send)});
}

void releaseTokenWaiters() { runAll(tokenWaiters()); }

void sendWhenFree(QObject *context, std::function<void()> send)
{
    if (g_holding)
        held().append({context, std::move(send)});
    else
        send();
}

}  // namespace foundation::net::network
