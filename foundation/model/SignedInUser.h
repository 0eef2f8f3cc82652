#pragma once

#include "foundation/model/Record.h"
#include "foundation/model/TeacherDetail.h"

#include <memory>

namespace foundation::model {

// The signed-in teacher, filled by key-value assignment from the user record of the sign-in
// reply. Filling is a merge: keys absent from a record leave the earlier values in place.
class SignedInUser : public Record
{
    KW_RECORD_FIELDS(SignedInUser, Record, achievenum, area_id, avatar, avatar_new, c_name, channel,
                     chatPassword, chatUsername, gender, grade_group, headStatus, id_card_no,
                     idcardnum, level_new, nickname, pri_mobile, role, status, studentid, tag,
                     teacherid, teacherlevel, token, user_account, user_id, useraccount)

public:
    // Built from the record's "teacherDetail" when that is a dictionary.
    std::shared_ptr<TeacherDetail> teacherDetail;

    void setValue(const QVariant &value, const QString &key) override
    {
        if (key == QLatin1String("teacherDetail")) {
            teacherDetail = value.metaType().id() == QMetaType::QVariantMap
                                ? TeacherDetail::initWithDataDic(value.toMap())
                                : nullptr;
            return;
        }
        Record::setValue(value, key);
    }

    void setValueForUndefinedKey(const QVariant &value, const QString &key) override
    {
        if (key == QLatin1String("new_level"))
            level_new = value;
    }
};

}  // namespace foundation::model
