#include "shell/AppDelegate.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/ReferenceLists.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/net/ApiRequest.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/net/Network.h"
#include "foundation/ui/HudMessages.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Reachability.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/Feedback.h"
#include "platform/services/MapManager.h"
#include "platform/services/SocialShare.h"
#include "platform/services/UrlCache.h"
#include "platform/services/WeChat.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/FirstGuideScreen.h"
#include "shell/IgnoredVersion.h"
#include "shell/LaunchScreen.h"
#include "shell/MainTabController.h"
#include "shell/ServerDirectory.h"
#include "shell/ShellApi.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTimer>
#include <QWidget>
#include <limits>

namespace shell {

using foundation::model::UiState;
using foundation::net::ApiReply;
using foundation::net::ApiRequest;
using foundation::net::BaseAddresses;
using foundation::model::SessionManager;

namespace {

QPointer<AppDelegate> g_delegate;

// Built-in keys and ids of the outside services: settings with the shipped values as defaults.
QString imAppKey() { return platform::Config::string(QStringLiteral("im/appKey"), QStringLiteral("quorv#kzt")); }
QString apnsCertName()
{
    return platform::Config::string(QStringLiteral("im/apnsCertName"),
                                    QStringLiteral("zamolwfaW40DfbmVefq"));
}
QString analyticsAppKey()
{
    return platform::Config::string(QStringLiteral("analytics/appKey"),
                                    QStringLiteral("5a1c3e5f7b9d0f2e4c6a8b0d"));
}
QString weChatAppId() { return platform::WeChat::configuredAppId(); }
QString weChatAppSecret() { return platform::WeChat::configuredAppSecret(); }
QString shareLink()
{
    return platform::Config::string(QStringLiteral("share/link"),
                                    QStringLiteral("http://www.quorvia.com"));
}
QString sinaRedirect()
{
    return platform::Config::string(QStringLiteral("share/sinaRedirect"),
                                    QStringLiteral("http://sns.whalecloud.com/sina2/callback"));
}
// The online parameter that makes an offered update compulsory.
QString compulsoryUpdateParameter()
{
    return platform::Config::string(QStringLiteral("analytics/compulsoryUpdateParameter"),
                                    QStringLiteral("forceUpdate"));
}

}  // namespace

AppDelegate::AppDelegate(QObject *parent) : QObject(parent)
{
    if (!g_delegate)
        g_delegate = this;
    // Outside services that return to the client (payments) open it with a URL.
    connect(&platform::Application::shared(), &platform::Application::incomingURL, this,
            [this](const QUrl &url, const QString &source) { openURL(url, source); });
}

AppDelegate::~AppDelegate()
{
    unregisterNotifications();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (g_delegate == this)
        g_delegate = nullptr;
}

AppDelegate *AppDelegate::shared() { return g_delegate; }

// Out of line: converting the guarded pointer needs the whole QWidget, which the header only
// names.
QWidget *AppDelegate::informationAlertView() const { return m_informationAlertView; }

QString AppDelegate::shortVersionString() { return platform::Application::shortVersionString(); }

QString AppDelegate::bundleVersion() { return platform::Application::bundleVersion(); }

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    auto &defaults = platform::UserDefaults::standard();
    auto &application = platform::Application::shared();
    // A quit asked before the launch (the desktop ended the client as it started) is not
    // followed by one.
    if (application.isQuitRequested())
        return false;
    // The launch has begun: what the first screen defers until its end (the main screen's
    // version check and banner) must already see it running, or it would go ahead of the
    // server directory and the device registration.
    m_launchFinished = false;
    // Requests that the first screen asks for go out right after its first frame.
    foundation::net::network::holdRequests();

    // 1., 2. The window and a light status bar.
    m_window = std::make_unique<platform::Window>();
    application.setStatusBarStyle(platform::Application::StatusBarStyle::LightContent);

