// The chat screen: opening, history, read state, the client's events and the row menu.
#include "messaging/ChatScreen.h"

#include "foundation/core/DateTexts.h"
#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "messaging/ChatDeviceManager.h"
#include "messaging/ChatExtension.h"
#include "messaging/ChatInputBar.h"
#include "messaging/ChatInputEdit.h"
#include "messaging/Localized.h"
#include "messaging/MessageListView.h"
#include "messaging/MessagingApi.h"
#include "messaging/MorePanel.h"
#include "messaging/PartyProfile.h"
#include "messaging/RobotRegistry.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/Window.h"
#include "shell/LocalizedString.h"
#include "shell/ScreenFactory.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>

namespace messaging {

namespace ext = chatExtension;
namespace kit = foundation::ui::kit;
namespace style = foundation::style;

// Every call into the messaging client in this file goes through this one shared instance.
KW_REGISTER_CLASS(ChatScreen, "ChatViewController")

namespace {

im::Client &client() { return im::Client::shared(); }

// The signed-in account tells own messages from others and keys the remembered chat rooms; when it
// is empty, shouldAckMessage acks nothing.
QString myAccount() { return messagingApi::signedInAccount(client()); }

// Copies made on the main thread, so that the queue reads messages nobody changes meanwhile.
QList<im::MessagePtr> snapshot(const QList<im::MessagePtr> &messages)
{
    // A null pointer stays null in the copy list, so the copies line up with the originals one to
    // one; every other message is copied in full.
    QList<im::MessagePtr> copies;
    copies.reserve(messages.size());
    for (const im::MessagePtr &m : messages)
        copies << (m ? std::make_shared<im::Message>(*m) : m);
    return copies;
}

// Points the rows' items at the messages the main thread holds (they were built from copies).
void rebind(QList<ChatRow> &rows, const QList<im::MessagePtr> &originals)
{
    // If two originals share an id, the later one wins; a row whose id is not found keeps the copy
    // it was built from.
    QHash<QString, im::MessagePtr> byId;
    for (const im::MessagePtr &m : originals)
        if (m)
            byId.insert(m->messageId, m);
    // Time rows carry no item and are left as they are.
    for (ChatRow &row : rows)
        if (row.item && row.item->message)
            row.item->message = byId.value(row.item->message->messageId, row.item->message);
}

// The timestamp is in milliseconds since 1970; it becomes a date and then a formatted time for a
// time row.
QString timeRowText(qint64 timestamp)
{
    return foundation::dates::formattedTime(
        foundation::dates::dateWithTimeIntervalInMilliSecondSince1970(double(timestamp)));
}

// An image, video or voice body has to be opened before it is read; a message with no body counts
// as read once shown. The message must not be null, since it is dereferenced.
bool needsOpening(const im::MessagePtr &message)
{
    const im::MessageBody *body = message->firstBody();
    return body && (body->type == im::MessageBodyType::Image ||
                    body->type == im::MessageBodyType::Video ||
                    body->type == im::MessageBodyType::Voice);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Row menu

ChatRowMenu::ChatRowMenu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chatRowMenu"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::dark());
    setPalette(pal);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(0);
    m_copy = kit::button(localized("copy"), kit::ButtonRole::Light);
    m_delete = kit::button(localized("delete"), kit::ButtonRole::Light);
    for (QPushButton *b : {m_copy, m_delete}) {
        // Room round the title for a finger: 10 more on each side, 6 above and below.
        b->setFixedSize(b->sizeHint() + QSize(20, 12));
        row->addWidget(b);
    }
    // Each button hides the menu before it emits, so a slot that runs finds the menu already
    // closed.
    connect(m_copy, &QPushButton::clicked, this, [this] {
        hide();
        emit copyChosen();
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        hide();
        emit deleteChosen();
    });
    // The menu starts hidden; only showFor shows it.
    hide();
}

// The menu floats over the list, above (or below) the bubble it is for.
void ChatRowMenu::showFor(qint64 type, const QRect &bubble)
{
    // The copy button shows only for items of type 1; adjustSize then drops a hidden button's
    // width from the menu's size.
    m_copy->setVisible(type == 1);
    adjustSize();
    const QSize size = sizeHint();
    // The menu is centred on the bubble and clamped inside its parent. With a parent 375 wide and
    // a menu 120 wide, a centre at 30 gives -30, clamped to 0, and a centre at 360 gives 300,
    // clamped to 255.
    int x = bubble.center().x() - size.width() / 2;
    x = std::clamp(x, 0, std::max(0, parentWidget()->width() - size.width()));
    // It sits 4 above the bubble, and moves to 4 below the bubble only when it would cross the
    // parent's top edge.
    int y = bubble.top() - size.height() - 4;
    if (y < 0)
        y = bubble.bottom() + 4;
    setGeometry(x, y, size.width(), size.height());
    show();
    // Raised so that it lies over the list and the other children of its parent.
    raise();
}

// ---------------------------------------------------------------------------------------------
// Making and opening

ChatScreen::ChatScreen(QWidget *parent) : shell::BaseScreen(parent)
{
    setHidesBottomBarWhenPushed(true);
}

// Delegates to the plain constructor, then sets the conversation at once, before viewDidLoad reads
// it.
ChatScreen::ChatScreen(const QString &chatter, qint64 conversationType, QWidget *parent)
    : ChatScreen(parent)
{
    setChatter(chatter, conversationType);
}

ChatScreen::~ChatScreen()
{
    // Set first, so any main-thread callback that still reaches this object skips it.
    m_gone = true;
    // Jobs still queued would answer a screen that is going: drop them, let a running one end.
    m_queue.cancelPending();
    // Blocks until the running job ends, since jobs use this screen's members, such as
    // m_chatTagDate and formatMessages.
    m_queue.waitForDone();
    ChatDeviceManager::shared().stopPlaying();
    ChatDeviceManager::shared().disableProximitySensor();
    // Only type 2 conversations are joined as chat rooms in viewDidLoad. A screen that was removed
    // from its room is already out, so it does not leave again.
    if (m_conversationType == 2 && !m_isKicked)
        leaveChatroom();
    if (m_imagePicker && m_imagePicker->isPresented())
        m_imagePicker->dismiss();
    // A menu lent to the window goes with the screen; either way it no longer reports here.
    if (m_menu) {
        // Cut first, so that a menu moved to the window no longer calls into this screen.
        disconnect(m_menu, nullptr, this, nullptr);
        // A menu that is still this screen's child is deleted with it; one moved to the window has
        // to be deleted here.
        if (m_menu->parentWidget() != this) {
            m_menu->hide();
            m_menu->deleteLater();
        }
    }
}

// The bool form maps a group to type 1 and a single chat to type 0.
void ChatScreen::setChatter(const QString &chatter, bool isGroup)
{
    setChatter(chatter, qint64(isGroup ? 1 : 0));
}

void ChatScreen::setChatter(const QString &chatter, qint64 conversationType)
{
    m_chatter = chatter;
    m_conversationType = conversationType;
    m_isRobot = RobotRegistry::shared().isRobotWithUsername(chatter);
    // messageType() clamps the type, so an unknown value opens a type 0 conversation. The true
    // argument asks the manager to create the conversation if it is missing, and opening marks
    // everything read.
    const auto kind = im::ConversationType(messageType());
    m_conversation = client().chatManager().conversationForChatter(chatter, kind, true);
    if (m_conversation)
        m_conversation->markAllMessagesAsRead(true);
}

void ChatScreen::setExtDict(const QVariantMap &extDict) { m_handedIn = extDict; }

// Values outside 0 to 2 fall back to 0; for example -1 and 5 both give 0.
qint64 ChatScreen::messageType() const
{
    return m_conversationType >= 0 && m_conversationType <= 2 ? m_conversationType : 0;
}

void ChatScreen::viewDidLoad()
{
    shell::BaseScreen::viewDidLoad();
    if (bgScrollView())
        bgScrollView()->hide();
    // Coming back to the foreground rebuilds the rows, and reloadData then catches up on read
    // receipts unless the screen is hidden.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    reloadData();
            });
    platform::Analytics::shared().event(QStringLiteral("enter_chat"),
                                        QStringLiteral("聊天页面_进入"));
    // setExtDict has to come before viewDidLoad, because the handed-in map is read here and in
    // makeTitle.
    m_extDict = ext::outgoingExtension(m_handedIn);
    makeTitle();
    connect(&ChatDeviceManager::shared(), &ChatDeviceManager::proximitySensorChanged, this,
            &ChatScreen::proximitySensorChanged);

    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(foundation::notificationNames::kInsertCallMessage, this,
                       [this](const platform::Notification &n) { insertCallMessage(n.object); });
    // Set so that the first viewWillAppear scrolls to the bottom.
    m_isScrollToBottom = true;
    buildViews();
    loadNewestMessages(kPageSize);
    center.addObserver(foundation::notificationNames::kCallOutWithChatter, this,
                       [this](const platform::Notification &n) {
                           // A call that starts with a map as its object hides this screen from
                           // read handling. A closed call screen with no object shows it again and
                           // catches up.
                           if (n.object.typeId() == QMetaType::QVariantMap)
                               setIsInvisible(true);
                       });
    center.addObserver(foundation::notificationNames::kCallScreenClosed, this,
                       [this](const platform::Notification &n) {
                           if (!n.object.isValid())
                               setIsInvisible(false);
                       });
    // The room is joined after the first page is asked for, so history loading does not wait on
    // the join.
    if (m_conversationType == 2)
        joinChatroom();
}

