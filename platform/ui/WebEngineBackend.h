#pragma once

// What the web view asks of the browser engine, across the boundary of the library that holds
// the engine. That library (Qt WebEngine and the Chromium it carries) is loaded the first time
// a page is shown rather than with the program: linking it doubled the time to the first frame
// of every start, most of which never shows a page.
//
// Only Qt Core and Widgets types cross it, so the engine's library needs nothing of ours.

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace platform::webengine {

// How a view tells its owner what happened; every call arrives on the main thread.
struct ViewHooks
{
    // May the view go to `url`? `navigation` is a WebView::Navigation as an int.
    std::function<bool(const QUrl &url, int navigation, bool isMainFrame)> accept;
    std::function<void()> started;
    std::function<void()> finished;
    std::function<void(int code, const QString &description)> failed;
};

class View
{
public:
    virtual ~View() = default;
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> done) = 0;
    virtual void setScrollBars(bool shown) = 0;
    // Writes the page as a PDF at `path`; `done(ok)` later.
    virtual void printToPdf(const QString &path, std::function<void(bool ok)> done) = 0;
};

struct Engine
{
    int version;
    View *(*createView)(QWidget *parent, bool javaScript, bool localFileAccess, ViewHooks hooks);
    void (*clearCookies)();
    void (*clearCache)();
};

inline constexpr int kEngineVersion = 1;
inline constexpr const char *kEntryPoint = "kw_webengine_engine";

}  // namespace platform::webengine
