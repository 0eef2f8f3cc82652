// The application delegate's routing of what reaches the client from outside: instant-messaging
// events (notices in chat messages, command messages, the unread count, a sign-in of the same
// account elsewhere), push and local notifications, incoming URLs and home-screen shortcut
// items.

#include "shell/AppDelegate.h"
#include "shell/ShellApi.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/SlideOut.h"
#include "platform/core/Config.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Alipay.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/services/QQ.h"
#include "platform/services/SocialShare.h"
#include "platform/services/WeChat.h"
#include "platform/services/Weibo.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/MainTabController.h"
#include "shell/OrderPopupQueue.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"
#include "shell/ScreenNames.h"
#include "shell/TabPush.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace shell {

using foundation::model::UiState;
using foundation::model::SessionManager;
using foundation::ui::ConfirmPopup;

namespace {

// The identifier under which the companion client of the marketplace opens our URLs.
const QString kCompanionClient = QStringLiteral("com.quorvia");

// Tags of the delegate's alerts: the sign-in elsewhere, an expired sign-in and a local
// notification.
constexpr int kLoginElsewhereAlertTag = 102;
constexpr int kSignInExpiredAlertTag = 103;
constexpr int kLocalNotificationAlertTag = 200;

QString textOf(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

bool isSignedIn()
{
    return platform::UserDefaults::standard().boolForKey(foundation::defaultsKeys::kIsLogin);
}

MainTabController *mainTabs() { return UiState::shared().mydelegateAs<MainTabController>(); }

void hideCustomTabBar()
{
    if (MainTabController *tabs = mainTabs())
        tabs->isHiddenCustomTabBarByBoolean(true);
}

// Pushes a screen made by class name onto the stack of the tab shown last, with the custom bar
// hidden first. A screen that is not part of this build pushes nothing and hides nothing.
void pushScreen(const QString &className) { tabPush::pushScreen(className); }

void postChangeView(const QString &tab)
{
    platform::NotificationCenter::defaultCenter().post(foundation::notificationNames::kChangeTab,
                                                       tab);
}

// The confirmation prompt of a class notice on `window`: "暂不确认" slides it out, "立即确认"
// runs `confirmed` and takes it away. Neither sends anything.
ConfirmPopup *showConfirmationPrompt(platform::Window *window, const QString &text,
                                     std::function<void()> confirmed)
{
    auto *alert = new ConfirmPopup;
    window->addOverlay(alert);
    alert->contentLabel()->setText(text);
    const int screenHeight = platform::Device::screenSizePoints().height();
    qCInfo(lcApp).noquote() << QString::number(double(screenHeight), 'f', 6);
    if (screenHeight > 730) {
        const int boxWidth = alert->littleBackView()->width();
        // The confirmation popup places its label by coordinates; a tall screen gets it wider.
        alert->contentLabel()->setGeometry(50, 30, boxWidth - 100, 44);
    }
    alert->cancelButton()->setText(QStringLiteral("暂不确认"));
    alert->cancelButton()->setAccessibleName(QStringLiteral("暂不确认"));
    alert->makeSureButton()->setText(QStringLiteral("立即确认"));
    alert->makeSureButton()->setAccessibleName(QStringLiteral("立即确认"));
    QPointer<ConfirmPopup> guard(alert);
    alert->setMakeSureButtonBlock([guard, confirmed = std::move(confirmed)] {
        if (confirmed)
            confirmed();
        if (guard)
            guard->removeFromSuperview();
    });
    return alert;
}

// `message`: what the server said when it ended the session; an expiry when it said nothing.
platform::AlertController *makeSignInExpiredAlert(const QString &message = QString())
{
    auto *alert = new platform::AlertController(
        QStringLiteral("提示"),
        message.trimmed().isEmpty() ? QStringLiteral("登录已失效，请重新登录") : message);
    alert->setProperty("tag", kSignInExpiredAlertTag);
    return alert;
}

platform::AlertController *makeLoginElsewhereAlert()
{
    auto *alert = new platform::AlertController(QStringLiteral("提示"),
                                                QStringLiteral("您的帐号已在另外一个设备登录，请重新登录"));
    alert->setProperty("tag", kLoginElsewhereAlertTag);
    return alert;
}

}  // namespace

QString AppDelegate::systemAccount()
{
    return platform::Config::string(QStringLiteral("im/systemAccount"), QStringLiteral("57"));
}

// ---------------------------------------------------------------------------------------------
// Chat and command messages

void AppDelegate::didReceiveMessage(const im::MessagePtr &message)
{
    if (!message)
        return;
    const QVariantMap ext = message->ext.value_or(QVariantMap());
    qCInfo(lcIm).noquote() << platform::maskSecretsInText(textOf(ext));
    const int type = shellApi::eventType(message->ext);
    if (type != 1 && type != 3)
        return;  // the messaging screens show it
    // A notice that makes the client act comes from the marketplace only; a peer cannot send
    // one in its name.
    if (message->from != systemAccount()) {
        qCWarning(lcIm).noquote() << "notice of type" << type << "from" << message->from
                                  << "ignored: not the system account";
        return;
    }
    if (type == 1) {
        if (shellApi::asksSignInAgain(ext))
            SessionManager::shared().login();
        return;
    }
    const shellApi::HoursNotice notice = shellApi::hoursNotice(ext);
    m_ids = notice.ids;
    m_order_id = notice.orderId;
    m_teacher_id = notice.teacherId;
    m_teacher_name = notice.teacherName;
    m_hoursCount = notice.hours;
    QString messageText;
    if (const im::MessageBody *body = message->firstBody())
        messageText = shellApi::bodyMessage(body->text);
    qCInfo(lcIm).noquote() << "messageText===" + messageText;
    createMessageTipsView(messageText);
}

void AppDelegate::didReceiveCmdMessage(const im::MessagePtr &message)
{
    if (!message)
        return;
    const QVariantMap ext = message->ext.value_or(QVariantMap());
    qCInfo(lcIm).noquote() << "=====透传消息返回===" + platform::maskSecretsInText(textOf(ext));
    const int type = shellApi::eventType(message->ext);
    if (type != 7 && type != 8 && type != 9 && type != 11 && type != 12 && type != 100)
        return;
    if (message->from != systemAccount()) {
        qCWarning(lcIm).noquote() << "command of type" << type << "from" << message->from
                                  << "ignored: not the system account";
        return;
    }
    switch (type) {
    case 7:
    case 8:
    case 9:
    case 11:
        m_nPull = type;
        if (isSignedIn())
            loadData();
        break;
    case 12:
        createSingleNoticePopup(shellApi::commandMessage(ext));
        break;
    case 100:
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("pushNotifation"), {},
                                                           ext);
        break;
    default:
        break;
    }
}

