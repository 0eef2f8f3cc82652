#pragma once

#include <QString>
#include <optional>

namespace orders {

// A course card of the courses tab: an accepted order with its hours. Texts as the server sent
// them (numbers in the platform's number form); a key the reply lacked is a null text.
struct CourseCard
{
    QString nickname;     // the student's name; a web-page card's page title
    QString total_hours;  // hours bought
    QString order_id;     // the card's order; key of the plan state
    QString student_id;
    QString teacher_id;   // missing or empty: no teacher on the card yet
    QString avatar;
    QString avatar_new;   // the student's picture shown on the row
    QString subject;      // the subject code ("SX")
    QString tag;          // the ribbon text; no ribbon when empty
    QString url_link;     // a web-page card's address
    QString grade;        // the student's grade as text
    QString type;         // 5 web-page card, 2 custom card, anything else an ordinary card
    QString door_time;
    QString address;
    QString phone;
    QString sy_hours;     // hours still to teach, read as an integer
    QString gender;       // "F" female, anything else male

    enum class Kind { Ordinary, WebPage, Custom };
    // By the integer value of `type`, so "5" and 5 are alike.
    Kind kind() const;
    bool hasTeacher() const { return !teacher_id.isEmpty(); }
    bool isFemale() const { return gender == QLatin1String("F"); }
    // The subject's name for the code, empty for an unknown or empty code.
    QString subjectName() const;
    // Hours still to teach: "sy_hours" read as an integer; nothing when it is not a sane count
    // (missing, or a reply's value that is no count, which the reader left empty).
    std::optional<int> remainingHours() const;
    // Hours bought, read as a number.
    double totalHours() const;

    // The hours gauge: an upright track whose minimum end is at the top; the green part below
    // the thumb is the share of hours still to teach.
    struct Gauge
    {
        static constexpr double kMinimum = 0.1;
        static constexpr double kMaximum = 1.0;
        double value = kMinimum;
        bool spent = false;  // nothing left to teach: grey card, the thumb of a spent card
        bool known = true;   // false: the hours left are not known; the gauge shows no share
    };
    Gauge gauge() const;
};

}  // namespace orders