    // 3.–5. The instant-messaging SDK.
    qCInfo(lcApp).noquote() << QStringLiteral("apnsCertName==============%1").arg(apnsCertName());
    im::Client::shared().registerSDKWithAppKey(imAppKey(), apnsCertName());
    im::Client::shared().applicationDidFinishLaunching();

    // 6. The server directory. With cached addresses the launch goes on at once (the look-up
    // refreshes them in the background); without, it waits a short bound with the launch
    // screen painted. On a cold start (the process launched for this) the bound counts from
    // the process's start.
    const qint64 launchAge = launchOptions.value(QStringLiteral("coldStart")).toBool()
                                 ? ServerDirectory::processAgeMs()
                                 : 0;
    ServerDirectory::getServerUrl(
        [this] {
            m_window->setRootViewController(new LaunchScreen);
            m_window->makeKeyAndVisible();
        },
        ServerDirectory::Refresh::WhenAsked, launchAge);
    // A quit asked during the wait ended it: the launch goes no further, the client quits.
    if (application.isQuitRequested())
        return false;

    // 13. The launch count, which chooses the first screen.
    // A count that is there but cannot be read (logged by the defaults) still says the client
    // ran before: it is no first run, and the count starts again from there.
    const std::optional<qint64> launches =
        defaults.readableInteger(foundation::defaultsKeys::kLaunchCount);
    // A defaults file found damaged (kept aside) was written by an earlier run all the same.
    const bool ranBefore = defaults.contains(foundation::defaultsKeys::kLaunchCount) ||
                           defaults.startedFromDamagedFile();
    m_times = launches ? int(qBound(qint64(std::numeric_limits<int>::min()), *launches,
                                    qint64(std::numeric_limits<int>::max() - 1))) + 1
                       : (ranBefore ? 2 : 1);
    qCInfo(lcApp).noquote() << QStringLiteral("这是第%1次执行程序").arg(m_times);
    defaults.setInteger(m_times, foundation::defaultsKeys::kLaunchCount);
    defaults.synchronize();

    // 15.
    UiState::shared().setIsShowCheckVersion(true);

    // 16. The guide on the first launch, the main screen afterwards.
    if (m_times == 1) {
        auto *nav = new platform::NavigationController(new FirstGuideScreen);
        UiState::shared().setNav(nav);
        m_window->setRootViewController(nav);
        m_window->makeKeyAndVisible();  // white behind the guide, as every window is
    } else {
        goToMainView();
    }

    // Everything else draws nothing of the first frame: it runs right after that frame, in
    // the launch's own order (finishLaunching).
    finishLaunchingAfterFirstFrame();
    return true;
}

namespace {

// Watches the whole application for the first paint of a widget in `window`; then asks for
// the rest of the launch with a low priority, so that the frame's own queued work (and anyone
// waiting for that frame) comes first.
class FirstFrameWatch final : public QObject
{
public:
    FirstFrameWatch(QWidget *window, AppDelegate *delegate)
        : QObject(delegate), m_window(window), m_delegate(delegate)
    {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_window && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        }
        return false;
    }
    void customEvent(QEvent *) override
    {
        if (m_delegate)
            m_delegate->finishLaunching();
        deleteLater();
    }

private:
    QPointer<QWidget> m_window;
    QPointer<AppDelegate> m_delegate;
};

// A window that is not painted (hidden, minimised) does not hold the launch back longer.
constexpr int kFirstFrameFallbackMs = 1000;

}  // namespace

void AppDelegate::finishLaunchingAfterFirstFrame()
{
    m_launchFinished = false;
    auto *watch = new FirstFrameWatch(m_window.get(), this);
    QCoreApplication::instance()->installEventFilter(watch);
    QTimer::singleShot(kFirstFrameFallbackMs, this, [this] { finishLaunching(); });
}

