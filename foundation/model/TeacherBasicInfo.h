#pragma once

#include "foundation/model/Record.h"

namespace foundation::model {

// The teacher's own full record as the teacher-detail reply carries it; the profile editors,
// the certification form and the me tab read and edit it. Values are kept as the record holds
// them (a text where a number is usual stays a text).
class TeacherBasicInfo : public Record
{
    KW_RECORD_FIELDS(TeacherBasicInfo, Record, cName, nickname, priMobile, displayAddr, ID, level,
                     adContent, tag, grade, subject, status, avatar, avatar_new, avgScore, is_sign,
                     gender, in_school, area_id, userId, backgroundImg, backgroundImg_new,
                     birthdate, contactTel, idCardNo, idTtype, public_price, priceSpaces,
                     techRangeId, lectureAddr, userStatus, userAccount, updateUserId, updateDt,
                     techType03, techType02, techType01, techType00, teacherAlias, teacherAbstract,
                     studentCount, sprice, snratingNum, snrating, sinstitutionpirce, serviceScore,
                     selfAssessment, protection, longitude, lectureScore, lecturePrice,
                     institutionprice, iinviteCode, head, famous_tag, geoHash, coachType,
                     source_uri, source_uri_new, adWeight, exteriorScore, achievenum, idcardnum,
                     teacherlevel, studentNum, city_id, province_id, is_finish_class)

public:
    // Key-value filling stores the record's "id" in `ID`; the dictionary fill skips it.
    void setValueForUndefinedKey(const QVariant &value, const QString &key) override
    {
        if (key == QLatin1String("id"))
            ID = value;
    }
};

}  // namespace foundation::model
