/*
 * Runs the load-checked web page. viewDidLoad installs the back keys and hands initUI to the page
 * start; initUI counts a new build, replaces the web view, wires its load signals, loads the
 * subclass's address, recreates the failure panel and starts the load check. m_attached gates both
 * the load signals and the bridge: attach(true) on load and on appearing while the panel is
 * hidden, attach(false) on the error page and on leaving. m_isLoadSuccess marks the page settled,
 * and a check shows the error page only while its build is current and the page has not settled.
 */
#include "mine/web/CheckedPageScreen.h"

#include "foundation/net/Connectivity.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PageStart.h"
#include "mine/MineNavigation.h"
#include "mine/web/BackKeys.h"
#include "mine/web/WebShare.h"
#include "platform/core/Logging.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WebView.h"
#include "shell/ScreenFactory.h"
#include "shell/SignInRoad.h"
#include "shell/TabPush.h"

#include <QPointer>
#include <QResizeEvent>

namespace mine::web {

CheckedPageScreen::CheckedPageScreen(QWidget *parent) : BaseScreen(parent) {}

void CheckedPageScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    // The back keys run backToBeforeView, so they too walk the page's history before leaving.
    new BackKeys(this, [this] { backToBeforeView(); });
    foundation::ui::startPageInPlace(this, [this] { initUI(); });
}

void CheckedPageScreen::resizeEvent(QResizeEvent *event)
{
    BaseScreen::resizeEvent(event);
    if (m_web)
        m_web->setGeometry(rect());
}

void CheckedPageScreen::initUI()
{
    // Raising the build number makes every check still pending from an earlier build do nothing.
    ++m_build;
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(hidesNavigationBar());
    built();

    // The old view is hidden at once but deleted later; its signals are still connected until
    // then, and the web == m_web tests below ignore them.
    if (m_web) {
        m_web->hide();
        m_web->deleteLater();
    }
    m_web = new platform::WebView(this);
    m_web->setObjectName(QStringLiteral("webView"));
    m_web->setGeometry(rect());
    m_web->show();
    // shouldStartLoad always answers true, so a bridge address is acted on without stopping the
    // navigation.
    m_web->setShouldStartLoad(
        [this](const QUrl &url, platform::WebView::Navigation) { return shouldStartLoad(url); });
    platform::WebView *web = m_web;
    connect(web, &platform::WebView::loadStarted, this, [this, web] {
        if (m_attached && web == m_web)
            m_isLoadSuccess = false;
    });
    connect(web, &platform::WebView::loadFinished, this, [this, web] {
        if (!m_attached || web != m_web)
            return;
        m_isLoadSuccess = true;
        m_web->show();
        hideLoading();
        loadFinished();
    });
    connect(web, &platform::WebView::loadFailed, this, [this, web](int code, const QString &) {
        if (!m_attached || web != m_web)
            return;
        // A failed load also counts as settled so the check stays quiet; only a reply that is not
        // a page brings the panel, any other failure leaves the page shown.
        m_isLoadSuccess = true;
        hideLoading();
        // A reply that is no page (the server's JSON) is never left on the screen.
        if (code == platform::WebView::kErrorNotAPage)
            showErrorPage();
    });

    // The address is stored first because initWebRequest loads m_loadUrlStr.
    m_loadUrlStr = assembleAddress();
    initWebRequest();

    if (m_errorView)
        m_errorView->deleteLater();
    // A panel per build whose reload builds again; the previous panel is deleted later, and
    // QPointer clears m_errorView if it goes away elsewhere.
    m_errorView = LoadFailurePanel::cover(this, [this] { initUI(); });

    // Hiding first keeps a rebuild from stacking a second loading sign.
    hideLoading();
    foundation::ui::showLoading(this);

    initErrorViewLogic();
    if (!foundation::net::isConnectionAvailable())
        showErrorPage();
}

void CheckedPageScreen::initWebRequest()
{
    // Reset and attached before the load starts, so the signals of this load are heard.
    m_isLoadSuccess = false;
    attach(true);
    m_web->loadUrl(QUrl(m_loadUrlStr));
}

void CheckedPageScreen::initErrorViewLogic()
{
    // The build is copied now so the timer can tell whether the page was rebuilt in the meantime.
    const quint64 build = m_build;
    platform::UiClock::instance().singleShot(kLoadCheckMs, this, [this, build] {
        qCInfo(lcUi).noquote() << QStringLiteral("逻辑判断－%1").arg(int(m_isLoadSuccess));
        // A check of an earlier build does not judge the page built since.
        if (build == m_build && !m_isLoadSuccess)
            showErrorPage();
    });
}

