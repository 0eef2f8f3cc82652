#pragma once

#include "foundation/model/Record.h"

namespace profile {

// One teaching achievement: a picture with a short title that the teacher uploaded. Filled by
// key-value assignment from a reply dictionary, so a null value leaves the field empty.
class Achievement : public foundation::model::Record
{
    KW_RECORD_FIELDS(Achievement, Record, title, content, type, end_date, start_date, create_time,
                     update_time, ID, user_id, remark, sort, url, url_new)

public:
    // The server calls the id "id"; it is sent back as it came to delete the record.
    void setValueForUndefinedKey(const QVariant &value, const QString &key) override
    {
        if (key == QLatin1String("id"))
            ID = value;
    }
    static Achievement fromReply(const QVariantMap &dictionary)
    {
        Achievement a;
        a.setValuesForKeysWithDictionary(dictionary);
        return a;
    }
};

}  // namespace profile
