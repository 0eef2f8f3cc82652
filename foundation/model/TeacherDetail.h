#pragma once

#include "foundation/model/Record.h"

namespace foundation::model {

// The teacher's public record nested in the signed-in user record under "teacherDetail".
// `snrating` holds the record's value as it came (nothing reads it).
class TeacherDetail : public Record
{
    KW_RECORD_FIELDS(TeacherDetail, Record, adContent, adWeight, area_id, avatar, avatar_new,
                     avgScore, birthdate, cName, certNo, coachType, contactTel, displayAddr, email,
                     exteriorScore, gender, geoHash, grade, head, teacherId, idCardNo, idTtype,
                     iinviteCode, in_school, latitude, lectureAddr, lecturePrice, lectureScore,
                     level, longitude, nickname, picList, priMobile, protection, remark,
                     selfAssessment, serviceScore, snrating, status, studentCount, subject, tag,
                     teacherAbstract, teacherAlias, techRangeId, techType00, techType01, techType02,
                     updateDt, updateUserId, userAccount, userId, userStatus, is_sign,
                     institutionprice, famous_tag, role, backgroundImg, chatUsername, levelName)

public:
    // Key-value filling names two fields differently: "id" → teacherId, "newLevel" → levelName.
    // The dictionary fill does not come here, so it leaves both unset.
    void setValueForUndefinedKey(const QVariant &value, const QString &key) override
    {
        if (key == QLatin1String("id"))
            teacherId = value;
        else if (key == QLatin1String("newLevel"))
            levelName = value;
    }
};

}  // namespace foundation::model
