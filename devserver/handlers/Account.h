#pragma once

// Teachers who can sign in to the loopback marketplace: password and token sign-in, sign-out
// and the first-sign-in report, over the same paths the client uses; and the check of the
// session in front of every route (refuseUnsignedRequest).

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace devserver {

class DevServer;
struct Reply;
struct Request;

// The stand-in's sign-in check, in front of every route: a request to the marketplace's servers
// whose token no sign-in issued (or a sign-out ended) gets 3000 "登录已失效，请重新登录", but for
// the sign-in roads and what a start-up asks before anyone signs in. Nothing when it may pass.
std::optional<Reply> refuseUnsignedRequest(DevServer &server, const Request &request);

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
// The same with the password already hashed as the client sends it ("pwd", "passpwd").
QJsonObject addTeacherAccountWithHash(DevServer &server, const QString &account,
                                      const QString &passwordHash,
                                      const QJsonObject &overrides = {});
// The teacher of `from` signs in with `to` from now on (a new bound phone: the phone is the
// account), with the same password, sessions and outside accounts; `from` no longer signs in.
// Inside DevServer::withState; false when there is no such teacher or `to` is taken.
bool moveTeacherAccount(QVariantMap &state, const QString &from, const QString &to);
// Whether a teacher signs in with `account` (inside DevServer::withState).
bool hasTeacherAccount(const QVariantMap &state, const QString &account);
// A token that a token sign-in accepts for `account` (as a previous sign-in would have left).
QString issueToken(DevServer &server, const QString &account);
// The same with a token of the caller's choosing (a test's client that stored one).
void acceptToken(DevServer &server, const QString &account, const QString &token);
// Makes a token invalid, as the server does when the teacher signed in elsewhere.
void revokeToken(DevServer &server, const QString &token);
bool isTokenValid(DevServer &server, const QString &token);
// The account a valid token belongs to; empty when none. accountOfToken() is the same inside
// DevServer::withState.
QString accountForToken(DevServer &server, const QString &token);
QString accountOfToken(const QVariantMap &state, const QString &token);
// The account of the teacher with this "user_id"; empty when none.
QString accountForUserId(DevServer &server, const QString &userId);
// The account's user record as a sign-in reply carries it (without a token); empty when none.
QJsonObject teacherRecord(DevServer &server, const QString &account);
// Replaces top-level keys of the account's record; the next sign-in carries them.
void updateTeacherRecord(DevServer &server, const QString &account, const QJsonObject &changes);

// Teachers who register on this stand-in (the registration, or an outside account bound to a
// phone it did not know) start with nothing: the demo data (wallet, pending orders, course
// cards, order messages, students, contacts, evaluations) is the stand-in's own teachers'. A new
// teacher's lists are its own, under teacherKey(), and start empty.
void markNewTeacher(DevServer &server, const QString &account);
bool isNewTeacher(DevServer &server, const QString &userId);
// The state key of a teacher's list: `key` for the stand-in's own teachers (one list, started
// from the demo data), `key + "@" + userId` for a new teacher (started empty).
QString teacherKey(DevServer &server, const QString &key, const QString &userId);
// The user id of the teacher whose token the request's envelope carries; empty when none.
QString teacherOfRequest(DevServer &server, const Request &request);

// Tells the relay every teacher's messaging account and the digest of its password again (a
// stand-in that picked up its state from a file: the relay has just started).
void registerTeachersWithRelay(DevServer &server);
// Inside DevServer::withState, on a state an older stand-in kept: the session tokens and
// messaging passwords it kept as they were made are replaced by their digests (they sign in as
// before), and the requests it kept whole lose their tokens.
void hashSessionsKeptInTheClear(QVariantMap &state);

// The instant-messaging account of a teacher (empty when there is no such teacher).
QString chatUsernameOf(DevServer &server, const QString &account);

// The demo teacher that every stand-in knows.
inline constexpr const char *kDemoAccount = "13800138000";
inline constexpr const char *kDemoPassword = "123456";
inline constexpr const char *kDemoUserId = "10001";

// How the demo teacher signs in now, for the person starting the demo: "phone P, password
// 123456" while the password is still the demo's own, else "phone P (its password has been
// changed)"; P is the phone bound now (a phone change moves it).
QString demoTeacherSignIn(DevServer &server);

}  // namespace devserver
