#pragma once

#include "foundation/model/WXBaseModel.h"

// The hours and the reward per hour last chosen for an order, handed from the screen that chose
// them to the teaching-plan screens through KWUserData. Writers make a new one and set both
// texts; it is never filled from a dictionary nor archived.
class KWSelectLessonsModel : public WXBaseModel
{
    KW_MODEL(KWSelectLessonsModel, WXBaseModel, lessonsCountStr, rewardStr)

public:
    KWSelectLessonsModel(const QString &lessonsCount, const QString &reward)
    {
        lessonsCountStr = lessonsCount;
        rewardStr = reward;
    }
};
