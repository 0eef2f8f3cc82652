// SMS codes, their check, the bound-number check, the move to a new number and the image
// captcha of the loopback marketplace.
//
// State (in the server's shared state):
//   "verification/smsCodes"      phone → the last code sent: {"code", "sentAt" (ms since 1970),
//                                "wrong" (wrong tries)}, or once spent {"spent": "tries" |
//                                "used"} (an older stand-in's plain code counts as lapsed)
//   "verification/verified"      phones whose code was checked right, oldest first
//   "verification/captchaPhones" phones whose next code request must solve a captcha first
//   "verification/captchas"      captcha id → {"text", "passed"}
//   "verification/nextCaptchaId" the id the next 5555 reply hands out (a test's choice)
// Accounts and tokens are the sign-in handlers' ("account/teachers", "account/tokens").
#include "devserver/handlers/Verification.h"

#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"

#include <QBuffer>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace devserver {

namespace {

constexpr const char *kSmsCodesKey = "verification/smsCodes";
constexpr const char *kVerificationVerifiedKey = "verification/verified";
constexpr const char *kCaptchaPhonesKey = "verification/captchaPhones";
constexpr const char *kCaptchasKey = "verification/captchas";
constexpr const char *kNextCaptchaIdKey = "verification/nextCaptchaId";
constexpr const char *kVerificationTeachersKey = "account/teachers";

// Letters and digits that cannot be mistaken for one another on a small picture.
constexpr const char kCaptchaAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

bool isVerificationMobile(const QString &phone)
{
    // Matches exactly eleven characters: a leading 1 and then ten digits. A leading "+", spaces,
    // dashes or a twelfth digit all fail. The pattern is compiled once and then reused.
    static const QRegularExpression re(QStringLiteral("^1\\d{10}$"));
    return re.match(phone).hasMatch();
}

// SMS codes sign in (a reset, a registration): from the system's random source.
QString randomDigits(int n)
{
    // Each character is '0' plus a value drawn from 0 to 9, so leading zeros stay in the code and
    // it is always exactly n digits long.
    QString out;
    for (int i = 0; i < n; ++i)
        out.append(QChar(u'0' + QRandomGenerator::system()->bounded(10)));
    return out;
}

QVariantMap smsRecord(const QVariantMap &state, const QString &phone)
{
    // An unknown phone gives an empty map. Callers that must tell "never sent" apart from "spent"
    // test whether the phone is in the codes map first, as checkSmsCode does.
    return state.value(kSmsCodesKey).toMap().value(phone).toMap();
}

void storeSmsRecord(QVariantMap &state, const QString &phone, const QVariantMap &record)
{
    // QVariantMap is a value type, so the codes map is copied, changed and written back. Without
    // the final insert the change would be lost.
    QVariantMap codes = state.value(kSmsCodesKey).toMap();
    codes.insert(phone, record);
    state.insert(kSmsCodesKey, codes);
}

// The code of the record, unless it was spent or has lapsed.
QString liveCode(const QVariantMap &record)
{
    // A live record carries "sentAt". A spent one holds only "spent". An older plain code string
    // converts to an empty map, so its sentAt reads 0 and it counts as lapsed.
    const qint64 sentAt = record.value("sentAt").toLongLong();
    // The comparison is strictly greater than, so a code checked exactly kSmsCodeLifetimeMs after
    // sending is still live, and one checked a millisecond later is not.
    if (record.contains("spent") || sentAt <= 0 ||
        QDateTime::currentMSecsSinceEpoch() - sentAt > kSmsCodeLifetimeMs)
        return {};
    return record.value("code").toString();
}

QString randomCaptchaText()
{
    QString out;
    // sizeof counts the terminating NUL, so one is subtracted. bounded(size) then yields 0 to 31
    // over the 32 listed characters and never picks the NUL.
    const int size = int(sizeof(kCaptchaAlphabet)) - 1;
    for (int i = 0; i < 4; ++i)
        out.append(QLatin1Char(kCaptchaAlphabet[QRandomGenerator::global()->bounded(size)]));
    return out;
}

// Captcha ids look like the marketplace's: base64 text, so they may hold "+", "/" and "=".
QString randomCaptchaId()
{
    // Twelve random bytes encode to sixteen base64 characters, which can include "+" and "/". This
    // is why the picture route reads the id fully decoded from the query.
    QByteArray raw(12, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(raw.toBase64());
}

// The bound phone number of a teacher record (top level, else the nested detail).
QString boundPhone(const QJsonObject &record)
{
    // A non-empty top-level "pri_mobile" wins. "teacherDetail"/"priMobile" is read only when the
    // top-level value is empty or absent. When both are missing the result is an empty string.
    const QString top = record.value("pri_mobile").toString();
    return top.isEmpty() ? record.value("teacherDetail").toObject().value("priMobile").toString()
                         : top;
}

QJsonObject recordOf(const QVariantMap &state, const QString &account)
{
    // The lookup goes from account, to its stored map, to "record". An unknown account gives an
    // empty object, so boundPhone on it returns an empty string.
    return state.value(kVerificationTeachersKey).toMap().value(account).toMap().value("record")
        .value<QJsonObject>();
}

bool isRegistered(const QVariantMap &state, const QString &phone)
{
    // A phone counts as registered if it is itself an account key, or if it is the bound phone of
    // any account record. The second case is found by scanning every teacher.
    const QVariantMap all = state.value(kVerificationTeachersKey).toMap();
    if (all.contains(phone))
        return true;
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        if (boundPhone(it.value().toMap().value("record").value<QJsonObject>()) == phone)
            return true;
    }
    return false;
}

QString verifiedAccountForToken(const QVariantMap &state, const QString &token)
{
    return accountOfToken(state, token);
}

QString newCaptcha(QVariantMap &state)
{
    // take() removes the id a test chose, so that id serves only one captcha. Later captchas get
    // random ids.
    QString id = state.take(kNextCaptchaIdKey).toString();
    if (id.isEmpty())
        id = randomCaptchaId();
    QVariantMap captchas = state.value(kCaptchasKey).toMap();
    // A new captcha starts unpassed with fresh text. An existing entry under the same id is
    // overwritten.
    captchas.insert(id, QVariantMap{{"text", randomCaptchaText()}, {"passed", false}});
    state.insert(kCaptchasKey, captchas);
    return id;
}

// A code request: a captcha first when one is demanded, then an SMS code for the phone.
// `registeredOnly`: the recovery form, which only sends to numbers of existing accounts.
Reply handleCodeRequest(DevServer &server, const Request &request, bool registeredOnly)
{
    const QJsonObject data = request.data().toObject();
    // The phone arrives as "outboundtelno" in the request data. A bad format is refused before any
    // state is touched.
    const QString phone = data.value("outboundtelno").toString();
    if (!isVerificationMobile(phone))
        return Reply::failure(3001, QStringLiteral("手机号码格式不正确"));

    // This default covers the registeredOnly refusal, because the lambda below returns without
    // changing it when the phone is unknown.
    Reply reply = Reply::failure(3001, QStringLiteral("该手机号未注册"));
    server.withState([&](QVariantMap &state) {
        if (registeredOnly && !isRegistered(state, phone))
            return;
        // Only phones put on this list by requireImageCaptcha are gated. Any other phone goes
        // straight to issueSmsCode.
        QStringList demanding = state.value(kCaptchaPhonesKey).toStringList();
        if (demanding.contains(phone)) {
            const QString id = data.value("yzmid").toString();
            const QString code = data.value("code").toString();
            QVariantMap captchas = state.value(kCaptchasKey).toMap();
            const QVariantMap captcha = captchas.value(id).toMap();
            // Sending needs three things: a non-empty id, a captcha already marked passed by the
            // check route, and the same text sent again here, compared case-insensitively. For
            // example, text "AB3K", passed, with code "ab3k" counts as solved.
            const bool solved = !id.isEmpty() && captcha.value("passed").toBool() &&
                                captcha.value("text").toString().compare(
                                    code, Qt::CaseInsensitive) == 0;
            if (!solved) {
                // Every unsolved request mints a new captcha and returns its id in the 5555
                // envelope. The phone stays on the gated list.
                reply = Reply::envelope(newCaptcha(state), 5555, QStringLiteral("请输入图片验证码"));
                return;
            }
            captchas.remove(id);  // one solution opens one send
            state.insert(kCaptchasKey, captchas);
            // After one solved send the phone is no longer gated, until requireImageCaptcha adds
            // it again.
            demanding.removeAll(phone);
            state.insert(kCaptchaPhonesKey, demanding);
        }
        // Issuing replaces any earlier record, including a tries lock or a spent mark, so a fresh
        // request always restores a live code.
        issueSmsCode(state, phone);
        reply = Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("发送成功"));
    });
    return reply;
}

