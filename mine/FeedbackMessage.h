#pragma once

#include "foundation/model/Record.h"

namespace mine {

// One message of the teacher's feedback conversation with the operator; the teacher's own
// messages have the type "user_reply".
class FeedbackMessage : public foundation::model::Record
{
    KW_RECORD_FIELDS(FeedbackMessage, foundation::model::Record, content, created_at, is_failed,
                     reply_id, type)
};

}  // namespace mine