void ChatScreen::makeTitle()
{
    QString text;
    // A reserved account's name comes first, then a title handed in, and last the chatter id
    // itself.
    if (const auto reserved = ext::reservedAccount(m_chatter)) {
        text = reserved->name;
    } else {
        text = ext::handedInTitle(m_handedIn).value_or(m_chatter);
    }
    setTitle(ext::shownLine(text));
}

void ChatScreen::buildViews()
{
    m_rows = new MessageListModel(this);
    m_list = new MessageListView(this);
    m_list->setObjectName(QStringLiteral("chatTable"));
    m_list->setModel(m_rows);
    // Pulling resets m_chatTagDate so that the older page starts its own time rows. The header
    // ends at once, without waiting for the page, which loads on the queue.
    m_refresh = new platform::RefreshHeader(m_list, [this] {
        m_chatTagDate = 0;
        loadOlderMessages();
        m_refresh->endRefreshing();
    });
    connect(m_list, &MessageListView::longPressed, this, [this](int row) { showMenuForRow(row); });
    // Scrolled down to the end of what is held, below which newer messages wait in the store.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // m_placingRows keeps the scroll moves made while applyPage places rows from asking for
        // another page; m_showsNewest stops asking once the store's end is held.
        if (!m_showsNewest && !m_placingRows && value >= m_list->verticalScrollBar()->maximum())
            loadNewerMessages();
    });

    // These are fallback sizes for a screen that has no size yet; placeViews sets the real frames
    // on every resize.
    const int w = width() > 0 ? width() : 375;
    const int h = height() > 0 ? height() : 603;
    m_bar = new ChatInputBar(QRect(0, h - ChatInputBar::defaultHeight(), w,
                                   ChatInputBar::defaultHeight()),
                             this);
    m_bar->setObjectName(QStringLiteral("chatToolBar"));
    // The panel offers calls only for type 0 conversations; callOut gets 0 for an audio call and 1
    // for a video call.
    auto *more = new MorePanel(QRect(0, 46, w, 80),
                               m_conversationType == 0 ? MorePanel::WithCalls
                                                       : MorePanel::WithoutCalls);
    m_bar->setMoreView(more);
    connect(more, &MorePanel::photoAction, this, &ChatScreen::moreViewPhotoAction);
    connect(more, &MorePanel::takePicAction, this, &ChatScreen::moreViewTakePicAction);
    connect(more, &MorePanel::locationAction, this, &ChatScreen::moreViewLocationAction);
    connect(more, &MorePanel::audioCallAction, this, [this] { callOut(0); });
    connect(more, &MorePanel::videoCallAction, this, [this] { callOut(1); });
    connect(m_bar, &ChatInputBar::didSendText, this, [this](const QString &text) {
        if (!text.isEmpty())
            sendTextMessage(text);
    });
    // One notice at a time, however many keys meet the limit while it shows.
    connect(m_bar, &ChatInputBar::textLengthLimitReached, this, [this] {
        // A new notice is made only when none exists or the last one has finished.
        if (!m_limitNotice || m_limitNotice->isFinished())
            m_limitNotice = chatHud::showHint(ChatInputEdit::limitNotice(), hintOffset());
    });
    // When the bar changes height, the list is cut to the bar's new top, then scrolled to the
    // bottom without animation.
    connect(m_bar, &ChatInputBar::didChangeFrameToHeight, this, [this](double) {
        placeViews();
        scrollViewToBottom(false);
    });
    connect(m_bar, &ChatInputBar::didStartRecordingVoiceAction, this,
            [this](QWidget *) { startRecording(); });
    connect(m_bar, &ChatInputBar::didCancelRecordingVoiceAction, this,
            [this](QWidget *) { cancelRecording(); });
    connect(m_bar, &ChatInputBar::didFinishRecordingVoiceAction, this,
            [this](QWidget *) { finishRecording(); });
    // Typing clears the menu.
    connect(m_bar, &ChatInputBar::inputTextViewDidBeginEditing, this, [this] {
        if (m_menu)
            m_menu->hide();
        m_menuMessageId.clear();
    });
    // The menu starts as this screen's child; showMenuForRow may move it to the window.
    m_menu = new ChatRowMenu(this);
    connect(m_menu, &ChatRowMenu::copyChosen, this, &ChatScreen::copyMenuAction);
    connect(m_menu, &ChatRowMenu::deleteChosen, this, &ChatScreen::deleteMenuAction);
    // A tap on the list ends editing: the keyboard and the panels go.
    connect(m_list, &MessageListView::pressed, this, [this] { keyBoardHidden(); });
    placeViews();
}