// The check of a code before the step that uses it (a registration, a reset): the code stays
// for that step; a right check of a registered phone is its proof for one reset.
Reply handleCodeCheck(DevServer &server, const Request &request)
{
    const QJsonObject data = request.data().toObject();
    // This route names its fields "primobile" and "vericode", not the request route's names.
    const QString phone = data.value("primobile").toString();
    const QString code = data.value("vericode").toString();
    Reply reply = Reply::failure(3001, QStringLiteral("验证码错误"));
    server.withState([&](QVariantMap &state) {
        // spend is false, so a right code stays live for the later registration or reset step.
        // Wrong tries still count toward the lock.
        const SmsCheck check = checkSmsCode(state, phone, code, false);
        if (check != SmsCheck::Right) {
            reply = Reply::failure(3001, smsCheckMessage(check));
            return;
        }
        QStringList verified = state.value(kVerificationVerifiedKey).toStringList();
        // Removing the phone first and then appending it keeps each phone listed once, with the
        // most recently verified phone last.
        verified.removeAll(phone);
        verified.append(phone);
        state.insert(kVerificationVerifiedKey, verified);
        reply = Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("验证成功"));
    });
    return reply;
}

// Whether the typed number is the signed-in teacher's bound number.
Reply handleAccountCheck(DevServer &server, const Request &request)
{
    // The token is read from the request's top-level JSON, not from its "data" object.
    const QString token = request.jsonObject().value("token").toString();
    const QString typed = request.data().toObject().value("user_account").toString();
    Reply reply = Reply::failure(3000, QStringLiteral("登录已失效，请重新登录"));
    server.withState([&](QVariantMap &state) {
        const QString account = verifiedAccountForToken(state, token);
        if (account.isEmpty())
            return;
        // An empty typed number is refused, so an account with no bound phone never passes this
        // check.
        if (typed.isEmpty() || typed != boundPhone(recordOf(state, account))) {
            reply = Reply::failure(3001, QStringLiteral("手机号与当前绑定手机号不一致"));
            return;
        }
        reply = Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("验证成功"));
    });
    return reply;
}

