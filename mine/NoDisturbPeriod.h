#pragma once

#include "foundation/model/Record.h"

namespace mine {

// One no-disturb period record as the server keeps it: one weekday of one time window. Its
// "id" fills `ID`.
class NoDisturbPeriod : public foundation::model::Record
{
    KW_RECORD_FIELDS(NoDisturbPeriod, foundation::model::Record, finish_dt, start_dt, remark, week,
                     status, teacher_id, ID)

public:
    void setValueForUndefinedKey(const QVariant &value, const QString &key) override
    {
        if (key == QLatin1String("id"))
            ID = value;
    }
};

}  // namespace mine