// Placed by hand: the input bar moves its own top edge as it grows (its bottom stays on the
// screen's), and the list ends wherever the bar begins.
void ChatScreen::placeViews()
{
    // Resize events can come before buildViews has made the views.
    if (!m_bar)
        return;
    // The bar keeps its height and its bottom meets the screen's bottom. For a height of 603 and a
    // bar of 50, the bar starts at 553 and the list is 553 high.
    m_bar->setFrame(QRect(0, height() - m_bar->height(), width(), m_bar->height()));
    m_list->setGeometry(0, 0, width(), std::max(0, m_bar->y()));
}

void ChatScreen::resizeEvent(QResizeEvent *event)
{
    shell::BaseScreen::resizeEvent(event);
    placeViews();
}

void ChatScreen::viewWillAppear(bool animated)
{
    shell::BaseScreen::viewWillAppear(animated);
    platform::UserDefaults::standard().setBool(false, foundation::defaultsKeys::kCallPickerShown);
    // A false value skips the scroll for one appearance only and is set back to true.
    if (m_isScrollToBottom)
        scrollViewToBottom(false);
    else
        m_isScrollToBottom = true;
    // Showing the screen again sends the receipts it held back while it was hidden.
    setIsInvisible(false);
}

void ChatScreen::viewWillDisappear(bool animated)
{
    shell::BaseScreen::viewWillDisappear(animated);
    if (m_conversation) {
        auto conversation = m_conversation;
        // The conversation pointer is captured, so the job still marks the same conversation read
        // after the screen has gone.
        m_queue.async([conversation] { conversation->markAllMessagesAsRead(true); });
    }
    ChatDeviceManager::shared().disableProximitySensor();
    // While hidden, shouldAckMessage and shouldMarkMessageAsRead both refuse.
    setIsInvisible(true);
    if (m_menu)
        m_menu->hide();
}

