#include "platform/ui/WebView.h"

#include "platform/core/Logging.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QSet>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace platform {

namespace {

bool isBridge(const QUrl &url)
{
    return url.scheme().compare(QLatin1String(WebView::kBridgeScheme), Qt::CaseInsensitive) == 0;
}

// Nothing is ever served for the bridge scheme: a request that reaches the handler fails.
class BridgeSchemeHandler final : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
    }
};

QPointer<QWebEngineProfile> g_profile;

// Chromium's network error numbers, as the phone's error codes.
int phoneErrorCode(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
        return WebView::kErrorCancelled;
    switch (info.errorCode()) {
    case -3: return WebView::kErrorCancelled;                  // ERR_ABORTED
    case -7:                                                   // ERR_TIMED_OUT
    case -118: return WebView::kErrorTimedOut;                 // ERR_CONNECTION_TIMED_OUT
    case -100:                                                 // ERR_CONNECTION_CLOSED
    case -101: return WebView::kErrorConnectionLost;           // ERR_CONNECTION_RESET
    case -102:                                                 // ERR_CONNECTION_REFUSED
    case -104: return WebView::kErrorCannotConnectToHost;      // ERR_CONNECTION_FAILED
    case -105: return WebView::kErrorCannotFindHost;           // ERR_NAME_NOT_RESOLVED
    case -106: return WebView::kErrorNotConnected;             // ERR_INTERNET_DISCONNECTED
    case -300: return WebView::kErrorBadUrl;                   // ERR_INVALID_URL
    case -301:                                                 // ERR_DISALLOWED_URL_SCHEME
    case -302: return WebView::kErrorCannotShowUrl;            // ERR_UNKNOWN_URL_SCHEME
    default: return WebView::kErrorUnknown;
    }
}

WebView::Navigation navigationOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return WebView::Navigation::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted: return WebView::Navigation::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return WebView::Navigation::BackForward;
    case QWebEnginePage::NavigationTypeReload: return WebView::Navigation::Reload;
    default: return WebView::Navigation::Other;
    }
}

}  // namespace

class WebPage final : public QWebEnginePage
{
public:
    WebPage(QWebEngineProfile *profile, WebView *owner) : QWebEnginePage(profile, owner), m_owner(owner)
    {}

    // Whether a load event belongs to a navigation this page refused (a bridge address or one
    // the owner declined): the engine may still report it as started and aborted, but for the
    // owner nothing was loaded, so nothing started and nothing failed.
    bool isRefusedLoad(const QWebEngineLoadingInfo &info)
    {
        if (!m_refused.contains(info.url()))
            return false;
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            m_refused.remove(info.url());
        return true;
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        const bool accepted =
            m_owner ? m_owner->acceptNavigation(url, navigationOf(type), isMainFrame) : false;
        if (!accepted && isMainFrame)
            m_refused.insert(url);
        return accepted;
    }

private:
    QPointer<WebView> m_owner;
    QSet<QUrl> m_refused;
};

void WebView::registerSchemes()
{
    if (QWebEngineUrlScheme::schemeByName(kBridgeScheme).name().isEmpty()) {
        // Path syntax and no local flag: a page on any origin may navigate to it (with the
        // local flag Chromium refuses the link as a local resource).
        QWebEngineUrlScheme scheme(kBridgeScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

QWebEngineProfile *WebView::profile()
{
    if (!g_profile) {
        // Off the record: cookies and cache live in memory for this run only.
        g_profile = new QWebEngineProfile(QCoreApplication::instance());
        g_profile->installUrlSchemeHandler(kBridgeScheme, new BridgeSchemeHandler(g_profile));
    }
    return g_profile;
}

void WebView::clearCookies()
{
    if (g_profile)
        g_profile->cookieStore()->deleteAllCookies();
}

void WebView::clearCache()
{
    if (g_profile)
        g_profile->clearHttpCache();
}

WebView::WebView(QWidget *parent) : QWidget(parent) { build(Settings{}); }

WebView::WebView(const Settings &settings, QWidget *parent) : QWidget(parent) { build(settings); }

WebView::~WebView()
{
    // The view goes before its page, and both before the profile.
    delete m_view;
    m_view = nullptr;
    delete m_page;
    m_page = nullptr;
}

void WebView::build(const Settings &settings)
{
    m_view = new QWebEngineView(this);
    m_page = new WebPage(profile(), this);
    QWebEngineSettings *s = m_page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, settings.javaScript);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, settings.localFileAccess);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    m_view->setPage(m_page);
    m_view->setGeometry(rect());

    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (m_page->isRefusedLoad(info))
            return;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            m_loading = true;
            emit loadStarted();
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            m_loading = false;
            emit loadFinished();
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            m_loading = false;
            // An HTTP error page is a page that loaded, as on the phone.
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                emit loadFinished();
                break;
            }
            qCInfo(lcUi).noquote() << "web page failed" << info.errorCode() << info.errorString();
            emit loadFailed(phoneErrorCode(info), info.errorString());
            break;
        }
    });
}

bool WebView::acceptNavigation(const QUrl &url, Navigation navigation, bool isMainFrame)
{
    const bool allowed = m_shouldStartLoad ? m_shouldStartLoad(url, navigation) : true;
    if (!isBridge(url))
        return allowed;
    // The view never shows a bridge address; an allowed one fails as an address it cannot show,
    // later, so that the handler above has finished whatever it started.
    if (allowed && isMainFrame) {
        QTimer::singleShot(0, this, [this] {
            emit loadFailed(kErrorCannotShowUrl, QStringLiteral("The URL can't be shown"));
        });
    }
    return false;
}

void WebView::loadUrl(const QUrl &url) { m_page->load(url); }

void WebView::loadHtml(const QString &html, const QUrl &baseUrl)
{
    // A style rule, not a script, so that it holds in pages without scripts too.
    const QString fixed = m_scrollEnabled
                              ? html
                              : QStringLiteral("<style>html,body{overflow:hidden}</style>") + html;
    m_page->setHtml(fixed, baseUrl);
}

void WebView::reload() { m_page->triggerAction(QWebEnginePage::Reload); }

void WebView::stopLoading() { m_page->triggerAction(QWebEnginePage::Stop); }

bool WebView::canGoBack() const { return m_page->action(QWebEnginePage::Back)->isEnabled(); }

void WebView::goBack() { m_page->triggerAction(QWebEnginePage::Back); }

QUrl WebView::url() const { return m_page->url(); }

QString WebView::title() const { return m_page->title(); }

void WebView::evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> done)
{
    QPointer<WebView> guard(this);
    m_page->runJavaScript(script, [guard, done = std::move(done)](const QVariant &value) {
        if (done)
            done(guard ? value : QVariant());
    });
}

void WebView::documentTitle(std::function<void(const QString &)> done)
{
    evaluateJavaScript(QStringLiteral("document.title"),
                       [done = std::move(done)](const QVariant &value) {
                           if (done)
                               done(value.toString());
                       });
}

QImage WebView::snapshot() const { return m_view->grab().toImage(); }

void WebView::setScrollEnabled(bool enabled)
{
    if (m_scrollEnabled == enabled)
        return;
    m_scrollEnabled = enabled;
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, enabled);
}

void WebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
}

}  // namespace platform
