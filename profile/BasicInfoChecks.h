#pragma once

// The checks both basic-information screens make before they save, in their order.

#include <QString>
#include <optional>

namespace profile {

struct BasicInfoValues
{
    QString nickName;
    QString gender;
    QString cName;
    QString techRangeId;
    QString famousTag;
    QString grade;  // the school stage shown
    QString address;
    QString phone;
};

// The message of the first check that fails, or nothing. The values that certification fixes
// (gender, full name, teaching age, grade) are not checked for a certified teacher: the screen
// does not let them be changed, so a missing one must not keep the teacher there. `checkPhone`:
// the phone must be empty or a mobile number.
std::optional<QString> missingBasicInfo(const BasicInfoValues &values, bool certified,
                                        bool checkPhone);

}  // namespace profile
