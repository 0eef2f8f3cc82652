// Voice and video calls through the main tab controller, with the client's call manager and a
// student's client on the stand-in's relay: incoming calls and their checks, outgoing calls
// from the chat screen's notification, and the call screen.
#include "RoutingTestSupport.h"

#include "messaging/CallScreen.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Application.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Window.h"
#include "shell/MainTabController.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using messaging::CallScreen;
using shell::MainTabController;

using routingtest::gone;

namespace {

// Delegate on the student's call manager that records each status change and its reason in arrival
// order, so tests can read the first status, the last reason, or whether a disconnect happened;
// the lists keep growing across calls until a test clears them.
struct StudentCalls final : im::CallManagerDelegate {
    QList<im::CallStatus> statuses;
    QList<im::CallReason> reasons;
    void callSessionStatusChanged(const im::CallSessionPtr &s, im::CallReason reason,
                                  const im::OptionalError &) override
    {
        statuses.append(s->status);
        reasons.append(reason);
    }
    // Scans every recorded status, so a disconnect left over from an earlier call also counts
    // unless the lists were cleared first.
    bool ended() const { return statuses.contains(im::CallStatus::Disconnected); }
};

}  // namespace

// The teacher is logged in as "t1" on the shared client and the student as "s1" on a second client
// with its own root; the tab controller is the window's root, so it is what reacts to incoming
// calls and to the chat screen's call notification.
class CallDispatchTest : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // Tests start with the application active (1); cases that need the background set 0
        // themselves.
        platform::Application::shared().setActiveForTesting(1);
        // Login returns an empty error on success, hence the ASSERT_FALSE.
        ASSERT_FALSE(imtest::login(im::Client::shared(), "t1"));
        student = im::Client::create(kwtest::testRoot() + "/student");
        ASSERT_FALSE(imtest::login(*student, "s1"));
        // Registered before any call so no status is missed. TearDown resets the student client
        // explicitly; otherwise it would be destroyed after studentCalls, which is declared after
        // it.
        student->callManager().addDelegate(&studentCalls);
        window = std::make_unique<platform::Window>();
        tabs = new MainTabController;
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        // Lets queued events run so the tab controller is set up before a test checks that it is
        // listening.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        student.reset();
        platform::Application::shared().resetForTesting();
        StartupFixture::TearDown();
    }

    // The student calls the teacher.
    im::CallSessionPtr callFromStudent(bool video)
    {
        im::OptionalError error;
        auto session = video ? student->callManager().startVideoCall("t1", 50, &error)
                             : student->callManager().startVoiceCall("t1", 50, &error);
        // EXPECT rather than ASSERT because this helper returns a value; on failure the returned
        // session is passed back as it is.
        EXPECT_FALSE(error);
        return session;
    }
    CallScreen *callScreen() const
    {
        // Null while no call screen is the window's front controller, including after one has
        // closed.
        return qobject_cast<CallScreen *>(window->frontViewController());
    }
    QList<platform::AlertController *> alerts() const
    {
        return platform::AlertController::visibleAlerts(window.get());
    }

    std::unique_ptr<im::Client> student;
    StudentCalls studentCalls;
    std::unique_ptr<platform::Window> window;
    MainTabController *tabs = nullptr;
};

TEST_F(CallDispatchTest, IncomingCallOpensTheCallScreenUntilItCloses)
{
    QStringList closes;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(
        "callControllerClose", &owner, [&](const platform::Notification &n) { closes << n.name; });
    ASSERT_TRUE(tabs->isListeningForCalls());

    // The client is in the background: a voice call still shows.
    platform::Application::shared().setActiveForTesting(0);
    callFromStudent(false);
    ASSERT_TRUE(kwtest::waitUntil([&] { return callScreen() != nullptr; }));
    CallScreen *screen = callScreen();
    EXPECT_TRUE(screen->isIncoming());
    EXPECT_EQ(screen->nameLabel()->text(), "s1");
    EXPECT_EQ(screen->session()->type, im::CallType::Voice);
    // While a call screen is open the tab controller stops listening; it listens again once the
    // screen closes.
    EXPECT_FALSE(tabs->isListeningForCalls());
    ASSERT_TRUE(screen->answerButton()->isVisible());

    QTest::mouseClick(screen->answerButton(), Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil(
        [&] { return studentCalls.statuses.contains(im::CallStatus::Connected); }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->statusLabel()->text().startsWith("通话中"); }));

    // A QPointer turns null when the screen is deleted, which is how gone() sees that it closed.
    QPointer<CallScreen> closed(screen);
    QTest::mouseClick(screen->hangupButton(), Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil([&] { return gone(closed) && studentCalls.ended(); }));
    // One hangup posts exactly one close notification.
    EXPECT_EQ(closes, QStringList{"callControllerClose"});
    EXPECT_TRUE(tabs->isListeningForCalls());

    // Listening again: the next call shows again, this time a video call while active.
    platform::Application::shared().setActiveForTesting(1);
    // Clears the first call's statuses so they cannot satisfy the waits for the second call.
    studentCalls.statuses.clear();
    callFromStudent(true);
    ASSERT_TRUE(kwtest::waitUntil([&] { return callScreen() != nullptr; }));
    EXPECT_EQ(callScreen()->session()->type, im::CallType::Video);
    // The caller hangs up: the screen closes by itself.
    closed = callScreen();
    // The student ends the call using the session id read from the teacher's screen, so both
    // clients must share that id.
    student->callManager().endCall(callScreen()->session()->sessionId, im::CallReason::Hangup);
    ASSERT_TRUE(kwtest::waitUntil([&] { return gone(closed); }));
    EXPECT_TRUE(tabs->isListeningForCalls());
}

