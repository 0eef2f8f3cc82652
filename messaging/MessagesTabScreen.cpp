/*
 * Builds the messages tab: a two-segment switch in the navigation bar flips a stacked layout
 * between the conversation list and a contacts page made by class name, with a connection bar
 * above both. viewDidLoad builds everything once, connects the switch to selectViews and
 * subscribes to login and logoff notifications. Those notifications, connection-state callbacks
 * and each appearance call updateConnectionBar. selectViews forwards appearance transitions so
 * only the visible page is told it is on screen, and appearanceChildren reports that page. Three
 * registered screen entries stage the tab signed in with stored conversations, with messaging
 * refused, and with the contacts segment chosen.
 */
#include "messaging/MessagesTabScreen.h"

#include "foundation/core/NotificationNames.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "messaging/ConversationListScreen.h"
#include "messaging/ConversationSamples.h"
#include "messaging/SegmentSwitch.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace messaging {

using shell::BaseScreen;
namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

const QString kContactsClass = QStringLiteral("KWGuanzhuTeacherViewController");

// Stands in for the contacts screen while the build has none.
class EmptyContactsPage final : public platform::ViewController
{
public:
    EmptyContactsPage() { setObjectName(QStringLiteral("emptyContacts")); }
};

}  // namespace

KW_REGISTER_CLASS(MessagesTabScreen, "KWLianxirenViewController")

MessagesTabScreen::MessagesTabScreen(QWidget *parent) : BaseScreen(parent) {}

void MessagesTabScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    // The main-appeared notification goes out each time this view loads, before any child is
    // built.
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kMainAppeared);

    m_switch = new SegmentSwitch({QStringLiteral("消息"), QStringLiteral("联系人")}, this);
    m_switch->setObjectName(QStringLiteral("messagesSwitch"));
    navigationItem()->setTitleView(m_switch);
    // The switch drives selectViews directly, and showContacts relies on this connection for the
    // page swap.
    connect(m_switch, &SegmentSwitch::valueChanged, this, &MessagesTabScreen::selectViews);

    m_xiaoxi = new ConversationListScreen;
    // When no class by that name can be made, an empty page is used instead, so both pages exist
    // after this block.
    m_guanzhu = shell::ScreenFactory::make(kContactsClass);
    if (!m_guanzhu) {
        qCInfo(lcUi).noquote() << "no" << kContactsClass << "in this build: an empty page";
        m_guanzhu = new EmptyContactsPage;
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A grey strip with white text under the bar, as the "no network" strip looks.
    m_connectionBar = kit::label(QString(), kit::TextRole::Light, this);
    m_connectionBar->setObjectName(QStringLiteral("connectionBar"));
    m_connectionBar->setFont(style::systemFont(13));
    m_connectionBar->setAlignment(Qt::AlignCenter);
    m_connectionBar->setFixedHeight(28);
    kit::fill(m_connectionBar, style::color(style::kTipsBar));
    m_connectionBar->hide();
    column->addWidget(m_connectionBar);
    m_pages = new QStackedLayout;
    m_pages->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_pages);
    m_pages->addWidget(m_xiaoxi);
    m_pages->addWidget(m_guanzhu);
    // Both pages load their views now, so a later switch never triggers a first load.
    m_xiaoxi->loadViewIfNeeded();
    m_guanzhu->loadViewIfNeeded();
    m_pages->setCurrentWidget(m_xiaoxi);

    auto &center = platform::NotificationCenter::defaultCenter();
    // Login success, login failure and logoff each re-evaluate the bar, with this screen
    // registered as the observer.
    for (const QLatin1String name : {foundation::notificationNames::kLoginSucceeded,
                                     foundation::notificationNames::kLoginFailed,
                                     foundation::notificationNames::kLogoffSucceeded})
        center.addObserver(name, this,
                           [this](const platform::Notification &) { updateConnectionBar(); });
    updateConnectionBar();
}

QString MessagesTabScreen::connectionBarText()
{
    return QStringLiteral("消息服务未连接，暂时收不到新消息");
}

void MessagesTabScreen::didConnectionStateChanged(im::ConnectionState state)
{
    // Connected clears the flag and Disconnected sets it. Other states leave it as it is, so
    // Connecting after a drop still counts as a failure.
    if (state == im::ConnectionState::Connected)
        m_failedSinceConnected = false;
    else if (state == im::ConnectionState::Disconnected)
        m_failedSinceConnected = true;
    updateConnectionBar();
}