QString AppDelegate::unreadMessageCount()
{
    // Every conversation of the signed-in account, also those of chatters that wrote since the
    // conversations were loaded.
    const int total = im::Client::shared().chatManager().unreadMessagesCount();
    return total > 0 ? QString::number(total) : QString();
}

void AppDelegate::didUnreadMessagesCountChanged()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(QStringLiteral("HXReceiveOfflineMessages"));
    center.post(foundation::notificationNames::kNewPushMessage);
}

void AppDelegate::willReceiveOfflineMessages() { qCInfo(lcIm) << "开始接收离线消息"; }

void AppDelegate::didFinishedReceiveOfflineMessages(const QList<im::MessagePtr> &messages)
{
    Q_UNUSED(messages);
    qCInfo(lcIm) << "离线消息接收成功";
}

// ---------------------------------------------------------------------------------------------
// The confirmation prompt and the warm prompt

void AppDelegate::createMessageTipsView(const QString &text)
{
    platform::Window *window = platform::Window::keyWindow();
    if (!window)
        return;
    QPointer<AppDelegate> self(this);
    m_informationAlertView = showConfirmationPrompt(window, text, [self] {
        if (self)
            self->yishangkeBtn();
    });
}

void AppDelegate::yishangkeBtn() { qCInfo(lcApp) << "我已上课"; }

void AppDelegate::createSingleNoticePopup(const QString &text)
{
    orderPopups()->createSingleNoticePopup(text);
}

// ---------------------------------------------------------------------------------------------
// The same account signed in on another device

