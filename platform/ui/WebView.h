#pragma once

// The phone's web view, on Qt WebEngine: every in-app page (the web screens, articles,
// handouts, bank terms) and the HTML of server prompts shows in one of these.
//
//   auto *web = new platform::WebView(parent);               // pages with their scripts
//   web->setShouldStartLoad([](const QUrl &url, platform::WebView::Navigation) {
//       if (url.scheme() == "kz") { ...; }                    // the page asks for a service
//       return true;                                          // false refuses the navigation
//   });
//   connect(web, &platform::WebView::loadFinished, ...);      // loadStarted / loadFailed too
//   web->loadUrl(QUrl("http://…"));
//   web->documentTitle([](const QString &title) { ... });     // "document.title", later
//
//   // Server HTML in a prompt: no script runs and no local file is read.
//   auto *note = new platform::WebView(platform::WebView::Settings::untrusted(), parent);
//   note->loadHtml(html);
//
// Every navigation, the page's own loads included, asks shouldStartLoad first. Addresses of the
// bridge scheme ("kz") are never shown: once shouldStartLoad has allowed one, the load ends in
// loadFailed(kErrorCannotShowUrl), as on the phone, and the page stays as it was. A load that
// the server answers with anything but a page (a JSON reply, plain text, a picture) is not shown
// as one: it ends in loadFailed(kErrorNotAPage). Call registerSchemes() before the application
// object exists.
//
// The engine (Qt WebEngine) lives in a library of its own, loaded when the first view is made,
// so that a start that shows no page does not pay for it (see WebEngineBackend.h). Without that
// library a view stays blank and every load fails.
//
// All views share one profile that keeps nothing on disk; clearCookies() and clearCache() empty
// it (sign-out clears the cookies).

#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>

#include <memory>

namespace platform {

namespace webengine {
class View;
}

class WebView : public QWidget
{
    Q_OBJECT
public:
    // Error codes of a failed load, as the phone reports them.
    static constexpr int kErrorCancelled = -999;        // stopped, or replaced by another load
    static constexpr int kErrorCannotShowUrl = 101;     // an address the view does not show
    static constexpr int kErrorUnknown = -1;
    static constexpr int kErrorTimedOut = -1001;
    static constexpr int kErrorBadUrl = -1000;
    static constexpr int kErrorCannotFindHost = -1003;
    static constexpr int kErrorCannotConnectToHost = -1004;
    static constexpr int kErrorConnectionLost = -1005;
    static constexpr int kErrorNotConnected = -1009;
    // The server answered something that is not a page (JSON, plain text, a picture).
    static constexpr int kErrorNotAPage = -1011;

    // What caused a navigation.
    enum class Navigation { LinkClicked, FormSubmitted, BackForward, Reload, Other };

    struct Settings
    {
        bool javaScript = true;
        bool localFileAccess = false;  // pages may read local files (never for server text)
        // Server HTML: no scripts, no local files.
        static Settings untrusted() { return Settings{false, false}; }
    };

    using ShouldStartLoad = std::function<bool(const QUrl &url, Navigation navigation)>;

    explicit WebView(QWidget *parent = nullptr);
    explicit WebView(const Settings &settings, QWidget *parent = nullptr);
    ~WebView() override;

    // The bridge scheme that pages use to ask the client for services.
    static constexpr const char *kBridgeScheme = "kz";
    // Asks Qt for what the engine needs of the application object (shared OpenGL contexts);
    // call once before the QApplication exists. The bridge scheme itself is registered when the
    // engine is loaded, before its first page.
    static void registerSchemes();
    // Whether the engine's library is loaded (it is once a view has been made).
    static bool isEngineLoaded();

    void loadUrl(const QUrl &url);
    // `html` shown as a page of `baseUrl` (none: an empty origin, which reaches no server).
    void loadHtml(const QString &html, const QUrl &baseUrl = QUrl());
    void reload();
    void stopLoading();
    bool canGoBack() const;
    void goBack();
    bool isLoading() const { return m_loading; }

    // The address of the page shown now (empty before the first load).
    QUrl url() const;
    // The page's title as WebEngine knows it now.
    QString title() const;
    // Runs `script` in the page and hands its value to `done`, later on the main thread (an
    // invalid value when scripts are off or the view has gone).
    void evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> done);
    // The value of "document.title" in the page, later.
    void documentTitle(std::function<void(const QString &)> done);
    // What the view shows now, at its size.
    QImage snapshot() const;

    void setShouldStartLoad(ShouldStartLoad handler) { m_shouldStartLoad = std::move(handler); }
    // Off: no scroll bars, and HTML loaded afterwards does not scroll.
    void setScrollEnabled(bool enabled);

    // Writes what the view shows as a PDF at `path`; `done(ok)` later on the main thread.
    void printToPdf(const QString &path, std::function<void(bool ok)> done);

    // Cookies of every page; safe to call before any view exists (then there is nothing to
    // clear).
    static void clearCookies();
    // The pages' HTTP cache.
    static void clearCache();

signals:
    void loadStarted();
    void loadFinished();
    void loadFailed(int code, const QString &description);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool acceptNavigation(const QUrl &url, Navigation navigation, bool isMainFrame);
    void build(const Settings &settings);

    // Whether a view that may be mid-destruction can still tell anyone anything.
    static bool live(const QPointer<WebView> &view) { return view && !view->m_closing; }

    std::unique_ptr<webengine::View> m_engine;  // null when the engine could not be loaded
    bool m_closing = false;                     // set while the engine is torn down
    ShouldStartLoad m_shouldStartLoad;
    bool m_loading = false;
    bool m_scrollEnabled = true;
};

}  // namespace platform
