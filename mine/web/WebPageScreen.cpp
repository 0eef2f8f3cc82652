/*
 * Runs the client's general web screen. It keeps what the opener set in m_opening, derives the
 * loaded and shareable addresses from it in viewDidLoad(), and creates the WebView only when
 * startPage() runs. Every navigation passes through shouldStartLoad(), which turns bridge
 * addresses from marketplace pages into act() calls. Load start, finish and failure share the
 * m_loadRun counter, so a delayed timeout check acts only for the load that armed it. Shares set
 * per-target links and open the SocialShare sheet. On success, shareFinished() either reports to
 * the page or, for "shareOne", clears caches and loads the second address.
 */
#include "mine/web/WebPageScreen.h"

#include "foundation/model/SessionManager.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PageStart.h"
#include "foundation/ui/WidgetFactory.h"
#include "mine/MineApi.h"
#include "mine/MineNavigation.h"
#include "mine/web/WebShare.h"
#include "platform/core/Logging.h"
#include "platform/services/SocialShare.h"
#include "platform/services/UrlCache.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"
#include "shell/SignInRoad.h"
#include "shell/TabPush.h"

#include <QPushButton>
#include <QResizeEvent>

namespace mine::web {

using foundation::model::SessionManager;

KW_REGISTER_CLASS(WebPageScreen, "KWWodeWebViewController")

namespace {

// Sign-out forgets the pages' cookies along with the teacher.
[[maybe_unused]] const bool kCookieClearerRegistered = [] {
    // This runs once during static initialisation. Every later sign-out clears the web view's
    // cookies, so cookies set under one teacher's session are dropped.
    SessionManager::addSignOutClearer([] { platform::WebView::clearCookies(); });
    return true;
}();

// These are the platforms the sheet offers; the per-target loops below fill a different list of
// targets.
const QStringList kSharePlatforms = {QStringLiteral("wxsession"), QStringLiteral("wxtimeline"),
                                     QStringLiteral("sina")};

}  // namespace

WebPageScreen::WebPageScreen(QWidget *parent) : BaseScreen(parent) {}

WebPageScreen::~WebPageScreen() = default;

void WebPageScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(m_opening.atitle);
    setNavTitle(this, m_opening.atitle);
    // 0 marks an ordinary share. "shareOne" sets 1, which makes shareFinished() clear caches
    // instead of reporting.
    m_nIndex = 0;

    // What "分享" hands on is the page's own address, never the session it was opened with.
    m_shareAddress = shareableAddress(m_opening.url);
    m_url = finishAddress(m_opening.url);
    // isShowShare hides the button when true (its setter's parameter is named hides); review pages
    // get no button either.
    if (!m_opening.isFromReview && !m_opening.isShowShare) {
        m_shareButton = foundation::widgets::createRightBarButtonItemWithTitle(
            QStringLiteral("分享"), this, [this] { freshButtonClick(); });
        m_shareButton->setObjectName(QStringLiteral("shareButton"));
        navigationItem()->setRightBarItem(m_shareButton);
    }
    // Outside review mode, m_urlTwo keeps the unfinished value that setUrlTwo() stored.
    if (m_opening.isFromReview)
        m_urlTwo = finishAddress(m_opening.urlTwo);
    // m_web stays null until startPage() runs, which is why resizeEvent() and backToBeforeView()
    // check it.
    foundation::ui::startPageInPlace(this, [this] { startPage(); });
}

void WebPageScreen::startPage()
{
    m_web = new platform::WebView(this);
    m_web->setObjectName(QStringLiteral("webView"));
    m_web->setGeometry(rect());
    m_web->setShouldStartLoad(
        [this](const QUrl &url, platform::WebView::Navigation) { return shouldStartLoad(url); });
    connect(m_web, &platform::WebView::loadStarted, this, [this] { watchLoad(); });
    connect(m_web, &platform::WebView::loadFinished, this, [this] {
        // Bumping the counter on finish or failure voids the pending bound check. For example, a
        // load starts as run 3 and finishes at 10 s, which makes it 4; the timer firing at 20 s
        // sees 3 ≠ 4 and does nothing.
        ++m_loadRun;
        hideLoading();
    });
    connect(m_web, &platform::WebView::loadFailed, this, [this](int code, const QString &) {
        ++m_loadRun;
        hideLoading();
        // Cancelled loads and addresses the view cannot show hide the loading sign but do not
        // raise the failure panel; every other error code does.
        if (code != platform::WebView::kErrorCancelled && code != platform::WebView::kErrorCannotShowUrl)
            showFailure();
    });
    m_web->show();
    m_web->loadUrl(QUrl(m_url));
}

