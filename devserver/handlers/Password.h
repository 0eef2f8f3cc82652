#pragma once

// Password change, password reset by phone and the pay password of the loopback marketplace.

#include <QString>
#include <QVariantMap>

namespace devserver {

class DevServer;

// Whether `sent` (the pay password as the client sends it, salted and hashed) is the teacher's
// pay password; false while none was set.
bool isPayPassword(DevServer &server, const QString &userId, const QString &sent);
// Whether `password` (as typed) is now the login password of `account`.
bool checkLoginPassword(DevServer &server, const QString &account, const QString &password);
// Inside DevServer::withState, on a state an older stand-in kept: the login and pay passwords it
// kept as the client sent them are replaced by their hashes (they sign in as before).
void hashPasswordsKeptInTheClear(QVariantMap &state);

}  // namespace devserver