// The move to a new number: "remark" must be the code last sent to it.
Reply handleAccountUpdate(DevServer &server, const Request &request)
{
    const QString token = request.jsonObject().value("token").toString();
    const QJsonObject data = request.data().toObject();
    // The checks run in order: token, format, not already registered, code. A malformed or taken
    // number therefore never uses up one of the code's tries.
    const QString phone = data.value("user_account").toString();
    const QString code = data.value("remark").toString();
    Reply reply = Reply::failure(3000, QStringLiteral("登录已失效，请重新登录"));
    server.withState([&](QVariantMap &state) {
        const QString account = verifiedAccountForToken(state, token);
        if (account.isEmpty())
            return;
        if (!isVerificationMobile(phone)) {
            reply = Reply::failure(3001, QStringLiteral("手机号码格式不正确"));
            return;
        }
        if (isRegistered(state, phone)) {
            reply = Reply::failure(3001, QStringLiteral("该手机号已被注册"));
            return;
        }
        // spend is true here: a right code is marked used at once and cannot move the account
        // twice.
        const SmsCheck check = checkSmsCode(state, phone, code, true);
        if (check != SmsCheck::Right) {
            reply = Reply::failure(3001, smsCheckMessage(check));
            return;
        }
        // The bound phone is the account: the new number signs in from now on, the old one
        // no longer does.
        if (!moveTeacherAccount(state, account, phone))
            return;
        reply = Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("修改成功"));
    });
    return reply;
}