void AppDelegate::finishLaunching()
{
    // Nothing of the launch starts once the client is quitting.
    if (m_launchFinished || platform::Application::shared().isQuitRequested())
        return;
    m_launchFinished = true;
    // The first screen's requests, held for its first frame, lead the launch's own as they
    // always have.
    foundation::net::network::releaseRequests();
    auto &defaults = platform::UserDefaults::standard();
    auto &center = platform::NotificationCenter::defaultCenter();
    auto &application = platform::Application::shared();

    // The directory's refresh when the launch started on cached addresses: first, so that its
    // request leads the launch's own.
    ServerDirectory::refreshCachedAddresses();
    // Reachability loads its plugins (and may start a D-Bus thread): not before the frame.
    platform::Reachability::startMonitoring();

    // 7.–11. Analytics, feedback, share, WeChat, maps.
    umengTrack();
    platform::Feedback::shared().setAppkey(analyticsAppKey());
    umengShare();
    platform::WeChat::shared().registerApp(weChatAppId(), QStringLiteral("weixin"));
    m_mapManager = new platform::MapManager(this);
    m_mapManager->start();

    // 12. The device; this also starts the reference-list downloads. It stores the device id
    // that the named requests below carry.
    startDeviceConnect();

    // 14.
    getTeachPlanShowState();

    // 17. Push notifications: badge, sound and alert.
    connect(&application, &platform::Application::userNotificationSettingsRegistered, this,
            &AppDelegate::didRegisterUserNotificationSettings, Qt::UniqueConnection);
    connect(&application, &platform::Application::deviceTokenRegistered, this,
            &AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken, Qt::UniqueConnection);
    connect(&application, &platform::Application::remoteNotificationRegistrationFailed, this,
            &AppDelegate::didFailToRegisterForRemoteNotificationsWithError, Qt::UniqueConnection);
    connect(&application, &platform::Application::memoryWarningReceived, this,
            &AppDelegate::applicationDidReceiveMemoryWarning, Qt::UniqueConnection);
    application.registerUserNotificationSettings(7);

    // 18. Sign in again by token when the password was remembered; else sign out locally. A
    // refused token has signed the teacher out by the time the failure arrives: the teacher is
    // told as when the session expires during use, and the tabs drop the old session. A server
    // that did not answer keeps the teacher signed in, quietly. A session that the token brought
    // back (the defaults were damaged) gets the main screen of a signed-in teacher.
    const bool signedInAtLaunch = defaults.boolForKey(foundation::defaultsKeys::kIsLogin);
    QPointer<AppDelegate> self(this);
    SessionManager::shared().autoLoginWithSuccess(
        [self, signedInAtLaunch] {
            auto &center = platform::NotificationCenter::defaultCenter();
            center.post(foundation::notificationNames::kLoginSucceeded);
            if (self && !signedInAtLaunch &&
                qobject_cast<MainTabController *>(self->m_window->rootViewController())) {
                center.post(foundation::notificationNames::kUpdateOrderPopups);
                self->goToMainView();
            }
        },
        [self](const QString &message) {
            platform::NotificationCenter::defaultCenter().post(
                foundation::notificationNames::kLoginFailed);
            if (self && !platform::UserDefaults::standard().boolForKey(
                            foundation::defaultsKeys::kIsLogin))
                self->rememberedSignInRefused(message);
        });

    // 19. Chat-manager events on the main thread.
    registerNotifications();

    // 20. The shared URL cache.
    platform::UrlCache::setShared(4 * 1024 * 1024, 32 * 1024 * 1024, QStringLiteral("nsurlcache"));

    // A reply of any screen may say that the sign-in has expired.
    center.removeObserver(this, foundation::notificationNames::kSignInExpired);
    center.addObserver(foundation::notificationNames::kSignInExpired, this,
                       [this](const platform::Notification &n) {
                           signInExpired(n.userInfo.value(QStringLiteral("token")).toString());
                       });

    // 21.–24. The order-popup machinery.
    center.removeObserver(this, foundation::notificationNames::kResetOrderPopups);
    center.addObserver(foundation::notificationNames::kResetOrderPopups, this,
                       [this](const platform::Notification &) { resetPopDataNoty(); });
    if (defaults.boolForKey(foundation::defaultsKeys::kIsLogin)) {
        m_nPull = 13;
        loadData();
    }
    center.addObserver(foundation::notificationNames::kUpdateOrderPopups, this,
                       [this](const platform::Notification &n) { updateMessagePopData(n); });
    multiThread();
    emit launchFinished();
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void AppDelegate::attachToApplication()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::applicationStateChanged, this,
            [this, last = Qt::ApplicationInactive](Qt::ApplicationState state) mutable {
                const bool wasBackground = last == Qt::ApplicationHidden
                                           || last == Qt::ApplicationSuspended;
                const bool isBackground = state == Qt::ApplicationHidden
                                          || state == Qt::ApplicationSuspended;
                if (state == Qt::ApplicationActive) {
                    if (wasBackground)
                        applicationWillEnterForeground();
                    applicationDidBecomeActive();
                } else if (state == Qt::ApplicationInactive && last == Qt::ApplicationActive) {
                    applicationWillResignActive();
                } else if (isBackground && !wasBackground) {
                    if (last == Qt::ApplicationActive)
                        applicationWillResignActive();
                    applicationDidEnterBackground();
                }
                last = state;
            });
    connect(app, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

void AppDelegate::applicationWillResignActive() { im::Client::shared().applicationWillResignActive(); }

void AppDelegate::applicationDidEnterBackground()
{
    im::Client::shared().applicationDidEnterBackground();
    platform::Application::shared().setApplicationIconBadgeNumber(unreadMessageCount().toInt());
    // The store's writer may not get another turn: what is pending goes to disk now.
    platform::UserDefaults::standard().flush();
}

void AppDelegate::applicationWillEnterForeground()
{
    qCInfo(lcApp) << "TO FRONT";
    im::Client::shared().applicationWillEnterForeground();
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("KWReceiveOneline"));
}