void AppDelegate::didLoginFromOtherDevice() { signedOutByServer(makeLoginElsewhereAlert()); }

void AppDelegate::signInExpired(const QString &sentToken)
{
    // The first such reply ends the session; the others of the same moment find it ended.
    // While the start-up's token sign-in is out, its own answer decides (and says so).
    if (!isSignedIn() || SessionManager::shared().isAutoLoginPending())
        return;
    if (sentToken.isEmpty() || sentToken != SessionManager::shared().userInfoValueForKey(QStringLiteral("token")))
        return;
    qCWarning(lcApp) << "the server says the sign-in has expired: signed out here";
    signedOutByServer(makeSignInExpiredAlert());
}

void AppDelegate::rememberedSignInRefused(const QString &message)
{
    // The session manager has signed the teacher out already.
    sessionEnded(makeSignInExpiredAlert(message));
}

void AppDelegate::signedOutByServer(platform::AlertController *alert)
{
    SessionManager::shared().logOffCompleted();
    sessionEnded(alert);
}

void AppDelegate::sessionEnded(platform::AlertController *alert)
{
    // The alert holds the whole window: nothing of the old session can be acted on. Its "确定"
    // starts every tab again, signed out, and then offers the sign-in screen.
    QPointer<AppDelegate> self(this);
    alert->addButton(QStringLiteral("确定"), platform::AlertController::Default, [self] {
        if (!self)
            return;
        self->m_signInOnItsWay = true;
        self->skipSplash();
        platform::UiClock::instance().singleShot(500, self, [self] {
            self->m_signInOnItsWay = false;
            self->alertToLoginUI();
        });
    });
    alert->show(m_window.get());
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kResetOrderPopups);
}

void AppDelegate::alertToLoginUI() { pushScreen(shell::screenNames::kSignIn); }

// ---------------------------------------------------------------------------------------------
// Push and local notifications

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &payload)
{
    // Remote notifications reach the instant-messaging client through its own registration.
    Q_UNUSED(payload);
}

void AppDelegate::didReceiveLocalNotification(const QString &alertBody)
{
    auto *alert = new platform::AlertController(QStringLiteral("知屿"), alertBody);
    alert->setProperty("tag", kLocalNotificationAlertTag);
    alert->addButton(QStringLiteral("确定"));
    alert->show(m_window.get());
    auto &app = platform::Application::shared();
    app.setApplicationIconBadgeNumber(app.applicationIconBadgeNumber() - 1);
}

// ---------------------------------------------------------------------------------------------
// Incoming URLs

bool AppDelegate::openURL(const QUrl &url, const QString &sourceApplication)
{
    finishLaunching();  // a URL that arrives with the launch waits for the launch
    qCInfo(lcApp).noquote() << "incoming URL" << platform::maskSecretsInText(url.toString())
                            << "from" << sourceApplication;
    // The companion client opens us to sign the teacher out here.
    if (!url.host().isEmpty() && sourceApplication == kCompanionClient) {
        if (isSignedIn())
            platform::UiClock::instance().singleShot(500, this, [this] { delayProcessingLog(); });
        return true;
    }
    if (url.host() == QLatin1String("safepay")) {
        platform::Alipay::shared().processOrderWithPaymentResult(url, [](const QVariantMap &result) {
            qCInfo(lcApp).noquote() << "result = " + platform::maskSecretsInText(textOf(result));
            platform::NotificationCenter::defaultCenter().post(
                foundation::notificationNames::kAlipayAnswered, {}, result);
        });
        return true;
    }
    return handleOpenURL(url);
}

bool AppDelegate::handleOpenURL(const QUrl &url)
{
    finishLaunching();
    QPointer<AppDelegate> self(this);
    const auto weChatAnswer = [self](const platform::WeChatResponse &resp) {
        if (self)
            self->onResp(resp);
    };
    if (url.host() == QLatin1String("pay"))
        return platform::WeChat::shared().handleOpenURL(url, weChatAnswer);
    if (platform::SocialShare::shared().handleOpenURL(url))
        return true;
    if (platform::WeChat::shared().handleOpenURL(url, weChatAnswer))
        return true;
    if (platform::Weibo::shared().handleOpenURL(url, [self](const platform::WeiboResponse &r) {
            if (self)
                self->didReceiveWeiboResponse(r);
        }))
        return true;
    return platform::QQ::shared().HandleOpenURL(url);
}

