/*
 * Registers the three recommendation screens by name and builds each one's address from the
 * web-page base, a path and a query of teacher values. address keeps the openid value only for a
 * marketplace base. After a load the page's document title becomes the screen's title and the bar
 * is shown; a share sets content for five targets and opens a sheet; back walks the page's
 * history, then reports the page's back event and pops the screen.
 */
#include "mine/web/RecommendationPageScreen.h"

#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "mine/MineApi.h"
#include "platform/core/NumberText.h"
#include "platform/services/Analytics.h"
#include "platform/services/SocialShare.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"

#include <QUrl>

namespace mine::web {

using foundation::model::SessionManager;

// The registered names are the same strings that each screen's pageName() returns, which again()
// passes to ScreenFactory::make.
KW_REGISTER_CLASS(RecommendationRecordsScreen, "KWRecommendRecordWebViewController")
KW_REGISTER_CLASS(PreciseRecommendationScreen, "KWAccurateRecommentWebViewController")
KW_REGISTER_CLASS(RecommendAndWinScreen, "KWRecommendGetGiftWebViewController")

namespace {

QString areaId() { return SessionManager::shared().userInfoValueForKey(QStringLiteral("area_id")); }

// The teacher's subject: "" when it is missing or null.
QString subject()
{
    auto user = SessionManager::shared().userInfoModel();
    // A missing user or teacher detail gives "".
    if (!user || !user->teacherDetail)
        return {};
    const QVariant v = user->teacherDetail->subject;
    return v.isValid() && !v.isNull() ? platform::valueText(v) : QString();
}

}  // namespace

QString RecommendationPageScreen::address(const QString &path,
                                          const QList<QPair<QString, QString>> &query)
{
    // The base is used directly; no "@" is involved, and only values are encoded, never names.
    QString out = foundation::net::BaseAddresses::shared().wapServerAddress() + path;
    // The teacher's token goes only to the marketplace's own pages.
    const bool own = isMarketplaceAddress(QUrl(out));
    QStringList pairs;
    for (const auto &[name, value] : query) {
        // For a foreign base openid stays in the query with an empty value, "openid=".
        const QString v = (name == QLatin1String("openid") && !own) ? QString() : value;
        pairs << name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(v));
    }
    return out + QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}

void RecommendationPageScreen::viewDidLoad()
{
    CheckedPageScreen::viewDidLoad();
    // Only a non-null event is reported, once, when the screen loads.
    if (enterEvent())
        platform::reportEvent(enterEvent(), enterLabel());
}

void RecommendationPageScreen::loadFinished()
{
    // The title comes back asynchronously; the guarded pointer drops it if the screen is gone.
    webView()->documentTitle([self = QPointer<RecommendationPageScreen>(this)](const QString &title) {
        if (self)
            self->setNavTitle(self, title);
    });
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
}

void RecommendationPageScreen::presentShare(const QString &title, const QString &text,
                                            const QString &link, const QPixmap &picture)
{
    auto &share = platform::SocialShare::shared();
    // Each of the five targets gets the title and link; the sheet itself offers its own three
    // targets with the text and picture.
    for (const char *target : {"wxsession", "wxtimeline", "wxfavorite", "qq", "qzone"})
        share.setShareContent(QString::fromLatin1(target), title, link);
    // The result of this share is not examined.
    share.presentSheet(window(),
                       {share.appKey(), text, picture.toImage(),
                        {QStringLiteral("wxsession"), QStringLiteral("wxtimeline"), QStringLiteral("sina")}},
                       this);
}

void RecommendationPageScreen::backToBeforeView()
{
    // The back event is reported only when the screen is really left, not for steps back in the
    // page.
    if (goBackInPage())
        return;
    if (backEvent())
        platform::reportEvent(backEvent(), backLabel());
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

QString RecommendationRecordsScreen::assembleAddress() const
{
    // The records page gets only fromid and openid, e.g. the base,
    // "do/weixin/recommend/record/?fromid=ios&openid=" and the encoded token.
    return address(QStringLiteral("do/weixin/recommend/record/"),
                   {{QStringLiteral("fromid"), QStringLiteral("ios")},
                    {QStringLiteral("openid"), api::token()}});
}

QString PreciseRecommendationScreen::assembleAddress() const
{
    // lat and lon are sent empty; areaid and subject come from the session and are "" when unset.
    return address(QStringLiteral("do/weixin/recommend/accurate_recomment/"),
                   {{QStringLiteral("fromid"), QStringLiteral("ios")},
                    {QStringLiteral("openid"), api::token()},
                    {QStringLiteral("areaid"), areaId()},
                    {QStringLiteral("subject"), subject()},
                    {QStringLiteral("lat"), QString()},
                    {QStringLiteral("lon"), QString()},
                    {QStringLiteral("fromapp"), QStringLiteral("ios")}});
}

QString RecommendAndWinScreen::assembleAddress() const
{
    // siteid, lot and lat are sent empty; from_type is fixed to "teacher".
    return address(QStringLiteral("do/weixin/recommend/index/"),
                   {{QStringLiteral("fromid"), QStringLiteral("ios")},
                    {QStringLiteral("openid"), api::token()},
                    {QStringLiteral("siteid"), QString()},
                    {QStringLiteral("areaid"), areaId()},
                    {QStringLiteral("lot"), QString()},
                    {QStringLiteral("lat"), QString()},
                    {QStringLiteral("from_type"), QStringLiteral("teacher")}});
}

}  // namespace mine::web