void AppDelegate::applicationDidBecomeActive()
{
    im::Client::shared().applicationDidBecomeActive();
    qCInfo(lcApp) << "BecomeActive";
}

void AppDelegate::applicationWillTerminate()
{
    im::Client::shared().applicationWillTerminate();
    platform::UserDefaults::standard().flush();
}

void AppDelegate::applicationDidReceiveMemoryWarning()
{
    if (auto *cache = platform::UrlCache::shared())
        cache->removeAllCachedResponses();
    // A warning may be followed by the end of the process.
    platform::UserDefaults::standard().flush();
}

void AppDelegate::didRegisterUserNotificationSettings(int types)
{
    Q_UNUSED(types);
    platform::Application::shared().registerForRemoteNotifications();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token)
{
    im::Client::shared().didRegisterForRemoteNotificationsWithDeviceToken(token);
    const QString text = QString::fromLatin1(token.toHex());
    // The token addresses pushes to this device: the log keeps its first digits only.
    const QString masked = text.left(6) + QStringLiteral("…");
    qCInfo(lcApp).noquote() << "获取设备的deviceToken:" << masked;
    qCInfo(lcApp).noquote() << "deviceTokenStr==============" << masked;
    platform::UserDefaults::standard().setObject(text, QStringLiteral("deviceToken"));
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const QString &error)
{
    im::Client::shared().didFailToRegisterForRemoteNotifications(error);
    qCWarning(lcApp).noquote() << "error --" << error;
}

int AppDelegate::supportedInterfaceOrientationsForWindow() const
{
    const bool pad = platform::Config::string(QStringLiteral("device/idiom")) == QLatin1String("pad");
    return pad ? AllOrientations : Portrait;
}

// ---------------------------------------------------------------------------------------------
// Root screen

void AppDelegate::goToMainView()
{
    if (!m_window)
        m_window = std::make_unique<platform::Window>();
    // Leaving the guide brings the status bar back, whichever way it was left.
    platform::Application::shared().setStatusBarHidden(false);
    m_window->setRootViewController(new MainTabController);
    m_window->makeKeyAndVisible();
}

void AppDelegate::skipSplash() { goToMainView(); }