void AppDelegate::onResp(const platform::WeChatResponse &resp)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    if (resp.kind == platform::WeChatResponse::Kind::Pay) {
        QVariantMap info{{QStringLiteral("errCode"), QString::number(resp.errCode)}};
        // Without an error text the result holds the code alone, as it always has.
        if (!resp.errStr.isEmpty()) {
            info.insert(QStringLiteral("errStr"), resp.errStr);
            info.insert(QStringLiteral("type"), QString::number(resp.type));
        }
        center.post(foundation::notificationNames::kWeChatPayAnswered, {}, info);
        return;
    }
    center.post(foundation::notificationNames::kWeChatAnswered, QVariant::fromValue(resp));
}

void AppDelegate::didReceiveWeiboResponse(const platform::WeiboResponse &response)
{
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kWeiboAnswered, QVariant::fromValue(response));
}

void AppDelegate::delayProcessingLog()
{
    SessionManager::shared().logOffCompleted();
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(foundation::notificationNames::kResetOrderPopups);
    postChangeView(QStringLiteral("2"));
}

// ---------------------------------------------------------------------------------------------
// Home-screen shortcut items

void AppDelegate::performActionForShortcutItem(const QString &type)
{
    finishLaunching();  // a shortcut item that arrives with the launch waits for the launch
    qCInfo(lcApp).noquote() << "shortcut item" << type;
    // One screen back on the tab shown last, and the bar hidden a second later (the target
    // below pushes onto the same stack).
    if (auto *nav = UiState::shared().navAs<platform::NavigationController>();
        nav && nav->count() >= 2) {
        nav->popViewController(true);
        platform::UiClock::instance().singleShot(1000, this, [this] { setDelayOneSecondHide(); });
    }

    const bool signedIn = isSignedIn();
    const bool statusOne =
        SessionManager::shared().userInfoValueForKey(QStringLiteral("status")).toInt() == 1;
    // Signed out, the sign-in comes first, and the shortcut goes on once it has succeeded.
    const auto signInFirst = [type] {
        tabPush::pushScreen(shell::screenNames::kSignIn, [type](platform::ViewController *screen) {
            if (auto *inputs = dynamic_cast<SignInInputs *>(screen))
                inputs->setAfterSignIn([type] {
                    if (AppDelegate *app = AppDelegate::shared())
                        app->performActionForShortcutItem(type);
                });
        });
    };
    const auto pushOrMeTab = [&](const QString &className) {
        if (!signedIn)
            signInFirst();
        else if (statusOne)
            pushScreen(className);
        else
            postChangeView(QStringLiteral("2"));
    };
    if (type == QLatin1String("com.quorvia.findteacher")) {
        pushOrMeTab(shell::screenNames::kMyStudents);
    } else if (type == QLatin1String("com.quorvia.myorder")) {
        pushOrMeTab(shell::screenNames::kWallet);
    } else if (type == QLatin1String("com.quorvia.mycourses")) {
        if (signedIn)
            postChangeView(QStringLiteral("1"));
        else
            signInFirst();
    }
}

void AppDelegate::setDelayOneSecondHide() { hideCustomTabBar(); }

KW_REGISTER_SCREEN("AppDelegate.confirmationPrompt",
                   "class notice from the marketplace asking to confirm a lesson",
                   [](platform::ScreenStage &stage) {
                       stage.push(new platform::ViewController);
                       showConfirmationPrompt(stage.window(),
                                              QStringLiteral("王老师，学生已确认今天的课程，请确认已上课"),
                                              {});
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("AppDelegate.loginElsewhere", "the account signed in on another device",
                   [](platform::ScreenStage &stage) {
                       stage.push(new platform::ViewController);
                       auto *alert = makeLoginElsewhereAlert();
                       alert->addButton(QStringLiteral("确定"));
                       alert->show(stage.window());
                       stage.settle(300);
                   })

}  // namespace shell
