/*
 * Builds the request maps that the SMS-code screens send: each is a QVariantMap with the device id
 * under "yid", an object name under "objId", and a nested "data" map. The device id comes from the
 * standard user defaults, and the captcha id and code come from the shared UI state. All three are
 * read when a map is built, so a map built before a captcha is solved carries empty captcha
 * values.
 */
#include "account/SmsRequests.h"

#include "foundation/model/UiState.h"
#include "foundation/net/ApiRequest.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

namespace account::smsRequests {

QString deviceId()
{
    return platform::valueText(platform::UserDefaults::standard().objectForKey(
        QString::fromLatin1(foundation::model::SessionManager::kDeviceIdKey)));
}

QString captchaId()
{
    const QString id = foundation::model::UiState::shared().tokenidStr();
    // A null string becomes an empty one, so the map always holds a text value and never a null
    // QString.
    return id.isNull() ? QStringLiteral("") : id;
}

QString captchaCode()
{
    const QString code = foundation::model::UiState::shared().codeStr();
    return code.isNull() ? QStringLiteral("") : code;
}

QVariantMap codeRequest(const QString &phone)
{
    // Read once, so the outer and the inner "yid" are the same value.
    const QString yid = deviceId();
    return {{"yid", yid},
            {"objId", "ReqCheckObjVO"},
            {"data", QVariantMap{{"outboundtelno", phone},
                                 {"type", "sms_regist"},
                                 {"yid", yid},
                                 {"version", foundation::net::ApiRequest::buildVersion()}}}};
}

QVariantMap codeRequestAfterCaptcha(const QString &phone)
{
    return {{"yid", deviceId()},
            {"objId", "ReqCheckObjVO"},
            {"data", QVariantMap{{"outboundtelno", phone},
                                 {"type", "sms_regist"},
                                 {"yzmid", captchaId()},
                                 {"code", captchaCode()}}}};
}

QVariantMap plainCodeRequest(const QString &phone)
{
    return {{"yid", deviceId()},
            {"objId", "ReqCheckObjVO"},
            {"data", QVariantMap{{"type", "sms_regist"}, {"outboundtelno", phone}}}};
}

QVariantMap codeCheck(const QString &phone, const QString &code)
{
    const QString yid = deviceId();
    // Unlike the getNumber maps, this one carries the session token, the build version and the
    // client type at the top level.
    return {{"objId", "SMSVO"},
            {"client_type", "teacher"},
            {"fromid", "iOS"},
            {"token", foundation::model::SessionManager::shared().userInfoValueForKey("token")},
            {"yid", yid},
            {"version", foundation::net::ApiRequest::buildVersion()},
            {"data", QVariantMap{{"primobile", phone}, {"vericode", code}, {"yid", yid}}}};
}

}  // namespace account::smsRequests
