#pragma once

#include "foundation/model/Record.h"

namespace foundation::model {

// One evaluation that a student gave the teacher, filled from a record of the evaluations list.
class Evaluation : public Record
{
    KW_RECORD_FIELDS(Evaluation, Record, nickname, create_dt_format, msg_content, service_score,
                     avatar, avatar_new, SN_rid, source_path_new, sourcePathFormats,
                     sourcePathFormats_new, avg_score)
};

}  // namespace foundation::model