void AppDelegate::resetStopTag(bool stop) { m_stopSplash = stop; }

// ---------------------------------------------------------------------------------------------
// Base addresses (set once per launch by the server directory)

QString AppDelegate::serverAddress() const { return BaseAddresses::shared().serverAddress(); }
QString AppDelegate::wapServerAddress() const { return BaseAddresses::shared().wapServerAddress(); }
QString AppDelegate::imageServerAddress() const
{
    return BaseAddresses::shared().imageServerAddress();
}
QString AppDelegate::uploadImgServerAddress() const
{
    return BaseAddresses::shared().uploadImgServerAddress();
}
QString AppDelegate::teachServerAddress() const
{
    return BaseAddresses::shared().teachServerAddress();
}
QString AppDelegate::cmsServerAddress() const { return BaseAddresses::shared().cmsServerAddress(); }

// ---------------------------------------------------------------------------------------------
// Analytics, update information, share

void AppDelegate::umengTrack()
{
    auto &analytics = platform::Analytics::shared();
    analytics.setAppVersion(shortVersionString());
    analytics.start(analyticsAppKey(), 0, QStringLiteral("AppStore"));
    const auto checkUpdates = [this] {
        auto &a = platform::Analytics::shared();
        a.checkUpdate(QStringLiteral("有新版本"), QStringLiteral("取消"), QStringLiteral("去下载"));
        QPointer<AppDelegate> self(this);
        a.checkUpdate([self](const QVariantMap &info) {
            if (self)
                self->updateMethod(info);
        });
    };
    checkUpdates();
    analytics.updateOnlineConfig();
    auto &center = platform::NotificationCenter::defaultCenter();
    const QString onlineConfig = QLatin1String(platform::Analytics::kOnlineConfigNotification);
    center.removeObserver(this, onlineConfig);
    center.addObserver(onlineConfig, this,
                       [this](const platform::Notification &n) { onlineConfigCallBack(n); });

    // The service's answers come from the marketplace stand-in, later, as the SDK's would: the
    // update information first (both checks hear it), then the online parameters.
    const QString base = platform::Config::string(QStringLiteral("analytics/server"));
    if (base.isEmpty())
        return;
    QNetworkReply *reply =
        m_network->get(QNetworkRequest(QUrl(base + QStringLiteral("/analytics/app"))));
    connect(reply, &QNetworkReply::finished, this, [reply, checkUpdates] {
        reply->deleteLater();
        const std::optional<shellApi::AnalyticsAnswer> answer =
            shellApi::analyticsAnswer(reply->readAll());
        if (!answer)
            return;
        auto &a = platform::Analytics::shared();
        if (!answer->update.isEmpty()) {
            a.setUpdateInfo(answer->update);
            checkUpdates();
        }
        a.setOnlineParameters(answer->online);
    });
}

void AppDelegate::umengShare()
{
    auto &share = platform::SocialShare::shared();
    share.setLogEnabled(false);
    share.setSupportAllOrientations(true);
    share.setAppKey(analyticsAppKey());
    share.setWXAppId(weChatAppId(), weChatAppSecret(), shareLink());
    share.openNewSinaSSO(sinaRedirect());
    share.hideNotInstalledPlatforms({QStringLiteral("qq"), QStringLiteral("qzone"),
                                     QStringLiteral("wxsession"), QStringLiteral("wxtimeline")});
}

void AppDelegate::updateMethod(const QVariantMap &appInfo)
{
    qCInfo(lcApp).noquote() << "appInfo====" << QJsonDocument(QJsonObject::fromVariantMap(appInfo)).toJson(QJsonDocument::Compact);
    m_UMappInfo = appInfo;
}

