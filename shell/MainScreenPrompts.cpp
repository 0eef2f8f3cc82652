#include "shell/MainScreenPrompts.h"

#include "shell/PromptTurns.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/UiState.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PageStart.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/ViewTag.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/BannerPopup.h"
#include "shell/ContentPopup.h"
#include "shell/IgnoredVersion.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"
#include "shell/ScreenNames.h"
#include "shell/SignInRoad.h"
#include "shell/ShellApi.h"
#include "shell/TabPush.h"
#include "shell/UpgradePopup.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <list>

namespace shell {

namespace api = mainPromptsApi;
namespace net = foundation::net;
using foundation::model::UiState;

namespace {
const QString kBannerTurnKind = QStringLiteral("banner");
}

namespace {

QRect screenBounds() { return QRect(QPoint(), platform::Device::screenSizePoints()); }

bool isFirstLaunch()
{
    return platform::UserDefaults::standard().integerForKey(
               foundation::defaultsKeys::kLaunchCount) == 1;
}

platform::Window *keyWindow() { return platform::Window::keyWindow(); }

// Makes the screen first, so that a screen missing from this build changes nothing on screen;
// then hides the custom tab bar and pushes it onto the stack of the tab shown last.
bool pushByName(const QString &className,
                const std::function<void(platform::ViewController *)> &configure = {})
{
    auto *nav = UiState::shared().navAs<platform::NavigationController>();
    platform::ViewController *screen = nav ? ScreenFactory::make(className) : nullptr;
    if (!screen) {
        qCWarning(lcApp).noquote() << "no screen of class" << className << "to push";
        return false;
    }
    if (configure)
        configure(screen);
    if (auto *tabs = UiState::shared().mydelegateAs<MainTabController>())
        tabs->isHiddenCustomTabBarByBoolean(true);
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
    return true;
}

// Calls that answer whoever is still there: the recommendation prompt's requests outlive the
// main screen that asked (a sign-in rebuilds it right after "LOGIN_SUCCESS_NOTIFICATION").
class LooseCalls final : public QObject
{
public:
    static LooseCalls &shared()
    {
        static QPointer<LooseCalls> instance;
        if (!instance)
            instance = new LooseCalls(QCoreApplication::instance());
        return *instance;
    }
    template <typename Send>
    void send(Send send, net::ApiCallback done)
    {
        m_calls.emplace_back();
        auto it = std::prev(m_calls.end());
        *it = send(std::move(done));
        // Answered, or ended with the session it was asked in: let go, once it has left its
        // own callback.
        QPointer<LooseCalls> self(this);
        it->whenOver([self, it] {
            QTimer::singleShot(0, self, [self, it] {
                if (!self)
                    return;
                self->m_calls.erase(it);
                qCDebug(lcApp) << "a prompt's call is over; calls still out:"
                               << self->m_calls.size();
            });
        });
    }

private:
    using QObject::QObject;
    std::list<net::ApiCall> m_calls;
};

MainScreenPrompts *currentPrompts()
{
    auto *tabs = UiState::shared().mydelegateAs<MainTabController>();
    return tabs ? tabs->prompts() : nullptr;
}

}  // namespace

MainScreenPrompts::MainScreenPrompts(MainTabController *owner) : QObject(owner), m_owner(owner) {}

MainScreenPrompts::~MainScreenPrompts()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The banner and the upgrade prompt belong to this main screen (their buttons answer here);
    // the recommendation prompt stays for whoever is there when it answers.
    removeBanner();
    if (m_upgradePopup)
        m_upgradePopup->removeFromSuperview();
}

void MainScreenPrompts::initMethod()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserver(foundation::notificationNames::kFullScreenAd, this,
                       [this](const platform::Notification &n) { fullScreenAd(n); });
    center.addObserver(foundation::notificationNames::kSkipAd, this,
                       [this](const platform::Notification &) { skipTheAD(); });
    // A tab root is about to appear: once the tab has been switched to it, the banner may come.
    center.addObserver(foundation::notificationNames::kMainAppeared, this,
                       [this](const platform::Notification &) {
                           QTimer::singleShot(0, this, [this] { popBanner(); });
                       });
    center.addObserver(foundation::notificationNames::kLoginSucceeded, this,
                       [this](const platform::Notification &) { popRecommendLogic(); });

    getFullScreenBanner();
    if (UiState::shared().isShowCheckVersion()) {
        UiState::shared().setIsShowCheckVersion(false);
        detectVersionIsNew();
    }
}

// --- Version check ------------------------------------------------------------------------------

