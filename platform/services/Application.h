#pragma once

// The application object of the phone platform, as far as the client uses it: the status bar
// (state only), the icon badge, opening outside URLs, and push registration. Push registration
// answers with a device token that is generated once and kept under the root.
//
//   auto &app = platform::Application::shared();
//   app.setStatusBarHidden(true);
//   app.openURL(QUrl("https://…"));                 // http and https only
//   app.registerForRemoteNotifications();           // → deviceTokenRegistered(token), later

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <functional>

namespace platform {

class Application final : public QObject
{
    Q_OBJECT
public:
    enum class StatusBarStyle { Default, LightContent };

    static Application &shared();

    // The application's own metadata. The version shown to people (the bundle's
    // "CFBundleShortVersionString"; setting "app/shortVersion", "1.0.0") and the build version
    // that the marketplace's requests carry (its "CFBundleVersion"; setting
    // "app/bundleVersion", the short version when unset).
    static QString shortVersionString();
    static QString bundleVersion();
    // Called once the event loop has ended, before the Qt application object goes: network
    // exchanges still in flight end with their managers (every one of NetworkAccess, and the
    // application object's own) while queued events can still be delivered. Left to the end of
    // the process, a manager's network thread goes on while the application object is
    // destroyed, and can end the process with a crash. EndNetworkExchangesOnReturn calls it on
    // every way out of a main function.
    static void endNetworkExchanges();

    // Asks the application to quit, as when its window is closed. A quit asked while the launch
    // still runs (before the main event loop, where Qt's own quit does nothing) is kept: a wait
    // of the launch ends at quitRequested, the launch goes no further, and the main function
    // quits as soon as its event loop runs.
    void requestQuit();
    bool isQuitRequested() const { return m_quitRequested; }

    StatusBarStyle statusBarStyle() const { return m_style; }
    void setStatusBarStyle(StatusBarStyle style);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden);

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number);

    // Hands an http or https address to the desktop's browser (unless the setting
    // "app/openUrls" is off, as in tests); any other scheme is refused. Answers whether the
    // address reached a browser: false for a refused scheme, and false on a machine where no
    // browser takes it. The last address handed on is kept (a refused one is not).
    bool openURL(const QUrl &url);
    QUrl lastOpenedURL() const { return m_lastOpened; }
    static bool isWebAddress(const QUrl &url);
    // A test stands in for the desktop's browser: the answer it gives is the browser's.
    void setBrowserForTesting(std::function<bool(const QUrl &)> browser)
    {
        m_browser = std::move(browser);
    }

    // Another application opens one of the client's own URLs (an outside sign-in or a payment
    // answering, the companion client): incomingURL carries it to the application
    // delegate later, on the main thread, as the phone hands it over after the app switch.
    void openIncomingURL(const QUrl &url, const QString &sourceApplication = {});

    // Badge, sound and alert: mask 7.
    void registerUserNotificationSettings(int types);
    int userNotificationTypes() const { return m_notificationTypes; }
    // Answers through deviceTokenRegistered on the main thread, later: 32 bytes, the same on
    // every launch of an installation.
    void registerForRemoteNotifications();
    static QByteArray deviceToken();

    // Whether the application is in front and active (the platform's active state, or what a
    // test chose: 1 active, 0 in the background or inactive, -1 back to the platform's answer).
    bool isActive() const;
    void setActiveForTesting(int active) { m_activeOverride = active; }

    // The system is short of memory. The desktop sends no such event, so whatever watches
    // memory (or a test) calls this; it answers through memoryWarningReceived.
    void receiveMemoryWarning() { emit memoryWarningReceived(); }

    void resetForTesting();

signals:
    // A URL that opens the client (see openIncomingURL); delivered on the main thread.
    void incomingURL(const QUrl &url, const QString &sourceApplication);
    void memoryWarningReceived();
    void userNotificationSettingsRegistered(int types);
    void deviceTokenRegistered(const QByteArray &token);
    void remoteNotificationRegistrationFailed(const QString &error);
    void quitRequested();

private:
    Application() = default;

    StatusBarStyle m_style = StatusBarStyle::Default;
    bool m_statusBarHidden = false;
    int m_badge = 0;
    int m_notificationTypes = 0;
    QUrl m_lastOpened;
    std::function<bool(const QUrl &)> m_browser;
    int m_activeOverride = -1;
    bool m_quitRequested = false;
};

// Made right after the application object in a main function: its network exchanges end
// (Application::endNetworkExchanges) on every way out of the function, before the application
// object goes.
struct EndNetworkExchangesOnReturn final {
    EndNetworkExchangesOnReturn() = default;
    EndNetworkExchangesOnReturn(const EndNetworkExchangesOnReturn &) = delete;
    EndNetworkExchangesOnReturn &operator=(const EndNetworkExchangesOnReturn &) = delete;
    ~EndNetworkExchangesOnReturn() { Application::endNetworkExchanges(); }
};

}  // namespace platform
