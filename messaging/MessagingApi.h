#pragma once

// The marketplace requests of the chat: the contact registration that tells the marketplace a
// teacher started writing to a student. The only place that knows their JSON keys.

#include <QString>
#include <QVariantMap>

namespace messaging::messagingApi {

inline const QString kContactPath = QStringLiteral("~/api/info/contact");

// {"data": {"teacher_id", "student_id", "client_type": "teacher"}, "objId": "TContactVO"};
// the transport adds the device id and the token.
QVariantMap contactBody(const QString &teacherId, const QString &studentId);

}  // namespace messaging::messagingApi
