#pragma once

#include <QList>
#include <QString>

namespace orders {

// One hour option that the server attached to an order: a card to tap on the hours block.
struct HourOption
{
    QString total_hours;   // the hours of the option, put into the hours field as they are
    QString reward_money;  // the reward per hour in yuan, as the server wrote it
    QString tag;           // shown after the hours; empty shows nothing
    bool isselect = false; // "isselect" 1: chosen when the block is built

    // The reward in cents; 0 when there is none (it is then neither shown nor sent).
    qint64 rewardCents() const;
    bool hasReward() const { return rewardCents() > 0; }
};

// An order the teacher is asked to accept: the student, the order's codes the save sends back,
// and its hour options. The order queue hands a new order to the reservation popup in the same
// record.
struct RegistrationOrder
{
    QString orderid;
    QString student_nick_name;
    QString address;
    QString student_mobile;
    QString student_id;
    QString student_avatar;
    QString student_avatar_new;
    QString student_gender;
    QString grade_code;
    QString subject_code;
    QString subject_name;
    QString fdsubject;
    QString userId;
    QString rank;
    QString sxtime;  // when a new order lapses, as the server words it
    QList<HourOption> options;  // "list" → "list", in the server's order
};

}  // namespace orders
