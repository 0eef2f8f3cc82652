/*
 * Holds the whole list of order messages for a view. setMessages swaps it inside a model reset,
 * and data gives the row's title and state text, joined by one space, for the display and
 * accessibility roles.
 */
#include "orders/OrderMessageListModel.h"

namespace orders {

void OrderMessageListModel::setMessages(QList<OrderMessage> messages)
{
    beginResetModel();
    m_messages = std::move(messages);
    endResetModel();
}

QVariant OrderMessageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_messages.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const OrderMessage &m = m_messages.at(index.row());
        return QStringLiteral("%1 %2").arg(m.title(), m.status);
    }
    return {};
}

}  // namespace orders
