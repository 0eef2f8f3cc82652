#pragma once

// One application to become a contact or to join a group, as the instant-messaging service
// describes it. Stored by ContactRequestStore under keys equal to the member names (read and
// written by messagingApi).

#include <QString>

namespace messaging {

struct ContactRequest {
    QString applicantUsername;
    QString applicantNick;
    QString reason;
    QString receiverUsername;
    QString receiverNick;
    qint64 style = 0;
    QString groupId;
    QString groupSubject;

    bool operator==(const ContactRequest &) const = default;
};

}  // namespace messaging
