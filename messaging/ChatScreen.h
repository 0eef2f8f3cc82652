#pragma once

// The chat with one other party (a student, a reserved account of the marketplace or a robot):
// the conversation's messages oldest at the top, with a time row wherever more than 60 seconds
// separate a message from the time row before it, and the input bar at the bottom.
//
// Opened by name through the screen factory ("ChatViewController") and handed the party and
// the party's profile before it loads (shell::ChatInputs):
//
//   auto *chat = shell::ScreenFactory::make("ChatViewController");
//   dynamic_cast<shell::ChatInputs *>(chat)->setChatter("20011", false);
//   dynamic_cast<shell::ChatInputs *>(chat)->setExtDict(profile);
//   nav->pushViewController(chat, true);
//
// History comes 20 messages at a time (pull down for older ones). The chat holds at most
// kWindowMessages of them: paging further up lets go of the newest, which come back a page at a
// time as the list is scrolled down to its end, so that a page costs what it holds and the
// memory stays near what the screen shows, however long the history. Reading pages from the store,
// formatting rows, read receipts, read marks and extension saves run on one private serial
// queue per screen; every change to the rows and to the messages themselves is made on the
// main thread.
//
// The screen is in three files: ChatScreen.cpp (opening, history, read state, the client's
// events, the row menu), ChatScreenSending.cpp (the input bar, pickers, voice recording, calls,
// location) and ChatScreenTaps.cpp (taps on rows, attachments, playback, resend).

#include "foundation/net/Api.h"
#include "messaging/ChatHud.h"
#include "messaging/MessageListModel.h"
#include "messaging/RowEvents.h"
#include "messaging/SerialQueue.h"
#include "messaging/VoiceError.h"
#include "shell/BaseScreen.h"
#include "shell/ScreenInputs.h"

#include <QPointer>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <optional>

namespace platform {
class ImagePicker;
class RefreshHeader;
}  // namespace platform

