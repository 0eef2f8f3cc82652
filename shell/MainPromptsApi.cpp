/*
 * Builds the request bodies for the main screen's version check, banner list and recommendation
 * requests, sends them as POSTs through foundation::net, and turns the replies into plain structs.
 * Each body carries the device id, the session token and a fixed objId. The send functions pair a
 * body with its path and call options. The parsers read only reply.list or reply.data and leave
 * defaults wherever a field is absent.
 */
#include "shell/MainPromptsApi.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "shell/AppDelegate.h"

namespace shell::mainPromptsApi {

namespace net = foundation::net;
using foundation::model::SessionManager;

namespace {

QString yid()
{
    return platform::UserDefaults::standard().stringForKey(foundation::defaultsKeys::kDeviceId);
}
QString token() { return SessionManager::shared().userInfoValueForKey(QStringLiteral("token")); }
QString userId() { return SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id")); }
QString text(const QVariant &value) { return platform::valueText(value); }

net::ApiCall call(const char *path, const QVariantMap &body, net::ApiCallback done,
                  const QString &name, bool callbackForm)
{
    net::CallOptions options;
    options.name = name;
    // Only the two recommendation requests ask for the callback form, and they are also the ones
    // that pass no name.
    options.operationTransport = callbackForm;
    return net::post(QString::fromLatin1(path), body, std::move(done), options);
}

}  // namespace

QString cityId()
{
    const QString area = SessionManager::shared().userInfoValueForKey(QStringLiteral("area_id"));
    // The test is for emptiness: any area text from the session is used as it is.
    return area.isEmpty() ? QStringLiteral("110000") : area;
}

QVariantMap versionCheckBody()
{
    return {{"objId", "NewversionsRequest"},
            {"yid", yid()},
            {"token", token()},
            {"data", QVariantMap{{"version", AppDelegate::bundleVersion()}, {"type", "1"}}}};
}

QVariantMap bannerListBody(const QString &cityId)
{
    return {{"objId", "AdImgVO"},
            {"yid", yid()},
            {"token", token()},
            {"data", QVariantMap{{"area_id", cityId},
                                 {"type", "1"},
                                 {"code", "c_t_quanping"},
                                 {"style", "1"}}}};
}

// Unlike the other bodies, data here is the user id as a plain string, matching objId "String",
// and the body adds from_id, client_type and version at the top level.
QVariantMap recommendationListBody()
{
    return {{"yid", yid()},           {"from_id", "ios"},     {"objId", "String"},
            {"client_type", "teacher"}, {"token", token()},   {"version", AppDelegate::bundleVersion()},
            {"data", userId()}};
}

QVariantMap recommendNowBody(const QString &id)
{
    // data holds the recommendation's id, with isrecommend "1" and status "0" sent the same way on
    // every call.
    return {{"yid", yid()},
            {"from_id", "ios"},
            {"data", QVariantMap{{"isrecommend", "1"}, {"status", "0"}, {"id", id}}},
            {"client_type", "teacher"},
            {"version", AppDelegate::bundleVersion()},
            {"token", token()},
            {"objId", "SendSMSMsgVO"}};
}

net::ApiCall checkVersion(net::ApiCallback done)
{
    return call(kVersionPath, versionCheckBody(), std::move(done),
                QStringLiteral("checkVersionRequest"), false);
}

net::ApiCall bannerList(const QString &cityId, net::ApiCallback done)
{
    return call(kBannerPath, bannerListBody(cityId), std::move(done),
                QStringLiteral("splitADRequest"), false);
}

net::ApiCall recommendationList(net::ApiCallback done)
{
    return call(kRecommendationListPath, recommendationListBody(), std::move(done), QString(), true);
}

net::ApiCall recommendNow(const QString &id, net::ApiCallback done)
{
    return call(kRecommendNowPath, recommendNowBody(id), std::move(done), QString(), true);
}

QList<VersionOffer> versionOffers(const net::ApiResult &reply)
{
    QList<VersionOffer> offers;
    for (const QVariant &element : reply.list) {
        // A list element that is not a map gives an empty map, so its offer keeps every default
        // and exist stays false.
        const QVariantMap m = element.toMap();
        VersionOffer offer;
        // exist needs a leading integer of exactly 1, so 2 does not count; compel is set by any
        // non-zero value, so 0 means optional and 2 means compulsory.
        offer.exist = foundation::text::leadingInt(text(m.value("exist"))) == 1;
        offer.compel = foundation::text::leadingInt(text(m.value("compel"))) != 0;
        offer.version = text(m.value("version"));
        offer.path = text(m.value("path"));
        offer.description = text(m.value("description"));
        offers.append(offer);
    }
    return offers;
}

QList<Banner> banners(const net::ApiResult &reply)
{
    QList<Banner> out;
    for (const QVariant &element : reply.list) {
        // The check comes before the append, so at most kMaxBanners come back: with 10, the
        // eleventh element stops the loop and the later ones are never read.
        if (out.size() == kMaxBanners)
            break;
        const QVariantMap m = element.toMap();
        out.append(Banner{text(m.value("title")), text(m.value("url")), text(m.value("image_new")),
                          text(m.value("remark"))});
    }
    return out;
}

RecommendationPrompt recommendationPrompt(const net::ApiResult &reply)
{
    RecommendationPrompt prompt;
    const QVariantMap data = reply.data.toMap();
    // A reply that was not answered, or whose data is not a non-empty map, gives the default
    // prompt, which does not show.
    if (!reply.answered() || data.isEmpty())
        return prompt;
    const QVariant style = data.value("style");
    // style must be the string "1": a number 1 in the reply leaves show false.
    prompt.show = style.typeId() == QMetaType::QString && style.toString() == QLatin1String("1");
    prompt.content = text(data.value("content"));
    prompt.id = text(data.value("id"));
    return prompt;
}

}  // namespace shell::mainPromptsApi
