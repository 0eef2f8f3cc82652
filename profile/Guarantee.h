#pragma once

#include "foundation/model/Record.h"

namespace profile {

// A guarantee item as the server describes one (no screen fills it).
class Guarantee : public foundation::model::Record
{
    KW_RECORD_FIELDS(Guarantee, Record, ID, protection, remark, downloaded)

public:
    void setValueForUndefinedKey(const QVariant &value, const QString &key) override
    {
        if (key == QLatin1String("id"))
            ID = value;
    }
};

}  // namespace profile
