#pragma once

// What this device submitted for certification, per teacher, so that the screens can show it
// while the marketplace reviews it and after (the marketplace offers no way to read a
// submission back): the consultancy certification as submitted (the names kept with the ids,
// as the rows show them), and which certificate pictures went with the identity
// certification. Kept in the user-defaults store.

#include "certification/CertificationApi.h"

#include <QStringList>
#include <optional>

namespace certification {

struct SubmittedConsultancy
{
    ServiceOrganization agency;
    ProfessionalMajor major;
    ProfessionalTitle title;
    ProfessionalRank rank;
    QList<ChosenSkill> goods;
    QString profile;
};

namespace submissions {

// Keeps what the teacher with this user id submitted, in place of an earlier one.
void keepConsultancy(const QString &teacherId, const SubmittedConsultancy &submitted);
// What this device last submitted for the teacher; nothing when it submitted nothing (or the
// record cannot be read).
std::optional<SubmittedConsultancy> consultancy(const QString &teacherId);

// The kinds of certificate picture ("idpicpath", "teachercertpicpath", "titlecertpicpath",
// "educationcertpicpath") that went with the teacher's last identity registration from this
// device, in place of an earlier one's; none known when it registered nothing from here.
void keepCertificates(const QString &teacherId, const QStringList &kinds);
QStringList certificates(const QString &teacherId);

}  // namespace submissions
}  // namespace certification
