#pragma once

#include "foundation/model/Record.h"

namespace mine {

// The teacher's counts of course hours, flowers and students (no screen fills one).
class Statistics : public foundation::model::Record
{
    KW_RECORD_FIELDS(Statistics, foundation::model::Record, courseHourCount, flowerCount, studentCount)
};

}  // namespace mine
