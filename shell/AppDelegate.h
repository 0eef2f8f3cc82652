#pragma once

// The application delegate: there is one for the life of the process, reached through
// AppDelegate::shared(). didFinishLaunchingWithOptions() runs the launch sequence: the window,
// the outside services, the server directory, the device registration, the launch count, the
// first screen, push registration, the automatic sign-in and the order-popup machinery. The
// delegate also receives the application's life-cycle events, the device token, the update
// information of the analytics service, and incoming URLs and shortcut items.

#include "foundation/net/ApiRequest.h"
#include "platform/core/NetworkAccess.h"
#include "platform/im/ImClient.h"
#include "platform/services/MapManager.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

class QNetworkReply;
class QWidget;

namespace platform {
class AlertController;
class MapManager;
class Window;
struct Notification;
struct WeChatResponse;
struct WeiboResponse;
}  // namespace platform

namespace foundation::net {
class ApiReply;
class ApiRequest;
}  // namespace foundation::net

namespace shell {

class OrderPopupQueue;

class AppDelegate : public QObject, public im::ChatManagerDelegate
{
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The one delegate (nullptr before it is made or after it is gone).
    static AppDelegate *shared();

    // The launch sequence; answers true, or false when a quit asked before the launch or during
    // its wait for the server directory ends it there. What the first frame shows is made here (the window,
    // the server directory's addresses, the launch count, the first screen); the rest of the
    // sequence runs right after the first frame is painted (finishLaunching), in its order.
    bool didFinishLaunchingWithOptions(const QVariantMap &launchOptions = {});
    // The rest of the launch: reachability, the outside services, the device registration, the
    // teaching-plan switch, push registration, the automatic sign-in, the chat-manager delegate,
    // the URL cache and the order-popup machinery. Runs once; incoming URLs and shortcut items
    // run it first when they arrive before it.
    void finishLaunching();
    bool isLaunchFinished() const { return m_launchFinished; }

    // Forwards the application's state changes (active, inactive, hidden) and its end to the
    // life-cycle handlers below.
    void attachToApplication();

    // Life cycle.
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void applicationWillTerminate();
    void applicationDidReceiveMemoryWarning();
    void didRegisterUserNotificationSettings(int types);
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &token);
    void didFailToRegisterForRemoteNotificationsWithError(const QString &error);
    // Orientation mask: all orientations on a tablet, portrait only otherwise.
    enum Orientation { Portrait = 1 << 1, AllOrientations = 0x1e };
    int supportedInterfaceOrientationsForWindow() const;

    // The root screen.
    void goToMainView();
    void skipSplash();
    void resetStopTag(bool stop);
    bool stopSplash() const { return m_stopSplash; }

    // Services.
    void umengTrack();
    void umengShare();
    void updateMethod(const QVariantMap &appInfo);
    void onlineConfigCallBack(const platform::Notification &notification);
    void getTeachPlanShowState();

    // Device registration.
    void startDeviceConnect();
    // The link-layer address of the interface ("en0" when none is named) as six upper-case
    // hexadecimal pairs joined by ":"; nothing when the interface cannot be read.
    static std::optional<QString> macAddress(const QString &interfaceName = {});
    // The registration body of this device (the JSON that startDeviceConnect sends).
    static QJsonObject deviceRegistrationBody();

    // The unread total of every instant-messaging conversation as text; empty when it is 0.
    static QString unreadMessageCount();

    // --- Incoming URLs and home-screen shortcut items (AppDelegateRouting.cpp) --------------
    // The main URL entry: `sourceApplication` is the identifier of the application that opened
    // the URL ("com.quorvia" for the companion client; empty when unknown).
    bool openURL(const QUrl &url, const QString &sourceApplication = {});
    // The older URL entry: no companion-client check and no payment results of "safepay".
    bool handleOpenURL(const QUrl &url);
    void onResp(const platform::WeChatResponse &resp);
    void didReceiveWeiboResponse(const platform::WeiboResponse &response);
    void delayProcessingLog();
    void performActionForShortcutItem(const QString &type);
    void setDelayOneSecondHide();

    // --- Instant-messaging and push events (AppDelegateRouting.cpp) ------------------------
    void didReceiveMessage(const im::MessagePtr &message) override;
    void didReceiveCmdMessage(const im::MessagePtr &message) override;
    void didUnreadMessagesCountChanged() override;
    void willReceiveOfflineMessages() override;
    void didFinishedReceiveOfflineMessages(const QList<im::MessagePtr> &messages) override;
    void didLoginFromOtherDevice() override;
    // A reply said the teacher's sign-in has expired ("登录已失效，请重新登录", code 3000): a
    // signed-in teacher is signed out here and offered the sign-in screen, as after a sign-in
    // on another device. `sentToken`: the token of the request so answered; a reply to a request
    // of another session (or of none) ends nothing.
    void signInExpired(const QString &sentToken);
    // The start-up's token sign-in was refused (the session manager has signed the teacher
    // out): the teacher is told what the server said (an account refused, "账号已被禁用"; an
    // expired sign-in when it said nothing), and the tabs start again.
    void rememberedSignInRefused(const QString &message = QString());
    void didReceiveRemoteNotification(const QVariantMap &payload);
    void didReceiveLocalNotification(const QString &alertBody);
    // Pushes the sign-in screen onto the navigation stack of the tab shown last.
    void alertToLoginUI();
    void createMessageTipsView(const QString &text);
    void yishangkeBtn();
    // A server notice in the warm prompt, straight onto the key window (not queued).
    virtual void createSingleNoticePopup(const QString &text);
    QWidget *informationAlertView() const;
    // The values of the last confirmation notice (kept; nothing reads them).
    QStringList lastConfirmationValues() const
    {
        return {m_ids, m_order_id, m_teacher_id, m_teacher_name, m_hoursCount};
    }
    int nPull() const { return m_nPull; }
    // The account whose notices the client acts on (setting "im/systemAccount", "57").
    static QString systemAccount();

