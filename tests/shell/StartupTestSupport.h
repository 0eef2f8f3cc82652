/*
 * Starts a local development server before each start-up test and points the client's settings for
 * the directory, teaching, CMS, analytics and websocket messaging endpoints at it. It also turns
 * off URL opening, clears the service journal and zeroes animation durations. TearDown resets the
 * configuration. Subclasses that override SetUp must call this one first, since the port is only
 * known after start().
 */
#pragma once

// A marketplace stand-in on an ephemeral port with the client's settings pointed at it, for
// the start-up tests.

#include "devserver/DevServer.h"
#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Application.h"
#include "platform/services/ServiceJournal.h"
#include "platform/ui/UiClock.h"

#include <gtest/gtest.h>

class StartupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT_TRUE ends SetUp at once on failure, so no setting is pointed at a server that is
        // not running.
        ASSERT_TRUE(server.start());
        platform::Config::set(QStringLiteral("server/directoryHost"), server.baseUrl());
        platform::Config::set(QStringLiteral("server/teachBase"), server.teachUrl());
        platform::Config::set(QStringLiteral("server/cmsBase"), server.cmsUrl());
        platform::Config::set(QStringLiteral("im/server"),
                              QStringLiteral("ws://127.0.0.1:%1/im").arg(server.port()));
        platform::Config::set(QStringLiteral("analytics/server"), server.baseUrl());
        platform::Config::set(QStringLiteral("app/openUrls"), false);
        platform::ServiceJournal::clear();
        platform::Animation::setDurationScale(0);
    }
    void TearDown() override { platform::Config::reset(); }

    devserver::DevServer server;
};
