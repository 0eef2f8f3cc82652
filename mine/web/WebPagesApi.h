#pragma once

// The teacher home page's two requests: the teacher's detail (written into the page's teacher
// summary) and whether the signed-in teacher follows that teacher.

#include "foundation/net/Api.h"

#include <QString>

namespace foundation::model {
class TeacherSummary;
}

namespace mine::web::pagesApi {

foundation::net::ApiCall teacherDetail(const QString &teacherId, foundation::net::ApiCallback done);
foundation::net::ApiCall followState(const QString &teacherId, foundation::net::ApiCallback done);

// Writes each element of a teacher-detail reply into `teacher`: "grade", "subject", every key
// of the element, then "new_level" as the level and "newLevel" as its name (a null or missing
// value of these four as "").
void fillTeacher(foundation::model::TeacherSummary &teacher, const foundation::net::ApiResult &reply);
// "data"."status" "00": the signed-in teacher follows the teacher.
bool isFollowing(const foundation::net::ApiResult &reply);

}  // namespace mine::web::pagesApi
