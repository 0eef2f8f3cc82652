// The relay's admin routes that play a student who is not connected in a call with the teacher
// (the demo's student), and the demo conversations each account receives once.
#include "ImTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace imtest;

namespace {

// Fixture that drives the relay's admin routes over HTTP and records every call report the
// teacher's call manager makes; the tests clear `teacherCalls.reports` between cases and wait on
// its size.
class AdminCallsTest : public TwoClients
{
protected:
    // `status` stays 0 when the reply carries no HTTP status, and `body` is a null document when
    // the reply is not JSON.
    struct Answer {
        int status = 0;
        QJsonDocument body;
    };
    // Blocks until the reply finishes, because the access manager is local and must not outlive
    // the wait. `authorised` = false leaves out the admin token, to test refusal.
    Answer admin(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                 bool authorised = true)
    {
        QNetworkAccessManager nam;
        QNetworkRequest request(httpUrl(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (authorised)
            request.setRawHeader("Authorization", server.adminAuthorization());
        // Any method but "GET" is sent as a POST carrying `body` as JSON.
        QNetworkReply *reply = method == "GET" ? nam.get(request)
                                               : nam.post(request, QJsonDocument(body).toJson());
        EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                 QJsonDocument::fromJson(reply->readAll())};
        reply->deleteLater();
        return a;
    }
    CallRecorder teacherCalls;
};

TEST_F(AdminCallsTest, TheAdminRoutesRingAnswerRejectAndEndForAStudentWhoIsNotConnected)
{
    // `login` answers an error, so false here means the sign-in went through.
    ASSERT_FALSE(login(*teacher, "t1"));
    teacher->callManager().addDelegate(&teacherCalls);

    // Without the token nothing rings.
    EXPECT_EQ(admin("POST", "/im/admin/calls", {{"action", "ring"}, {"from", "s9"}, {"to", "t1"}}, false)
                  .status, 401);

    // The student rings the teacher; the teacher rejects; then the student rings again and
    // ends the call before it is taken.
    Answer ring = admin("POST", "/im/admin/calls", {{"action", "ring"}, {"from", "s9"}, {"to", "t1"}, {"type", 1}});
    ASSERT_EQ(ring.status, 200);
    // The ring reaches the teacher as a call report whose session id is the relay's `callId`.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !teacherCalls.reports.isEmpty(); }));
    const im::CallSessionPtr incoming = teacherCalls.reports.first().session;
    EXPECT_EQ(incoming->remoteUsername, "s9");
    // The ring sent `type` 1, and it arrives as a video call.
    EXPECT_EQ(incoming->type, im::CallType::Video);
    EXPECT_EQ(incoming->sessionId, ring.body.object().value("callId").toString());
    // While it rings, the relay lists exactly one call.
    EXPECT_EQ(admin("GET", "/im/admin/calls").body.array().size(), 1);
    ASSERT_FALSE(teacher->callManager().endCall(incoming->sessionId, im::CallReason::Reject));
    // The teacher's reject must reach the relay and clear its list before the second ring, or the
    // count checks below would see two calls.
    ASSERT_TRUE(kwtest::waitUntil([&] { return admin("GET", "/im/admin/calls").body.array().isEmpty(); }));

    teacherCalls.reports.clear();
    ASSERT_EQ(admin("POST", "/im/admin/calls", {{"action", "ring"}, {"from", "s9"}, {"to", "t1"}}).status, 200);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !teacherCalls.reports.isEmpty(); }));
    // "end" names only the played account, so the relay finds the call by it; the teacher then
    // gets a second report, Disconnected with Hangup.
    ASSERT_EQ(admin("POST", "/im/admin/calls", {{"action", "end"}, {"account", "s9"}}).status, 200);
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacherCalls.reports.size() == 2; }));
    EXPECT_EQ(teacherCalls.reports.last().status, im::CallStatus::Disconnected);
    EXPECT_EQ(teacherCalls.reports.last().reason, im::CallReason::Hangup);

    // The teacher calls the student (known to the admin routes now): the student answers, then
    // the teacher calls again and the student rejects.
    struct Case {
        const char *action;
        im::CallStatus status;
        im::CallReason reason;
    };
    for (const Case &c : {Case{"answer", im::CallStatus::Connected, im::CallReason::Null},
                          Case{"reject", im::CallStatus::Disconnected, im::CallReason::Reject}}) {
        SCOPED_TRACE(c.action);
        teacherCalls.reports.clear();
        im::OptionalError error;
        // The teacher's own outgoing call first reports Ringing; the admin action below plays the
        // student's response to it.
        const im::CallSessionPtr out = teacher->callManager().startVoiceCall("s9", 50, &error);
        ASSERT_FALSE(error);
        ASSERT_TRUE(kwtest::waitUntil([&] { return !teacherCalls.reports.isEmpty(); }));
        EXPECT_EQ(teacherCalls.reports.first().status, im::CallStatus::Ringing);
        ASSERT_EQ(admin("POST", "/im/admin/calls", {{"action", c.action}, {"account", "s9"}}).status, 200);
        ASSERT_TRUE(kwtest::waitUntil([&] { return teacherCalls.reports.size() == 2; }));
        EXPECT_EQ(teacherCalls.reports.last().status, c.status);
        EXPECT_EQ(teacherCalls.reports.last().reason, c.reason);
        // Only an answered call is still up, so the teacher hangs it up; either way, the relay
        // must list no call before the next case starts.
        if (c.status == im::CallStatus::Connected)
            teacher->callManager().endCall(out->sessionId, im::CallReason::Hangup);
        ASSERT_TRUE(kwtest::waitUntil([&] { return admin("GET", "/im/admin/calls").body.array().isEmpty(); }));
    }

    // Refusals: no such call, a callee who is offline, an unknown action.
    EXPECT_EQ(admin("POST", "/im/admin/calls", {{"action", "answer"}, {"account", "s9"}}).status, 404);
    // t2 never signed in, so the ring cannot be delivered and the relay answers 409.
    EXPECT_EQ(admin("POST", "/im/admin/calls", {{"action", "ring"}, {"from", "s9"}, {"to", "t2"}}).status, 409);
    // A ring with no "from" is refused as a bad request.
    EXPECT_EQ(admin("POST", "/im/admin/calls", {{"action", "ring"}, {"to", "t1"}}).status, 400);
    teacher->callManager().removeDelegate(&teacherCalls);
}

