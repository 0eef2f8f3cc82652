#pragma once

#include <QString>

namespace orders {

// An order message of the courses tab: a reservation or a booked visit that still needs
// something from the teacher. Texts as the server sent them (numbers in the platform's number
// form); a key the reply lacked is a null text, which reads like the empty one.
struct OrderMessage
{
    QString nickname;      // the student's name
    QString total_hours;   // hours of the order
    QString order_id;      // key of every action on the row and of the plan state
    QString avatar;        // the student's picture (older form)
    QString avatar_new;    // the student's picture (current form), shown on the row
    QString subject;       // the subject's name (the reply's code turned into its name)
    QString student_id;    // the student's user id, also the chat name
    QString address;
    QString phone;
    QString status;        // the server's wording of the state, shown as it is
    QString door_time;     // the first visit time, as the server words it
    QString status_code;   // "1" reservation, "3" booked visit
    QString contact;       // "0" not contacted yet, "1" contacted
    QString sxtime;        // when an uncontacted reservation lapses
    QString fdsubject;     // the subject as the reservation popup shows it
    QString issuccess;     // "0" visit still to happen, "1" visit done

    // What a tap on the row opens, by its state codes (compared as text, exactly).
    enum class Tap {
        Nothing,
        ReservationPopup,    // "1" and not contacted ("0")
        AcceptanceScreen,    // "1" and contacted ("1"): hours and first visit still to set
        AwaitingVisitPopup,  // "3" and the visit still to happen ("0")
        PaymentReminder,     // "3" and the visit done ("1"): the parent pays or confirms
    };
    Tap tap() const;

    // The row's title: the name with the subject in brackets.
    QString title() const;
    // Hours of the order read as a number (0 when none).
    int totalHours() const;
};

}  // namespace orders
