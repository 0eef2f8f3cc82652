#pragma once

#include "foundation/model/Record.h"

namespace foundation::model {

// One teacher as a teacher list shows it; mostly the ticket that opens the teacher detail page
// (only `user_id` is needed for that; the page fills grade, subject, level and levelName).
class TeacherSummary : public Record
{
    KW_RECORD_FIELDS(TeacherSummary, Record, ad_weight, avatar, avatar_new, avg_score, birthdate,
                     c_name, city, comments, exterior_score, gender, institutionprice, is_sign, lat,
                     latitude, lecture_score, level, lon, longitude, nickname, price, service_score,
                     status, subject, tag, teacher_alias, tech_range_id, techRangeId, user_id,
                     lecture_price, tech_age, public_price, area_id, grade, famous_tag, levelName,
                     hot, distance)

public:
    // Key-value filling stores "newLevel" in `levelName`; the dictionary fill skips it.
    void setValueForUndefinedKey(const QVariant &value, const QString &key) override
    {
        if (key == QLatin1String("newLevel"))
            levelName = value;
    }
};

}  // namespace foundation::model
