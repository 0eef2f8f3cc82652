#pragma once

// What the chat benchmarks share: the stand-in started with the client pointed at it, and the
// demo teacher signed in to it and to its messaging relay (and `student`, a messaging account
// of the relay's). Answers false, with a line on the standard error, when that fails.

#include "bench/BenchSupport.h"
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Config.h"
#include "platform/im/ImClient.h"
#include "platform/ui/UiClock.h"

#include <cstdio>

namespace benchsupport {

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

}  // namespace benchsupport