std::function<WebPageScreen *()> WebPageScreen::again() const
{
    // m_url and m_urlTwo are reset to the opener's unfinished values, so the new screen's
    // viewDidLoad() finishes them with whatever session is current then.
    return [opening = m_opening] {
        auto *page = new WebPageScreen;
        page->m_opening = opening;
        page->m_url = opening.url;
        page->m_urlTwo = opening.urlTwo;
        return page;
    };
}

void WebPageScreen::resizeEvent(QResizeEvent *event)
{
    BaseScreen::resizeEvent(event);
    if (m_web)
        m_web->setGeometry(rect());
}

void WebPageScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    platform::NavigationController *nav = navigationController();
    // With fewer than three controllers there is nothing between the root and this page to drop.
    // The stack is replaced without animation.
    if (nav && m_opening.isFromMakeSureCourse && nav->count() >= 3) {
        // Only the root and this page stay.
        nav->setViewControllers({nav->rootViewController(), this}, false);
    }
}

void WebPageScreen::viewWillDisappear(bool animated)
{
    BaseScreen::viewWillDisappear(animated);
    hideLoading();
    // The screen underneath gets the navigation bar back, whether this page or showFailure() last
    // changed it.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
}

void WebPageScreen::watchLoad()
{
    // A server that takes the connection and never answers would keep the spinner for as long
    // as the engine waits (a minute or more): past the bound the page counts as failed.
    const quint64 run = ++m_loadRun;
    platform::UiClock::instance().singleShot(kLoadBoundMs, this, [this, run] {
        if (run != m_loadRun || !m_web || !m_web->isLoading())
            return;
        qCInfo(lcUi).noquote() << "web page not loaded in time:" << m_web->url().host();
        // Bumping again before stopLoading() marks this run as judged, so it cannot be judged a
        // second time.
        ++m_loadRun;
        m_web->stopLoading();
        showFailure();
    });
}

void WebPageScreen::showFailure()
{
    hideLoading();
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
    // The panel is made once and reused. The QPointer becomes null if the panel is destroyed, and
    // then a new one is made here.
    if (!m_failure)
        m_failure = LoadFailurePanel::cover(this, [this] { reloadAfterFailure(); });
    m_failure->showOver();
}

bool WebPageScreen::isFailureShown() const { return m_failure && !m_failure->isHidden(); }

void WebPageScreen::reloadAfterFailure()
{
    if (m_failure)
        m_failure->hide();
    // The page that failed: the address the view reached, else the one the screen was opened on.
    const QUrl reached = m_web->url();
    // An empty URL or any scheme other than http and https falls back to the screen's own finished
    // address.
    const bool web = reached.scheme() == QLatin1String("http") || reached.scheme() == QLatin1String("https");
    const QUrl address = web ? reached : QUrl(m_url);
    m_web->loadUrl(address);
    showLoading();
}

void WebPageScreen::showLoading()
{
    hideLoading();
    foundation::ui::showLoading(this);
}

void WebPageScreen::hideLoading() { foundation::ui::hideLoading(this); }

QWidget *WebPageScreen::loadingView() const
{
    // The const_cast is there because the overlay lookup takes a non-const widget.
    return foundation::ui::loadingOverlay(const_cast<WebPageScreen *>(this));
}

bool WebPageScreen::shouldStartLoad(const QUrl &url)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    const BridgeAction action = bridgeAction(address, BridgeCommands::WebPage);
    if (action.kind == BridgeAction::Kind::None)
        return true;
    // Only the marketplace's own pages may ask the client for services.
    if (!isMarketplaceAddress(m_web->url())) {
        qCWarning(lcUi).noquote() << "bridge address from a foreign page ignored:" << m_web->url().host();
        return true;
    }
    act(action);
    // Navigation is allowed even after a bridge action has been handled.
    return true;
}

void WebPageScreen::act(const BridgeAction &action)
{
    using Kind = BridgeAction::Kind;
    switch (action.kind) {
    case Kind::None:
        return;
    case Kind::Close:
        if (auto *nav = navigationController())
            nav->popViewController(true);
        return;
    case Kind::Login: {
        // Signed in, the teacher is on this page again, loaded with the new session.
        shell::signInRoad::open(this, [make = again()](platform::NavigationController &tab) {
            shell::tabPush::pushOnto(&tab, make());
        });
        return;
    }
    case Kind::CheckPurse:
        // The wallet's back returns to this page, where the teacher came from.
        pushByName(this, shell::screenNames::kWallet);
        return;
    case Kind::Share:
        // Fields are overwritten only when the request carries them, so a link, id or callback
        // from an earlier share stays in use when a later request omits it.
        if (action.link)
            m_aurlStr = *action.link;
        if (action.id)
            m_aid = *action.id;
        if (action.callback)
            m_callbackUrl = *action.callback;
        shareClicked(action.title, m_aurlStr);
        return;
    case Kind::ShareOne:
        // Without a connection the share is refused with an alert. An incomplete request is
        // ignored silently.
        if (!foundation::net::isConnectionAvailable()) {
            foundation::hud::showAlert(kNoNetworkMessage);
            return;
        }
        if (!action.complete)
            return;
        if (action.link)
            m_aurlStr = *action.link;
        m_nIndex = 1;
        shareClicked(action.title, m_aurlStr);
        // In review mode the grants request goes out at once, without waiting for the share's
        // outcome.
        if (m_opening.isFromReview)
            sendAntiGrants();
        return;
    }
}

