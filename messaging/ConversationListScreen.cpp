/*
 * Shows the signed-in user's conversations in a list and keeps that list up to date. The model's
 * rows come from the chat manager. The list learns of changes through a mark: each look asks only
 * for what changed since the last mark. A change notice only schedules one delayed look, and only
 * while the screen is showing. An event filter on the list's viewport turns presses into taps,
 * swipes that open a row's delete button, and deletes. An empty state is stacked over the list
 * when there are no rows. Opening a row pushes a ChatScreen onto the tab's navigation stack with
 * the tab bar hidden.
 */
#include "messaging/ConversationListScreen.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/model/UiState.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "messaging/ChatScreen.h"
#include "messaging/RobotRegistry.h"
#include "platform/core/Logging.h"
#include "platform/core/UserDefaults.h"
#include "platform/im/ImStore.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/ScrollIndicator.h"
#include "shell/LocalizedString.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenNames.h"
#include "shell/SignInRoad.h"

#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace messaging {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

namespace {

im::ChatManager &chats() { return im::Client::shared().chatManager(); }

// The sign-in flag is read fresh on each call, so the empty state reflects the state at the moment
// it is built.
bool isSignedIn()
{
    return platform::UserDefaults::standard().boolForKey(foundation::defaultsKeys::kIsLogin);
}

// How far a finger moves sideways before a press counts as a swipe, and how far it may move
// for a press to stay a tap.
constexpr int kSwipeDistance = 30;
// The tap test uses the Manhattan distance from press to release. For example, 6 px right and 5 px
// down gives 11, which is over 10, so it is no tap. A swipe needs at least 30 px sideways with
// less than 30 px up or down.
constexpr int kTapSlop = 10;

}  // namespace

// Registers the class with the screen registry under that name.
KW_REGISTER_CLASS(ConversationListScreen, "ChatListViewController")

ConversationListScreen::ConversationListScreen(QWidget *parent) : BaseScreen(parent) {}

void ConversationListScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::Analytics::shared().event(QStringLiteral("liaotianyemian_enter"));

    // Conversations are loaded and the empty ones pruned before the model exists, so its first
    // rows never show them.
    chats().loadAllConversationsFromDatabase(false);
    removeEmptyConversations();

    // The model builds a row on demand from a chatter and its conversation type, through the chat
    // manager.
    m_model = new ConversationListModel(
        [](const QString &chatter, im::ConversationType kind) {
            return conversationRows::rowFor(chats().conversationForChatter(chatter, kind, false),
                                            chats());
        },
        this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("conversationList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A busy inbox scrolls: the phone's thin indicator, not a desktop bar with arrows.
    platform::useThinScrollIndicator(m_list);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Uniform row sizes let the view skip measuring every row when scrolling a long inbox.
    m_list->setUniformItemSizes(true);
    m_list->setModel(m_model);
    auto *delegate = new ConversationRowDelegate(m_list);
    m_list->setItemDelegate(delegate);
    // When a conversation picture finishes changing, the whole viewport repaints, since any
    // visible row may show it.
    connect(delegate->pictures(), &ConversationPictures::changed, m_list->viewport(),
            qOverload<>(&QWidget::update));
    // Taps and swipes are read from the viewport, in eventFilter, rather than from the view's own
    // click signals.
    m_list->viewport()->installEventFilter(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The empty state, when there is one, lies over the list in the same place.
    m_stack = new QStackedLayout;
    // StackAll keeps the list visible under the empty state instead of switching between them.
    m_stack->setStackingMode(QStackedLayout::StackAll);
    m_stack->addWidget(m_list);
    column->addLayout(m_stack);
    m_refresh = new platform::RefreshHeader(m_list, [this] { refreshDataSource(); });
}

// A conversation with no latest message is removed, and so is every chat-room conversation.
void ConversationListScreen::removeEmptyConversations()
{
    QStringList empty;
    for (const im::ConversationPtr &c : chats().conversations()) {
        if (!c)
            continue;
        if (!c->latestMessage() || c->conversationType() == im::ConversationType::ChatRoom)
            empty.append(c->chatter());
    }
    if (!empty.isEmpty())
        chats().removeConversationsByChatters(empty, true, false);
}

void ConversationListScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // The screen looks at changes right away on appearing and only then starts following notices,
    // so nothing that arrived while it was hidden is lost.
    lookAtChanges();
    m_following = true;
}

void ConversationListScreen::viewWillDisappear(bool animated)
{
    m_following = false;
    // Leaving the screen closes any row swiped open.
    if (m_model)
        m_model->setSwiped(std::nullopt);
    BaseScreen::viewWillDisappear(animated);
}

void ConversationListScreen::refreshDataSource()
{
    if (!m_model)
        return;
    // Clearing the mark makes the next look report every conversation, so a pull to refresh
    // rebuilds the list.
    m_seen = {};  // every conversation anew
    lookAtChanges();
    m_refresh->endRefreshing();
}

void ConversationListScreen::didChangeConversations()
{
    if (m_following)
        scheduleLook();
}

void ConversationListScreen::scheduleLook()
{
    // Only one look is pending at a time. Any number of notices within kLookDelayMs fold into that
    // one look.
    if (m_lookScheduled)
        return;
    m_lookScheduled = true;
    // If the screen stopped following while the timer ran, the flag is simply cleared.
    // viewWillAppear looks anyway when the screen comes back.
    platform::UiClock::instance().singleShot(kLookDelayMs, this, [this] {
        // Out of sight meanwhile, the list looks as it appears again.
        if (m_lookScheduled && m_following)
            lookAtChanges();
        else
            m_lookScheduled = false;
    });
}

void ConversationListScreen::lookAtChanges()
{
    m_lookScheduled = false;
    if (!m_model)
        return;
    const im::ConversationChanges changes = chats().conversationChangesSince(m_seen);
    // The new mark is taken from the changes themselves, so the next look starts where this one
    // ended.
    m_seen = changes.mark;
    // Past midnight (or in another zone or language) every row's time says it anew.
    const QString timesFor = conversationRows::timesWorkedFor();
    // Rows are remade in full only when the key from timesWorkedFor changed and the changes do not
    // already cover everything.
    if (timesFor != m_timesFor && !changes.everything)
        m_model->remakeAll();
    m_timesFor = timesFor;
    m_model->apply(changes);
    showEmptyStateIfEmpty();
}

void ConversationListScreen::showEmptyStateIfEmpty()
{
    if (m_model->rowCount() == 0)
        tableViewBackView();
    else if (m_empty)
        dropEmptyState();
}

void ConversationListScreen::willReceiveOfflineMessages()
{
    // Nothing about the list changes here; the start and end of offline delivery are only logged
    // while the screen is following.
    if (m_following)
        qCInfo(lcIm).noquote() << shell::localizedString(QStringLiteral("message.beginReceiveOffine"));
}

void ConversationListScreen::didFinishedReceiveOfflineMessages(const QList<im::MessagePtr> &)
{
    if (m_following)
        qCInfo(lcIm).noquote() << shell::localizedString(QStringLiteral("message.endReceiveOffine"));
}

// ---------------------------------------------------------------------------------------------
// Rows: tap, swipe, delete

void ConversationListScreen::openConversation(int row)
{
    // A row outside the model, which can happen after a change between press and release, opens
    // nothing.
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    const ConversationRowData data = m_model->row(row);
    auto *chat = new ChatScreen;
    chat->setChatter(data.chatter, false);
    chat->setExtDict(data.profile);
    // Opened from here, a chat names every sender by account and asks for no picture address.
    chat->setPartyNames({[](const QString &chatter) { return std::optional<QString>(chatter); },
                         [](const QString &) { return std::optional<QString>(); }});
    if (RobotRegistry::shared().isRobotWithUsername(data.chatter)) {
        if (const auto nick = RobotRegistry::shared().getRobotNickWithUsername(data.chatter)) {
            // The chat's view is loaded before its title is set, so the robot's nickname is not
            // set on a screen whose view does not exist yet.
            chat->loadViewIfNeeded();
            chat->setTitle(*nick);
        }
    }
    pushOnTab(chat);
}

void ConversationListScreen::deleteConversation(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    const QString chatter = m_model->row(row).chatter;
    // The conversation is removed from the chat manager, then its row is dropped from the model at
    // once rather than on the next look.
    chats().removeConversationsByChatters({chatter}, true, true);
    m_model->removeRowAt(row);
    showEmptyStateIfEmpty();
}

bool ConversationListScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_list || watched != m_list->viewport())
        return BaseScreen::eventFilter(watched, event);
    // What the finger does acts on the conversation it went down on, wherever messages that came
    // meanwhile moved its row; a tap acts only if that row is still under the finger as it lifts.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            break;
        // At press the filter records which conversation was pressed, by identity and not by row
        // number. It also records whether any row was swiped open, and whether the press fell on
        // the delete button of a swiped row.
        m_pressing = true;
        m_swiping = false;
        m_pressPos = e->position().toPoint();
        const int row = m_list->indexAt(m_pressPos).row();
        m_pressed = row >= 0 ? std::optional(m_model->conversationAt(row)) : std::nullopt;
        m_pressedWhileSwiped = m_model->swiped().has_value();
        m_pressedDelete = m_model->isSwiped(row) && onDeleteOf(row, m_pressPos);
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_pressing || m_swiping || !m_pressed)
            break;
        const QPoint d = e->position().toPoint() - m_pressPos;
        // For example, a press at (200, 40) dragged to (165, 50) gives dx = -35 and dy = 10, which
        // swipes the pressed row open. A drag of 30 px or more to the right closes a row only if
        // the pressed row is the swiped one.
        if (d.x() <= -kSwipeDistance && std::abs(d.y()) < kSwipeDistance) {
            m_swiping = true;
            // Its row gone meanwhile, the swipe takes nothing.
            if (m_model->rowOf(*m_pressed) >= 0)
                m_model->setSwiped(m_pressed);
        } else if (d.x() >= kSwipeDistance && m_model->swiped() == m_pressed) {
            m_swiping = true;
            m_model->setSwiped(std::nullopt);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_pressing || e->button() != Qt::LeftButton)
            break;
        m_pressing = false;
        // The release that ends a swipe is swallowed, so it never also counts as a tap.
        if (m_swiping)
            return true;
        const QPoint pos = e->position().toPoint();
        if ((pos - m_pressPos).manhattanLength() > kTapSlop)
            break;
        const int row = m_list->indexAt(pos).row();
        // The tap counts for a row only if the row now under the finger still holds the
        // conversation that was pressed.
        const bool onPressed = m_pressed && row >= 0 && m_model->conversationAt(row) == *m_pressed;
        if (m_pressedDelete) {
            // Its row moved from under the finger: nothing, the row stays swiped for another tap.
            if (onPressed && m_model->isSwiped(row) && onDeleteOf(row, pos))
                deleteConversation(row);
            return true;
        }
        // While a row is swiped, a tap anywhere else closes it and opens nothing.
        if (m_pressedWhileSwiped || m_model->swiped()) {
            m_model->setSwiped(std::nullopt);
            return true;
        }
        if (onPressed) {
            openConversation(row);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return BaseScreen::eventFilter(watched, event);
}