// A new picture for a captcha id: new characters each time ("换一张").
Reply handleCaptchaPicture(DevServer &server, const Request &request)
{
    // The id is fully decoded from the query, so percent-encoded "+", "/" or "=" arrive as
    // themselves.
    const QString id = request.query.queryItemValue(QStringLiteral("yzmid"), QUrl::FullyDecoded);
    QString text;
    server.withState([&](QVariantMap &state) {
        // Only known ids get a picture. Each fetch replaces the text and clears "passed", so a
        // captcha checked before a refresh must be checked again.
        QVariantMap captchas = state.value(kCaptchasKey).toMap();
        if (!captchas.contains(id))
            return;
        text = randomCaptchaText();
        captchas.insert(id, QVariantMap{{"text", text}, {"passed", false}});
        state.insert(kCaptchasKey, captchas);
    });
    // text stays empty only for an unknown id, because randomCaptchaText always returns four
    // characters.
    if (text.isEmpty())
        return Reply::text("unknown captcha id", "text/plain", 404);
    // Glyphs need the application's font database.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Reply::text("no font database: run the server under a GUI application",
                           "text/plain", 500);
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is encoded into an in-memory buffer and sent as the body; no file is written.
    buffer.open(QIODevice::WriteOnly);
    drawCaptchaImage(text).save(&buffer, "PNG");
    return Reply::text(png, "image/png");
}

Reply handleCaptchaCheck(DevServer &server, const Request &request)
{
    const QJsonObject data = request.data().toObject();
    const QString id = data.value("yzmid").toString();
    const QString code = data.value("code").toString();
    // This default answers an unknown id, or one already removed by a solved code request.
    Reply reply = Reply::failure(3001, QStringLiteral("图片验证码已失效，请换一张"));
    server.withState([&](QVariantMap &state) {
        QVariantMap captchas = state.value(kCaptchasKey).toMap();
        QVariantMap captcha = captchas.value(id).toMap();
        if (captcha.isEmpty())
            return;
        // An empty code is refused. Any other code must equal the text, ignoring case.
        if (code.isEmpty() ||
            captcha.value("text").toString().compare(code, Qt::CaseInsensitive) != 0) {
            reply = Reply::failure(3001, QStringLiteral("图片验证码错误"));
            return;
        }
        // "passed" is what handleCodeRequest needs later. That request also removes the captcha,
        // so one check opens one send.
        captcha.insert("passed", true);
        captchas.insert(id, captcha);
        state.insert(kCaptchasKey, captchas);
        reply = Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("验证成功"));
    });
    return reply;
}

}  // namespace

QImage drawCaptchaImage(const QString &text, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xf3, 0xf6, 0xef));
    // The same characters always draw the same picture.
    QRandomGenerator rng(uint(qHash(text)));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    auto colour = [&rng] {
        // The hue is drawn from 0 to 359, the saturation from 120 to 219 and the value from 90 to
        // 169, which keeps strokes visible on the pale background.
        return QColor::fromHsv(rng.bounded(360), 120 + rng.bounded(100), 90 + rng.bounded(80));
    };
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(colour(), 1));
        p.drawLine(rng.bounded(size.width()), rng.bounded(size.height()),
                   rng.bounded(size.width()), rng.bounded(size.height()));
    }
    QFont font;
    // The glyphs are three fifths of the image height. For example, a 40-pixel-high image gets
    // 24-pixel glyphs.
    font.setPixelSize(size.height() * 3 / 5);
    font.setBold(true);
    p.setFont(font);
    // Each character gets an equal cell, so four characters on a 120-pixel width get 30 pixels
    // each. Empty text uses the whole width to avoid dividing by zero.
    const int cell = text.isEmpty() ? size.width() : size.width() / int(text.size());
    for (int i = 0; i < text.size(); ++i) {
        p.save();
        // The origin moves to the cell centre before rotating by -25 to 24 degrees, so each glyph
        // turns about its own middle.
        p.translate(cell * i + cell / 2.0, size.height() / 2.0);
        p.rotate(rng.bounded(50) - 25);
        p.setPen(colour());
        // The rectangle is centred on the moved origin, so AlignCenter places the glyph in the
        // middle of its cell.
        p.drawText(QRectF(-cell / 2.0, -size.height() / 2.0, cell, size.height()),
                   Qt::AlignCenter, QString(text.at(i)));
        p.restore();
    }
    for (int i = 0; i < 40; ++i) {
        p.setPen(colour());
        p.drawPoint(rng.bounded(size.width()), rng.bounded(size.height()));
    }
    p.end();
    return image;
}

