#include "messaging/MessagingApi.h"

#include "foundation/net/Api.h"

namespace messaging::messagingApi {

QVariantMap contactBody(const QString &teacherId, const QString &studentId)
{
    return foundation::net::envelope(QVariantMap{{QStringLiteral("teacher_id"), teacherId},
                                                 {QStringLiteral("student_id"), studentId},
                                                 {QStringLiteral("client_type"),
                                                  QStringLiteral("teacher")}},
                                     QStringLiteral("TContactVO"));
}

}  // namespace messaging::messagingApi
