/*
 * Shows the shipped about page in a web view that is created only when the page start helper runs
 * its callback. The loading sign hides when loading finishes, when it fails, or at once when there
 * is no HTML. pageHtml reads the file found by pageUrl and replaces the version placeholder, and
 * the same URL goes to loadHtml together with the HTML.
 */
#include "mine/web/AboutWebScreen.h"

#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PageStart.h"
#include "platform/core/AppPaths.h"
#include "platform/ui/WebView.h"
#include "shell/AppDelegate.h"

#include <QFile>
#include <QResizeEvent>
#include <QUrl>

namespace mine::web {

AboutWebScreen::AboutWebScreen(QWidget *parent) : BaseScreen(parent) {}

QUrl AboutWebScreen::pageUrl()
{
    const QString resource =
        platform::AppPaths::bundleResource(QStringLiteral("about_teacher/about_teacher.html"), QString());
    // A resource that cannot be found gives an empty URL, which pageHtml then reads as "no page".
    if (resource.isEmpty())
        return {};
    // ":/bundle/…" as a resource address the web view reads.
    return QUrl(QStringLiteral("qrc") + resource);
}

QString AboutWebScreen::pageHtml()
{
    const QUrl page = pageUrl();
    if (page.isEmpty())
        return {};
    // The path of "qrc:/bundle/…" is "/bundle/…", so prefixing ':' gives the resource path QFile
    // opens.
    QFile file(QLatin1Char(':') + page.path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString version =
        QStringLiteral("版本:%1").arg(shell::AppDelegate::shortVersionString()).toHtmlEscaped();
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("#client_version#"), version);
}

void AboutWebScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("关于我们"));
    setNavTitle(this, QStringLiteral("关于我们"));
    foundation::ui::startPageInPlace(this, [this] {
        m_web = new platform::WebView(this);
        m_web->setObjectName(QStringLiteral("aboutWebView"));
        m_web->setGeometry(rect());
        m_web->show();
        // Connected before loadHtml so that an early finish or failure is not missed.
        const auto loaded = [this] { foundation::ui::hideLoading(this); };
        connect(m_web, &platform::WebView::loadFinished, this, loaded);
        connect(m_web, &platform::WebView::loadFailed, this, loaded);
        const QString html = pageHtml();
        if (html.isEmpty())
            loaded();
        else
            m_web->loadHtml(html, pageUrl());
    });
}

void AboutWebScreen::resizeEvent(QResizeEvent *event)
{
    BaseScreen::resizeEvent(event);
    // m_web is null before the page starts, so earlier resizes are skipped. After that, the view
    // tracks the screen's full rect.
    if (m_web)
        m_web->setGeometry(rect());
}

}  // namespace mine::web
