#pragma once

#include "orders/OrderMessage.h"

#include <QAbstractListModel>
#include <QList>

namespace orders {

// The order messages of the courses tab: the whole list of the last reply (it is not paged).
class OrderMessageListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setMessages(QList<OrderMessage> messages);
    const QList<OrderMessage> &messages() const { return m_messages; }
    const OrderMessage &row(int i) const { return m_messages.at(i); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_messages.size());
    }
    // The title and the state, for screen readers and tests.
    QVariant data(const QModelIndex &index, int role) const override;

    static const OrderMessageListModel *of(const QModelIndex &index)
    {
        return qobject_cast<const OrderMessageListModel *>(index.model());
    }

private:
    QList<OrderMessage> m_messages;
};

}  // namespace orders