namespace messaging {

class ChatInputBar;
class MessageListView;

// The row menu: "copy" (text messages only) and "delete" over a long-pressed bubble.
class ChatRowMenu final : public QWidget
{
    Q_OBJECT
public:
    explicit ChatRowMenu(QWidget *parent);
    // Shows the items for a message of `type` above `bubble` (parent coordinates).
    void showFor(qint64 type, const QRect &bubble);
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *deleteButton() const { return m_delete; }

signals:
    void copyChosen();
    void deleteChosen();

private:
    QPushButton *m_copy;
    QPushButton *m_delete;
};

class ChatScreen : public shell::BaseScreen, public shell::ChatInputs, public RowEventHandler
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("ChatViewController"); }

    // Where the names and pictures of message senders may come from (the conversation list
    // offers them); each answers nothing when it has none. Called on the main thread.
    struct PartyNames {
        std::function<std::optional<QString>(const QString &chatter)> nickNameWithChatter;
        std::function<std::optional<QString>(const QString &chatter)> avatarWithChatter;
    };

    static constexpr int kPageSize = 20;
    static constexpr int kWindowMessages = 10 * kPageSize;
    static constexpr qint64 kTimeRowGapMs = 60 * 1000;

    explicit ChatScreen(QWidget *parent = nullptr);
    // The party and the conversation kind (0 single chat, 1 group, 2 chat room).
    ChatScreen(const QString &chatter, qint64 conversationType, QWidget *parent = nullptr);
    ~ChatScreen() override;

    // shell::ChatInputs, before the view loads.
    void setChatter(const QString &chatter, bool isGroup) override;
    void setExtDict(const QVariantMap &extDict) override;
    void setChatter(const QString &chatter, qint64 conversationType);
    void setPartyNames(PartyNames names) { m_names = std::move(names); }

    QString chatter() const { return m_chatter; }
    qint64 conversationType() const { return m_conversationType; }
    // The conversation kind when it is 0, 1 or 2, else 0.
    qint64 messageType() const;
    bool isChatGroup() const { return m_conversationType != 0; }
    bool isRobot() const { return m_isRobot; }
    bool isKicked() const { return m_isKicked; }
    // The dictionary every outgoing message carries (to a robot: the robot marker instead).
    QVariantMap extDict() const { return m_extDict; }
    im::ConversationPtr conversation() const { return m_conversation; }
    const QList<im::MessagePtr> &messages() const { return m_messages; }

    // Covered or leaving: no read receipts and no read marks meanwhile. Uncovering catches up.
    bool isInvisible() const { return m_isInvisible; }
    void setIsInvisible(bool invisible);

    // --- History and rows
    // The newest `count` messages, in place of those held.
    void loadNewestMessages(int count);
    // The page above the first message held (time and store order together, so that messages
    // of one millisecond are all reached), put in above it.
    void loadOlderMessages();
    // Whether the conversation's newest message is among those held: a message that comes joins
    // the list only then (otherwise it is there when the list comes back down to it).
    bool showsNewest() const { return m_showsNewest; }
    // Formats every loaded message again (the application became active).
    void reloadData();
    // Appends one message (sent, received, a call record).
    void addMessage(const im::MessagePtr &message);
    void scrollViewToBottom(bool animated);
    // Whether the teacher's reading `message` now earns its sender a read receipt; pictures,
    // videos and voices only when `read` (opened).
    bool shouldAckMessage(const im::MessagePtr &message, bool read) const;
    bool shouldMarkMessageAsRead() const;
    void sendHasReadResponseForMessages(const QList<im::MessagePtr> &messages);
    void markMessagesAsRead(const QList<im::MessagePtr> &messages);

    // --- Row menu (long press on a bubble)
    // Shows the menu for the message row `row`; false for a time row or no row.
    bool showMenuForRow(int row);
    void copyMenuAction();
    void deleteMenuAction();
    ChatRowMenu *rowMenu() const { return m_menu; }
    QString menuMessageId() const { return m_menuMessageId; }

    // --- Sending (ChatScreenSending.cpp)
    void sendTextMessage(const QString &text);
    void sendImageMessage(const QImage &image);
    void sendAudioMessage(const im::MessageBody &voice);
    void sendVideoMessage(const im::MessageBody &video);
    void sendLocation(double latitude, double longitude, const QString &address);
    // The contact registration before the first message the teacher writes to a student.
    void addcontact();
    // The movie at `path` as an MPEG-4 file beside it, made off the main thread; `done` gets
    // its path, or "" when the movie cannot be exported. The file at `path` is never touched.
    void convertToMp4(const QString &path, std::function<void(const QString &mp4)> done);
    void moreViewPhotoAction();
    void moreViewTakePicAction();
    void moreViewLocationAction();
    void callOut(int type);  // 0 voice, 1 video
    void startRecording();
    void cancelRecording();
    void finishRecording();
    // What the chat tells when a recording ends in `error` ("录音时间太短" for a recording too
    // short; no microphone; the recording failed). `startError`: why the recording did not
    // start, when it did not.
    static QString recordingFailureText(const VoiceError &error, const OptionalVoiceError &startError);
    platform::ImagePicker *imagePicker() const { return m_imagePicker; }

    // --- Taps (ChatScreenTaps.cpp)
    void routeEvent(const RowEvent &event) override;
    void playVideoWithVideoPath(const QString &path);
    void downloadMessageAttachments(const im::MessagePtr &message);
    void reloadTableViewDataWithMessage(const im::MessagePtr &message);
    void proximitySensorChanged(bool isCloseToUser);
    bool isPlayingAudio() const { return m_isPlayingAudio; }

    // --- Parts, for tests and the screens tool
    MessageListView *tableView() const { return m_list; }
    MessageListModel *rows() const { return m_rows; }
    ChatInputBar *chatToolBar() const { return m_bar; }
    platform::RefreshHeader *refreshHeader() const { return m_refresh; }
    // Waits for the message queue and runs what it handed back to the main thread.
    void flushMessageQueue();

    // --- Instant-messaging events
    void didReceiveMessage(const im::MessagePtr &message) override;
    void didReceiveOfflineMessages(const QList<im::MessagePtr> &messages) override;
    void didSendMessage(const im::MessagePtr &message, const im::OptionalError &error) override;
    void didFailToSendMessage(const QString &messageId, const QString &chatter,
                              const im::OptionalError &error) override;
    void didReceiveHasReadResponse(const im::ReceiptMessage &receipt) override;
    void didMessageAttachmentsStatusChanged(const im::MessagePtr &message,
                                            const im::OptionalError &error) override;
    void didFetchingMessageAttachments(const im::MessagePtr &message, double progress) override;
    void didChatroomMemberJoined(const im::Chatroom &room, const QString &username) override;
    void didChatroomMemberLeft(const im::Chatroom &room, const QString &username) override;
    void didBeRemovedFromChatroom(const im::Chatroom &room) override;
    void didLeaveGroup(const im::Group &group, const im::OptionalError &error) override;
    void groupDidUpdateInfo(const im::Group &group, const im::OptionalError &error) override;

    void backToBeforeView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A page or a single message made into rows on the message queue.
    struct Formatted {
        QList<ChatRow> rows;
        QList<im::MessagePtr> messages;
    };
    Formatted formatMessages(const QList<im::MessagePtr> &messages);
    // Gives the rows' items their senders' names and pictures, and the played flag a voice
    // message lacks (main thread).
    void prepareRows(QList<ChatRow> &rows);
    enum class PageKind { Newest, Older, Newer };
    void applyPage(const Formatted &page, PageKind kind);
    // Runs `query` on the message queue and applies what it found as a page of `kind`.
    void loadPage(std::function<QList<im::MessagePtr>(const im::Conversation &)> query,
                  PageKind kind);
    // The page after the newest message held, once the list is scrolled down to its end.
    void loadNewerMessages();
    // Past kWindowMessages, the messages at the far end go with their rows (paging goes by time
    // and store order, so a cut between messages of one time misses none).
    void letGoOfNewest();
    void letGoOfOldest();
    void makeTitle();
    void buildViews();
    void placeViews();
    void catchUp();
    QList<im::MessagePtr> loadedMessages() const { return m_messages; }
    void replaceItem(const QString &messageId, const MessageItemPtr &item);
    void joinChatroom();
    void leaveChatroom();
    void rememberChatroom(const QString &roomId, const QString &subject);
    int hintOffset() const;
    void insertCallMessage(const QVariant &object);

    // Sending helpers.
    QVariantMap outgoingExtension() const;
    void showOwnMessage(const im::MessagePtr &message);
    void openPicker(bool camera);
    void pickerFinished(const QImage &image, const QString &moviePath);
    void pickerCancelled();
    void keyBoardHidden();

    // Tap helpers.
    void chatAudioCellBubblePressed(const MessageItemPtr &item);
    void chatImageCellBubblePressed(const MessageItemPtr &item);
    void chatVideoCellPressed(const MessageItemPtr &item);
    void chatLocationCellBubblePressed(const MessageItemPtr &item);
    void resend(const MessageItemPtr &item);
    // False (and nothing shown) when the file cannot be read as a picture.
    bool showPicture(const QString &path);
    void ackOpened(const im::MessagePtr &message);

    QString m_chatter;
    qint64 m_conversationType = 0;
    bool m_isRobot = false;
    bool m_isInvisible = false;
    bool m_isKicked = false;
    bool m_isScrollToBottom = true;
    bool m_showsNewest = true;
    bool m_loadingNewer = false;
    bool m_placingRows = false;  // a page is being put in: its scrolling asks for no page
    bool m_isPlayingAudio = false;
    bool m_gone = false;
    QVariantMap m_handedIn;
    QVariantMap m_extDict;
    PartyNames m_names;
    im::ConversationPtr m_conversation;
    // The time of the last time row made, in ms; 0 when none (reads as 1970). Formatting,
    // which reads and moves it, runs only on the message queue.
    std::atomic<qint64> m_chatTagDate{0};
    QList<im::MessagePtr> m_messages;

    MessageListView *m_list = nullptr;
    MessageListModel *m_rows = nullptr;
    ChatInputBar *m_bar = nullptr;
    platform::RefreshHeader *m_refresh = nullptr;
    QPointer<ChatRowMenu> m_menu;  // lent to the window, it may go with it before this screen
    // The message the menu was opened for: a reload between the menu and its choice must not
    // make it act on another message.
    QString m_menuMessageId;
    platform::ImagePicker *m_imagePicker = nullptr;
    foundation::net::ApiCall m_addContact;
    chatHud::ProgressHud m_progress;
    OptionalVoiceError m_recordStartError;  // why the current recording did not start
    QPointer<QPushButton> m_recordButton;
    QPointer<platform::Hud> m_limitNotice;  // the notice that the input line is full

    SerialQueue m_queue;
};

}  // namespace messaging
