#pragma once

// The teacher's public profile on the loopback marketplace (the record of
// "~api/teacher/videvez/profile/detail/"): tests set its fields with the function below.

#include <QJsonObject>
#include <QString>

namespace devserver {

class DevServer;

// Replaces the fields given of the profile record of the teacher with this user id (e.g. the
// me tab's "count", "avgScore", "studentNum", "snratingNum"); a null value removes the field.
// The record is made first, as the detail route makes it, when the teacher has none yet.
void setProfileFields(DevServer &server, const QString &userId, const QJsonObject &fields);
// The profile record of the teacher with this user id as the detail route answers it (without
// the counts); empty when no teacher has this id.
QJsonObject teacherProfile(DevServer &server, const QString &userId);

}  // namespace devserver
