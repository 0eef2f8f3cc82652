#pragma once

// The teacher's students on the loopback marketplace: the contacts who wrote to the teacher
// (paged, ten a page), the teacher's students, a student's profile (read and saved), the
// evaluations the teacher received (paged by the client's page size, deletable) and the
// unfollowing of a teacher. The lists start from the demo data loaded as fixtures of the
// client's paths (devserver/demo/students.json), else empty; tests set them with the functions
// below. Every request is recorded by the server as usual.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace devserver {

class DevServer;

// Contact entries ("user_id", "chatUserName", "nickname", "avatar", "gender", …) in reply order.
void setContacts(DevServer &server, const QJsonArray &contacts);
// The records of the students list.
void setStudents(DevServer &server, const QJsonArray &students);
// The profile answered for the student with this user id (a student's own centre asks with its
// own user id).
void setStudentProfile(DevServer &server, const QString &userId, const QJsonObject &profile);
QJsonObject studentProfile(DevServer &server, const QString &userId);
// The evaluations of the teacher (each with its "SN_rid"), newest first: those of the stand-in's
// own teachers (the demo's), or those of the teacher with this user id (a teacher registered on
// the stand-in has its own).
void setEvaluations(DevServer &server, const QJsonArray &evaluations);
QJsonArray evaluations(DevServer &server);
QJsonArray evaluations(DevServer &server, const QString &teacherId);
// How many students and evaluations the stand-in holds for the teacher with this user id
// (the lists its routes answer).
int studentCount(DevServer &server, const QString &teacherId);
int evaluationCount(DevServer &server, const QString &teacherId);
// The user ids of the teachers the user follows; unfollowing removes one.
void setFollowedTeachers(DevServer &server, const QJsonArray &userIds);
QJsonArray followedTeachers(DevServer &server);

}  // namespace devserver