void WebPageScreen::shareClicked(const QString &title, const std::optional<QString> &link)
{
    const QString url = webShare::withoutSession(link.value_or(QString()));
    const QString text =
        QStringLiteral("%1:%2 %3").arg(webShare::withoutSession(title), url, QStringLiteral("知屿"));
    // The picture is a snapshot of this screen as it looks when the share is clicked.
    const QImage snapshot = grab().toImage();
    auto &share = platform::SocialShare::shared();
    for (const char *target : {"wxsession", "wxtimeline", "qq", "qzone"})
        share.setShareUrl(QString::fromLatin1(target), url);
    platform::SocialShare::Callbacks callbacks;
    callbacks.finished = [this](int code, const QVariantMap &) { shareFinished(code); };
    share.presentSheet(window(), {share.appKey(), text, snapshot, kSharePlatforms}, this, callbacks);
}

void WebPageScreen::shareFinished(int code)
{
    if (code != 200)
        return;
    // After a "shareOne", cached responses and the web view's cache are dropped, so the second
    // address loads fresh.
    if (m_nIndex == 1) {
        if (platform::UrlCache *cache = platform::UrlCache::shared())
            cache->removeAllCachedResponses();
        platform::WebView::clearCache();
        // Only review mode has a second address; otherwise the page stays as it is.
        if (m_opening.isFromReview && !m_urlTwo.isEmpty()) {
            m_web->loadUrl(QUrl(m_urlTwo));
            showLoading();
        }
        return;
    }
    // The shared link stays what the page gave; the report goes to the callback when there is
    // one.
    webShare::report(webShare::reportAddress(m_callbackUrl.value_or(QString()),
                                             m_aurlStr.value_or(QString()), api::userId()));
}

void WebPageScreen::freshButtonClick()
{
    auto &share = platform::SocialShare::shared();
    // This share uses the opener's title, description and shareable address together with the
    // shipped icon. It passes no callbacks, so nothing is reported afterwards.
    const QString title = webShare::withoutSession(m_opening.atitle);
    const QString link = webShare::withoutSession(m_shareAddress);
    for (const char *target : {"wxsession", "wxtimeline", "qq", "qzone"})
        share.setShareContent(QString::fromLatin1(target), title, link);
    share.presentSheet(window(),
                       {share.appKey(), webShare::withoutSession(m_opening.aDescription),
                        platform::Images::named(QStringLiteral("Icon-share.png")).toImage(),
                        kSharePlatforms},
                       nullptr);
}

void WebPageScreen::sendAntiGrants()
{
    // The POST sends the opener's ids; its reply is only logged. Assigning the result to
    // m_antiGrantsCall replaces any earlier call.
    m_antiGrantsCall = foundation::net::post(
        QStringLiteral("~/api/user/reward/student"),
        {{"data", m_opening.idsStr}, {"objId", "String"}, {"token", api::token()}, {"yid", api::yid()}},
        [](const foundation::net::ApiResult &reply) {
            if (reply.succeeded())
                qCInfo(lcUi).noquote() << "=====返还助学金成功====" << reply.list;
            else if (reply.answered())
                qCInfo(lcUi).noquote() << "==返助学金接口错误==" << reply.msg;
        },
        foundation::net::CallOptions{false, false, QStringLiteral("antiGrantsRequest"), false});
}

void WebPageScreen::backToBeforeView()
{
    platform::NavigationController *nav = navigationController();
    // With no navigation controller, back does nothing.
    if (!nav)
        return;
    // Back walks the page's own history first (a "下一页" returns to the page before it), then
    // leaves the screen.
    if (m_web && m_web->canGoBack() && !isFailureShown()) {
        m_web->goBack();
        return;
    }
    const QList<platform::ViewController *> stack = nav->viewControllers();
    if (m_opening.isFromReview && stack.size() >= 3) {
        // In review mode the screen returns to the third controller from the top. For example,
        // with [root, A, B, this], the index is 4 − 3 = 1, so A becomes the top and B and this
        // screen are removed.
        nav->popToViewController(stack.at(stack.size() - 3), true);
        return;
    }
    nav->popViewController(true);
}

}  // namespace mine::web
