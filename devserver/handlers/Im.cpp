// Instant messaging: the relay of devserver/im, on the stand-in's port, and the marketplace's
// contact registration that the chat sends before a teacher's first message to a student.
//
//   POST ~/api/info/contact {"data": {"teacher_id", "student_id", "client_type"}, "objId"}
//     → the envelope; the pairs registered are kept under the value "im/contacts".
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"

#include <QJsonObject>

namespace devserver {

void installImHandlers(DevServer &server)
{
    installImRelay(server);
    DevServer *s = &server;
    server.route(QStringLiteral("POST"), DevServer::path('~', QStringLiteral("/api/info/contact")),
                 [s](const Request &r) {
                     const QJsonObject data = r.data().toObject();
                     const QString teacher = data.value("teacher_id").toString();
                     const QString student = data.value("student_id").toString();
                     if (teacher.isEmpty() || student.isEmpty())
                         return Reply::failure(5001, QStringLiteral("参数错误"));
                     QVariantList contacts = s->value(QStringLiteral("im/contacts")).toList();
                     // The contact is the token's teacher's, whoever the body names.
                     contacts.append(QVariantMap{{"teacher_id", teacherOfRequest(*s, r)}, {"student_id", student}});
                     s->setValue(QStringLiteral("im/contacts"), contacts);
                     return Reply::envelope();
                 });
}

}  // namespace devserver