void CheckedPageScreen::showErrorPage()
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(hidesNavigationBar());
    hideLoading();
    if (m_errorView)
        m_errorView->showOver();
    if (m_web)
        m_web->hide();
    // Detached, the hidden view's load signals and bridge addresses are ignored, and
    // viewWillAppear does not attach again while the panel shows.
    attach(false);
}

void CheckedPageScreen::hideLoading() { foundation::ui::hideLoading(this); }

QWidget *CheckedPageScreen::loadingView() const
{
    // loadingOverlay takes a non-const screen, hence the const_cast in this const getter.
    return foundation::ui::loadingOverlay(const_cast<CheckedPageScreen *>(this));
}

void CheckedPageScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(hidesNavigationBar());
    // Coming back over the failure panel leaves the page detached.
    if (m_web && (!m_errorView || m_errorView->isHidden()))
        attach(true);
}

void CheckedPageScreen::viewWillDisappear(bool animated)
{
    BaseScreen::viewWillDisappear(animated);
    hideLoading();
    attach(false);
    // The bar is shown again on leaving whatever this page hid.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
}

bool CheckedPageScreen::shouldStartLoad(const QUrl &url)
{
    // While detached every navigation simply goes on.
    if (!m_attached)
        return true;
    // FullyEncoded keeps the values percent-encoded, since bridgeAction decodes titles itself.
    const BridgeAction action = bridgeAction(url.toString(QUrl::FullyEncoded), commands());
    if (action.kind == BridgeAction::Kind::None)
        return true;
    // The origin is judged by the page the view is showing, not by the bridge address.
    if (!isMarketplaceAddress(m_web->url())) {
        qCWarning(lcUi).noquote() << "bridge address from a foreign page ignored:" << m_web->url().host();
        return true;
    }
    using Kind = BridgeAction::Kind;
    switch (action.kind) {
    case Kind::Close:
        closeCommand();
        break;
    case Kind::Login:
        loginCommand();
        break;
    case Kind::Share:
        // Link, id and callback are kept from an earlier share when this one lacks them, so later
        // shares can reuse them.
        if (action.link)
            m_aurlStr = *action.link;
        if (action.id)
            m_aid = *action.id;
        if (action.callback)
            m_callbackUrl = *action.callback;
        shareClicked(action.title, action.text, m_aurlStr.value_or(QString()), action.image);
        break;
    // ShareOne and CheckPurse do nothing on these pages.
    default:
        break;
    }
    return true;
}

bool CheckedPageScreen::goBackInPage()
{
    // There is no going back in the page while the failure panel covers it or when it has no
    // history.
    if (!m_web || !m_web->canGoBack() || (m_errorView && !m_errorView->isHidden()))
        return false;
    m_web->goBack();
    return true;
}

void CheckedPageScreen::backToBeforeView()
{
    if (!goBackInPage())
        BaseScreen::backToBeforeView();
}

void CheckedPageScreen::closeCommand()
{
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void CheckedPageScreen::loginCommand()
{
    // Signed in, the teacher is on this page again, built with the new session.
    shell::signInRoad::open(this, [make = again()](platform::NavigationController &tab) {
        shell::tabPush::pushOnto(&tab, make());
    });
}

std::function<platform::ViewController *()> CheckedPageScreen::again() const
{
    // The page name is copied into the maker, so it needs no live screen.
    return [name = pageName()] { return shell::ScreenFactory::make(name); };
}

void CheckedPageScreen::shareClicked(const QString &title, const QString &text, const QString &link,
                                     const QString &image)
{
    // Once a share has begun the load check no longer covers the page.
    m_isLoadSuccess = true;
    shareBegan();
    // The picture arrives later; the guarded pointer makes the callback do nothing if the screen
    // is gone by then.
    QPointer<CheckedPageScreen> self(this);
    // What the page asks to share leaves without the session the page was opened with.
    const QString sharedTitle = webShare::withoutSession(title);
    const QString sharedText = webShare::withoutSession(text);
    const QString sharedLink = webShare::withoutSession(link);
    // The sheet opens once the picture has been fetched, off the main thread's way.
    webShare::fetchPicture(image, this, [self, sharedTitle, sharedText, sharedLink](const QPixmap &picture) {
        if (self)
            self->presentShare(sharedTitle, sharedText, sharedLink, picture);
    });
}

}  // namespace mine::web