bool ConversationListScreen::onDeleteOf(int row, QPoint pos) const
{
    // The delete button's area comes from the delegate, measured in the row's current visual
    // rectangle, so it follows the row as it scrolls.
    return row >= 0 &&
           ConversationRowDelegate::deleteRect(m_list->visualRect(m_model->index(row))).contains(pos);
}

// ---------------------------------------------------------------------------------------------
// Empty state

QWidget *ConversationListScreen::tableViewBackView()
{
    // The empty view is built once and reused for as long as it exists. The login button is added
    // only if the user is not signed in when the view is built.
    if (!m_empty) {
        auto *view = new QWidget(this);
        view->setObjectName(QStringLiteral("emptyState"));
        auto *column = new QVBoxLayout(view);
        column->setContentsMargins(0, 50, 0, 0);
        column->setSpacing(0);
        auto *face = new QLabel(view);
        face->setPixmap(platform::Images::named(QStringLiteral("失望表情@3x"), QSize(100, 100))
                            .scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        face->setFixedSize(100, 100);
        column->addWidget(face, 0, Qt::AlignHCenter);
        column->addSpacing(20);
        auto *label = kit::label(QStringLiteral("还没收到消息"), kit::TextRole::Body, view);
        label->setObjectName(QStringLiteral("emptyLabel"));
        label->setFont(style::systemFont(14));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedHeight(20);
        column->addWidget(label);
        if (!isSignedIn()) {
            column->addSpacing(20);
            m_loginButton = kit::button(QStringLiteral("登录"), kit::ButtonRole::Primary, view);
            m_loginButton->setObjectName(QStringLiteral("loginButton"));
            m_loginButton->setFixedSize(180, 49);
            connect(m_loginButton, &QPushButton::clicked, this,
                    &ConversationListScreen::loginAction);
            column->addWidget(m_loginButton, 0, Qt::AlignHCenter);
        }
        column->addStretch(1);
        m_empty = view;
    } else if (isSignedIn() && m_loginButton) {
        // Signed in meanwhile: the button goes; a sign-out later does not bring it back here.
        delete m_loginButton;
    }
    // The view is added to the stack only once, then made current and raised so it lies over the
    // list.
    if (m_stack) {
        if (m_stack->indexOf(m_empty) < 0)
            m_stack->addWidget(m_empty);
        m_stack->setCurrentWidget(m_empty);
        m_stack->activate();
    }
    m_empty->show();
    m_empty->raise();
    return m_empty;
}

void ConversationListScreen::dropEmptyState()
{
    // deleteLater frees the view and the login button it owns. Clearing both pointers makes the
    // next empty inbox build the view anew.
    if (m_empty)
        m_empty->deleteLater();
    m_empty = nullptr;
    m_loginButton = nullptr;
}

void ConversationListScreen::loginAction()
{
    // Signed in, the teacher is back on the messages tab, with its conversations.
    shell::signInRoad::open(this);
}

void ConversationListScreen::pushOnTab(platform::ViewController *screen)
{
    if (!screen)
        return;
    platform::NavigationController *nav = navigationController();
    // Without a navigation stack the new screen would have no owner, so it is logged and deleted.
    if (!nav) {
        qCWarning(lcUi).noquote() << "no navigation stack to push" << screen->pageName() << "onto";
        delete screen;
        return;
    }
    // The custom tab bar is hidden through the main tab controller when one is found. The pushed
    // screen is also marked to hide the bottom bar.
    if (auto *tabs = foundation::model::UiState::shared().mydelegateAs<shell::MainTabController>())
        tabs->isHiddenCustomTabBarByBoolean(true);
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

}  // namespace messaging
