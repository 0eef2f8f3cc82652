#pragma once

// The "消息" segment of the messages tab: the teacher's conversations, the most recent first,
// each with the other party's picture and name, a line of the last message, its time and the
// unread count. A tap opens the chat with the party's profile; a row swiped to the left offers
// "删除", which removes the conversation with its messages; pulling the list down reloads it.
// Without a conversation an empty state says so and, for a teacher who is not signed in, offers
// "登录".
//
// The list is kept while it is out of sight and brought up to date as it appears: the message
// store says which conversations changed meanwhile (a message that came, one sent from a chat,
// a chat read, a conversation removed, whoever did it), and only their rows move and are made
// again, each when it is next shown (coming back from a chat shows the unread count cleared).
// While it shows, the changes of a moment are taken together, kLookDelayMs after the first of
// them, so that a busy inbox moves and paints the list a few times a second, not once per
// message.

#include "messaging/ConversationRow.h"
#include "shell/BaseScreen.h"

#include <QPoint>
#include <QPointer>
#include <QPushButton>

class QLabel;
class QListView;
class QStackedLayout;

namespace platform {
class RefreshHeader;
}

namespace messaging {

class ConversationListScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("ChatListViewController"); }

    explicit ConversationListScreen(QWidget *parent = nullptr);

    // How long after a change the list shown looks at what changed (the UI clock's time).
    static constexpr int kLookDelayMs = 100;
    // Whether a look at the changes is waiting for its moment.
    bool isLookScheduled() const { return m_lookScheduled; }

    // Reloads the conversations and the list.
    void refreshDataSource();
    // Opens the chat of the row; removes the row's conversation with its messages.
    void openConversation(int row);
    void deleteConversation(int row);

    ConversationListModel *model() const { return m_model; }
    QListView *tableView() const { return m_list; }
    platform::RefreshHeader *refreshHeader() const { return m_refresh; }
    // The empty state while it shows (nullptr otherwise), and its sign-in button when it has one.
    QWidget *emptyStateView() const { return m_empty; }
    QPushButton *loginButton() const { return m_loginButton; }

    // Instant-messaging events, acted on while the list is on screen.
    void didChangeConversations() override;
    void willReceiveOfflineMessages() override;
    void didFinishedReceiveOfflineMessages(const QList<im::MessagePtr> &messages) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Brings the list up to date with what changed in the store since it last looked; a change
    // while the list shows asks for a look kLookDelayMs later (one for all until then).
    void lookAtChanges();
    void scheduleLook();
    void showEmptyStateIfEmpty();
    void removeEmptyConversations();
    // The empty state, made on first use; asked for while signed in, it loses its sign-in
    // button.
    QWidget *tableViewBackView();
    void dropEmptyState();
    void loginAction();
    void pushOnTab(platform::ViewController *screen);
    // Whether `pos` is on the delete button of `row` (as it shows once the row is swiped).
    bool onDeleteOf(int row, QPoint pos) const;

    ConversationListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QStackedLayout *m_stack = nullptr;
    platform::RefreshHeader *m_refresh = nullptr;
    QPointer<QWidget> m_empty;
    QPointer<QPushButton> m_loginButton;
    bool m_following = false;
    im::ConversationsMark m_seen;  // what the list has taken of the store's changes
    bool m_lookScheduled = false;
    QString m_timesFor;  // what the rows' times were worked out for (timesWorkedFor())
    // The finger on the list: where it went down, on which conversation's row (kept by the
    // conversation: messages that come move the rows under a finger held still), whether it
    // went down on the swiped row's "删除" or while a row was swiped, and whether it swiped.
    QPoint m_pressPos;
    std::optional<im::ConversationKey> m_pressed;
    bool m_pressedDelete = false;
    bool m_pressedWhileSwiped = false;
    bool m_pressing = false;
    bool m_swiping = false;
};

}  // namespace messaging
