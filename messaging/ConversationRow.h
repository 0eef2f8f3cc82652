#pragma once

// The rows of the conversation list: what one conversation shows (the other party's picture and
// name, a line of its last message, the time, the unread badge), the list model holding them in
// order, and the delegate that paints a row 73 points high.
//
//   model->setRows(conversationRows::shownRows(chats));
//   // one conversation changed (a message came):
//   if (const auto row = conversationRows::rowFor(conversation, chats))
//       model->placeRow(*row);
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

// The rows of the conversations to list: those with a message, newest first (by their latest
// message).
QList<ConversationRowData> shownRows(im::ChatManager &chats);

// The row of a conversation; nothing for one without a message.
std::optional<ConversationRowData> rowFor(const im::ConversationPtr &conversation,
                                          im::ChatManager &chats);

}  // namespace conversationRows

class ConversationListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<ConversationRowData> &rows);
    const QList<ConversationRowData> &rows() const { return m_rows; }
    const ConversationRowData &row(int i) const { return m_rows.at(i); }
    void removeRowAt(int i);
    int rowOfChatter(const QString &chatter) const;
    int rowOf(const QString &chatter, im::ConversationType kind) const;
    // The conversation's row made anew: moved to where its latest message places it (the newest
    // first, ahead of rows of the same time), or added there; only that row is touched.
    void placeRow(const ConversationRowData &row);
    void setUnreadCount(int i, qint64 count);

    // The row swiped aside to show its delete button (-1: none).
    int swipedRow() const { return m_swiped; }
    void setSwipedRow(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<ConversationRowData> m_rows;
    int m_swiped = -1;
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