void ChatScreen::backToBeforeView()
{
    platform::Analytics::shared().event(QStringLiteral("chat_click_back"),
                                        QStringLiteral("聊天页面_返回"));
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

int ChatScreen::hintOffset() const
{
    // A bar 50 high gives 0 and one 90 high gives -40, so the hint moves up as the bar grows.
    return 50 - (m_bar ? m_bar->height() : ChatInputBar::defaultHeight());
}

// ---------------------------------------------------------------------------------------------
// History

ChatScreen::Formatted ChatScreen::formatMessages(const QList<im::MessagePtr> &messages)
{
    // Runs on the queue. m_chatTagDate holds the time of the last time row, so it carries on
    // across calls until a caller resets it.
    Formatted out;
    out.messages = messages;
    // Each sender's newest profile, asked once per run.
    QHash<QString, QVariantMap> profiles;
    for (const im::MessagePtr &message : messages) {
        if (!message)
            continue;
        const qint64 tag = m_chatTagDate.load();
        // A time row comes whenever a message lies more than kTimeRowGapMs from the last time row,
        // in either direction. After a reset to 0, the first message always gets one; later
        // messages inside the gap share it.
        if (std::llabs(message->timestamp - tag) > kTimeRowGapMs) {
            out.rows << ChatRow::timeRow(timeRowText(message->timestamp));
            m_chatTagDate = message->timestamp;
        }
        MessageItemPtr item = makeMessageItem(message, client(), PlayedFlag::ReadOnly);
        if (!profiles.contains(item->username)) {
            // The sender's profile is the extension map of that sender's newest message in the
            // conversation; without one it is empty.
            im::MessagePtr newest =
                m_conversation ? m_conversation->latestMessageFrom(item->username) : nullptr;
            QVariantMap profile = newest && newest->ext ? *newest->ext : QVariantMap();
            // The other party's newest message may leave its gender out (a call record has no
            // dictionary at all): its rows keep what its recent messages knew.
            if (m_conversation && item->username == m_conversation->chatter() &&
                !partyProfile::hasGender(chatExtension::text(profile, chatExtension::kGender)))
                profile = partyProfile::completedSender(profile, partyProfile::known(m_conversation));
            profiles.insert(item->username, profile);
        }
        // Each message row carries its sender's profile.
        out.rows << ChatRow::message(item, profiles.value(item->username));
    }
    return out;
}

void ChatScreen::prepareRows(QList<ChatRow> &rows)
{
    // Runs on the main thread, after formatting. The nick defaults to the username, and the name
    // and avatar callbacks override it when they return a value.
    for (ChatRow &row : rows) {
        if (!row.item)
            continue;
        MessageItem &item = *row.item;
        item.nickName = item.username;
        if (m_names.nickNameWithChatter) {
            if (const auto name = m_names.nickNameWithChatter(item.username))
                item.nickName = ext::shownLine(*name);
        }
        if (m_names.avatarWithChatter) {
            if (const auto avatar = m_names.avatarWithChatter(item.username))
                item.headImageURL = QUrl(*avatar);
        }
        // Played flags that makeMessageItem left unset are filled here, on the main thread.
        giveMissingPlayedFlag(item, client());
    }
}

void ChatScreen::loadNewestMessages(int count)
{
    // The query runs on the queue; count may be larger than a page after offline messages.
    loadPage([count](const im::Conversation &c) { return c.loadNewestMessages(count); },
             PageKind::Newest);
}

void ChatScreen::loadOlderMessages()
{
    // With nothing held there is no anchor to page before, so nothing loads.
    if (m_messages.isEmpty())
        return;
    // A copy of the first held message is the anchor, so the job does not read a message the main
    // thread may change.
    const im::Message first = *m_messages.first();
    loadPage([first](const im::Conversation &c) {
        return c.loadNumbersOfMessagesBefore(kPageSize, first);
    }, PageKind::Older);
}

void ChatScreen::loadPage(std::function<QList<im::MessagePtr>(const im::Conversation &)> query,
                          PageKind kind)
{
    // The conversation is captured, so a later setChatter does not change what a running job
    // reads.
    const im::ConversationPtr conversation = m_conversation;
    if (!conversation)
        return;
    const QPointer<ChatScreen> guard(this);
    m_queue.async([this, guard, conversation, query = std::move(query), kind] {
        const QList<im::MessagePtr> page = query(*conversation);
        // An empty page does nothing at all, not even a main-thread call.
        if (page.isEmpty())
            return;
        if (kind == PageKind::Newest)
            m_chatTagDate = 0;  // the newest page stands alone
        const Formatted formatted = formatMessages(page);
        // The result goes to the main thread by value; the guard and m_gone stop it from reaching
        // a screen that is gone or going.
        platform::runOnMain([guard, formatted, kind] {
            if (guard && !guard->m_gone)
                guard->applyPage(formatted, kind);
        });
    });
}

void ChatScreen::loadNewerMessages()
{
    const im::ConversationPtr conversation = m_conversation;
    // m_loadingNewer allows one newer page at a time; it is cleared on the main thread when the
    // answer arrives.
    if (m_showsNewest || m_loadingNewer || !conversation || m_messages.isEmpty())
        return;
    m_loadingNewer = true;
    const im::Message last = *m_messages.last();
    const QPointer<ChatScreen> guard(this);
    m_queue.async([this, guard, conversation, last] {
        const QList<im::MessagePtr> page = conversation->loadNumbersOfMessagesAfter(kPageSize, last);
        // Time rows go on from the last message held.
        m_chatTagDate = last.timestamp;
        const Formatted formatted = formatMessages(page);
        platform::runOnMain([guard, formatted] {
            if (!guard || guard->m_gone)
                return;
            guard->m_loadingNewer = false;
            // An empty answer means the store holds nothing after the last message, so the list
            // now shows the newest.
            if (formatted.messages.isEmpty())
                guard->m_showsNewest = true;
            else
                guard->applyPage(formatted, PageKind::Newer);
        });
    });
}

void ChatScreen::applyPage(const Formatted &page, PageKind kind)
{
    QList<ChatRow> rows = page.rows;
    prepareRows(rows);
    // m_placingRows stays true for the whole placement and goes back to its old value when the
    // function leaves.
    const QScopedValueRollback placing(m_placingRows, true);
    switch (kind) {
    case PageKind::Older: {
        // Walking the page backwards while prepending keeps the messages in time order.
        for (auto it = page.messages.crbegin(); it != page.messages.crend(); ++it)
            m_messages.prepend(*it);
        // If the list's top row is a time row that the new page also produces, the old one goes so
        // that the time shows once.
        if (m_rows->rowCount() > 0 && m_rows->row(0).isTime()) {
            const QString first = m_rows->row(0).time;
            for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
                if (it->isTime() && it->time == first) {
                    // The same time would show twice.
                    m_rows->removeRowsAt({0});
                    break;
                }
            }
        }
        const int before = m_rows->rowCount();
        m_rows->prepend(rows);
        // added counts the net rows after any top time row was removed; it indexes the page's last
        // row, since trimming only removes rows at the end.
        const int added = m_rows->rowCount() - before;
        letGoOfNewest();
        if (!m_messages.isEmpty())
            m_chatTagDate = m_messages.last()->timestamp;
        // The place stays: the last row of the page shows at the top.
        m_list->doItemsLayout();
        if (added > 0)
            m_list->scrollTo(m_rows->index(added - 1), QAbstractItemView::PositionAtTop);
        break;
    }
    case PageKind::Newest:
        // The newest page replaces everything held and shown.
        m_messages = page.messages;
        m_rows->setRows(rows);
        m_showsNewest = true;
        m_list->doItemsLayout();
        if (m_rows->rowCount() > 0)
            m_list->scrollTo(m_rows->index(m_rows->rowCount() - 1),
                             QAbstractItemView::PositionAtTop);
        break;
    case PageKind::Newer:
        m_messages.append(page.messages);
        m_rows->append(rows);
        // A short page means the store's end was reached; for example, with a page size of 20, a
        // page of 12 sets m_showsNewest.
        if (page.messages.size() < kPageSize)
            m_showsNewest = true;
        letGoOfOldest();
        break;
    }

    // Attachments are fetched for each message of the page. Receipts go only to messages that need
    // no opening; images, videos and voices wait for a call with read set to true.
    for (const im::MessagePtr &message : page.messages)
        downloadMessageAttachments(message);
    QList<im::MessagePtr> acks;
    for (const im::MessagePtr &message : page.messages)
        if (shouldAckMessage(message, false))
            acks << message;
    sendHasReadResponseForMessages(acks);
}

