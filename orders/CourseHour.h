#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace orders {

// One lesson hour of a course card, as the card's hour list sends it. Every key that names a
// field sets it ("id" sets `courseCardId`); other keys are dropped; a field whose key is missing
// stays a null text.
struct CourseHour
{
    QString courseCardId;  // "id": the hour record's id
    QString teacher_id;
    QString student_id;
    QString student_card_id;
    QString order_id;
    QString hours;
    QString status;        // the hour's state code, compared as text
    QString confirm_time;
    QString create_time;
    QString teacherid;
    QString phone;
    QString door_time;
    QString address;
    QString nickname;
    QString total_hours;
    QString student_mobile;
    QString teacher_name;
    QString txcontents;
    QString txhours;

    // "student_id" and "teacher_id" as the reply carries them (a number stays a number): the
    // reminders pass them on unchanged.
    QVariant studentIdAsSent;
    QVariant teacherIdAsSent;

    // "status" read as an integer; a missing or non-numeric value is 0.
    int stateCode() const;

    static CourseHour fromRecord(const QVariantMap &record);
};

}  // namespace orders
