// The browser engine behind platform::WebView, built as a library of its own and loaded on the
// first page (see platform/ui/WebEngineBackend.h).
#include "platform/ui/ScrollIndicator.h"
#include "platform/ui/WebEngineBackend.h"
#include "platform/ui/WebView.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QSet>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using platform::WebView;
using platform::webengine::ViewHooks;

Q_LOGGING_CATEGORY(lcWeb, "kw.ui")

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

// The scheme must be known before the engine starts, that is before the first profile.
void registerBridgeScheme()
{
    if (QWebEngineUrlScheme::schemeByName(WebView::kBridgeScheme).name().isEmpty()) {
        // Path syntax and no local flag: a page on any origin may navigate to it (with the
        // local flag Chromium refuses the link as a local resource).
        QWebEngineUrlScheme scheme(WebView::kBridgeScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

// Pages scroll with the phone's thin indicator (three points, no arrow buttons, no track), as
// the client's own lists do, not with the desktop's scroll bar. Laid into every page and frame
// from a world of its own, so a page's scripts neither see nor undo it.
QWebEngineScript thinScrollIndicatorScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("kw-thin-scroll-indicator"));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QStringLiteral(
        "(function () {"
        "  var style = document.createElement('style');"
        "  style.textContent = '::-webkit-scrollbar { width: %1px; height: %1px;"
        " background: transparent; }"
        " ::-webkit-scrollbar-thumb { background: rgba(0, 0, 0, 0.31); border-radius: 1px; }"
        " ::-webkit-scrollbar-button, ::-webkit-scrollbar-corner { display: none; }';"
        "  (document.head || document.documentElement).appendChild(style);"
        "})();")
                             .arg(platform::kThinScrollIndicatorWidth));
    return script;
}

QWebEngineProfile *profile()
{
    if (!g_profile) {
        registerBridgeScheme();
        // The engine draws through Qt Quick on OpenGL; loaded after the application object,
        // it cannot choose that itself (the shared contexts are asked for in main()).
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
        // Off the record: cookies and cache live in memory for this run only.
        g_profile = new QWebEngineProfile(QCoreApplication::instance());
        g_profile->installUrlSchemeHandler(WebView::kBridgeScheme,
                                           new BridgeSchemeHandler(g_profile));
        g_profile->scripts()->insert(thinScrollIndicatorScript());
    }
    return g_profile;
}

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

class Page final : public QWebEnginePage
{
public:
    Page(QWebEngineProfile *profile, const ViewHooks *hooks, QObject *parent)
        : QWebEnginePage(profile, parent), m_hooks(hooks)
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
            m_hooks->accept ? m_hooks->accept(url, int(navigationOf(type)), isMainFrame) : true;
        if (!accepted && isMainFrame)
            m_refused.insert(url);
        return accepted;
    }

private:
    const ViewHooks *m_hooks;
    QSet<QUrl> m_refused;
};

// The page takes the focus only from a click. When the focused widget of a screen goes out of
// view (the button that opened the page, a share sheet's platform), Qt hands the focus on as if
// Tab had been pressed, and the engine answers a focus "by Tab" by focusing the page's first
// link: a focus ring on "‹ 返回" or "活动规则", and a page scrolled back to its top. The engine's
// own widget inside the view (made, and made again, as the page needs it) is kept out of that
// chain too.
class ClickFocusOnly final : public QObject
{
public:
    explicit ClickFocusOnly(QWidget *view) : QObject(view)
    {
        view->setFocusPolicy(Qt::ClickFocus);
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished) {
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                child->setFocusPolicy(Qt::ClickFocus);
        }
        return QObject::eventFilter(watched, event);
    }
};

// A drag over a page scrolls it, as a finger does on the phone and as a drag does every other
// scrolling area of the client (platform/ui/DragScroller.h); a tap stays a tap. The engine's own
// widget inside the view (made, and made again, as the page needs it) gets the mouse, so this
// watches each one. The left button's press is held back until it is known to be a tap: let go
// within the drag distance, the press goes to the page with its release, unchanged, and a link
// is followed or a field focused as before. A press that moves farther is a drag, and the page
// never hears of it (no text is selected, no link dragged out, nothing clicked): it scrolls the
// box under the press that scrolls, or else the page. Other buttons and hovering pass as they
// come.
class DragToScroll final : public QObject
{
public:
    DragToScroll(QWidget *view, QWebEnginePage *page) : QObject(view), m_page(page)
    {
        view->installEventFilter(this);
        for (QObject *child : view->children())
            watch(child);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent()) {
            if (event->type() == QEvent::ChildAdded)
                watch(static_cast<QChildEvent *>(event)->child());
            return false;
        }
        // The page's own widget is the one the view hands its focus to; a menu the view may
        // hold is left alone.
        if (m_replaying || watched != static_cast<QWidget *>(parent())->focusProxy())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return press(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        case QEvent::MouseMove:
            return move(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        case QEvent::MouseButtonRelease:
            return release(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        default:
            return false;
        }
    }

private:
    void watch(QObject *child)
    {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }

    bool press(QWidget *receiver, QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress || m_receiver != receiver) {
            m_held.clear();
            m_receiver = receiver;
            m_press = event->globalPosition();
            m_at = event->position();
            m_dragging = false;
            m_begin = true;
        }
        // The second press of a double click comes as a press and a double click; both wait.
        if (!m_dragging)
            m_held.emplace_back(static_cast<QMouseEvent *>(event->clone()));
        return true;
    }

