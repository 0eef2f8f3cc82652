#include "shell/MainTabController.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/Session.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/im/ImClient.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/AppDelegate.h"
#include "shell/MainScreenPrompts.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"
#include "shell/TabButton.h"
#include "shell/TabRoot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

namespace shell {

using foundation::model::SessionManager;

namespace {

constexpr int kBadgeSize = 20;

struct TabSpec
{
    const char *title;
    const char *normal;
    const char *selected;
    QLatin1String rootClass;
};

const TabSpec kTabs[] = {
    {"消息", "tabbar_info", "tabbar_info_selected", screenNames::kMessagesTab},
    {"课程", "tabbar_course", "tabbar_course_selected", screenNames::kCoursesTab},
    {"我", "tabbar_my", "tabbar_my_selected", screenNames::kMeTab},
};

// A tab whose root screen is not part of this build: an empty screen keeps the tab usable.
class EmptyTabRoot final : public platform::ViewController
{
public:
    explicit EmptyTabRoot(const QString &title) { navigationItem()->setTitle(title); }
};

}  // namespace

MainTabController::MainTabController(QWidget *parent) : platform::TabBarController(parent) {}

MainTabController::~MainTabController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void MainTabController::viewDidLoad()
{
    platform::TabBarController::viewDidLoad();
    auto &center = platform::NotificationCenter::defaultCenter();

    // 1. Black behind everything.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, foundation::style::color(foundation::style::kBlack));
    setPalette(pal);

    // 2. Observe each notification exactly once.
    center.removeObserver(this, foundation::notificationNames::kChangeTab);
    center.removeObserver(this, foundation::notificationNames::kNewPushMessage);
    center.addObserver(foundation::notificationNames::kChangeTab, this,
                       [this](const platform::Notification &n) { notifChangeViewController(n); });
    center.addObserver(foundation::notificationNames::kNewPushMessage, this,
                       [this](const platform::Notification &) { refreshBadge(); });
    m_session = foundation::net::session::current();
    center.removeObserver(this, foundation::notificationNames::kLogoffSucceeded);
    center.addObserver(foundation::notificationNames::kLogoffSucceeded, this,
                       [this](const platform::Notification &) { closeScreensOfTheSession(); });

    // 3. The platform bar gives way to the custom one, which keeps its room.
    setTabBarHidden(true);
    setCustomBarHeight(kBarHeight);
    m_tabBarView = new QLabel(this);
    m_tabBarView->setObjectName(QStringLiteral("tabBarView"));
    m_tabBarView->setPixmap(
        platform::Images::named(QStringLiteral("tab_background"), QSize(375, kBarHeight)));
    m_tabBarView->setScaledContents(true);
    m_tabBarView->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto *buttons = new QHBoxLayout(m_tabBarView);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);

    // 4. The three tab roots, each in its own navigation stack. Only the tab that shows first
    // is built now; the other two when first selected (makeViewController).
    // 6. The first tab: courses for a signed-in teacher whose status is 1, else me.
    const bool signedIn =
        platform::UserDefaults::standard().boolForKey(foundation::defaultsKeys::kIsLogin);
    const int status =
        foundation::text::leadingInt(SessionManager::shared().userInfoValueForKey(QStringLiteral("status")));
    const int first = signedIn && status == 1 ? CoursesTab : MeTab;
    QList<platform::ViewController *> stacks(std::size(kTabs), nullptr);
    stacks[first] = makeViewController(first);
    setViewControllers(stacks);

    // 5. The buttons, the badge with the first.
    for (int i = 0; i < 3; ++i)
        createButtonWithNormalName(QLatin1String(kTabs[i].normal), QLatin1String(kTabs[i].selected),
                                   QString::fromUtf8(kTabs[i].title), i);
    layoutBar();
    changeViewController(tabButton(first));

    // 7. Every navigation bar's background picture.
    if (platform::Images::exists(QStringLiteral("bg_navigationBar")))
        platform::NavigationBar::appearance().backgroundImageName = QStringLiteral("bg_navigationBar");

    // 8., 9. Version check and banner, call dispatch.
    initMethod();
    addChaterObserver();

    // 10. Conversations into memory, so that the unread total is known.
    im::Client::shared().chatManager().loadAllConversationsFromDatabase(false);

    // 11.
    refreshBadge();
    m_tabBarView->raise();
}

void MainTabController::closeScreensOfTheSession()
{
    // A sign-out of nobody (the start-up's, with no teacher signed in) ends no session: the
    // screens on the way to a sign-in stay.
    if (foundation::net::session::current() == m_session)
        return;
    m_session = foundation::net::session::current();
    for (platform::ViewController *tab : viewControllers()) {
        if (auto *nav = qobject_cast<platform::NavigationController *>(tab))
            nav->popToRootViewController(false);
    }
}

platform::ViewController *MainTabController::makeViewController(int index)
{
    if (index < 0 || index >= int(std::size(kTabs)))
        return nullptr;
    const TabSpec &tab = kTabs[index];
    platform::ViewController *root = ScreenFactory::make(tab.rootClass);
    if (!root)
        root = new EmptyTabRoot(QString::fromUtf8(tab.title));
    if (auto *tabRoot = dynamic_cast<TabRoot *>(root))
        tabRoot->setDelegate(this);
    return new platform::NavigationController(root);
}


void MainTabController::initMethod()
{
    if (!m_prompts)
        m_prompts = new MainScreenPrompts(this);
    // The version check and the banners are no first-frame pixel: during a launch they wait
    // until it has finished, so the server directory and the device registration go first.
    AppDelegate *delegate = AppDelegate::shared();
    if (delegate && !delegate->isLaunchFinished()) {
        connect(delegate, &AppDelegate::launchFinished, m_prompts, &MainScreenPrompts::initMethod,
                Qt::SingleShotConnection);
        return;
    }
    m_prompts->initMethod();
}

