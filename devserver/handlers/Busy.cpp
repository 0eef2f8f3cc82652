// Admin routes (POST, with the stand-in's admin token) that make the next answers of one route
// other than its own, then let the route answer as before. A way to try what the client does
// with an answer of the marketplace's at a chosen moment (after a phone change, at a start).
//
// "/admin/busy": a server error, as a busy marketplace gives it:
//   {"path": "/main/videvez/ubus/second/services/signIn", "code": 5000, "times": 2}
//   ("code" 5000 and "times" 1 unless given; "msg" "服务器繁忙").
// "/admin/reply": the body given, as it is, with HTTP 200:
//   {"path": "/main/videvez/ubus/second/services/signIn", "times": 1,
//    "body": {"code": 2001, "msg": "登录成功", "data": [{"user_id": 10001, "nickname": "王老师"}]}}
//   ("times" 1 unless given).
#include "devserver/DevServer.h"

#include <QJsonObject>

namespace devserver {

namespace {

const QString kBusyKey = QStringLiteral("admin/busy");
const QString kReplyKey = QStringLiteral("admin/reply");

// The route an admin request names, or empty when it names none that may be overridden.
QString overriddenPath(const QJsonObject &body)
{
    const QString path = body.value(QStringLiteral("path")).toString();
    return path.startsWith(QLatin1Char('/')) && !DevServer::isAdminPath(path) ? path : QString();
}

int timesOf(const QJsonObject &body)
{
    return qBound(1, body.value(QStringLiteral("times")).toInt(1), 1000);
}

// `reply` answers the next `times` requests to `path` (counted in the state under `key`), then
// the route answers as before.
void answerNext(DevServer &server, const QString &key, const QString &path, int times,
                const Reply &reply)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap counts = state.value(key).toMap();
        counts.insert(path, times);
        state.insert(key, counts);
    });
    // Each call adds a route in front that passes on once its count is spent.
    server.route(QString(), path, [&server, key, path, reply](const Request &) {
        bool now = false;
        server.withState([&](QVariantMap &state) {
            QVariantMap counts = state.value(key).toMap();
            const int left = counts.value(path).toInt();
            now = left > 0;
            if (left > 1)
                counts.insert(path, left - 1);
            else
                counts.remove(path);
            state.insert(key, counts);
        });
        return now ? reply : Reply::passOn();
    });
}

const QJsonObject kNoPath{{"error", "a route's path is needed"}};

}  // namespace

void installBusyHandlers(DevServer &server)
{
    server.route(QStringLiteral("POST"), QStringLiteral("/admin/busy"),
                 [&server](const Request &request) {
                     const QJsonObject body = request.jsonObject();
                     const QString path = overriddenPath(body);
                     if (path.isEmpty())
                         return Reply::json(kNoPath, 400);
                     const int code = body.value(QStringLiteral("code")).toInt(5000);
                     const int times = timesOf(body);
                     const QString msg =
                         body.value(QStringLiteral("msg")).toString(QStringLiteral("服务器繁忙"));
                     answerNext(server, kBusyKey, path, times, Reply::failure(code, msg));
                     return Reply::json(QJsonObject{{"path", path}, {"code", code}, {"times", times}});
                 });
    server.route(QStringLiteral("POST"), QStringLiteral("/admin/reply"),
                 [&server](const Request &request) {
                     const QJsonObject body = request.jsonObject();
                     const QString path = overriddenPath(body);
                     if (path.isEmpty())
                         return Reply::json(kNoPath, 400);
                     const QJsonValue answer = body.value(QStringLiteral("body"));
                     if (answer.isUndefined())
                         return Reply::json(QJsonObject{{"error", "the reply's body is needed"}}, 400);
                     const int times = timesOf(body);
                     answerNext(server, kReplyKey, path, times, Reply::json(answer));
                     return Reply::json(QJsonObject{{"path", path}, {"times", times}});
                 });
}

}  // namespace devserver
