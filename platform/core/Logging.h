#pragma once

#include <QJsonValue>
#include <QLoggingCategory>
#include <QString>
#include <QVariant>

Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcIm)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace platform {

// Secrets never reach a log line. These return a copy of a request or reply (as JSON, as
// variants, or as JSON text) with the values of secret keys replaced by "***" at any depth:
// tokens, passwords, IM passwords, card and identity numbers, outside-service tokens, and the
// SMS or captcha code of a request ("vericode", and "code" inside a request's "data"; a
// reply's result "code" stays visible).
QJsonValue maskSecrets(const QJsonValue &value, bool isRequest = true);
QVariant maskSecretsVariant(const QVariant &value, bool isRequest = true);
// Text that is JSON is masked as JSON; any other text is masked as key=value / "key":"value"
// pairs, so a URL query or a malformed body leaks nothing either. A URL query's "code" (an
// outside sign-in's authorisation code, an SMS code) is masked there too.
QString maskSecretsInText(const QString &text, bool isRequest = true);
// A reply as text, masked as above, knowing the request it answers: the outside-account
// sign-in answers with the token itself as its "data", which is masked too.
QString maskSecretsInReply(const QString &reply, const QByteArray &requestBody);
// The one list of keys whose values are secrets, wherever they are logged (request and reply
// bodies, upload fields, URL queries).
bool isSecretKey(const QString &key);
// Every mobile number in `text` with all but its last four digits as "*", as the screens show
// card numbers: "*******8000". The masking functions above do this to every value too.
QString maskPhoneNumbers(const QString &text);

}  // namespace platform