    bool move(QWidget *receiver, QMouseEvent *event)
    {
        if (receiver != m_receiver || !(event->buttons() & Qt::LeftButton))
            return false;
        const QPointF d = event->globalPosition() - m_press;
        if (!m_dragging) {
            if (std::max(std::abs(d.x()), std::abs(d.y())) < QApplication::startDragDistance())
                return true;  // not yet a drag, and no tap moves the page's pointer
            m_dragging = true;
            m_held.clear();
        }
        scroll(d, std::exchange(m_begin, false));
        return true;
    }

    bool release(QWidget *receiver, QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton || receiver != m_receiver)
            return false;
        m_receiver = nullptr;
        if (std::exchange(m_dragging, false))
            return true;
        // A tap: the page hears the press it was kept from, then this release.
        std::vector<std::unique_ptr<QMouseEvent>> held = std::move(m_held);
        m_replaying = true;
        for (const auto &e : held)
            QCoreApplication::sendEvent(receiver, e.get());
        m_replaying = false;
        return false;
    }

    // Scrolls by the pointer's way since the press, from where the drag found the scroller: the
    // nearest box under the press with something to scroll, else the page itself. Run in the
    // client's own world, where the page's scripts can neither see nor undo it, and where a
    // page without scripts still runs it.
    void scroll(const QPointF &moved, bool begin)
    {
        if (!m_page)
            return;
        const qreal zoom = m_page->zoomFactor() > 0 ? m_page->zoomFactor() : 1.0;
        const QPointF at = m_at / zoom;
        const QPointF d = moved / zoom;
        m_page->runJavaScript(
            QStringLiteral(
                "(function (x, y, dx, dy, begin) {"
                "  var drag = window.kwDragScroll;"
                "  if (begin || !drag) {"
                "    var scrolls = function (o) {"
                "      return o == 'auto' || o == 'scroll' || o == 'overlay';"
                "    };"
                "    var page = document.scrollingElement || document.documentElement;"
                "    var box = document.elementFromPoint(x, y);"
                "    for (; box && box != document.body && box != document.documentElement;"
                "         box = box.parentElement) {"
                "      var style = getComputedStyle(box);"
                "      if ((scrolls(style.overflowY) && box.scrollHeight > box.clientHeight)"
                "          || (scrolls(style.overflowX) && box.scrollWidth > box.clientWidth))"
                "        break;"
                "    }"
                "    if (!box || box == document.body || box == document.documentElement)"
                "      box = page;"
                "    drag = window.kwDragScroll ="
                "        {box: box, left: box.scrollLeft, top: box.scrollTop};"
                "  }"
                "  drag.box.scrollTo("
                "      {left: drag.left - dx, top: drag.top - dy, behavior: 'instant'});"
                "})(%1, %2, %3, %4, %5)")
                .arg(at.x())
                .arg(at.y())
                .arg(d.x())
                .arg(d.y())
                .arg(begin ? QStringLiteral("true") : QStringLiteral("false")),
            QWebEngineScript::ApplicationWorld);
    }

    QPointer<QWebEnginePage> m_page;
    QPointer<QWidget> m_receiver;  // where the left button went down
    QPointF m_press;               // where, on the screen
    QPointF m_at;                  // where, in the receiver
    bool m_dragging = false;
    bool m_begin = true;  // the next scroll finds its scroller
    bool m_replaying = false;
    std::vector<std::unique_ptr<QMouseEvent>> m_held;
};

