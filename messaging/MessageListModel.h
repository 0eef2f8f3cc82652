#pragma once

// The rows of a chat, oldest at the top: time rows (a text) and message rows (a message item
// with its sender's profile dictionary, whose picture and gender the head shows). The chat
// screen fills it; MessageListView shows it.
//
//   auto *model = new MessageListModel(this);
//   model->append(ChatRow::time("10:02"));
//   model->append(ChatRow::message(item, senderProfile));
//   view->setModel(model);

#include "messaging/MessageItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>

namespace messaging {

struct ChatRow {
    QString time;                // a time row's text
    MessageItemPtr item;         // a message row's message; null for a time row
    QVariantMap profile;         // the sender's extension dictionary, or empty
    // The row's height once measured: laying a bubble's text out costs far more than the view
    // can afford on each of its many height questions. Forgotten when the row's item changes.
    mutable int height = -1;

    bool isTime() const { return !item; }
    static ChatRow timeRow(const QString &text) { return {text, nullptr, {}, -1}; }
    static ChatRow message(MessageItemPtr item, QVariantMap profile = {})
    {
        return {QString(), std::move(item), std::move(profile), -1};
    }
};

class MessageListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        RowHeightRole = Qt::UserRole + 1,  // int
        IsTimeRole,                        // bool
        ReuseIdentifierRole,               // "MessageCellTime" or the message row's identifier
    };

    explicit MessageListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<ChatRow> &rows() const { return m_rows; }
    const ChatRow &row(int i) const { return m_rows.at(i); }
    void setRows(QList<ChatRow> rows);
    void append(const ChatRow &row);
    void append(const QList<ChatRow> &rows);
    // Older rows put in front (a page of history): costs what the page holds.
    void prepend(const QList<ChatRow> &rows);
    void removeRowsAt(QList<int> rows);
    // The rows [first, first + count) go, in one step.
    void removeRange(int first, int count);
    // The row showing the message of that id, or -1.
    int rowOfMessage(const QString &messageId) const;
    // A message row's item replaced by one rebuilt for the same message (the row stays).
    void replaceItem(int row, MessageItemPtr item);
    // Tells the view that a row's message changed (delivery, read mark, play state).
    void itemChanged(int row);
    void itemChanged(const QString &messageId);

private:
    QList<ChatRow> m_rows;
};

}  // namespace messaging