void MessagesTabScreen::updateConnectionBar()
{
    // Notifications and connection callbacks may arrive before viewDidLoad has built the bar.
    if (!m_connectionBar)
        return;
    const im::ConnectionState state = im::Client::shared().connectionState();
    const bool signedIn = foundation::model::SessionManager::checkLoginStatus();
    // There is no bar while signed out or while connected. Otherwise the text depends on whether
    // this is a first attempt.
    if (!signedIn || state == im::ConnectionState::Connected) {
        m_connectionBar->hide();
        return;
    }
    // Connecting for the first time since the launch (or since messaging last worked): on the
    // way, not yet a fault.
    const bool firstAttempt =
        !m_failedSinceConnected && (state == im::ConnectionState::Connecting ||
                                    foundation::model::SessionManager::shared().isAutoLoginPending());
    m_connectionBar->setText(firstAttempt ? QStringLiteral("正在连接…") : connectionBarText());
    m_connectionBar->show();
}

platform::ViewController *MessagesTabScreen::currentPage() const
{
    if (!m_pages)
        return nullptr;
    return qobject_cast<platform::ViewController *>(m_pages->currentWidget());
}

QList<platform::ViewController *> MessagesTabScreen::appearanceChildren() const
{
    if (platform::ViewController *page = currentPage())
        return {page};
    return {};
}

void MessagesTabScreen::selectViews()
{
    if (!m_pages)
        return;
    platform::ViewController *from = currentPage();
    // Any index but 1 selects the conversation list.
    platform::ViewController *to = m_switch->selectedSegmentIndex() == 1
                                       ? m_guanzhu.data()
                                       : static_cast<platform::ViewController *>(m_xiaoxi.data());
    // Nothing happens when the target page is gone or already showing, so repeated switch signals
    // do not repeat transitions.
    if (!to || from == to)
        return;
    // Transitions are forwarded only while the tab itself has appeared. The order (begin
    // disappearing, swap, begin appearing, then end both) keeps each page's begin and end calls
    // paired.
    const bool onScreen = appearState() == AppearState::Appeared;
    if (onScreen && from)
        from->beginAppearanceTransition(false, false);
    m_pages->setCurrentWidget(to);
    if (onScreen) {
        to->beginAppearanceTransition(true, false);
        if (from)
            from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
}

void MessagesTabScreen::showContacts(bool contacts)
{
    // The view is loaded first so the switch exists before its index is set.
    loadViewIfNeeded();
    m_switch->setSelectedSegmentIndex(contacts ? 1 : 0);
}

void MessagesTabScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // The bar is refreshed on every appearance, because the state may have changed while the tab
    // was hidden.
    updateConnectionBar();
    showCustomTabBar();
    recordTabStack(this);
}

KW_REGISTER_SCREEN("KWLianxirenViewController",
                   "messages tab: the conversation list under \"消息\"",
                   [](platform::ScreenStage &stage) {
                       // Conversations are stored only when the sample sign-in succeeds. The
                       // screen is pushed either way.
                       if (conversationSamples::signIn(stage))
                           conversationSamples::storeConversations();
                       stage.push(new MessagesTabScreen);
                       stage.settle(100);
                   })

KW_REGISTER_SCREEN("KWLianxirenViewController.notConnected",
                   "messages tab while the relay refuses the teacher's messaging account: the "
                   "stored conversations and the bar that says so",
                   [](platform::ScreenStage &stage) {
                       if (conversationSamples::signIn(stage)) {
                           conversationSamples::storeConversations();
                           // Messaging is refused after the conversations are stored, so the list
                           // shows while the bar reports that messaging is not connected.
                           conversationSamples::refuseMessaging(stage);
                       }
                       stage.push(new MessagesTabScreen);
                       stage.settle(100);
                   })

KW_REGISTER_SCREEN("KWLianxirenViewController.contacts",
                   "messages tab with \"联系人\" chosen",
                   [](platform::ScreenStage &stage) {
                       if (conversationSamples::signIn(stage))
                           conversationSamples::storeConversations();
                       auto *tab = new MessagesTabScreen;
                       stage.push(tab);
                       stage.settle(100);
                       // The segment changes only after the first settle, once the pushed tab has
                       // loaded its switch. The second settle lets the swap take effect.
                       tab->segmentSwitch()->setSelectedSegmentIndex(1);
                       stage.settle(100);
                   })

}  // namespace messaging
