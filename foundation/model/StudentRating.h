#pragma once

#include "foundation/model/Evaluation.h"

namespace foundation::model {

// A student's rating of a teacher as the teacher-detail record nests it. `avg_score` is the
// inherited field.
class StudentRating : public Evaluation
{
    KW_RECORD_FIELDS(StudentRating, Evaluation, c_name, create_dt, create_user_id, exterior_score,
                     lecture_score, ref_rater, remark, sn_rid, status, update_dt, update_user_id,
                     stu_cname, teacher_alias, stu_nickname)
};

}  // namespace foundation::model
