/*
 * Keeps each signed-in account's contact and group applications in the user-defaults store, as XML
 * property-list bytes under a key equal to the account name. Every change reads the whole list
 * back through applyEntitiesWithLoginUser, edits it in memory and writes the whole list again
 * through store. A list that is missing or unreadable is treated as empty by the two editing
 * calls.
 */
#include "messaging/ContactRequestStore.h"

#include "messaging/MessagingApi.h"
#include "platform/core/Logging.h"
#include "platform/core/PlistFile.h"
#include "platform/core/UserDefaults.h"

#include <QVariantList>

namespace messaging {

namespace {

// Both strings must be non-empty and equal. Two empty ids never match, so a stored request that
// lacks a group id or a receiver is never removed.
bool same(const QString &a, const QString &b) { return !a.isEmpty() && !b.isEmpty() && a == b; }

}  // namespace

ContactRequestStore &ContactRequestStore::shared()
{
    static ContactRequestStore instance;
    return instance;
}

std::optional<QList<ContactRequest>>
ContactRequestStore::applyEntitiesWithLoginUser(const QString &loginUser) const
{
    // An empty account name gives nothing, as though no list were stored.
    if (loginUser.isEmpty())
        return std::nullopt;
    const QVariant stored = platform::UserDefaults::standard().objectForKey(loginUser);
    // A value under the key that is not bytes is passed over without a log. Bytes that do not
    // decode to a list are logged as a warning below.
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QVariant archive = platform::Plist::fromData(stored.toByteArray());
    if (archive.typeId() != QMetaType::QVariantList) {
        qCWarning(lcStore) << "unreadable contact applications; read as none";
        return std::nullopt;
    }
    QList<ContactRequest> out;
    // Entries that are not maps are skipped, so one odd entry does not lose the others.
    for (const QVariant &v : archive.toList())
        if (v.typeId() == QMetaType::QVariantMap)
            out.append(messagingApi::contactRequest(v.toMap()));
    return out;
}

bool ContactRequestStore::store(const QList<ContactRequest> &list, const QString &loginUser)
{
    QVariantList archive;
    for (const ContactRequest &r : list)
        archive.append(messagingApi::contactRequestRecord(r));
    // The whole list is written as XML bytes, and the store's own success flag is returned.
    return platform::UserDefaults::standard().setObject(platform::Plist::toXml(archive), loginUser);
}

bool ContactRequestStore::addInvitation(const ContactRequest &request, const QString &loginUser)
{
    if (loginUser.isEmpty())
        return false;
    // A list that cannot be read counts as empty here. Adding to it therefore overwrites the
    // stored value with a list holding only the new request.
    QList<ContactRequest> list = applyEntitiesWithLoginUser(loginUser).value_or(QList<ContactRequest>());
    list.append(request);
    return store(list, loginUser);
}

bool ContactRequestStore::removeInvitation(const ContactRequest &request, const QString &loginUser)
{
    if (loginUser.isEmpty())
        return false;
    QList<ContactRequest> list = applyEntitiesWithLoginUser(loginUser).value_or(QList<ContactRequest>());
    // Only the first match is removed. The list is written back even when nothing matched.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (same(list[i].groupId, request.groupId) &&
            same(list[i].receiverUsername, request.receiverUsername)) {
            list.removeAt(i);
            break;
        }
    }
    return store(list, loginUser);
}

}  // namespace messaging
