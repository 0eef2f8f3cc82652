#pragma once

// Password change, password reset by phone and the pay password of the loopback marketplace.

#include <QString>

namespace devserver {

class DevServer;

// The salted hash of a teacher's pay password; empty while none was set.
QString payPasswordHash(DevServer &server, const QString &userId);
// Whether `password` (as typed) is now the login password of `account`.
bool checkLoginPassword(DevServer &server, const QString &account, const QString &password);

}  // namespace devserver
