#pragma once

#include <QString>
#include <functional>

class QObject;

class QNetworkAccessManager;
class QNetworkCookieJar;

namespace foundation::net {

// The client's one network stack: every request, picture download and upload goes through the
// same access manager, so connections are shared and one cookie store holds what the servers
// set. Main thread only (an access manager belongs to the thread that made it).
namespace network {

QNetworkAccessManager &manager();
QNetworkCookieJar &cookies();

// How many exchanges of the shared manager have not finished (one finished has had its reply's
// handlers run), all of them or those to one address path. What waits for the client to be done
// with the network reads it. A path matches however its slashes fall: a base address and the
// path after it are joined with or without one ("/main" + "api/x" is "/mainapi/x"), and the
// server reads both as "/main/api/x".
int unfinishedExchanges(const QString &path = {});

// Empties the cookie store (signing out does; other stores register with the session manager).
void clearCookies();

// While requests are held, an exchange asked for waits and goes out on release, in the order
// asked. The launch holds them until its first frame is drawn: starting the network stack
// (its thread, the proxy look-up) draws nothing of that frame.
void holdRequests();
void releaseRequests();
// Runs `send` now, or on release while requests are held; never once `context` is gone.
void sendWhenFree(QObject *context, std::function<void()> send);

// The signed-in teacher's requests that would go without the token while it is held back (a
// locked keyring) wait here, in the order asked, until the session manager has it or the
// session has ended (releaseTokenWaiters); never once `context` is gone.
void waitForToken(QObject *context, std::function<void()> send);
void releaseTokenWaiters();

}  // namespace network

}  // namespace foundation::net
