#pragma once

// The "消息" segment of the messages tab: the teacher's conversations, the most recent first,
// each with the other party's picture and name, a line of the last message, its time and the
// unread count. A tap opens the chat with the party's profile; a row swiped to the left offers
// "删除", which removes the conversation with its messages; pulling the list down reloads it.
// Without a conversation an empty state says so and, for a teacher who is not signed in, offers
// "登录".
//
// The list follows the instant-messaging client only while it is on screen, and reloads each
// time it appears (coming back from a chat shows the unread count cleared). While it shows,
// a message that arrives touches only its conversation's row, at the end of the event loop's
// turn (however many messages the turn brought), so that a busy inbox keeps the screen
// answering.

#include "messaging/ConversationRow.h"
#include "shell/BaseScreen.h"

#include <QDate>
#include <QPair>
#include <QPoint>
#include <QSet>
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
    void didReceiveMessage(const im::MessagePtr &message) override;
    void didUnreadMessagesCountChanged() override;
    void didUpdateGroupList(const QList<im::Group> &groups, const im::OptionalError &error) override;
    void didReceiveOfflineMessages(const QList<im::MessagePtr> &messages) override;
    void willReceiveOfflineMessages() override;
    void didFinishedReceiveOfflineMessages(const QList<im::MessagePtr> &messages) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Marks what the next update does, and asks for it once per turn of the event loop.
    void conversationChanged(const im::MessagePtr &message);
    void scheduleUpdate();
    void applyUpdates();
    void showEmptyStateIfEmpty();
    void removeEmptyConversations();
    // The empty state, made on first use; asked for while signed in, it loses its sign-in
    // button.
    QWidget *tableViewBackView();
    void dropEmptyState();
    void loginAction();
    void pushOnTab(platform::ViewController *screen);

    ConversationListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QStackedLayout *m_stack = nullptr;
    platform::RefreshHeader *m_refresh = nullptr;
    QPointer<QWidget> m_empty;
    QPointer<QPushButton> m_loginButton;
    bool m_following = false;
    // What the next update does: the rows of these conversations made again; every row's unread
    // count asked for again (an unread count changed by no message that came); everything.
    QSet<QPair<QString, int>> m_changed;
    bool m_recountUnread = false;
    bool m_reloadAll = false;
    bool m_updateScheduled = false;
    QDate m_shownDay;  // the rows' times name days relative to this one
    // The finger on the list: where it went down, on which row, and whether it swiped.
    QPoint m_pressPos;
    int m_pressRow = -1;
    bool m_pressing = false;
    bool m_swiping = false;
};

}  // namespace messaging