void MainScreenPrompts::detectVersionIsNew()
{
    m_checkVersionCall = api::checkVersion([this](const net::ApiResult &reply) { versionReply(reply); });
}

void MainScreenPrompts::versionReply(const net::ApiResult &reply)
{
    m_versionChecked = true;
    if (reply.outcome == net::ApiResult::Outcome::TransportFailed) {
        foundation::hud::showError(QStringLiteral("服务器连接错误"));
        return;
    }
    if (!reply.succeeded())
        return;
    // The server decides whether there is a newer version; the client only leaves out an
    // optional one that the teacher chose to ignore. Only one prompt at a time, and the
    // prompt's link is the one of the element whose notes it shows.
    for (const api::VersionOffer &offer : api::versionOffers(reply)) {
        if (!offer.exist)
            continue;
        if (!offer.compel
            && ignoredVersion::isIgnored({offer.version, offer.path, offer.description}))
            continue;
        createUpgradePopup(offer.description, offer.compel, offer.path, offer.version);
    }
}

void MainScreenPrompts::createUpgradePopup(const QString &text, bool onlyOneButton,
                                           const QString &link, const QString &version)
{
    if (m_upgradePopup)
        return;
    platform::Window *window = keyWindow();
    if (!window)
        return;
    m_pathApps = link;
    const ignoredVersion::Offer offer{version, link, text};
    auto *popup = new UpgradePopup(screenBounds(), text, onlyOneButton);
    if (popup->cancelButton())
        connect(popup->cancelButton(), &QPushButton::clicked, this, [this, offer] {
            ignoredVersion::ignore(offer);
            cancelButtonClicked();
        });
    connect(popup->okBtn(), &QPushButton::clicked, this, &MainScreenPrompts::okButtonClicked);
    window->addOverlay(popup);
    popup->show();
    m_upgradePopup = popup;
}

void MainScreenPrompts::okButtonClicked()
{
    // The application opens only web addresses; a link of another scheme is refused there.
    const QUrl link(m_pathApps);
    if (!platform::Application::shared().openURL(link))
        qCWarning(lcApp).noquote() << "upgrade link not opened:" << m_pathApps;
    cancelButtonClicked();
}

void MainScreenPrompts::cancelButtonClicked()
{
    if (m_upgradePopup)
        m_upgradePopup->removeFromSuperview();
    m_upgradePopup = nullptr;
}

// --- Full-screen banner -------------------------------------------------------------------------

void MainScreenPrompts::getFullScreenBanner()
{
    // Once a run: a sign-in that rebuilds the main screen brings no second banner.
    const AppDelegate *delegate = AppDelegate::shared();
    if (isFirstLaunch() || (delegate && delegate->bannerShown()))
        return;
    m_bannerCall = api::bannerList(api::cityId(),
                                   [this](const net::ApiResult &reply) { bannerReply(reply); });
}

void MainScreenPrompts::bannerReply(const net::ApiResult &reply)
{
    if (reply.outcome == net::ApiResult::Outcome::TransportFailed) {
        foundation::hud::showError(QStringLiteral("服务器连接错误"));
        return;
    }
    if (!reply.answered())
        return;
    if (!reply.succeeded()) {
        foundation::hud::showError(reply.msg);
        return;
    }
    m_banners = api::banners(reply);
    popBanner();
}

bool MainScreenPrompts::bannerWanted() const
{
    const AppDelegate *delegate = AppDelegate::shared();
    return !isFirstLaunch() && !(delegate && delegate->popCloseFullScrernAd()) && !m_isClosePop
           && !m_bannerShown && !(delegate && delegate->bannerShown()) && !m_banners.isEmpty();
}

bool MainScreenPrompts::tabRootShown() const
{
    platform::Window *window = keyWindow();
    if (!m_owner || !window || window->rootViewController() != m_owner)
        return false;
    auto *nav = qobject_cast<platform::NavigationController *>(m_owner->selectedViewController());
    return nav && nav->count() == 1;
}

void MainScreenPrompts::popBanner()
{
    // The banner standing on the window already is the one asked for. Over a screen the teacher
    // opened it does not come: the next tab root that shows asks again.
    if (!bannerWanted() || (m_pop && !m_pop->isHidden()) || !tabRootShown())
        return;
    // Not over another full-window prompt (an order popup, the recommendation): after it.
    PromptTurns::shared().whenFree(this, kBannerTurnKind, [this] { showBanner(); });
}

