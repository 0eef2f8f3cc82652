#include "platform/ui/WebView.h"

#include "platform/core/Logging.h"
#include "platform/core/ModuleLoader.h"
#include "platform/ui/WebEngineBackend.h"

#include <QCoreApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#ifndef KW_WEBENGINE_MODULE
#define KW_WEBENGINE_MODULE ""
#endif

namespace platform {

namespace {

bool isBridge(const QUrl &url)
{
    return url.scheme().compare(QLatin1String(WebView::kBridgeScheme), Qt::CaseInsensitive) == 0;
}

const webengine::Engine *g_engine = nullptr;
bool g_engineTried = false;

// Without the engine a caller still gets its answer later, as the engine would give it, and
// never inside the call that asked.
template <typename Done, typename Value>
void answerLater(QObject *context, Done done, Value value)
{
    QTimer::singleShot(0, context, [done = std::move(done), value = std::move(value)] {
        if (done)
            done(value);
    });
}

// The engine's library: beside the program first (an installed client), then where the build
// put it. Loaded once; a failure is logged once and leaves every view blank.
const webengine::Engine *engine()
{
    if (g_engineTried)
        return g_engine;
    g_engineTried = true;
    QString errors;
    using Entry = const webengine::Engine *(*)();
    if (auto entry = reinterpret_cast<Entry>(
            resolveModuleEntry(QStringLiteral("kw_webengine"), QString::fromUtf8(KW_WEBENGINE_MODULE),
                               webengine::kEntryPoint, &errors))) {
        const webengine::Engine *found = entry();
        if (found && found->version == webengine::kEngineVersion) {
            g_engine = found;
            return g_engine;
        }
        errors += QStringLiteral(" another version");
    }
    qCWarning(lcUi).noquote() << "web pages cannot be shown: the browser engine did not load:"
                              << errors;
    return nullptr;
}

}  // namespace

void WebView::registerSchemes()
{
    // The engine draws through OpenGL contexts shared with the application's; Qt can set this
    // up only before the application object exists, and the engine is loaded long after.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool WebView::isEngineLoaded() { return g_engine != nullptr; }

void WebView::clearCookies()
{
    if (g_engine)
        g_engine->clearCookies();
}

void WebView::clearCache()
{
    if (g_engine)
        g_engine->clearCache();
}

WebView::WebView(QWidget *parent) : QWidget(parent) { build(Settings{}); }

WebView::WebView(const Settings &settings, QWidget *parent) : QWidget(parent) { build(settings); }

WebView::~WebView()
{
    // The engine answers the scripts still running, and may report a stopped load, while it is
    // torn down. By then the screen that owns this view is usually half destroyed itself (the
    // view goes with its parent's children), so nothing goes out from here any more.
    m_closing = true;
    m_engine.reset();
}

void WebView::build(const Settings &settings)
{
    const webengine::Engine *e = engine();
    if (!e)
        return;
    QPointer<WebView> self(this);
    webengine::ViewHooks hooks;
    hooks.accept = [self](const QUrl &url, int navigation, bool isMainFrame) {
        return live(self) ? self->acceptNavigation(url, Navigation(navigation), isMainFrame) : false;
    };
    hooks.started = [self] {
        if (!live(self))
            return;
        self->m_loading = true;
        emit self->loadStarted();
    };
    hooks.finished = [self] {
        if (!live(self))
            return;
        self->m_loading = false;
        emit self->loadFinished();
    };
    hooks.failed = [self](int code, const QString &description) {
        if (!live(self))
            return;
        self->m_loading = false;
        emit self->loadFailed(code, description);
    };
    m_engine.reset(e->createView(this, settings.javaScript, settings.localFileAccess,
                                 std::move(hooks)));
    m_engine->widget()->setGeometry(rect());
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

// Without the engine a load fails at once (later, as a load would), so no caller waits forever.
static void failWithoutEngine(WebView *view)
{
    QTimer::singleShot(0, view, [view] {
        emit view->loadFailed(WebView::kErrorUnknown,
                              QStringLiteral("The browser engine is not available"));
    });
}

void WebView::loadUrl(const QUrl &url)
{
    if (!m_engine)
        return failWithoutEngine(this);
    m_engine->load(url);
}

void WebView::loadHtml(const QString &html, const QUrl &baseUrl)
{
    if (!m_engine)
        return failWithoutEngine(this);
    // A style rule, not a script, so that it holds in pages without scripts too.
    const QString fixed = m_scrollEnabled
                              ? html
                              : QStringLiteral("<style>html,body{overflow:hidden}</style>") + html;
    m_engine->setHtml(fixed, baseUrl);
}

void WebView::reload()
{
    if (m_engine)
        m_engine->reload();
}

void WebView::stopLoading()
{
    if (m_engine)
        m_engine->stop();
}

bool WebView::canGoBack() const { return m_engine && m_engine->canGoBack(); }

void WebView::goBack()
{
    if (m_engine)
        m_engine->goBack();
}

QUrl WebView::url() const { return m_engine ? m_engine->url() : QUrl(); }

QString WebView::title() const { return m_engine ? m_engine->title() : QString(); }

void WebView::evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> done)
{
    if (!m_engine) {
        answerLater(this, std::move(done), QVariant());
        return;
    }
    QPointer<WebView> guard(this);
    m_engine->runJavaScript(script, [guard, done = std::move(done)](const QVariant &value) {
        // A view that is going away answers nobody: whoever asked is going with it.
        if (done && live(guard))
            done(value);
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

QImage WebView::snapshot() const
{
    return m_engine ? m_engine->widget()->grab().toImage()
                    : const_cast<WebView *>(this)->grab().toImage();
}

void WebView::printToPdf(const QString &path, std::function<void(bool)> done)
{
    if (!m_engine) {
        answerLater(this, std::move(done), false);
        return;
    }
    m_engine->printToPdf(path, std::move(done));
}

void WebView::setScrollEnabled(bool enabled)
{
    if (m_scrollEnabled == enabled)
        return;
    m_scrollEnabled = enabled;
    if (m_engine)
        m_engine->setScrollBars(enabled);
}

void WebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_engine)
        m_engine->widget()->setGeometry(rect());
}

}  // namespace platform