void ChatScreen::letGoOfNewest()
{
    // Keeps the first kWindowMessages messages and drops the newest. For example, with a window of
    // 60 and 80 held, the message at index 60 is the first to go, with all rows after it.
    if (m_messages.size() <= kWindowMessages)
        return;
    const qsizetype keep = kWindowMessages;
    int row = m_rows->rowOfMessage(m_messages.at(keep)->messageId);
    // If that message has no row, nothing is trimmed.
    if (row < 0)
        return;
    if (row > 0 && m_rows->row(row - 1).isTime())
        --row;  // the time row above the first to go is its own
    m_rows->removeRange(row, m_rows->rowCount() - row);
    m_messages.resize(keep);
    // The newest are no longer held, so scrolling to the end loads them again.
    m_showsNewest = false;
}

void ChatScreen::letGoOfOldest()
{
    if (m_messages.size() <= kWindowMessages)
        return;
    // With a window of 60 and 80 held, drop is 20, and the message at index 20 becomes the first
    // one held.
    const qsizetype drop = m_messages.size() - kWindowMessages;
    const im::MessagePtr first = m_messages.at(drop);
    const int row = m_rows->rowOfMessage(first->messageId);
    // Nothing is trimmed when that message has no row or is already the top row.
    if (row <= 0)
        return;
    // What shows stays where it is: the view moves up by what goes above it.
    m_list->doItemsLayout();
    // The row at the viewport's top-left is the anchor whose place must not move.
    const QModelIndex anchor = m_list->indexAt(QPoint(1, 1));
    const int anchorTop = anchor.isValid() ? m_list->visualRect(anchor).top() : 0;
    // The first message held keeps a time row above it, its own or a new one.
    const bool ownTimeRow = m_rows->row(row - 1).isTime();
    // With a time row of its own, only the rows above that time row go; otherwise every row above
    // the message goes and a new time row takes their place.
    const int gone = ownTimeRow ? row - 1 : row;
    m_rows->removeRange(0, gone);
    if (!ownTimeRow)
        m_rows->prepend({ChatRow::timeRow(timeRowText(first->timestamp))});
    m_messages.remove(0, drop);
    m_list->doItemsLayout();
    // moved is how far row indexes shift. If 10 rows go with no time row of its own and one time
    // row is added, a row at 15 moves to 6, a shift of 9.
    const int moved = ownTimeRow ? gone : gone - 1;
    // Only an anchor that was not removed is kept in place; the scroll bar moves by the anchor's
    // change in position.
    if (anchor.isValid() && anchor.row() >= gone) {
        QScrollBar *bar = m_list->verticalScrollBar();
        const int now = m_list->visualRect(m_rows->index(anchor.row() - moved)).top();
        bar->setValue(bar->value() + now - anchorTop);
    }
}

