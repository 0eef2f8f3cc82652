/*
 * Starts a loopback development server before each test and points all six shared base addresses
 * at it. It also gives tests a target that records each success and failure reply a request object
 * reports. SetUp must succeed before makeRequest's requests can reach that server. TearDown puts
 * back the token provider, the forced-offline switch, the config and the base addresses, so one
 * test's settings do not carry into the next.
 */
#pragma once
// A loopback marketplace with the client's base addresses pointed at it, and a target that
// records every outcome of a named request.
#include "devserver/DevServer.h"
#include "foundation/net/ApiRequest.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Config.h"
#include "platform/core/Reachability.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QObject>
#include <vector>

// Replies are appended in the order the request object calls succeeded and failed, so an index
// into either vector follows the order of arrival.
class RecordingTarget : public QObject
{
public:
    std::vector<foundation::net::ApiReply> successes;
    std::vector<foundation::net::ApiReply> failures;
    void succeeded(const foundation::net::ApiReply &r) { successes.push_back(r); }
    void failed(const foundation::net::ApiReply &r) { failures.push_back(r); }
    int outcomes() const { return int(successes.size() + failures.size()); }
    // n is a running total of both kinds since the vectors were last cleared, not a count of new
    // replies, so callers pass 2, 3 or before + 1 after each further request; the result is
    // whatever kwtest::waitUntil returns.
    bool waitForOutcome(int n = 1)
    {
        return kwtest::waitUntil([&] { return outcomes() >= n; });
    }
};

class TransportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp returns before pointAt, and gtest then skips the test body.
        ASSERT_TRUE(server.start());
        pointAt(server);
    }
    void TearDown() override
    {
        foundation::net::ApiRequest::setTokenProvider({});
        platform::Reachability::setForcedOffline(false);
        platform::Config::reset();
        foundation::net::BaseAddresses::shared().reset();
    }
    // Sets every base address from one server, so each address marker a test uses resolves to that
    // server.
    static void pointAt(const devserver::DevServer &s)
    {
        foundation::net::BaseAddresses &a = foundation::net::BaseAddresses::shared();
        a.setServerAddress(s.serverUrl());
        a.setWapServerAddress(s.wapUrl());
        a.setImageServerAddress(s.imageUrl());
        a.setUploadImgServerAddress(s.uploadUrl());
        a.setTeachServerAddress(s.teachUrl());
        a.setCmsServerAddress(s.cmsUrl());
    }
    // The request reports into the fixture's target, which lives as long as the fixture does.
    std::unique_ptr<foundation::net::ApiRequest> makeRequest()
    {
        return std::make_unique<foundation::net::ApiRequest>(&target, &RecordingTarget::succeeded,
                                                             &RecordingTarget::failed);
    }

    devserver::DevServer server{false};
    RecordingTarget target;
};
