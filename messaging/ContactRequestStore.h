#pragma once

// Contact and group applications kept per signed-in account in the user-defaults store: one
// archived list under a key equal to the account name. Nothing in the client uses it yet.

#include "messaging/ContactRequest.h"

#include <QList>
#include <optional>

namespace messaging {

class ContactRequestStore final
{
public:
    static ContactRequestStore &shared();

    // Appends to the account's list. False (nothing stored) for an empty account name.
    bool addInvitation(const ContactRequest &request, const QString &loginUser);
    // Removes the first stored request with the same group id and receiver (both present).
    bool removeInvitation(const ContactRequest &request, const QString &loginUser);
    // The account's list in the order added, or nothing when none is stored.
    std::optional<QList<ContactRequest>> applyEntitiesWithLoginUser(const QString &loginUser) const;

private:
    ContactRequestStore() = default;
    bool store(const QList<ContactRequest> &list, const QString &loginUser);
};

}  // namespace messaging