void MainTabController::createButtonWithNormalName(const QString &normal, const QString &selected,
                                                   const QString &title, int index)
{
    auto *button = new TabButton(m_tabBarView);
    button->setProperty("tag", index);
    button->setObjectName(QStringLiteral("tabButton%1").arg(index));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_tabBarView->layout()->addWidget(button);
    button->setImage(platform::Images::named(normal, QSize(25, 25)),
                     platform::Images::named(selected, QSize(25, 25)));
    button->setText(title);
    button->setAccessibleName(title);
    button->setTitleColors(foundation::style::color(foundation::style::kBlack),
                           foundation::style::green());
    QFont f = button->font();
    f.setPixelSize(10);
    button->setFont(f);
    // The tab reacts as soon as a finger touches it.
    connect(button, &QAbstractButton::pressed, this,
            [this, button] { changeViewController(button); });

    if (index == 0) {
        // The badge is a round 20-point label over the picture's top right corner (placed in
        // layoutBar once the button has its width); its text size follows the count.
        m_mesNumL = foundation::ui::kit::badge(QString(), button);
        m_mesNumL->setObjectName(QStringLiteral("mesNumL"));
        m_mesNumL->setFixedSize(kBadgeSize, kBadgeSize);
        m_mesNumL->setContentsMargins(0, 0, 0, 0);
        m_mesNumL->hide();
    }
    button->show();
}

TabButton *MainTabController::tabButton(int index) const
{
    if (!m_tabBarView)
        return nullptr;
    for (QObject *child : m_tabBarView->children()) {
        auto *button = qobject_cast<TabButton *>(child);
        if (button && button->property("tag").toInt() == index)
            return button;
    }
    return nullptr;
}

void MainTabController::changeViewController(TabButton *button)
{
    if (!button)
        return;
    const int tag = button->property("tag").toInt();
    if (tag == CoursesTab)
        platform::Analytics::shared().event(QStringLiteral("shouye_kecheng_click"),
                                            QStringLiteral("首页_课程_点击"));
    else if (tag == MeTab)
        platform::Analytics::shared().event(QStringLiteral("shouye_wode_click"),
                                            QStringLiteral("首页_我的_点击"));
    else
        platform::Analytics::shared().event(QStringLiteral("shouye_xiaoxi_click"),
                                            QStringLiteral("首页_消息_点击"));

    button->setEnabled(false);
    if (m_previousBtn && m_previousBtn != button)
        m_previousBtn->setEnabled(true);
    m_previousBtn = button;
    setSelectedIndex(tag);
    if (m_tabBarView)
        m_tabBarView->raise();
}

void MainTabController::notifChangeViewController(const platform::Notification &notification)
{
    const int index = foundation::text::leadingInt(notification.object.toString());
    if (TabButton *button = tabButton(index))
        changeViewController(button);
}

void MainTabController::isHiddenCustomTabBarByBoolean(bool hidden)
{
    setTabBarHidden(true);
    setCustomBarHeight(hidden ? 0 : kBarHeight);
    if (m_tabBarView) {
        m_tabBarView->setVisible(!hidden);
        if (!hidden)
            m_tabBarView->raise();
    }
}

bool MainTabController::isCustomTabBarHidden() const
{
    return !m_tabBarView || m_tabBarView->isHidden();
}

int MainTabController::numberOfMessageBadge() const
{
    return AppDelegate::unreadMessageCount().toInt();
}

void MainTabController::refreshBadge() { applyBadgeCount(numberOfMessageBadge()); }

void MainTabController::applyBadgeCount(int count)
{
    if (!m_mesNumL)
        return;
    if (count <= 0) {
        m_mesNumL->hide();
        return;
    }
    int points = 13;
    QString text = QString::number(count);
    if (count >= 100) {
        text = QStringLiteral("99+");
        points = 10;
    } else if (count >= 10) {
        points = 12;
    }
    QFont f = m_mesNumL->font();
    f.setPixelSize(points);
    m_mesNumL->setFont(f);
    m_mesNumL->setText(text);
    m_mesNumL->show();
    m_mesNumL->raise();
}

void MainTabController::layoutBar()
{
    if (!m_tabBarView)
        return;
    // The platform controller places its own content; the custom bar lies over its bottom strip,
    // which setCustomBarHeight keeps free.
    m_tabBarView->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
    m_tabBarView->layout()->setGeometry(m_tabBarView->rect());
    // Over the messages picture's corner: half the button's width plus 10, 3 from the top.
    if (m_mesNumL && m_mesNumL->parentWidget())
        m_mesNumL->move(m_mesNumL->parentWidget()->width() / 2 + 10, 3);
}

void MainTabController::resizeEvent(QResizeEvent *event)
{
    platform::TabBarController::resizeEvent(event);
    layoutBar();
    if (m_tabBarView)
        m_tabBarView->raise();
}

KW_REGISTER_SCREEN("MainTabController",
                   "main screen: three tabs, the first chosen by the teacher's status",
                   [](platform::ScreenStage &stage) {
                       auto *main = new MainTabController;
                       stage.setRoot(main);
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("MainTabController.badge", "main screen with 120 unread messages (\"99+\")",
                   [](platform::ScreenStage &stage) {
                       auto *main = new MainTabController;
                       stage.setRoot(main);
                       stage.settle(50);
                       main->applyBadgeCount(120);
                   })

}  // namespace shell