QString issueSmsCode(QVariantMap &state, const QString &phone)
{
    // A four-digit code replaces the phone's record and resets its wrong count to zero.
    const QString code = randomDigits(4);
    storeSmsRecord(state, phone,
                   {{"code", code}, {"sentAt", QDateTime::currentMSecsSinceEpoch()}, {"wrong", 0}});
    // No SMS leaves this machine: the code shows in the log, as a gateway's sandbox shows what
    // it would have sent.
    qCInfo(lcStandIn).noquote() << QStringLiteral("SMS to %1: 验证码 %2").arg(phone, code);
    return code;
}

SmsCheck checkSmsCode(QVariantMap &state, const QString &phone, const QString &code, bool spend)
{
    // NoneSent applies only to a phone that never had a record. A spent record still counts as
    // sent.
    if (!state.value(kSmsCodesKey).toMap().contains(phone))
        return SmsCheck::NoneSent;
    QVariantMap record = smsRecord(state, phone);
    // A tries lock holds until issueSmsCode writes a new record.
    if (record.value("spent").toString() == QLatin1String("tries"))
        return SmsCheck::TooManyTries;
    const QString sent = liveCode(record);
    // A lapsed code is replaced by a used mark, so later checks keep reporting Lapsed.
    if (sent.isEmpty()) {
        // Nothing of a lapsed or used code is kept.
        storeSmsRecord(state, phone, {{"spent", "used"}});
        return SmsCheck::Lapsed;
    }
    if (code != sent) {
        // The wrong try that brings the count to kMaxSmsTries locks the code and reports
        // TooManyTries instead of Wrong. Earlier wrong tries just store the new count.
        const int wrong = record.value("wrong").toInt() + 1;
        if (wrong >= kMaxSmsTries) {
            storeSmsRecord(state, phone, {{"spent", "tries"}});
            return SmsCheck::TooManyTries;
        }
        record.insert("wrong", wrong);
        storeSmsRecord(state, phone, record);
        return SmsCheck::Wrong;
    }
    // Without spend the record is left unchanged, so the same right code passes again later.
    if (spend)
        storeSmsRecord(state, phone, {{"spent", "used"}});
    return SmsCheck::Right;
}

void spendSmsCode(QVariantMap &state, const QString &phone)
{
    // Only phones that already have a record are marked. No record is created for a phone that
    // never had a code.
    if (state.value(kSmsCodesKey).toMap().contains(phone))
        storeSmsRecord(state, phone, {{"spent", "used"}});
}

QString smsCheckMessage(SmsCheck check)
{
    switch (check) {
    case SmsCheck::Right: return {};
    case SmsCheck::Wrong: return QStringLiteral("验证码错误");
    case SmsCheck::TooManyTries: return QStringLiteral("验证码错误次数过多，请重新获取");
    case SmsCheck::Lapsed: return QStringLiteral("验证码已失效，请重新获取");
    case SmsCheck::NoneSent: return QStringLiteral("请先获取验证码");
    }
    return {};
}

void ageSmsCodes(DevServer &server, qint64 ms)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap codes = state.value(kSmsCodesKey).toMap();
        // Moves sentAt back by ms to simulate elapsed time. Spent records lack sentAt and are left
        // as they are. For example, ms of kSmsCodeLifetimeMs plus one lapses a code that was just
        // sent.
        for (auto it = codes.begin(); it != codes.end(); ++it) {
            QVariantMap record = it.value().toMap();
            if (record.contains("sentAt"))
                record.insert("sentAt", record.value("sentAt").toLongLong() - ms);
            it.value() = record;
        }
        state.insert(kSmsCodesKey, codes);
    });
}

