/*
 * Builds a teacher's home page on top of CheckedPageScreen from a shared TeacherSummary that is
 * never null. The address comes from addressFor() with the summary's user_id. built() requests the
 * teacher's detail and writes it into that summary. loadFinished() hides the navigation bar and
 * requests the follow state again after each load. presentShare() fills the share targets, opens
 * the sheet and, on a successful share, reports to the page's callback or link. again() copies the
 * summary and the toolbar flag so that a fresh page can be rebuilt later.
 */
#include "mine/web/TeacherHomePageScreen.h"

#include "foundation/model/SessionManager.h"
#include "foundation/model/TeacherSummary.h"
#include "foundation/net/BaseAddresses.h"
#include "mine/MineApi.h"
#include "mine/ShareEvents.h"
#include "mine/web/WebPagesApi.h"
#include "mine/web/WebShare.h"
#include "platform/core/NumberText.h"
#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"
#include "platform/services/SocialShare.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ScreenFactory.h"

#include <QUrl>

namespace mine::web {

using foundation::model::TeacherSummary;

KW_REGISTER_CLASS(TeacherHomePageScreen, "TeacherDetainH5ViewController")

TeacherHomePageScreen::TeacherHomePageScreen(QWidget *parent)
    : CheckedPageScreen(parent), m_teacher(std::make_shared<TeacherSummary>())
{}

TeacherHomePageScreen::~TeacherHomePageScreen() = default;

void TeacherHomePageScreen::setTeacherModel(std::shared_ptr<TeacherSummary> teacher)
{
    // A null teacher becomes an empty summary, so assembleAddress(), built() and loadFinished()
    // can dereference m_teacher without checks.
    m_teacher = teacher ? std::move(teacher) : std::make_shared<TeacherSummary>();
}

QString TeacherHomePageScreen::addressFor(const QString &teacherId)
{
    // Each value is percent-encoded so that characters such as '&' or '=' in an id or version
    // cannot split the query; for example "a&b" becomes "a%26b".
    const auto enc = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    const QString wap = foundation::net::BaseAddresses::shared().wapServerAddress();
    // The multi-argument arg() fills %1 to %7 in one pass, so a '%' inside a substituted value is
    // not read as another placeholder. lon and lat are left empty. openid first gets the %TOKEN%
    // placeholder, because whether the token may go in depends on the host of the finished
    // address.
    QString address = QStringLiteral("%1%2?teacher_id=%3&lon=%4&lat=%5&fromid=ios&openid=%6&version=%7")
                          .arg(wap, QStringLiteral("do/jobteacher/teacherinfo/"), enc(teacherId),
                               QString(), QString(), QStringLiteral("%TOKEN%"),
                               enc(shell::AppDelegate::shortVersionString()));
    // The teacher's token goes only to the marketplace's own pages.
    const QString token = isMarketplaceAddress(QUrl(address)) ? api::token() : QString();
    // On a foreign host the placeholder becomes an empty string, so "openid=" stays in the query
    // with no value.
    address.replace(QLatin1String("%TOKEN%"), enc(token));
    return address;
}

QString TeacherHomePageScreen::assembleAddress() const
{
    // The address is rebuilt from the current summary on every call, so a teacher set through
    // setTeacherModel() after construction is the one used.
    return addressFor(platform::valueText(m_teacher->user_id));
}

void TeacherHomePageScreen::built()
{
    setNavTitle(this, QStringLiteral("教师详情"));
    platform::reportEvent("wodezhuye_enter", "我的主页_进入");
    m_isShowToolbar = false;
    // Refused and missing replies are ignored; the page shows nothing of the record.
    std::weak_ptr<TeacherSummary> teacher = m_teacher;
    m_detailCall = pagesApi::teacherDetail(platform::valueText(m_teacher->user_id),
                                           [teacher](const foundation::net::ApiResult &reply) {
                                               auto t = teacher.lock();
                                               if (t && reply.succeeded())
                                                   pagesApi::fillTeacher(*t, reply);
                                           });
}

void TeacherHomePageScreen::loadFinished()
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
    // Every finished load starts a new request, and assigning it to m_followCall replaces the
    // previous call. A reply that was not answered counts as not following.
    m_followCall = pagesApi::followState(platform::valueText(m_teacher->user_id),
                                         [this](const foundation::net::ApiResult &reply) {
                                             hideLoading();
                                             m_following = reply.answered() && pagesApi::isFollowing(reply);
                                         });
}

void TeacherHomePageScreen::backToBeforeView()
{
    // Only when the page has no history left to go back to does closeCommand() run, which reports
    // the back event and closes the screen.
    if (!goBackInPage())
        closeCommand();
}

void TeacherHomePageScreen::closeCommand()
{
    platform::reportEvent("wodezhuye_back", "我的主页_返回");
    // The event is reported before the base class closes the screen.
    CheckedPageScreen::closeCommand();
}

std::function<platform::ViewController *()> TeacherHomePageScreen::again() const
{
    // The summary is copied by value when again() is called. Later changes to this page, or its
    // destruction, do not affect the maker, and each call builds a new screen with its own copy.
    return [teacher = *m_teacher, toolbar = m_isShowToolbar] {
        auto *page = new TeacherHomePageScreen;
        page->setTeacherModel(std::make_shared<TeacherSummary>(teacher));
        page->setIsShowToolbar(toolbar);
        return page;
    };
}

void TeacherHomePageScreen::shareBegan()
{
    platform::reportEvent("wodezhuye_fenxiang_click", "我的主页_分享_点击");
}

void TeacherHomePageScreen::presentShare(const QString &title, const QString &text,
                                         const QString &link, const QPixmap &picture)
{
    auto &share = platform::SocialShare::shared();
    // Title and link are set for each of these targets before the sheet opens; the text and
    // picture go to the sheet itself.
    for (const char *target : {"wxsession", "wxtimeline", "wxfavorite", "qq", "qzone"})
        share.setShareContent(QString::fromLatin1(target), title, link);
    platform::SocialShare::Callbacks callbacks;
    callbacks.closed = [] { qCInfo(lcUi).noquote() << "分享关闭"; };
    callbacks.platformChosen = [](const QString &p) { shareEvents::platformChosen(p); };
    callbacks.finished = [this](int code, const QVariantMap &data) {
        shareEvents::finished(code, data);
        // Only code 200 reports. An absent callback or link becomes empty, so reportAddress()
        // falls back to the link, and report() sends nothing unless the result passes
        // isWebAddress().
        if (code == 200)
            webShare::report(webShare::reportAddress(m_callbackUrl.value_or(QString()),
                                                     m_aurlStr.value_or(QString()), api::userId()));
    };
    share.presentSheet(window(),
                       {share.appKey(), text, picture.toImage(),
                        {QStringLiteral("wxsession"), QStringLiteral("wxtimeline"), QStringLiteral("sina")}},
                       this, callbacks);
    platform::reportEvent("fenxiangceng_show", "分享层_进入");
}

}  // namespace mine::web
