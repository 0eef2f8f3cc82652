#pragma once

#include "foundation/model/Record.h"

namespace foundation::model {

// The hours and the reward per hour last chosen for an order, handed from the screen that chose
// them to the teaching-plan screens through UiState. Writers make a new one and set both
// texts; it is never filled from a dictionary nor archived.
class SelectedLessons : public Record
{
    KW_RECORD_FIELDS(SelectedLessons, Record, lessonsCountStr, rewardStr)

public:
    SelectedLessons(const QString &lessonsCount, const QString &reward)
    {
        lessonsCountStr = lessonsCount;
        rewardStr = reward;
    }
};

}  // namespace foundation::model
