#pragma once

// Identity and consultancy certification on the loopback marketplace (see Certification.cpp).

#include <QString>

namespace devserver {

class DevServer;

// The consultancy certification state of the teacher with this user id: "authed", "in_auth",
// "not_auth" or "not_passed". Each teacher has their own: the stand-in's own teachers share the
// one under "mine/authResult" ("authed" unless set), a teacher registered on the stand-in starts
// "not_auth" (teacherKey(), Account.h). A consultancy submission puts its teacher's "in_auth".
QString consultancyState(DevServer &server, const QString &userId);
void setConsultancyState(DevServer &server, const QString &userId, const QString &state);

}  // namespace devserver
