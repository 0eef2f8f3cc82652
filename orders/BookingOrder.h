#pragma once

#include "foundation/model/Record.h"

#include <QVariantList>

namespace orders {

// An order of lesson hours as the reservation detail shows it. Filled by key-value
// assignment: each key sets the field of the same name with its value unchanged; a
// "serverOrderList" that is a list replaces the entries of `serverOrderListArr` (anything else
// under that key changes nothing); other keys without a field are dropped.
class BookingOrder : public foundation::model::Record
{
    KW_RECORD_FIELDS(BookingOrder, foundation::model::Record, status, course_type, study_type,
                     teacherName, start_date, end_date, amount, bursary, subjectName, duration,
                     iskexuke, type, total_hours, isxxzf, avatar, avatar_new, status_code, orderId,
                     way, studentUserId, teacherId, course, price, bodyStr, beforeordernum,
                     update_time, unit_price, start_hour, end_hour, invoices_id, grade, yystatus,
                     newgrade, create_time, isread, issuccess, door_time, address, phone,
                     pointmentid, area_id, teacher_phone, teacher_name, student_name, money,
                     balance, coupon_money, teacher_phone_alias)

public:
    // Made with the order: filling never finds it missing.
    QVariantList serverOrderListArr;

    static BookingOrder fromRecord(const QVariantMap &record)
    {
        BookingOrder order;
        order.setValuesForKeysWithDictionary(record);
        return order;
    }

    void setValueForUndefinedKey(const QVariant &value, const QString &key) override
    {
        if (key == QLatin1String("serverOrderList") && value.typeId() == QMetaType::QVariantList)
            serverOrderListArr = value.toList();
    }
};

}  // namespace orders
