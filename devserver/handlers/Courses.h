#pragma once

// What the courses group tells the other groups of a teacher's course cards and order messages.

#include <QString>
#include <QStringList>

namespace devserver {

class DevServer;

// The subject codes ("SX", "YW", …) of the teacher's course cards and order messages, in the
// order first met.
QStringList courseSubjectsOf(DevServer &server, const QString &teacherId);

}  // namespace devserver
