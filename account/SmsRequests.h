#pragma once

// The request envelopes of the SMS-code screens (what goes out besides the request object's
// own additions) and the captcha values they carry. Built here, beside the screens, so that
// what a screen sends can be read without a widget.

#include <QString>
#include <QVariantMap>

namespace account::smsRequests {

// The stored device id ("currentDeviceIdNumber"), or "" when there is none.
QString deviceId();
// The image-captcha id that a 5555 reply handed out, as text ("" when none), and the characters
// the captcha view took ("" when none).
QString captchaId();
QString captchaCode();

// "getNumber" with "yid" and "version" inside "data".
QVariantMap codeRequest(const QString &phone);
// "getNumber" again after a solved captcha: "yzmid" and "code" inside "data" instead.
QVariantMap codeRequestAfterCaptcha(const QString &phone);
// "getNumber" as the registration and new-number screens send it: only "type" and the phone.
QVariantMap plainCodeRequest(const QString &phone);
// The SMS-code check ("SMSVO"), which names "fromid" "iOS" and the client type itself.
QVariantMap codeCheck(const QString &phone, const QString &code);

// Paths ("~" main API).
inline constexpr const char *kCreateObtainCodePath = "~/videvez/ubus/services/createobtainCode";
inline constexpr const char *kObtainCodePath = "~/videvez/ubus/services/obtainCode";
inline constexpr const char *kCodeCheckPath = "~/videvez/ubus/services/verificationSMSCode";

}  // namespace account::smsRequests
