#pragma once

// Teachers who can sign in to the loopback marketplace: password and token sign-in, sign-out
// and the first-sign-in report, over the same paths the client uses.

#include <QJsonObject>
#include <QString>

namespace devserver {

class DevServer;

// The salt that both sides put in front of a password before hashing it (the client reads the
// same setting with the same default).
QString passwordSalt();
// MD5 of salt + password, 32 lower-case hex digits: what the client sends as "pwd".
QString saltedPasswordHash(const QString &password);

// Adds or replaces a teacher. The record is the user record that a sign-in reply carries
// (top-level account fields, "teacherDetail" nested); `overrides` replaces top-level keys of the
// default record. Returns the record (without a token: every sign-in puts its own in).
QJsonObject addTeacherAccount(DevServer &server, const QString &account, const QString &password,
                              const QJsonObject &overrides = {});
// A token that a token sign-in accepts for `account` (as a previous sign-in would have left).
QString issueToken(DevServer &server, const QString &account);
// Makes a token invalid, as the server does when the teacher signed in elsewhere.
void revokeToken(DevServer &server, const QString &token);
bool isTokenValid(DevServer &server, const QString &token);

// The instant-messaging account of a teacher (empty when there is no such teacher).
QString chatUsernameOf(DevServer &server, const QString &account);

// The demo teacher that every stand-in knows.
inline constexpr const char *kDemoAccount = "13800138000";
inline constexpr const char *kDemoPassword = "123456";

}  // namespace devserver
