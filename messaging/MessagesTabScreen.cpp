#include "messaging/MessagesTabScreen.h"

#include "foundation/core/NotificationNames.h"
#include "messaging/ConversationListScreen.h"
#include "messaging/ConversationSamples.h"
#include "messaging/SegmentSwitch.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"

#include <QStackedLayout>

namespace messaging {

using shell::BaseScreen;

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
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kMainAppeared);

    m_switch = new SegmentSwitch({QStringLiteral("消息"), QStringLiteral("联系人")}, this);
    m_switch->setObjectName(QStringLiteral("messagesSwitch"));
    navigationItem()->setTitleView(m_switch);
    connect(m_switch, &SegmentSwitch::valueChanged, this, &MessagesTabScreen::selectViews);

    m_xiaoxi = new ConversationListScreen;
    m_guanzhu = shell::ScreenFactory::make(kContactsClass);
    if (!m_guanzhu) {
        qCInfo(lcUi).noquote() << "no" << kContactsClass << "in this build: an empty page";
        m_guanzhu = new EmptyContactsPage;
    }
    m_pages = new QStackedLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_xiaoxi);
    m_pages->addWidget(m_guanzhu);
    m_xiaoxi->loadViewIfNeeded();
    m_guanzhu->loadViewIfNeeded();
    m_pages->setCurrentWidget(m_xiaoxi);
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
    platform::ViewController *to = m_switch->selectedSegmentIndex() == 1
                                       ? m_guanzhu.data()
                                       : static_cast<platform::ViewController *>(m_xiaoxi.data());
    if (!to || from == to)
        return;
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

void MessagesTabScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    showCustomTabBar();
    recordTabStack(this);
}

KW_REGISTER_SCREEN("KWLianxirenViewController",
                   "messages tab: the conversation list under \"消息\"",
                   [](platform::ScreenStage &stage) {
                       if (conversationSamples::signIn(stage))
                           conversationSamples::storeConversations();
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
                       tab->segmentSwitch()->setSelectedSegmentIndex(1);
                       stage.settle(100);
                   })

}  // namespace messaging