void ChatScreen::addMessage(const im::MessagePtr &message)
{
    if (!message)
        return;
    // Messages appended while the list does not show the newest would leave a gap, so they are
    // skipped.
    if (!m_showsNewest) {
        // The list shows older messages: this one is there when the list comes back down to it;
        // one of the teacher's own (a message sent, a call record) brings it down at once.
        if (message->from == myAccount())
            loadNewestMessages(kPageSize);
        return;
    }
    // The message is held at once, while its row comes later from the queue, so for a moment
    // m_messages can hold a message that has no row.
    m_messages.append(message);
    const QList<im::MessagePtr> copies = snapshot({message});
    const QPointer<ChatScreen> guard(this);
    m_queue.async([this, guard, copies, message] {
        Formatted formatted = formatMessages(copies);
        platform::runOnMain([guard, formatted, message]() mutable {
            if (!guard || guard->m_gone)
                return;
            // The row is pointed back at the held message, so later changes to it, such as its
            // delivery state, show in the row.
            rebind(formatted.rows, {message});
            guard->prepareRows(formatted.rows);
            guard->m_rows->append(formatted.rows);
            guard->m_list->doItemsLayout();
            guard->m_list->scrollToBottom(true);
        });
    });
}

void ChatScreen::reloadData()
{
    // Every held message is formatted again from a copy; the rows are then pointed back at these
    // originals.
    const QList<im::MessagePtr> originals = m_messages;
    const QList<im::MessagePtr> copies = snapshot(originals);
    const QPointer<ChatScreen> guard(this);
    m_queue.async([this, guard, copies, originals] {
        // Time rows start over for the full rebuild.
        m_chatTagDate = 0;
        Formatted formatted = formatMessages(copies);
        platform::runOnMain([guard, formatted, originals]() mutable {
            if (!guard || guard->m_gone)
                return;
            rebind(formatted.rows, originals);
            guard->prepareRows(formatted.rows);
            guard->m_rows->setRows(formatted.rows);
            // A visible screen then sends receipts for what it holds and marks the conversation
            // read.
            if (!guard->m_isInvisible)
                guard->catchUp();
        });
    });
}

void ChatScreen::scrollViewToBottom(bool animated)
{
    if (!m_list)
        return;
    // Layout first, so that the scroll maximum is current; the list scrolls only when its content
    // is taller than the view.
    m_list->doItemsLayout();
    if (m_list->verticalScrollBar()->maximum() > 0)
        m_list->scrollToBottom(animated);
}