void MainScreenPrompts::showBanner()
{
    platform::Window *window = keyWindow();
    // Its turn may come after the teacher has opened a screen (from an order popup, say).
    if (!bannerWanted() || (m_pop && !m_pop->isHidden()) || !window || !tabRootShown())
        return;
    // An alert that waits for the teacher (a session the server ended) is not covered by an
    // advertisement, nor the sign-in screen that its "确定" opens on this main screen a moment
    // later: the banner comes when a tab root shows again.
    AppDelegate *delegate = AppDelegate::shared();
    if (!platform::AlertController::visibleAlerts(window).isEmpty() ||
        (delegate && delegate->isSignInOnItsWay()))
        return;
    removeBanner();  // one put out of sight goes for good: a new one takes its place
    auto *pop = new BannerPopup;
    for (const api::Banner &b : m_banners) {
        pop->titleArr << b.title;
        pop->urlArr << b.url;
        pop->image_newArr << b.image;
        pop->remarkArray << b.remark;
    }
    pop->initUI(screenBounds());
    window->addOverlay(pop);
    pop->show();
    m_pop = pop;
    stepAsideForScreens(pop);
    PromptTurns::shared().hold(pop);
    m_bannerShown = true;
    if (delegate)
        delegate->setBannerShown();
}

void MainScreenPrompts::stepAsideForScreens(BannerPopup *pop)
{
    // A screen opened while the banner stands (by a shortcut, an incoming URL) is not covered:
    // the banner goes, as if put out of sight.
    const auto stepAside = [this] {
        if (!tabRootShown())
            removeBanner();
    };
    for (platform::ViewController *tab : m_owner->viewControllers()) {
        if (auto *nav = qobject_cast<platform::NavigationController *>(tab))
            connect(nav, &platform::NavigationController::willShowViewController, pop, stepAside);
    }
    connect(m_owner, &platform::TabBarController::selectedIndexChanged, pop, stepAside);
}

void MainScreenPrompts::removeBanner()
{
    if (m_pop) {
        m_pop->hide();
        m_pop->deleteLater();
    }
    m_pop = nullptr;
}

void MainScreenPrompts::fullScreenAd(const platform::Notification &notification)
{
    // Read: it does not come back in this run (it was shown).
    removeBanner();
    const shellApi::AdLink ad = shellApi::adLink(notification.object);
    pushByName(shell::screenNames::kWebPage, [&ad](platform::ViewController *screen) {
        if (auto *page = dynamic_cast<WebPageInputs *>(screen)) {
            page->setUrl(ad.url);
            page->setAtitle(ad.title);
            page->setADescription(ad.remark);
        }
    });
}

void MainScreenPrompts::skipTheAD()
{
    if (AppDelegate *delegate = AppDelegate::shared())
        delegate->setPopCloseFullScrernAd(true);
    m_isClosePop = true;
    removeBanner();
}

// --- Recommendation -----------------------------------------------------------------------------

namespace {
const QString kRecommendationTurnKind = QStringLiteral("recommendation");
}

void MainScreenPrompts::popRecommendLogic()
{
    // Failures of any kind show nothing.
    LooseCalls::shared().send(
        [](net::ApiCallback done) { return api::recommendationList(std::move(done)); },
        [](const net::ApiResult &reply) {
            const api::RecommendationPrompt prompt = api::recommendationPrompt(reply);
            // One at a time (a second sign-in while it shows adds none), and not over another
            // full-window prompt (the welcome after a registration): after it.
            if (prompt.show && keyWindow() && !recommendationPopup())
                PromptTurns::shared().whenFree(keyWindow(), kRecommendationTurnKind,
                                               [prompt] { createRecommendInfo(prompt); });
        });
}

bool MainScreenPrompts::recommendationWaiting()
{
    return PromptTurns::shared().isWaiting(kRecommendationTurnKind);
}

ContentPopup *MainScreenPrompts::recommendationPopup()
{
    return qobject_cast<ContentPopup *>(
        foundation::ui::viewTag::viewWithTag(keyWindow(), kRecommendationTag));
}

