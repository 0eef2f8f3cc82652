/*
 * Holds the application-wide state the client sets (status bar, badge, notification types, quit
 * request) and mediates what leaves or enters the client. openURL lets only web addresses out,
 * while incoming URLs and registration answers are posted as signals through runOnMain. The device
 * token is kept in the application data directory. endNetworkExchanges tears network managers down
 * at exit.
 */
#include "platform/services/Application.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/NetworkAccess.h"
#include "platform/core/SharedState.h"
#include "platform/core/WholeFile.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QRandomGenerator>

namespace platform {

namespace {
const bool g_applicationReset = sharedState::registerReset(
    sharedState::Layer::Platform, [] { Application::shared().resetForTesting(); });
}  // namespace

QString Application::shortVersionString()
{
    return Config::string(QStringLiteral("app/shortVersion"), QStringLiteral("1.0.0"));
}

QString Application::bundleVersion()
{
    // Falls back to the short version, which itself falls back to "1.0.0".
    return Config::string(QStringLiteral("app/bundleVersion"), shortVersionString());
}

Application &Application::shared()
{
    static Application *instance = new Application;
    return *instance;
}

void Application::setStatusBarStyle(StatusBarStyle style) { m_style = style; }

void Application::setStatusBarHidden(bool hidden) { m_statusBarHidden = hidden; }

// Negative numbers clamp to 0.
void Application::setApplicationIconBadgeNumber(int number) { m_badge = qMax(0, number); }

bool Application::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The scheme is lower-cased first, so "HTTPS" passes; an invalid URL never does.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool Application::openURL(const QUrl &url)
{
    if (!isWebAddress(url)) {
        qCWarning(lcApp) << "refusing to open" << url.scheme() << "URL";
        return false;
    }
    // Kept before the test browser or the setting decides, so an address that is accepted but not
    // opened is still recorded.
    m_lastOpened = url;
    if (m_browser)
        return m_browser(url);
    if (!Config::value(QStringLiteral("app/openUrls"), true).toBool())
        return true;
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        qCWarning(lcApp) << "no browser took the address";
    return opened;
}

void Application::openIncomingURL(const QUrl &url, const QString &sourceApplication)
{
    runOnMain([this, url, sourceApplication] { emit incomingURL(url, sourceApplication); });
}

void Application::registerUserNotificationSettings(int types)
{
    m_notificationTypes = types;
    runOnMain([this, types] { emit userNotificationSettingsRegistered(types); });
}

QByteArray Application::deviceToken()
{
    const QString path = AppPaths::appData() + QStringLiteral("/device-token");
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray token = file.readAll();
        // A file of any other size is replaced with a new token below.
        if (token.size() == 32)
            return token;
        file.close();
    }
    QByteArray token(32, Qt::Uninitialized);
    for (char &c : token)
        c = char(QRandomGenerator::system()->bounded(256));
    writeWholeFile(path, token, QFile::ReadOwner | QFile::WriteOwner);
    return token;
}

void Application::registerForRemoteNotifications()
{
    runOnMain([this] { emit deviceTokenRegistered(deviceToken()); });
}

bool Application::isActive() const
{
    if (m_activeOverride >= 0)
        return m_activeOverride == 1;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void Application::requestQuit()
{
    m_quitRequested = true;
    emit quitRequested();
    QCoreApplication::quit();
}

void Application::resetForTesting()
{
    m_quitRequested = false;
    m_activeOverride = -1;
    m_style = StatusBarStyle::Default;
    m_statusBarHidden = false;
    m_badge = 0;
    m_notificationTypes = 0;
    m_lastOpened = QUrl();
    m_browser = nullptr;
}

void Application::endNetworkExchanges()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    NetworkAccess::endAll();
    // Only the application object's direct children are deleted; pending deferred deletions and
    // queued events are then delivered while the application object still exists.
    for (QNetworkAccessManager *manager :
         app->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly))
        delete manager;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace platform