// No admin route plays s404, so the relay reports the callee offline; the one report is
// Disconnected and carries `ErrorCallRemoteOffline`.
TEST_F(AdminCallsTest, ACallToAnAccountNobodyPlaysStillEndsAsOffline)
{
    ASSERT_FALSE(login(*teacher, "t1"));
    teacher->callManager().addDelegate(&teacherCalls);
    im::OptionalError error;
    teacher->callManager().startVoiceCall("s404", 50, &error);
    ASSERT_FALSE(error);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !teacherCalls.reports.isEmpty(); }));
    EXPECT_EQ(teacherCalls.reports.last().status, im::CallStatus::Disconnected);
    ASSERT_TRUE(teacherCalls.reports.last().error);
    EXPECT_EQ(teacherCalls.reports.last().error->code, im::ErrorCallRemoteOffline);
    teacher->callManager().removeDelegate(&teacherCalls);
}

TEST_F(AdminCallsTest, DemoConversationsArriveOnceAtTheFirstSignIn)
{
    // Two entries go to t1 (from s9 and s8); the third is for t2 and must not reach the teacher,
    // which is why the wait below expects 2.
    devserver::Reply demo = devserver::Reply::json(QJsonArray{
        QJsonObject{{"from", "s9"}, {"to", "t1"}, {"text", QStringLiteral("老师好")}, {"minutesAgo", 30},
                    {"ext", QJsonObject{{"nickname", QStringLiteral("李同学")}}}},
        QJsonObject{{"from", "s8"}, {"to", "t1"}, {"text", QStringLiteral("谢谢老师")}, {"minutesAgo", 90}},
        QJsonObject{{"from", "s9"}, {"to", "t2"}, {"text", QStringLiteral("别人的")}},
    });
    server.addFixture("GET", "/im/demo/conversations", demo);
    devserver::useDemoConversations(server);

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    ASSERT_FALSE(login(*teacher, "t1"));
    // Counts live messages plus the first offline batch, whichever way the relay delivers the
    // demo.
    auto arrived = [&] {
        return teacherEvents.received.size() +
               (teacherEvents.offline.isEmpty() ? 0 : teacherEvents.offline.first().size());
    };
    ASSERT_TRUE(kwtest::waitUntil([&] { return arrived() == 2; }));
    const auto c = teacher->chatManager().conversationForChatter("s9", im::ConversationType::Chat);
    const im::MessagePtr m = c->latestMessage();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->firstBody()->text, QStringLiteral("老师好"));
    // `minutesAgo` 30 gives before − 1,800,000 ms; the tolerance of one minute covers the
    // sign-in's delay.
    EXPECT_NEAR(double(m->timestamp), double(before - 30 * 60000), 60000.0) << "half an hour ago";
    EXPECT_EQ(m->ext.value_or(QVariantMap()).value("nickname").toString(), QStringLiteral("李同学"));

    // Signed in again: nothing twice. A message sent after the sign-in comes after anything
    // the relay would have delivered at it.
    ASSERT_FALSE(logoff(*teacher));
    ASSERT_FALSE(login(*teacher, "t1"));
    ASSERT_FALSE(login(*student, "s1"));
    // After signing in again, only the marker from s1 may arrive; a second delivery of the demo
    // would raise the count above `before2` + 1.
    const int before2 = arrived();
    student->chatManager().sendAsync(im::makeMessage("t1", im::MessageBody::makeText("marker")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return arrived() == before2 + 1; }));
    // The s9 conversation still holds its single demo message, so nothing was filed twice.
    EXPECT_EQ(c->loadAllMessages().size(), 1);
}

}  // namespace
