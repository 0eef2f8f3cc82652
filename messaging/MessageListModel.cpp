/*
 * A list model over a QList of ChatRow, where time rows have no item and message rows hold a
 * shared MessageItem. Each change is wrapped in the matching begin/end call so attached views
 * follow. A row's height is measured on first request and cached in its mutable height field.
 * itemChanged clears that cache, so the next request measures the row again. rowOfMessage searches
 * the rows one by one, and the id overload of itemChanged uses it.
 */
#include "messaging/MessageListModel.h"

#include "messaging/MessageRow.h"

#include <algorithm>

namespace messaging {

MessageListModel::MessageListModel(QObject *parent) : QAbstractListModel(parent) {}

int MessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MessageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ChatRow &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (r.isTime())
            return r.time;
        // A bubble for the item is built on every request and dropped afterwards.
        return MessageRow::accessibleText(*r.item, Bubble::forItem(r.item).get());
    case RowHeightRole:
        if (r.isTime())
            return TimeRow::kHeight;
        // Measured once and kept in the mutable field; itemChanged sets it back to -1 to force a
        // new measurement.
        if (r.height < 0)
            r.height = MessageRow::heightForRow(*r.item);
        return r.height;
    case IsTimeRole:
        return r.isTime();
    case ReuseIdentifierRole:
        return r.isTime() ? QStringLiteral("MessageCellTime")
                          : MessageRow::cellIdentifierForMessageModel(*r.item);
    default:
        return {};
    }
}

void MessageListModel::setRows(QList<ChatRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void MessageListModel::append(const ChatRow &row) { append(QList<ChatRow>{row}); }

void MessageListModel::append(const QList<ChatRow> &rows)
{
    if (rows.isEmpty())
        return;
    // The new rows follow the old: with 3 rows, appending 2 announces rows 3 to 4.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(rows);
    endInsertRows();
}

void MessageListModel::prepend(const QList<ChatRow> &rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), 0, int(rows.size() - 1));
    // In front of what is there, without copying it: the list keeps room at its start.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        m_rows.prepend(*it);
    endInsertRows();
}

void MessageListModel::removeRange(int first, int count)
{
    // Clamped to the list: on 10 rows, (8, 5) removes rows 8 and 9, and a start at or past the end
    // removes nothing. A negative start becomes 0 but keeps its count: (-2, 5) removes rows 0 to
    // 4.
    first = std::max(0, first);
    count = std::min(count, int(m_rows.size()) - first);
    if (count <= 0)
        return;
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    m_rows.remove(first, count);
    endRemoveRows();
}

void MessageListModel::removeRowsAt(QList<int> rows)
{
    // Highest first, so a removal never shifts a lower index still waiting. Duplicates are dropped
    // so no neighbouring row is removed by mistake. Each row is announced as its own removal.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) {
        if (r < 0 || r >= m_rows.size())
            continue;
        beginRemoveRows(QModelIndex(), r, r);
        m_rows.removeAt(r);
        endRemoveRows();
    }
}

int MessageListModel::rowOfMessage(const QString &messageId) const
{
    // An empty id finds nothing, so items with no message never match.
    if (messageId.isEmpty())
        return -1;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].item && m_rows[i].item->messageId() == messageId)
            return i;
    return -1;
}

void MessageListModel::replaceItem(int row, MessageItemPtr item)
{
    // A null item would turn the row into a time row, since isTime means no item, so null items
    // are refused like time rows.
    if (row < 0 || row >= m_rows.size() || m_rows[row].isTime() || !item)
        return;
    m_rows[row].item = std::move(item);
    itemChanged(row);
}

void MessageListModel::itemChanged(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].height = -1;
    emit dataChanged(index(row), index(row));
}

// An unknown id gives -1, which itemChanged ignores.
void MessageListModel::itemChanged(const QString &messageId) { itemChanged(rowOfMessage(messageId)); }

}  // namespace messaging
