#include "account/SmsRequests.h"

#include "foundation/model/KWUserData.h"
#include "foundation/net/KWLoginManager.h"
#include "foundation/net/KWPostRequest.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

namespace SmsRequests {

QString deviceId()
{
    return platform::valueText(platform::UserDefaults::standard().objectForKey(
        QString::fromLatin1(KWLoginManager::kDeviceIdKey)));
}

QString captchaId()
{
    const QString id = KWUserData::sharedUserData().tokenidStr();
    return id.isNull() ? QStringLiteral("") : id;
}

QString captchaCode()
{
    const QString code = KWUserData::sharedUserData().codeStr();
    return code.isNull() ? QStringLiteral("") : code;
}

QVariantMap codeRequest(const QString &phone)
{
    const QString yid = deviceId();
    return {{"yid", yid},
            {"objId", "ReqCheckObjVO"},
            {"data", QVariantMap{{"outboundtelno", phone},
                                 {"type", "sms_regist"},
                                 {"yid", yid},
                                 {"version", KWPostRequest::buildVersion()}}}};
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
    return {{"objId", "SMSVO"},
            {"client_type", "teacher"},
            {"fromid", "iOS"},
            {"token", KWLoginManager::shareManager().userInfoValueForKey("token")},
            {"yid", yid},
            {"version", KWPostRequest::buildVersion()},
            {"data", QVariantMap{{"primobile", phone}, {"vericode", code}, {"yid", yid}}}};
}

}  // namespace SmsRequests
