#pragma once

// The requests behind the main screen's prompts and what their replies say: the version check,
// the full-screen banner list and the recommendation prompt with its "立即推荐". The only place
// that knows these requests' keys.

#include "foundation/net/Api.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace shell::mainPromptsApi {

// One element of the version check's reply: the server decides whether a newer version exists
// ("exist" 1) and whether the upgrade is compulsory ("compel" not 0).
struct VersionOffer
{
    bool exist = false;
    bool compel = false;
    QString version;      // the offered version ("2.0.0"), when the server names it
    QString path;         // the download link
    QString description;  // the release notes
};

struct Banner
{
    QString title;
    QString url;     // the page a tap opens; empty: the banner ignores taps
    QString image;   // a picture address ("/…", "http:…") or a shipped picture's name
    QString remark;
};

// What the recommendation lists request answers: whether to show the prompt, its HTML and the
// id that "立即推荐" sends back.
struct RecommendationPrompt
{
    bool show = false;
    QString content;
    QString id;
};

inline constexpr const char *kVersionPath = "~/api/user/app/getNewversions/";
inline constexpr const char *kBannerPath = "~/api/teacherindex/banners/";
// Written without a leading "/", as the server expects them.
inline constexpr const char *kRecommendationListPath = "~easemob/msg/lists";
inline constexpr const char *kRecommendNowPath = "~easemob/msg/update";

foundation::net::ApiCall checkVersion(foundation::net::ApiCallback done);
foundation::net::ApiCall bannerList(const QString &cityId, foundation::net::ApiCallback done);
foundation::net::ApiCall recommendationList(foundation::net::ApiCallback done);
foundation::net::ApiCall recommendNow(const QString &id, foundation::net::ApiCallback done);

QVariantMap versionCheckBody();
QVariantMap bannerListBody(const QString &cityId);
QVariantMap recommendationListBody();
QVariantMap recommendNowBody(const QString &id);

QList<VersionOffer> versionOffers(const foundation::net::ApiResult &reply);
// The banners to show: the first kMaxBanners of the reply. Each is a page of the popup with its
// own picture request, and a reply of thousands (a 10 MB list) held the main thread for minutes.
inline constexpr int kMaxBanners = 10;
QList<Banner> banners(const foundation::net::ApiResult &reply);
RecommendationPrompt recommendationPrompt(const foundation::net::ApiResult &reply);

// The signed-in teacher's area, else Beijing ("110000").
QString cityId();

}  // namespace shell::mainPromptsApi
