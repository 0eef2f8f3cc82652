#pragma once

// The rows of the conversation list: what one conversation shows (the other party's picture and
// name, a line of its last message, the time, the unread badge), the list model holding them in
// order, and the delegate that paints a row 73 points high.
//
//   ConversationListModel model([&](const QString &chatter, im::ConversationType kind) {
//       return conversationRows::rowFor(chats.conversationForChatter(chatter, kind, false), chats);
//   });
//   model.apply(chats.conversationChangesSince(seen));  // what changed since the last look
//
// Names and pictures come from the profile that chat messages carry in their extension
// dictionary; the marketplace's two reserved accounts always show their fixed names and
// pictures, and robots their nickname.

#include "foundation/ui/PagedListModel.h"
#include "platform/im/ImClient.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <functional>
#include <optional>

namespace messaging {

struct ConversationRowData {
    QString chatter;
    im::ConversationType kind = im::ConversationType::Chat;
    QString name;
    QString pictureAddress;  // as the profile gives it; resolved against the image server
    QString placeholder;     // picture name shown until (or instead of) the picture
    QString detail;          // one line of the last message
    QString time;
    qint64 timestamp = 0;  // of the latest message, which orders the list
    qint64 unreadCount = 0;
    // The profile handed to the chat screen when the row is tapped.
    QVariantMap profile;
};

namespace conversationRows {

inline constexpr int kRowHeight = 73;
// The most of a message's text the line under the name is made from.
inline constexpr int kLineLength = 200;

// The placeholder for a party of `gender` ("M", "F") and `role` (2 teacher, anything else a
// student: foundation::images::studentPicture, a neutral picture for a gender nobody gave).
QString placeHolderImage(const QString &gender, int role);

// One line for the last message: a text with its emoji codes shown as emoji (a robot menu's
// title), or the word for a picture, a video, a place or a voice; "" otherwise.
QString subTitleMessage(const im::MessagePtr &latest);

// The profile the list hands to the chat. Taken from the newest message that carries an
// extension dictionary, so that a call record (which carries none) at the end of a
// conversation does not wipe the student's name and picture; when that message gives no
// gender, what it leaves out is what is known of the student (partyProfile). `latest`, when the
// caller has read it, is the conversation's latest message.
QVariantMap profileFor(const im::ConversationPtr &conversation,
                       const im::MessagePtr &latest = nullptr);

// What the rows' times are worked out for: the day, the time zone and the locale. When it
// changes, every row's time is to be worked out anew.
QString timesWorkedFor();

// The row of a conversation; nothing for one without a message.
std::optional<ConversationRowData> rowFor(const im::ConversationPtr &conversation,
                                          im::ChatManager &chats);

}  // namespace conversationRows

// The conversations listed, newest first. A row is known by its conversation and the time of
// its latest message, which orders it; what it shows is made from the store when it is first
// asked for (the row painted, read aloud, tapped) and kept until its conversation changes, so
// that a list of hundreds of conversations shows, and follows a busy inbox, reading only the
// rows on screen.
class ConversationListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    // What the row of a conversation shows; nothing for one without a message.
    using RowMaker = std::function<std::optional<ConversationRowData>(const QString &chatter,
                                                                      im::ConversationType kind)>;
    explicit ConversationListModel(RowMaker maker, QObject *parent = nullptr);

    // Follows what changed in the store: with `everything` the list is made anew; otherwise
    // each changed conversation's row is moved to where its latest message places it (the
    // newest first, ahead of rows of the same time), added there, or removed when it has no
    // message or is no longer listed, and only those rows are touched. A changed row is made
    // again when next asked for.
    void apply(const im::ConversationChanges &changes);
    // Every row made again when next asked for (the day changed, and what the times say).
    void remakeAll();

    // A row's content, made if it was not yet.
    const ConversationRowData &row(int i) const;
    // Every row's content (made for whoever reads the whole list).
    QList<ConversationRowData> rows() const;
    void removeRowAt(int i);
    int rowOfChatter(const QString &chatter) const;
    int rowOf(const QString &chatter, im::ConversationType kind) const;
    int rowOf(const im::ConversationKey &conversation) const;
    // The conversation a row belongs to.
    im::ConversationKey conversationAt(int i) const;

    // The conversation swiped aside to show its delete button. It is kept by its conversation,
    // not its row, so that it stays swiped wherever messages move it; nothing stays swiped once
    // its row goes or the list is made anew.
    const std::optional<im::ConversationKey> &swiped() const { return m_swiped; }
    // Swipes a listed conversation aside (none, or one not listed: closes the one swiped).
    void setSwiped(const std::optional<im::ConversationKey> &conversation);
    // The swiped conversation's row (-1: none); the conversation of `row` swiped (-1: none).
    int swipedRow() const;
    void setSwipedRow(int row);
    bool isSwiped(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    struct Row
    {
        QString chatter;
        im::ConversationType kind = im::ConversationType::Chat;
        qint64 timestamp = 0;  // of its latest message, as the store last said
        mutable std::optional<ConversationRowData> made;
    };
    // More changes than this at once reorder the list in one go rather than row by row.
    static constexpr int kOneByOne = 16;
    void place(const im::ConversationChanges::Changed &changed);
    void reorder(const QList<im::ConversationChanges::Changed> &changed);
    // The list made of `rows`, newest first (those given first ahead of rows of the same time).
    void reset(QList<Row> rows);

    RowMaker m_maker;
    QList<Row> m_rows;
    std::optional<im::ConversationKey> m_swiped;
};

// Circular pictures of the rows, kept by address; changed() asks the list to paint again once a
// picture has come.
class ConversationPictures final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    QPixmap picture(const QString &address, const QString &placeholder, int side);

signals:
    void changed();

private:
    static QPixmap circle(const QPixmap &picture, int side);

    QHash<QString, QPixmap> m_loaded;
    QSet<QString> m_asked;
    QHash<QString, QPixmap> m_placeholders;
};

class ConversationRowDelegate final : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    static constexpr int kDeleteWidth = 80;

    explicit ConversationRowDelegate(QObject *parent = nullptr);
    ConversationPictures *pictures() const { return m_pictures; }

    // Where a row's delete button shows while the row is swiped aside.
    static QRect deleteRect(const QRect &rowRect);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &) const override { return conversationRows::kRowHeight; }
    int separatorInset() const override { return 0; }

private:
    ConversationPictures *m_pictures;
};

}  // namespace messaging
