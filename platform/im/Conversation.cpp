/*
 * Binds one conversation, a chatter and a type, to one account's store. Every read and write
 * forwards to ImStore with the key {chatter, type}, so the store does the querying and ordering.
 * The methods that can lower the unread count call `m_unreadChanged` only when the store reports
 * that something actually changed, so repeated calls raise no second notification. The two
 * delegate destructors unregister their object from ClientImpl.
 */
#include "platform/im/ImClient.h"
#include "platform/im/ImClientImpl.h"
#include "platform/im/ImStore.h"

#include <limits>

namespace im {

Conversation::Conversation(std::shared_ptr<ImStore> store, QString chatter, ConversationType type,
                           std::function<void()> unreadChanged)
    : m_store(std::move(store)),
      m_chatter(std::move(chatter)),
      m_type(type),
      m_unreadChanged(std::move(unreadChanged))
{
}

MessagePtr Conversation::latestMessage() const
{
    return m_store->latestMessage({m_chatter, m_type});
}

MessagePtr Conversation::latestMessageFromOthers() const
{
    // In a single chat the other party is the chatter; in a group anyone but us.
    if (m_type == ConversationType::Chat)
        return m_store->latestMessageFrom({m_chatter, m_type}, m_chatter);
    const QList<MessagePtr> all = m_store->loadAllMessages({m_chatter, m_type});
    const QString me = m_store->account();
    // Walks the list from its end towards its start and answers the first message whose sender is
    // not the store's account. It answers nothing when the list is empty or every message is ours.
    // This loads the group's whole history, unlike the indexed query used for single chats.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if ((*it)->from != me)
            return *it;
    }
    return {};
}

MessagePtr Conversation::latestMessageFrom(const QString &sender) const
{
    // An empty sender answers nothing without querying the store.
    if (sender.isEmpty())
        return {};
    return m_store->latestMessageFrom({m_chatter, m_type}, sender);
}

MessagePtr Conversation::latestMessageWithExt() const
{
    return m_store->latestMessageWithExt({m_chatter, m_type});
}

bool Conversation::hasMessageTo(const QString &receiver) const
{
    return !receiver.isEmpty() && m_store->hasMessageTo({m_chatter, m_type}, receiver);
}

int Conversation::unreadMessagesCount() const
{
    return m_store->unreadCount({m_chatter, m_type});
}

bool Conversation::markAllMessagesAsRead(bool isRead)
{
    // Only marking as read is supported: with `isRead` false, nothing changes and the answer is
    // false.
    if (!isRead)
        return false;
    // Counts as changed only when the store marked at least one message, so marking an already
    // read conversation again does not call the callback.
    const bool changed = m_store->markAllRead({m_chatter, m_type}) > 0;
    if (changed && m_unreadChanged)
        m_unreadChanged();
    return changed;
}

bool Conversation::markMessageWithIdAsRead(const QString &messageId)
{
    const bool changed = m_store->markRead(messageId);
    if (changed && m_unreadChanged)
        m_unreadChanged();
    return changed;
}

QList<MessagePtr> Conversation::loadNumbersOfMessages(int count, qint64 beforeTimestamp) const
{
    return m_store->loadMessages({m_chatter, m_type}, count, beforeTimestamp);
}

QList<MessagePtr> Conversation::loadNewestMessages(int count) const
{
    // The largest qint64 as the bound lets every message count as earlier, so the newest `count`
    // come back even when their timestamps lie in this device's future.
    return m_store->loadMessages({m_chatter, m_type}, count, std::numeric_limits<qint64>::max());
}

QList<MessagePtr> Conversation::loadNumbersOfMessagesBefore(int count, const Message &message) const
{
    // The message id goes with the timestamp so the store can place messages that share the same
    // millisecond, and a page neither repeats nor skips them.
    return m_store->loadMessagesBefore({m_chatter, m_type}, count, message.timestamp,
                                       message.messageId);
}

QList<MessagePtr> Conversation::loadNumbersOfMessagesAfter(int count, const Message &message) const
{
    return m_store->loadMessagesAfter({m_chatter, m_type}, count, message.timestamp,
                                      message.messageId);
}

QList<MessagePtr> Conversation::loadAllMessages() const
{
    return m_store->loadAllMessages({m_chatter, m_type});
}

bool Conversation::removeMessageWithId(const QString &messageId)
{
    const MessagePtr m = m_store->messageById(messageId);
    // An id that belongs to another conversation, or to another type of the same chatter, is
    // refused, and nothing is removed.
    if (!m || m->conversationChatter != m_chatter || m->messageType != m_type)
        return false;
    // The read flag is taken before the removal, while the message is still known.
    const bool wasUnread = !m->isRead;
    const bool removed = m_store->removeMessage(messageId);
    if (removed && wasUnread && m_unreadChanged)
        m_unreadChanged();
    return removed;
}

void Conversation::removeAllMessages()
{
    // The unread count is read before the removal, because afterwards it is zero. The callback
    // fires only if there were unread messages.
    const bool hadUnread = unreadMessagesCount() > 0;
    m_store->removeAllMessages({m_chatter, m_type});
    if (hadUnread && m_unreadChanged)
        m_unreadChanged();
}

std::optional<QVariantMap> Conversation::ext() const
{
    return m_store->conversationExt({m_chatter, m_type});
}

void Conversation::setExt(const QVariantMap &ext)
{
    m_store->setConversationExt({m_chatter, m_type}, ext);
}

ChatManagerDelegate::~ChatManagerDelegate()
{
    // Removes this delegate from the clients, so no event is delivered to it after destruction.
    ClientImpl::forgetChatDelegate(this);
}

CallManagerDelegate::~CallManagerDelegate()
{
    ClientImpl::forgetCallDelegate(this);
}

}  // namespace im