TEST_F(CallDispatchTest, IncomingCallsThatFailACheckAreEndedWithReasonHangup)
{
    // Each arrange step changes global state; the end of each loop pass restores it, so a case
    // never sees the settings of the one before.
    struct Case {
        const char *name;
        bool video;
        std::function<void()> arrange;
        // An empty title means the case expects no alert at all.
        QString alertTitle;  // empty: no alert
    } cases[] = {
        {"picker shown", false,
         [] { platform::UserDefaults::standard().setBool(true, "isShowPicker"); }, ""},
        {"no microphone", false, [] { platform::Config::set("permissions/microphone", false); },
         "无法录音"},
        {"video in the background", true,
         [] { platform::Application::shared().setActiveForTesting(0); }, ""},
        {"video without camera", true, [] { platform::Config::set("permissions/camera", false); },
         "无法使用相机"},
    };
    for (const Case &c : cases) {
        c.arrange();
        studentCalls.statuses.clear();
        studentCalls.reasons.clear();
        callFromStudent(c.video);
        // In every case the teacher's side ends the call with no call screen shown, so the student
        // sees a disconnect.
        ASSERT_TRUE(kwtest::waitUntil([&] { return studentCalls.ended(); })) << c.name;
        EXPECT_EQ(studentCalls.reasons.last(), im::CallReason::Hangup) << c.name;
        EXPECT_EQ(callScreen(), nullptr) << c.name;
        EXPECT_TRUE(tabs->isListeningForCalls()) << c.name;
        const auto shown = alerts();
        if (c.alertTitle.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(shown.size(), 1) << c.name;
            EXPECT_EQ(shown[0]->title(), c.alertTitle) << c.name;
            // The alert is dismissed before the next case, so that case starts with no visible
            // alerts.
            QTest::mouseClick(shown[0]->button(0), Qt::LeftButton);
            ASSERT_TRUE(kwtest::waitUntil([&] { return alerts().isEmpty(); }));
        }
        // Back to a client that takes calls.
        platform::UserDefaults::standard().setBool(false, "isShowPicker");
        platform::Config::set("permissions/microphone", true);
        platform::Config::set("permissions/camera", true);
        platform::Application::shared().setActiveForTesting(1);
    }
}

TEST_F(CallDispatchTest, OutgoingCallFromTheChatScreen)
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // Not a dictionary, an unknown type, no microphone: nothing starts.
    center.post("callOutWithChatter", QString("s1"));
    center.post("callOutWithChatter");
    center.post("callOutWithChatter", QVariantMap{{"chatter", "s1"}, {"type", 2}});
    EXPECT_EQ(callScreen(), nullptr);
    EXPECT_TRUE(alerts().isEmpty());
    platform::Config::set("permissions/microphone", false);
    center.post("callOutWithChatter", QVariantMap{{"chatter", "s1"}, {"type", 0}});
    // Checked without waiting: the microphone alert is already showing when post() returns.
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts()[0]->title(), "无法录音");
    EXPECT_EQ(alerts()[0]->message(), "请在“设置-隐私-麦克风”中允许知屿访问麦克风");
    QTest::mouseClick(alerts()[0]->button("确定"), Qt::LeftButton);
    platform::Config::set("permissions/microphone", true);
    // A video call without the camera: the camera alert, no call.
    platform::Config::set("permissions/camera", false);
    center.post("callOutWithChatter", QVariantMap{{"chatter", "s1"}, {"type", 1}});
    // Unlike the microphone alert, the camera alert may appear later, so the test waits for it.
    ASSERT_TRUE(kwtest::waitUntil([&] { return alerts().size() == 1; }));
    EXPECT_EQ(alerts()[0]->title(), "无法使用相机");
    QTest::mouseClick(alerts()[0]->button(0), Qt::LeftButton);
    platform::Config::set("permissions/camera", true);
    ASSERT_TRUE(kwtest::waitUntil([&] { return alerts().isEmpty(); }));
    // Gives any call that did start 100 ms to reach the student before checking that none did.
    kwtest::spin(100);
    EXPECT_TRUE(studentCalls.statuses.isEmpty());

    // The call manager refuses: its error in an alert.
    center.post("callOutWithChatter", QVariantMap{{"chatter", ""}, {"type", 0}});
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts()[0]->title(), "错误");
    EXPECT_EQ(alerts()[0]->message(), "Invalid callee");
    QTest::mouseClick(alerts()[0]->button(0), Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil([&] { return alerts().isEmpty(); }));

    // A video call to the student: the call screen, outgoing, and the student's phone rings.
    center.post("callOutWithChatter", QVariantMap{{"chatter", "s1"}, {"type", 1}});
    ASSERT_NE(callScreen(), nullptr);
    CallScreen *screen = callScreen();
    EXPECT_FALSE(screen->isIncoming());
    EXPECT_EQ(screen->session()->type, im::CallType::Video);
    EXPECT_EQ(screen->nameLabel()->text(), "s1");
    // An outgoing call has no answer button.
    EXPECT_FALSE(screen->answerButton()->isVisible());
    EXPECT_FALSE(tabs->isListeningForCalls());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !studentCalls.statuses.isEmpty(); }));
    // The first status the student's client reports for this call is Accepted.
    EXPECT_EQ(studentCalls.statuses.first(), im::CallStatus::Accepted);

    QPointer<CallScreen> closed(screen);
    QTest::mouseClick(screen->hangupButton(), Qt::LeftButton);
    // The hangup both closes the teacher's screen and reaches the student as a disconnect.
    ASSERT_TRUE(kwtest::waitUntil([&] { return gone(closed) && studentCalls.ended(); }));
    EXPECT_TRUE(tabs->isListeningForCalls());
}
