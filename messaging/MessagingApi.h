#pragma once

// The marketplace requests of the chat (the contact registration that tells the marketplace a
// teacher started writing to a student) and the records the chat reads from the instant-messaging
// service: who is signed in, and the stored contact applications. The only place that knows
// their keys.

#include "messaging/ContactRequest.h"

#include <QString>
#include <QVariantMap>

namespace im {
class Client;
}

namespace messaging::messagingApi {

// The account the instant-messaging client is signed in with ("" when signed out).
QString signedInAccount(const im::Client &client);

// A stored contact application and back; missing keys give empty fields.
QVariantMap contactRequestRecord(const ContactRequest &request);
ContactRequest contactRequest(const QVariantMap &record);

inline const QString kContactPath = QStringLiteral("~/api/info/contact");

// {"data": {"teacher_id", "student_id", "client_type": "teacher"}, "objId": "TContactVO"};
// the transport adds the device id and the token.
QVariantMap contactBody(const QString &teacherId, const QString &studentId);

}  // namespace messaging::messagingApi