    // The six base addresses ("~", "@", "$", "^", "#", "*").
    QString serverAddress() const;
    QString wapServerAddress() const;
    QString imageServerAddress() const;
    QString uploadImgServerAddress() const;
    QString teachServerAddress() const;
    QString cmsServerAddress() const;

    platform::Window *window() const { return m_window.get(); }
    int times() const { return m_times; }
    QVariantMap UMappInfo() const { return m_UMappInfo; }
    QString path() const { return m_path; }
    bool popCloseFullScrernAd() const { return m_popCloseFullScrernAd; }
    void setPopCloseFullScrernAd(bool closed) { m_popCloseFullScrernAd = closed; }
    // The full-screen banner has shown in this run: a main screen rebuilt by a sign-in does not
    // show it again.
    bool bannerShown() const { return m_bannerShown; }
    void setBannerShown() { m_bannerShown = true; }
    // From the "确定" of an alert that ended the session until the sign-in screen it opens is
    // pushed, half a second later, onto the main screen built anew: the main screen's prompts do
    // not take the window in between, or the sign-in would be pushed under them.
    bool isSignInOnItsWay() const { return m_signInOnItsWay; }
    platform::MapManager *mapManager() const { return m_mapManager; }

    // Numeric comparison of two version texts, component by component ("2.10" > "2.9");
    // missing components count as 0. Answers -1, 0 or 1.
    static int compareVersions(const QString &a, const QString &b);
    // The client's version texts (short version and build version).
    static QString shortVersionString();
    static QString bundleVersion();

signals:
    // The device registration ended (tests and the benchmark wait for it).
    void deviceConnectFinished(bool ok);
    // finishLaunching() has run.
    void launchFinished();

protected:
    // --- Hooks of the order-popup queue and the instant-messaging routing -----------------
    // The launch calls these at their places in the sequence; what they do belongs to the
    // order-popup queue, the event routing and the URL dispatch.
    virtual void registerNotifications();
    virtual void unregisterNotifications();
    virtual void resetPopDataNoty();
    virtual void updateMessagePopData(const platform::Notification &notification);
    virtual void loadData();
    virtual void multiThread();
    // Replies of the delegate's other named requests, by name.
    virtual void handleNamedReply(const QString &name, const QByteArray &body);
    // -------------------------------------------------------------------------------------

    int m_nPull = 0;

public:
    // The order-popup queue and its thread (made on first use, owned by the delegate).
    OrderPopupQueue *orderPopups();

private:
    void finishLaunchingAfterFirstFrame();
    void postRequestFinished(const foundation::net::ApiReply &request);
    void showUpdateAlert(bool compulsory, const QString &log, const QString &version);
    void deviceConnectDone(QNetworkReply *reply);
    void postDeviceConnect();
    // Ends the session here after the server ended it: the local sign-out, then sessionEnded.
    void signedOutByServer(platform::AlertController *alert);
    // After a sign-out the teacher did not ask for: `alert` (its "确定" builds the main screen
    // anew, every tab signed out, and opens the sign-in screen), the popup queue reset.
    void sessionEnded(platform::AlertController *alert);

    std::unique_ptr<platform::Window> m_window;
    int m_times = 0;
    bool m_launchFinished = true;  // until a launch begins
    bool m_stopSplash = false;
    bool m_popCloseFullScrernAd = false;
    bool m_bannerShown = false;
    bool m_signInOnItsWay = false;
    QVariantMap m_UMappInfo;
    QString m_path;
    std::unique_ptr<foundation::net::ApiRequest> m_getTeachPlanStateRequest;
    QPointer<platform::MapManager> m_mapManager;
    platform::NetworkAccess m_network{this};
    QByteArray m_downloadData;
    quint64 m_deviceConnectGeneration = 0;  // of the base addresses it was sent to
    bool m_deviceConnectSentAgain = false;
    OrderPopupQueue *m_orderPopups = nullptr;

    // The event routing's own state.
    QPointer<QWidget> m_informationAlertView;
    QString m_ids;
    QString m_order_id;
    QString m_teacher_id;
    QString m_teacher_name;
    QString m_hoursCount;
};

}  // namespace shell
