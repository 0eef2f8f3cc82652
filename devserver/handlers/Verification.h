#pragma once

// Phone verification on the loopback marketplace: SMS codes (registration and recovery), their
// check, the check of the bound phone number, the move to a new number, and the image captcha
// that the server may demand before it sends a code (a real PNG and its check).
//
// Flows a test drives:
//   requireImageCaptcha(server, "13800138000");   // the next code request answers 5555
//   ... client solves captchaText(server, id) ...  // the picture shows exactly that text
//   lastSmsCode(server, "13800138000");            // what the "SMS" carried

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace devserver {

class DevServer;

// Code requests for `phone` are answered with 5555 and a captcha id until a captcha has been
// solved for it (then the phone is taken off the list).
void requireImageCaptcha(DevServer &server, const QString &phone);
// The id that the next 5555 reply hands out (instead of a generated one).
void setNextCaptchaId(DevServer &server, const QString &id);
// The characters the picture of `id` shows now (a new picture draws new characters); empty for
// an id the server never handed out.
QString captchaText(DevServer &server, const QString &id);
// The last SMS code sent to `phone`; empty when none was, or it was spent or lapsed.
QString lastSmsCode(DevServer &server, const QString &phone);
// Phones whose SMS code was checked right, oldest first (proof for a later password reset).
QStringList verifiedPhones(DevServer &server);
// Marks `phone` as verified, as a right code check does (for tests that start past it).
void markPhoneVerified(DevServer &server, const QString &phone);
// Inside DevServer::withState: whether `phone` holds a proof, and, when `consume`, the proof
// used up (one reset per code check).
bool takeVerifiedPhone(QVariantMap &state, const QString &phone, bool consume);

// Inside DevServer::withState: sends a new SMS code to `phone` (returns it) in place of the last.
QString issueSmsCode(QVariantMap &state, const QString &phone);

// An SMS code serves once and not for long: kMaxSmsTries wrong tries or a use spend it, and it
// lapses kSmsCodeLifetimeMs after it was sent. What is kept of a spent code is why it was spent.
inline constexpr int kMaxSmsTries = 5;
inline constexpr qint64 kSmsCodeLifetimeMs = 5 * 60 * 1000;
enum class SmsCheck { Right, Wrong, TooManyTries, Lapsed, NoneSent };
// Inside DevServer::withState: `code` against the last code sent to `phone`. A wrong one counts
// towards the tries; a right one is spent when `spend` (the step that uses it: a registration,
// a binding, a move to a new number), else kept for that step (a check before it).
SmsCheck checkSmsCode(QVariantMap &state, const QString &phone, const QString &code, bool spend);
// The code of `phone` is used up (a password reset, once its check proved the phone).
void spendSmsCode(QVariantMap &state, const QString &phone);
// The marketplace's words for a check that failed: "验证码错误", "验证码错误次数过多，请重新获取",
// "验证码已失效，请重新获取", "请先获取验证码".
QString smsCheckMessage(SmsCheck check);
// The codes sent are `ms` older (a test's way past their lifetime).
void ageSmsCodes(DevServer &server, qint64 ms);
// Whether `phone` is an account or the bound number of one (inside DevServer::withState).
bool isRegisteredPhone(const QVariantMap &state, const QString &phone);

// The captcha picture: `text` in scattered colours and angles over a few noise lines.
QImage drawCaptchaImage(const QString &text, const QSize &size = QSize(120, 44));

}  // namespace devserver
