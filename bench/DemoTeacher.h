#pragma once

// What the benchmarks of the signed-in client share: the demo teacher signed in to the
// stand-in and its messaging relay, or remembered as signed in by an earlier run.

#include "bench/BenchSupport.h"
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/net/ReplyJson.h"
#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"
#include "platform/im/ImClient.h"
#include "platform/ui/UiClock.h"

#include <QJsonDocument>
#include <cstdio>

namespace benchsupport {

// The stand-in started with the client pointed at it, and the demo teacher signed in to it and
// to its messaging relay (and `student`, a messaging account of the relay's). Answers false,
// with a line on the standard error, when that fails.
inline bool signInDemoTeacher(devserver::DevServer &server, const QString &student)
{
    if (!server.start()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return false;
    }
    foundation::net::BaseAddresses &a = foundation::net::BaseAddresses::shared();
    a.setServerAddress(server.serverUrl());
    a.setWapServerAddress(server.wapUrl());
    a.setImageServerAddress(server.imageUrl());
    a.setUploadImgServerAddress(server.uploadUrl());
    a.setTeachServerAddress(server.teachUrl());
    a.setCmsServerAddress(server.cmsUrl());
    platform::Config::set("im/server", devserver::imWebSocketUrl(server));
    platform::Config::set("app/openUrls", false);
    platform::Animation::setDurationScale(0);
    devserver::imRelay(server).registerAccount(student, "pw");
    bool signedIn = false;
    foundation::model::SessionManager::shared().loginWithUsername(
        devserver::kDemoAccount, devserver::kDemoPassword, true, [&] { signedIn = true; },
        [](const QString &msg) { std::fprintf(stderr, "sign-in: %s\n", qPrintable(msg)); });
    if (!spinUntil([&] { return signedIn && im::Client::shared().isLoggedIn(); })) {
        std::fprintf(stderr, "the demo teacher did not sign in\n");
        return false;
    }
    return true;
}

// The demo teacher as the client remembers a sign-in of an earlier run, in the user defaults of
// the home in use; answers the teacher's messaging account.
inline QString rememberDemoTeacher(devserver::DevServer &server)
{
    const QString phone = QString::fromLatin1(devserver::kDemoAccount);
    QVariant parsed;
    foundation::net::replyJson::parse(
        QJsonDocument(devserver::addTeacherAccount(server, phone,
                                                   QString::fromLatin1(devserver::kDemoPassword)))
            .toJson(),
        &parsed, foundation::net::replyJson::Nulls::AsEmptyText);
    QVariantMap record = parsed.toMap();
    record.insert("token", devserver::issueToken(server, phone));
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(record, "userInfo");
    defaults.setBool(true, "isLogin");
    defaults.setObject(QVariantMap{{"isRememberPass", true}}, "passDict");
    defaults.setObject(phone, "lastuseraccount");
    defaults.setInteger(1, "times");
    return record.value("chatUsername").toString();
}

}  // namespace benchsupport
