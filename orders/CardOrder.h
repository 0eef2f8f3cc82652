#pragma once

#include "foundation/model/Record.h"

namespace orders {

// An order of lesson hours as the card order detail reads it. Filled from the order's
// dictionary without an attribute map: each key sets the field of the same name, a null value
// becomes "", and a field whose key is missing stays without a value.
class CardOrder : public foundation::model::Record
{
    KW_RECORD_FIELDS(CardOrder, foundation::model::Record, orderId, way, status, studentUserId,
                     teacherId, course, course_type, study_type, teacherName, start_date,
                     end_date, amount, bursary, subjectName, duration, update_time, unit_price,
                     serverOrderList, start_hour, end_hour, iskexuke, type, total_hours, isxxzf,
                     avatar, avatar_new, status_code, yystatus, phone, door_time, bodyStr,
                     address, pointmentid, grade, newgrade)

public:
    // "1" is paid; anything else, a missing or null status included, is still to pay.
    bool isPaid() const { return status.toString() == QLatin1String("1"); }
};

}  // namespace orders
