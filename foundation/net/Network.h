#pragma once

class QNetworkAccessManager;
class QNetworkCookieJar;

namespace foundation::net {

// The client's one network stack: every request, picture download and upload goes through the
// same access manager, so connections are shared and one cookie store holds what the servers
// set. Main thread only (an access manager belongs to the thread that made it).
namespace network {

QNetworkAccessManager &manager();
QNetworkCookieJar &cookies();

// Empties the cookie store (signing out does; other stores register with the session manager).
void clearCookies();

}  // namespace network

}  // namespace foundation::net
