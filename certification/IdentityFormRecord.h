#pragma once

// The answers of the identity form (step 1 of identity certification), carried to the
// qualifications step that sends them with the teacher-role registration. One record per
// process, in memory only: never stored on the device, never sent as a whole.

#include <QString>
#include <optional>

namespace certification {

class IdentityFormRecord
{
public:
    // The one record; made on first use.
    static IdentityFormRecord &shared();

    // Resets what each pass of the form fills in again: the two picture flags and the teaching
    // age, city, grade code, subject code, place, label and position. The name, the district
    // and the graduating-class flag keep the values of an earlier pass until the next
    // successful "下一步" overwrites them.
    void initModel();

    struct Position
    {
        double latitude = 0;
        double longitude = 0;
    };

    QString cname;
    QString grade;    // no meaning assigned
    QString id_card;  // no meaning assigned: step 2 sends the number typed on its own screen
    bool lifePhotoUploaded = false;
    bool avatarUploaded = false;
    QString teachingAge;       // years, as typed
    QString area_id;           // six-digit code of the chosen city
    std::optional<QString> city_id;  // the chosen district; none when only a city was chosen
    QString gradeCode;
    QString subjectCode;
    QString teachingPlace;
    QString famousLabel;
    QString teacherphone;  // no meaning assigned
    QString is_finish_class;  // "1" or "0"
    // Where the teaching place was geocoded in this pass of the form; none when the place was
    // kept from the profile.
    std::optional<Position> position;

private:
    IdentityFormRecord() = default;
};

}  // namespace certification