void ChatScreen::flushMessageQueue()
{
    // Waits for the queued jobs, then runs the main thread's posted and pending events, so results
    // the jobs passed back are applied before it returns.
    m_queue.waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// ---------------------------------------------------------------------------------------------
// Read state

bool ChatScreen::shouldAckMessage(const im::MessagePtr &message, bool read) const
{
    // Only chat-type messages that are not yet acked qualify. Own messages, the lack of an
    // account, an inactive app and a hidden screen each refuse.
    if (!message || message->messageType != im::ConversationType::Chat || message->isReadAcked)
        return false;
    const QString me = myAccount();
    if (me.isEmpty() || message->from == me)
        return false;
    if (!platform::Application::shared().isActive() || m_isInvisible)
        return false;
    // With read false, a message qualifies only if it needs no opening; with read true, any
    // qualifying message does.
    return read || !needsOpening(message);
}

bool ChatScreen::shouldMarkMessageAsRead() const
{
    return platform::Application::shared().isActive() && !m_isInvisible;
}

void ChatScreen::sendHasReadResponseForMessages(const QList<im::MessagePtr> &messages)
{
    if (messages.isEmpty())
        return;
    // The flag changes here, on the main thread, where the rows read it; the queue sends the
    // receipt for a copy that nobody else reads.
    QList<im::MessagePtr> copies;
    for (const im::MessagePtr &m : messages) {
        // Null and already acked messages are skipped, and the flag is set as each one is copied,
        // so a message listed twice is sent once.
        if (!m || m->isReadAcked)
            continue;
        copies << std::make_shared<im::Message>(*m);
        m->isReadAcked = true;
    }
    m_queue.async([copies] {
        for (const im::MessagePtr &copy : copies)
            client().chatManager().sendReadAck(copy);
    });
}

// Ids are collected on the main thread; the conversation marks them by id on the queue.
void ChatScreen::markMessagesAsRead(const QList<im::MessagePtr> &messages)
{
    const im::ConversationPtr conversation = m_conversation;
    if (!conversation || messages.isEmpty())
        return;
    QStringList ids;
    for (const im::MessagePtr &m : messages)
        if (m)
            ids << m->messageId;
    m_queue.async([conversation, ids] {
        for (const QString &id : ids)
            conversation->markMessageWithIdAsRead(id);
    });
}

void ChatScreen::setIsInvisible(bool invisible)
{
    // Hiding only sets the flag; showing also catches up.
    m_isInvisible = invisible;
    if (!invisible)
        catchUp();
}

void ChatScreen::catchUp()
{
    QList<im::MessagePtr> acks;
    // Held messages that pass the checks get receipts, and then the whole conversation is marked
    // read.
    for (const im::MessagePtr &message : std::as_const(m_messages))
        if (shouldAckMessage(message, false))
            acks << message;
    sendHasReadResponseForMessages(acks);
    if (const im::ConversationPtr conversation = m_conversation)
        m_queue.async([conversation] { conversation->markAllMessagesAsRead(true); });
}

// ---------------------------------------------------------------------------------------------
// The client's events

void ChatScreen::didReceiveMessage(const im::MessagePtr &message)
{
    // Messages for other conversations are ignored.
    if (!message || message->conversationChatter != m_chatter)
        return;
    // If the list shows older messages, no row is added, but receipts and read marks below still
    // go out.
    addMessage(message);
    // The messaging client fetches nothing by itself: the thumbnail or the voice of a message
    // that arrives while the chat is open comes as it would with a page.
    downloadMessageAttachments(message);
    if (shouldAckMessage(message, false))
        sendHasReadResponseForMessages({message});
    if (shouldMarkMessageAsRead())
        markMessagesAsRead({message});
}

void ChatScreen::didReceiveOfflineMessages(const QList<im::MessagePtr> &messages)
{
    if (messages.isEmpty())
        return;
    // Everything is marked read only while the screen is visible and the app is active.
    if (shouldMarkMessageAsRead() && m_conversation) {
        auto conversation = m_conversation;
        m_queue.async([conversation] { conversation->markAllMessagesAsRead(true); });
    }
    // The reset runs on the queue, where formatMessages reads the value.
    m_queue.async([this] { m_chatTagDate = 0; });
    // The newest page is sized to what is held plus what arrived, capped at the window. For
    // example, 30 held and 5 new load 35; with a window of 60, 58 held and 10 new load 60.
    loadNewestMessages(int(std::min<qsizetype>(m_messages.size() + messages.size(),
                                               kWindowMessages)));
}

void ChatScreen::didSendMessage(const im::MessagePtr &message, const im::OptionalError &)
{
    if (!message || !m_rows)
        return;
    // A message without a row, one that was trimmed for example, is ignored.
    const int row = m_rows->rowOfMessage(message->messageId);
    if (row < 0)
        return;
    const MessageItemPtr &item = m_rows->row(row).item;
    // If the row holds a different object from the one the client reports, the delivery state is
    // copied across; then the row repaints.
    if (item->message && item->message != message)
        item->message->deliveryState = message->deliveryState;
    m_rows->itemChanged(row);
}

void ChatScreen::didFailToSendMessage(const QString &messageId, const QString &chatter,
                                      const im::OptionalError &error)
{
    // Only a real error for this conversation counts.
    if (!error || chatter != m_chatter || !m_rows)
        return;
    const int row = m_rows->rowOfMessage(messageId);
    if (row >= 0) {
        const im::MessagePtr message = m_rows->row(row).item->message;
        message->deliveryState = im::MessageDeliveryState::Failure;
        // The item is rebuilt to show the failure state; makeMessageItem knows nothing of the nick
        // and avatar that prepareRows set, so they are carried over.
        const MessageItemPtr rebuilt = makeMessageItem(message, client());
        rebuilt->nickName = m_rows->row(row).item->nickName;
        rebuilt->headImageURL = m_rows->row(row).item->headImageURL;
        replaceItem(messageId, rebuilt);
    }
    // The forbidden-words hint shows even when the message has no row.
    if (error->code == im::ErrorMessageContainsForbiddenWords)
        chatHud::showHint(localized("message.forbiddenWords"), hintOffset());
}

void ChatScreen::didReceiveHasReadResponse(const im::ReceiptMessage &receipt)
{
    if (!m_rows)
        return;
    // A receipt for a message without a row is ignored; otherwise the message is marked acked and
    // its row repaints.
    const int row = m_rows->rowOfMessage(receipt.messageId);
    if (row < 0)
        return;
    if (const im::MessagePtr &message = m_rows->row(row).item->message)
        message->isReadAcked = true;
    m_rows->itemChanged(row);
}

void ChatScreen::replaceItem(const QString &messageId, const MessageItemPtr &item)
{
    const int row = m_rows->rowOfMessage(messageId);
    if (row < 0)
        return;
    m_rows->replaceItem(row, item);
}

void ChatScreen::insertCallMessage(const QVariant &object)
{
    // A variant that holds no message pointer gives null and is ignored.
    const im::MessagePtr record = object.value<im::MessagePtr>();
    if (!record)
        return;
    // The call screen has stored it in its own conversation; a chat only shows its own (a
    // student's call comes from the student, the teacher's goes to the student).
    if (record->conversationChatter == m_chatter)
        addMessage(record);
}

// ---------------------------------------------------------------------------------------------
// Row menu

bool ChatScreen::showMenuForRow(int row)
{
    // Row 0, time rows and rows out of range never get a menu; false means no menu was shown.
    if (!m_menu || !m_rows || row <= 0 || row >= m_rows->rowCount() || m_rows->row(row).isTime())
        return false;
    const MessageItemPtr item = m_rows->row(row).item;
    // The message id is kept, not the row, because rows can shift before the user chooses.
    m_menuMessageId = item->messageId();
    // The menu floats in the window, so that above a bubble near the list's top it may lie over
    // the navigation bar: it opens below only without room there, where it would cover the
    // row under the bubble.
    QWidget *host = window();
    if (!host)
        host = this;
    // The menu moves to the window once and is hidden while it is moved; later calls reuse it.
    if (m_menu->parentWidget() != host) {
        m_menu->setParent(host);
        m_menu->hide();
    }
    QRect bubble = m_list->bubbleRect(row);
    // The bubble's rectangle is in viewport coordinates and is moved into the host's coordinates
    // before placing.
    bubble.translate(m_list->viewport()->mapTo(host, QPoint(0, 0)));
    m_menu->showFor(item->type, bubble);
    return true;
}

void ChatScreen::copyMenuAction()
{
    // The row is looked up again by id, so a message removed in the meantime copies nothing.
    const int row = m_rows->rowOfMessage(m_menuMessageId);
    m_menuMessageId.clear();
    if (row <= 0)
        return;
    chatHud::copyWithHint(m_rows->row(row).item->content);
}

void ChatScreen::deleteMenuAction()
{
    const QString id = m_menuMessageId;
    m_menuMessageId.clear();
    const int row = m_rows->rowOfMessage(id);
    // A message without a row, or in row 0, is not deleted.
    if (row <= 0)
        return;
    if (m_conversation)
        m_conversation->removeMessageWithId(id);
    // The message is removed from the store, the held list and the rows alike.
    m_messages.removeIf([&](const im::MessagePtr &m) { return m && m->messageId == id; });
    QList<int> gone{row};
    const bool timeBefore = m_rows->row(row - 1).isTime();
    // A time row above the message goes too when nothing but a time row, or nothing at all,
    // follows. For example, in [time, A, time, B], deleting B removes rows 2 and 3.
    const bool timeOrNothingAfter =
        row + 1 >= m_rows->rowCount() || m_rows->row(row + 1).isTime();
    if (timeBefore && timeOrNothingAfter)
        gone << row - 1;
    m_rows->removeRowsAt(gone);
}

// ---------------------------------------------------------------------------------------------
// Groups and chat rooms

void ChatScreen::joinChatroom()
{
    m_progress.showHudInView(this, localized("chatroom.joining"));
    const QPointer<ChatScreen> guard(this);
    const QString room = m_chatter;
    client().chatManager().joinChatroom(
        room, [guard, room](const im::Chatroom &chatroom, const im::OptionalError &error) {
            // Already being in the room counts as joined.
            const bool joined = !error || error->code == im::ErrorChatroomAlreadyJoined;
            // If the screen is gone by the time the answer comes, the room is left again and its
            // conversation removed.
            if (!guard) {
                if (joined) {
                    client().chatManager().leaveChatroom(room, nullptr);
                    client().chatManager().removeConversationsByChatters({room}, true, true);
                }
                return;
            }
            guard->m_progress.hideHud();
            if (joined)
                guard->rememberChatroom(room, chatroom.chatroomSubject);
            else
                chatHud::showHint(localized("chatroom.joinFailed").arg(room));
        });
}

void ChatScreen::leaveChatroom()
{
    const QString room = m_chatter;
    // The conversation is removed once the leave answers, whatever error it carries.
    client().chatManager().leaveChatroom(room, [room](const im::Chatroom &,
                                                      const im::OptionalError &) {
        client().chatManager().removeConversationsByChatters({room}, true, true);
    });
}

void ChatScreen::rememberChatroom(const QString &roomId, const QString &subject)
{
    auto &defaults = platform::UserDefaults::standard();
    // Rooms are remembered per signed-in account, with each room id mapped to its subject.
    const QString key = QStringLiteral("OnceJoinedChatrooms_%1").arg(myAccount());
    QVariantMap rooms = defaults.dictionaryForKey(key);
    // A room already remembered keeps the subject from its first join.
    if (rooms.contains(roomId))
        return;
    rooms.insert(roomId, subject);
    defaults.setObject(rooms, key);
    defaults.synchronize();
}

void ChatScreen::didChatroomMemberJoined(const im::Chatroom &room, const QString &username)
{
    chatHud::showHint(localized("chatroom.join").arg(username, room.chatroomId), hintOffset());
}

void ChatScreen::didChatroomMemberLeft(const im::Chatroom &room, const QString &username)
{
    chatHud::showHint(localized("chatroom.leave").arg(username, room.chatroomId), hintOffset());
}

void ChatScreen::didBeRemovedFromChatroom(const im::Chatroom &room)
{
    // m_isKicked stops the destructor from leaving this room again.
    if (room.chatroomId != m_chatter)
        return;
    m_isKicked = true;
    chatHud::showHint(localized("chatroom.remove").arg(room.chatroomId), hintOffset());
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void ChatScreen::didLeaveGroup(const im::Group &group, const im::OptionalError &)
{
    if (group.groupId != m_chatter)
        return;
    if (auto *nav = navigationController()) {
        // Screens above this one go first, then this screen itself.
        nav->popToViewController(this, false);
        nav->popViewController(false);
    }
}

void ChatScreen::groupDidUpdateInfo(const im::Group &group, const im::OptionalError &error)
{
    // The title follows a group's new subject only when the update had no error.
    if (!error && group.groupId == m_chatter)
        setTitle(group.groupSubject);
}

}  // namespace messaging