bool isRegisteredPhone(const QVariantMap &state, const QString &phone)
{
    return isRegistered(state, phone);
}

void requireImageCaptcha(DevServer &server, const QString &phone)
{
    server.withState([&](QVariantMap &state) {
        QStringList phones = state.value(kCaptchaPhonesKey).toStringList();
        // Adding a phone is idempotent, so the phone appears at most once.
        if (!phones.contains(phone))
            phones.append(phone);
        state.insert(kCaptchaPhonesKey, phones);
    });
}

void setNextCaptchaId(DevServer &server, const QString &id)
{
    // newCaptcha takes this value the next time it mints a captcha, so it applies to exactly one
    // captcha.
    server.setValue(QString::fromLatin1(kNextCaptchaIdKey), id);
}

QString captchaText(DevServer &server, const QString &id)
{
    // Returns the current text, or an empty string for an unknown id. The picture route changes
    // the text on every fetch, so read it after the fetch.
    return server.value(QString::fromLatin1(kCaptchasKey)).toMap().value(id).toMap()
        .value("text").toString();
}

QString lastSmsCode(DevServer &server, const QString &phone)
{
    // Empty when the code was spent, has lapsed, or was never sent.
    return liveCode(server.value(QString::fromLatin1(kSmsCodesKey)).toMap().value(phone).toMap());
}

QStringList verifiedPhones(DevServer &server)
{
    return server.value(QString::fromLatin1(kVerificationVerifiedKey)).toStringList();
}

void markPhoneVerified(DevServer &server, const QString &phone)
{
    server.withState([&](QVariantMap &state) {
        QStringList verified = state.value(kVerificationVerifiedKey).toStringList();
        verified.removeAll(phone);
        verified.append(phone);
        state.insert(kVerificationVerifiedKey, verified);
    });
}

bool takeVerifiedPhone(QVariantMap &state, const QString &phone, bool consume)
{
    // With consume false this only checks the proof. With consume true the proof is removed, so
    // one right check allows one use.
    QStringList verified = state.value(kVerificationVerifiedKey).toStringList();
    if (phone.isEmpty() || !verified.contains(phone))
        return false;
    if (consume) {
        verified.removeAll(phone);
        state.insert(kVerificationVerifiedKey, verified);
    }
    return true;
}

void installVerificationHandlers(DevServer &server)
{
    DevServer *s = &server;
    // The two code-request routes differ only in registeredOnly. The handlers capture a raw server
    // pointer, so the server must outlive its routes.
    server.route("POST", DevServer::path('~', "/videvez/ubus/services/obtainCode"),
                 [s](const Request &r) { return handleCodeRequest(*s, r, false); });
    server.route("POST", DevServer::path('~', "/videvez/ubus/services/createobtainCode"),
                 [s](const Request &r) { return handleCodeRequest(*s, r, true); });
    server.route("POST", DevServer::path('~', "/videvez/ubus/services/verificationSMSCode"),
                 [s](const Request &r) { return handleCodeCheck(*s, r); });
    server.route("POST", DevServer::path('~', "/ubus/services/check/useraccount"),
                 [s](const Request &r) { return handleAccountCheck(*s, r); });
    server.route("POST", DevServer::path('~', "/ubus/services/update/useraccount"),
                 [s](const Request &r) { return handleAccountUpdate(*s, r); });
    // The picture route is the only GET route, and it reads its id from the query string instead
    // of a JSON body.
    server.route("GET", DevServer::path('~', "/api/imagecode/createcode"),
                 [s](const Request &r) { return handleCaptchaPicture(*s, r); });
    server.route("POST", DevServer::path('~', "/api/imagecode/checkcode"),
                 [s](const Request &r) { return handleCaptchaCheck(*s, r); });
}

}  // namespace devserver
