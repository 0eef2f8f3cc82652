/*
 * Builds the teacher page's two POST requests and reads their replies. Both requests carry the
 * token and yid, with the user ids inside "data", and each is labelled by its CallOptions name.
 * fillTeacher() and isFollowing() only interpret a reply; the caller decides whether the reply
 * succeeded.
 */
#include "mine/web/WebPagesApi.h"

#include "foundation/model/TeacherSummary.h"
#include "mine/MineApi.h"
#include "platform/core/NumberText.h"

namespace mine::web::pagesApi {

namespace net = foundation::net;

namespace {

QString text(const QVariant &value) { return platform::valueText(value); }

}  // namespace

net::ApiCall teacherDetail(const QString &teacherId, net::ApiCallback done)
{
    net::CallOptions options;
    options.name = QStringLiteral("teacherDetailForChat");
    return net::post(QStringLiteral("~/api/teacher/profile/detail/filterPrivacy"),
                     {{"data", QVariantMap{{"userId", teacherId}}},
                      {"objId", "DetailRequest"},
                      {"token", api::token()},
                      {"yid", api::yid()}},
                     std::move(done), options);
}

net::ApiCall followState(const QString &teacherId, net::ApiCallback done)
{
    net::CallOptions options;
    options.name = QStringLiteral("isFollowTeacherPost");
    return net::post(QStringLiteral("~/api/user/getfollowTeacher/"),
                     {{"data", QVariantMap{{"userId", teacherId}, {"createUserId", api::userId()}}},
                      {"objId", "UserFollowVO"},
                      {"token", api::token()},
                      {"yid", api::yid()}},
                     std::move(done), options);
}

void fillTeacher(foundation::model::TeacherSummary &teacher, const net::ApiResult &reply)
{
    // Every element writes the same fields, so the last element wins, and an empty list leaves the
    // teacher unchanged.
    for (const QVariant &element : reply.list) {
        const QVariantMap m = element.toMap();
        teacher.grade = text(m.value("grade"));
        teacher.subject = text(m.value("subject"));
        // The generic setter runs after grade and subject and before level and levelName. Any
        // value it gives to the last two is then replaced from "new_level" and "newLevel".
        teacher.setValuesForKeysWithDictionary(m);
        teacher.level = text(m.value("new_level"));
        teacher.levelName = text(m.value("newLevel"));
    }
}

bool isFollowing(const net::ApiResult &reply)
{
    // Only the text "00" counts as following; any other status, including a missing one that does
    // not read as "00", counts as not following.
    return text(reply.data.toMap().value("status")) == QLatin1String("00");
}

}  // namespace mine::web::pagesApi
