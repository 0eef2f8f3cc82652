#pragma once

// The phone no-disturb periods and the trusteeship switch of the loopback marketplace, each
// teacher's own: the list answers "[]" as text when there is none, a save without weekdays is
// refused with 5001, a saved period's weekday comes back as "week"; the state switches and
// deletions change the token's teacher's records only.

#include <QJsonArray>
#include <QString>

namespace devserver {

class DevServer;

// The periods of the teacher with this user id ({"id", "week", "start_dt", "finish_dt",
// "status", "teacher_id", "remark"}), and their replacement.
QJsonArray noDisturbPeriods(DevServer &server, const QString &userId);
void setNoDisturbPeriods(DevServer &server, const QString &userId, const QJsonArray &records);
// The teacher's trusteeship switch: "1" on, "0" (or empty) off.
QString trusteeship(DevServer &server, const QString &userId);
void setTrusteeship(DevServer &server, const QString &userId, const QString &status);

}  // namespace devserver