int AppDelegate::compareVersions(const QString &a, const QString &b)
{
    // Each component is read as a whole number: "2.10" is newer than "2.9", which a reading of
    // the whole text as one decimal number gets wrong.
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    const auto component = [](const QStringList &parts, int i) -> qint64 {
        if (i >= parts.size())
            return 0;
        const QString &p = parts[i];
        int end = 0;
        while (end < p.size() && p[end].isDigit())
            ++end;
        return p.left(end).toLongLong();
    };
    const int n = int(qMax(pa.size(), pb.size()));
    for (int i = 0; i < n; ++i) {
        const qint64 x = component(pa, i);
        const qint64 y = component(pb, i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

void AppDelegate::onlineConfigCallBack(const platform::Notification &notification)
{
    const QVariantMap params = notification.userInfo;
    qCInfo(lcApp).noquote() << "ConfigParams====" << QJsonDocument(QJsonObject::fromVariantMap(params)).toJson(QJsonDocument::Compact);
    const QString local = bundleVersion();
    const shellApi::UpdateOffer offer = shellApi::updateOffer(m_UMappInfo);
    m_path = offer.path;
    const bool compulsory = shellApi::compulsoryFlag(params, compulsoryUpdateParameter());
    if (!offer.version.isEmpty() && compareVersions(local, offer.version) < 0 && offer.isUpdate) {
        // An optional update the teacher chose to ignore comes back only as a newer version.
        if (!compulsory && ignoredVersion::isIgnored({offer.version, offer.path, offer.log}))
            return;
        showUpdateAlert(compulsory, offer.log, offer.version);
    }
}

void AppDelegate::showUpdateAlert(bool compulsory, const QString &log, const QString &version)
{
    auto *alert = new platform::AlertController(QStringLiteral("新版本"), log);
    alert->setProperty("tag", compulsory ? 100 : 101);
    const QString path = m_path;
    const auto open = [path] { platform::Application::shared().openURL(QUrl(path)); };
    if (compulsory) {
        alert->addButton(QStringLiteral("去升级"), platform::AlertController::Default, open);
    } else {
        const ignoredVersion::Offer ignored{version, path, log};
        alert->addButton(QStringLiteral("忽略此版本"), platform::AlertController::Cancel,
                         [ignored] { ignoredVersion::ignore(ignored); });
        alert->addButton(QStringLiteral("去升级"), platform::AlertController::Default, open);
    }
    alert->show(m_window.get());
}

// ---------------------------------------------------------------------------------------------
// Teaching-plan switch and the delegate's named requests

void AppDelegate::getTeachPlanShowState()
{
    // No failure action: a failed request is dropped without a word.
    m_getTeachPlanStateRequest = std::make_unique<ApiRequest>(
        this, [this](const ApiReply &request) { postRequestFinished(request); },
        ApiRequest::Action());
    // A switch of the whole marketplace, asked at launch before the session is settled.
    m_getTeachPlanStateRequest->setOutlivesSession(true);
    m_getTeachPlanStateRequest->addRequestWithUrlString(
        QString::fromLatin1(shellApi::kPlanStatePath), shellApi::planStateBody(), false, true,
        QStringLiteral("getTeachPlanStateRequest"));
}

void AppDelegate::postRequestFinished(const ApiReply &request)
{
    const QString name = request.name();
    const QByteArray body = request.responseData();
    if (name == QLatin1String("getTeachPlanStateRequest")) {
        const shellApi::PlanSwitch state = shellApi::planSwitch(body);
        if (state != shellApi::PlanSwitch::Unknown)
            UiState::shared().setIsShowPlanBool(state == shellApi::PlanSwitch::On);
        return;
    }
    handleNamedReply(name, body);
}

// ---------------------------------------------------------------------------------------------
// Hooks of the order-popup queue, the event routing and the URL dispatch

void AppDelegate::registerNotifications()
{
    unregisterNotifications();
    im::Client::shared().chatManager().addDelegate(this);
}

void AppDelegate::unregisterNotifications()
{
    im::Client::shared().chatManager().removeDelegate(this);
}

void AppDelegate::handleNamedReply(const QString &name, const QByteArray &body)
{
    Q_UNUSED(name);
    Q_UNUSED(body);
}

}  // namespace shell
