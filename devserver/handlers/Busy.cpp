// The admin route "/admin/busy" (POST, with the stand-in's admin token) makes the next answers
// of one route a server error, as a busy marketplace gives them, then lets the route answer as
// before: {"path": "/main/videvez/ubus/second/services/signIn", "code": 5000, "times": 2}
// ("code" 5000 and "times" 1 unless given; "msg" "服务器繁忙"). A way to try what the client
// does with a server error at a chosen moment (after a phone change, at a start).
#include "devserver/DevServer.h"

#include <QJsonObject>

namespace devserver {

namespace {

const QString kBusyKey = QStringLiteral("admin/busy");

}  // namespace

void installBusyHandlers(DevServer &server)
{
    server.route(QStringLiteral("POST"), QStringLiteral("/admin/busy"),
                 [&server](const Request &request) {
                     const QJsonObject body = request.jsonObject();
                     const QString path = body.value(QStringLiteral("path")).toString();
                     if (!path.startsWith(QLatin1Char('/')) || DevServer::isAdminPath(path))
                         return Reply::json(QJsonObject{{"error", "a route's path is needed"}}, 400);
                     const int code = body.value(QStringLiteral("code")).toInt(5000);
                     const int times = qBound(1, body.value(QStringLiteral("times")).toInt(1), 1000);
                     const QString msg =
                         body.value(QStringLiteral("msg")).toString(QStringLiteral("服务器繁忙"));
                     server.withState([&](QVariantMap &state) {
                         QVariantMap busy = state.value(kBusyKey).toMap();
                         busy.insert(path, times);
                         state.insert(kBusyKey, busy);
                     });
                     // Each call adds a route in front that passes on once its count is spent.
                     server.route(QString(), path, [&server, path, code, msg](const Request &) {
                         bool busyNow = false;
                         server.withState([&](QVariantMap &state) {
                             QVariantMap busy = state.value(kBusyKey).toMap();
                             const int left = busy.value(path).toInt();
                             busyNow = left > 0;
                             if (left > 1)
                                 busy.insert(path, left - 1);
                             else
                                 busy.remove(path);
                             state.insert(kBusyKey, busy);
                         });
                         return busyNow ? Reply::failure(code, msg) : Reply::passOn();
                     });
                     return Reply::json(QJsonObject{{"path", path}, {"code", code}, {"times", times}});
                 });
}

}  // namespace devserver
