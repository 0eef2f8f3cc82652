#pragma once

// Plain records of teacher registration and certification, filled from a dictionary by their
// own keys. Nothing in the client fills them yet; they keep the shape the marketplace uses.

#include "foundation/model/Record.h"

namespace certification {

// A teacher's registration data.
class TeacherRegistration : public foundation::model::Record
{
    KW_RECORD_FIELDS(TeacherRegistration, foundation::model::Record, cname, teacher_alias, subject,
                     contact_tel, gender, birthdate, useraccount, idpicpath)

public:
    // A new registration: the name, subject, gender and birth date empty, the others unset.
    static std::shared_ptr<TeacherRegistration> make()
    {
        auto made = std::make_shared<TeacherRegistration>();
        made->gender = QString(QLatin1String(""));
        made->cname = QString(QLatin1String(""));
        made->birthdate = QString(QLatin1String(""));
        made->subject = QString(QLatin1String(""));
        return made;
    }
};

// A teacher who is not yet certified.
class UncertifiedTeacher : public foundation::model::Record
{
    KW_RECORD_FIELDS(UncertifiedTeacher, foundation::model::Record, priMobile, nickname, gender, n,
                     institutionprice, sinstitutionpirce, sprice)
};

// One entry of a certification picture list.
class CertificationPicture : public foundation::model::Record
{
    KW_RECORD_FIELDS(CertificationPicture, foundation::model::Record, annex, apply_dt, approve_dt,
                     approve_id, cert_inst_id, cert_type, confirm_dt, reject_reason, remark,
                     source_uri, status, update_dt, user_id)
};

}  // namespace certification
