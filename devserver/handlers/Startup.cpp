// What the client asks at start-up: the device registration and the teaching-plan switch.
// (The server directory is answered by the DevServer itself.)
//
// The analytics service's answers for the client (GET "/analytics/app"): {"update": the update
// information ({"version", "path", "update_log", "update"}; state "analytics/update", none by
// default), "online": the online parameters (state "analytics/online")}.
//
// State: "startup/teachPlan" is the "data" of the teaching-plan switch ("on" unless set);
// "startup/devices" counts the registrations received per device id.
#include "devserver/DevServer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace devserver {

void installStartupHandlers(DevServer &server)
{
    // The registration is not a named request: plain JSON (under a mistyped multipart content
    // type), answered with {"status": "ok"} when it names a device.
    server.route(QStringLiteral("POST"),
                 DevServer::path('~', QStringLiteral("/ubus/services/connectDevicesVersion4")),
                 [&server](const Request &request) {
                     const QJsonObject body =
                         QJsonDocument::fromJson(request.body).object();
                     const QString yid = body.value(QStringLiteral("yid")).toString();
                     if (yid.isEmpty() || !body.value(QStringLiteral("params")).isArray())
                         return Reply::json(QJsonObject{{QStringLiteral("status"),
                                                         QStringLiteral("error")}});
                     server.withState([&](QVariantMap &state) {
                         QVariantMap devices = state.value(QStringLiteral("startup/devices")).toMap();
                         devices[yid] = devices.value(yid).toInt() + 1;
                         state[QStringLiteral("startup/devices")] = devices;
                     });
                     return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
                 });

    server.route(QStringLiteral("GET"), QStringLiteral("/analytics/app"),
                 [&server](const Request &) {
                     return Reply::json(QJsonObject{
                         {QStringLiteral("update"),
                          QJsonObject::fromVariantMap(
                              server.value(QStringLiteral("analytics/update")).toMap())},
                         {QStringLiteral("online"),
                          QJsonObject::fromVariantMap(
                              server.value(QStringLiteral("analytics/online")).toMap())}});
                 });

    server.route(QStringLiteral("POST"), DevServer::path('#', QStringLiteral("/teachplan/init")),
                 [&server](const Request &) {
                     const QVariant value = server.value(QStringLiteral("startup/teachPlan"));
                     return Reply::envelope(value.isValid() ? value.toString()
                                                            : QStringLiteral("on"));
                 });
}

}  // namespace devserver
