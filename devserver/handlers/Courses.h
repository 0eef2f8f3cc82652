#pragma once

// What the courses group tells the other groups of a teacher's course cards and order messages.

#include <QString>
#include <QStringList>

namespace devserver {

class DevServer;

// The subject codes ("SX", "YW", …) of the teacher's course cards and order messages, in the
// order first met.
QStringList courseSubjectsOf(DevServer &server, const QString &teacherId);
// Whether the order is one of the teacher's: a course card or an order message of theirs.
// (The state's lock is recursive: this may run inside DevServer::withState.)
bool isCourseOrderOf(DevServer &server, const QString &teacherId, const QString &orderId);
// Whether the order is a course card or an order message of a teacher other than this one (an
// order the stand-in holds for nobody, such as a paid order a test sets, is nobody's).
bool isAnotherTeachersOrder(DevServer &server, const QString &teacherId, const QString &orderId);

}  // namespace devserver
