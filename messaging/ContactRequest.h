#pragma once

// One application to become a contact or to join a group, as the instant-messaging service
// describes it. Stored by ContactRequestStore under keys equal to the member names.

#include <QString>
#include <QVariantMap>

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

    QVariantMap toMap() const;
    // Missing keys give empty fields.
    static ContactRequest fromMap(const QVariantMap &map);
    bool operator==(const ContactRequest &) const = default;
};

}  // namespace messaging