void MainScreenPrompts::createRecommendInfo(const api::RecommendationPrompt &prompt)
{
    platform::Window *window = keyWindow();
    if (!window || recommendationPopup())
        return;
    // The server's page takes the upper half of a 150-point content; the rules have their own
    // 80-point box under it, and the content grows to hold both.
    constexpr int kRecommendPageHeight = 150 / 2;
    constexpr int kRecommendRulesHeight = 80;
    auto *info = new ContentPopup(screenBounds());
    info->initUIFrame(screenBounds(), kRecommendPageHeight + kRecommendRulesHeight,
                      QStringLiteral("温馨提示"), false,
                      QStringLiteral("精准推荐"), QStringLiteral("立即推荐"), true, true);
    foundation::ui::viewTag::setTag(info, kRecommendationTag);

    QWidget *content = info->contentView();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 0, 12, 0);
    column->setSpacing(0);
    // The server's page comes once the popup has been painted: made earlier, the browser
    // engine's start would hold the popup unpainted.
    auto *pageArea = new QWidget(content);
    pageArea->setFixedHeight(kRecommendPageHeight);
    column->addWidget(pageArea);
    QPointer<QWidget> area(pageArea);
    foundation::ui::startPageWhenPainted(info, [area, html = prompt.content] {
        if (!area)
            return;
        // The server's HTML runs no script and reads no local file.
        auto *label = new platform::WebView(platform::WebView::Settings::untrusted(), area);
        label->setObjectName(QStringLiteral("recommendationHtml"));
        auto *fill = new QVBoxLayout(area);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(label);
        label->setScrollEnabled(false);
        label->loadHtml(html);
        label->show();
    });

    auto *rules = new QTextEdit(content);
    rules->setObjectName(QStringLiteral("recommendationRules"));
    rules->setFixedHeight(kRecommendRulesHeight);
    column->addWidget(rules);
    column->addStretch(1);
    rules->setReadOnly(true);
    rules->setFrameShape(QFrame::NoFrame);
    // Four lines of 13-point text take about 76 of the box's 80 points: a thin margin keeps
    // them all in view.
    rules->document()->setDocumentMargin(1);
    rules->setFont(foundation::style::systemFont(13));
    foundation::ui::kit::style(rules, foundation::ui::kit::FieldRole::Quiet);
    rules->setPlainText(QStringList{QStringLiteral("活动规则"),
                                    QStringLiteral("1、 学生上课5小时后算推荐成功;"),
                                    QStringLiteral("2、知屿会在你附近有需求时优先分配给您;"),
                                    QStringLiteral("3、知屿保留法律范围内允许的对活动的解释权.")}
                            .join(QLatin1Char('\n')));

    QPointer<ContentPopup> guard(info);
    const auto remove = [guard] {
        if (guard)
            guard->removeFromSuperview();
    };
    const QString id = prompt.id;
    info->setLeftButtonBlock([remove] {
        remove();
        if (MainScreenPrompts *prompts = currentPrompts())
            prompts->removeBanner();
        if (auto *tabs = UiState::shared().mydelegateAs<MainTabController>())
            tabs->isHiddenCustomTabBarByBoolean(true);
        if (platform::UserDefaults::standard().boolForKey(foundation::defaultsKeys::kIsLogin)) {
            pushByName(QStringLiteral("KWAccurateRecommentWebViewController"));
            platform::reportEvent("tuijianlaoshiceng_dismiss", "关闭推荐老师弹层");
            platform::reportEvent("tuijianlaoshiceng_jingzhuntuijian_click",
                                  "推荐老师弹层_精准推荐_点击");
        } else {
            // Signed in, the teacher goes on to the precise recommendation.
            signInRoad::open(nullptr, [](platform::NavigationController &tab) {
                tabPush::pushOnto(
                    &tab, ScreenFactory::make(QStringLiteral("KWAccurateRecommentWebViewController")));
            });
        }
    });
    info->setRightButtonBlock([remove, id] {
        platform::reportEvent("tuijianlaoshiceng_dismiss", "关闭推荐老师弹层");
        platform::reportEvent("tuijianlaoshiceng_lijituijian_click", "推荐老师弹层_立即推荐_点击");
        rightNowRecommend(id);
        remove();
    });
    info->setCloseButtonBlock(remove);

    window->addOverlay(info);
    info->show();
    PromptTurns::shared().hold(info);
    platform::reportEvent("tuijianlaoshiceng_show", "进入推荐老师弹层");
}

void MainScreenPrompts::rightNowRecommend(const QString &id)
{
    LooseCalls::shared().send(
        [id](net::ApiCallback done) { return api::recommendNow(id, std::move(done)); },
        [](const net::ApiResult &reply) {
            if (reply.outcome == net::ApiResult::Outcome::TransportFailed) {
                foundation::hud::showError(
                    QStringLiteral("立即推荐失败:%1").arg(reply.error.description));
                return;
            }
            if (reply.code == net::ApiResult::kSuccess)
                foundation::hud::showSuccess(QStringLiteral("立即推荐成功"));
            else
                foundation::hud::showError(QStringLiteral("立即推荐失败:%1").arg(reply.msg));
        });
}

}  // namespace shell
