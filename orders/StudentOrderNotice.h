#pragma once

#include <QString>

namespace orders {

// An order as the student's popups show it.
struct StudentOrderNotice
{
    QString c_name;       // the teacher booked
    QString fdsubject;    // the subject as shown
    QString level_name;   // the teacher's type
    QString total_hours;
    QString address;
    QString phone;
};

}  // namespace orders