class EngineView final : public platform::webengine::View
{
public:
    EngineView(QWidget *parent, bool javaScript, bool localFileAccess, ViewHooks hooks)
        : m_hooks(std::move(hooks))
    {
        m_view = new QWebEngineView(parent);
        m_page = new Page(profile(), &m_hooks, m_view);
        QWebEngineSettings *s = m_page->settings();
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, javaScript);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, localFileAccess);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        m_view->setPage(m_page);
        new ClickFocusOnly(m_view);
        new DragToScroll(m_view, m_page);

        QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_view,
                         [this](const QWebEngineLoadingInfo &info) { loadingChanged(info); });
    }
    ~EngineView() override
    {
        m_closing = true;
        // The view goes before its page, and both before the profile.
        QPointer<Page> page = m_page;
        m_page->setParent(nullptr);
        delete m_view;
        delete page;
    }

    QWidget *widget() override { return m_view; }
    void load(const QUrl &url) override { m_page->load(url); }
    void setHtml(const QString &html, const QUrl &baseUrl) override { m_page->setHtml(html, baseUrl); }
    void reload() override { m_page->triggerAction(QWebEnginePage::Reload); }
    void stop() override { m_page->triggerAction(QWebEnginePage::Stop); }
    bool canGoBack() const override { return m_page->action(QWebEnginePage::Back)->isEnabled(); }
    void goBack() override { m_page->triggerAction(QWebEnginePage::Back); }
    QUrl url() const override { return m_page->url(); }
    QString title() const override { return m_page->title(); }
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) override
    {
        m_page->runJavaScript(script, [done = std::move(done)](const QVariant &value) {
            if (done)
                done(value);
        });
    }
    void setScrollBars(bool shown) override
    {
        m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, shown);
    }
    void printToPdf(const QString &path, std::function<void(bool)> done) override
    {
        auto *connection = new QMetaObject::Connection;
        *connection = QObject::connect(
            m_page, &QWebEnginePage::pdfPrintingFinished, m_page,
            [done = std::move(done), path, connection](const QString &file, bool ok) {
                if (file != path)
                    return;
                QObject::disconnect(*connection);
                delete connection;
                if (done)
                    done(ok);
            });
        m_page->printToPdf(path);
    }

private:
    void loadingChanged(const QWebEngineLoadingInfo &info)
    {
        if (m_page->isRefusedLoad(info))
            return;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            ++m_loads;
            if (m_hooks.started)
                m_hooks.started();
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            settle();
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            // An HTTP error page is a page that loaded, as on the phone.
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
                settle();
                break;
            }
            qCInfo(lcWeb).noquote() << "web page failed" << info.errorCode() << info.errorString();
            if (m_hooks.failed)
                m_hooks.failed(phoneErrorCode(info), info.errorString());
            break;
        }
    }

    // A load that reached its end is a page only when the server answered a document: a reply
    // of any other type (a JSON answer, plain text, a picture) is never shown as the page, the
    // load fails as a bad answer. The type is read from a world of the client's own, where the
    // page's scripts cannot change it, and a view without scripts still answers; an answer that
    // comes after the next load has begun judges nothing.
    void settle()
    {
        const quint64 load = m_loads;
        m_page->runJavaScript(QStringLiteral("document.contentType"), QWebEngineScript::ApplicationWorld,
                              [this, load](const QVariant &type) {
                                  if (m_closing || load != m_loads)
                                      return;
                                  if (isDocumentType(type.toString())) {
                                      if (m_hooks.finished)
                                          m_hooks.finished();
                                      return;
                                  }
                                  qCInfo(lcWeb).noquote() << "web page answered no document:" << type.toString();
                                  if (m_hooks.failed)
                                      m_hooks.failed(WebView::kErrorNotAPage,
                                                     QStringLiteral("The server did not answer a page"));
                              });
    }

    // What a page is: HTML or XHTML. No answer at all (a view whose engine refused to run the
    // script) cannot tell, and counts as a page.
    static bool isDocumentType(const QString &type)
    {
        return type.isEmpty() || type == QLatin1String("text/html")
               || type == QLatin1String("application/xhtml+xml");
    }

    ViewHooks m_hooks;
    QWebEngineView *m_view = nullptr;
    Page *m_page = nullptr;
    quint64 m_loads = 0;
    bool m_closing = false;
};

platform::webengine::View *createView(QWidget *parent, bool javaScript, bool localFileAccess,
                                      ViewHooks hooks)
{
    return new EngineView(parent, javaScript, localFileAccess, std::move(hooks));
}

void clearCookies()
{
    if (g_profile)
        g_profile->cookieStore()->deleteAllCookies();
}

void clearCache()
{
    if (g_profile)
        g_profile->clearHttpCache();
}

const platform::webengine::Engine g_engine{platform::webengine::kEngineVersion, &createView,
                                           &clearCookies, &clearCache};

}  // namespace

extern "C" Q_DECL_EXPORT const platform::webengine::Engine *kw_webengine_engine()
{
    return &g_engine;
}
