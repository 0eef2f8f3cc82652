// The call screen against the loopback marketplace's relay: the demo teacher and a student,
// each with a messaging client of their own, calling each other; the UI clock in the test's
// hand for the talk time; the camera a test pattern on its own thread.
#include "ChatFixture.h"

#include "foundation/ui/Style.h"
#include "messaging/CallScreen.h"
#include "messaging/ConversationRow.h"
#include "messaging/CallVideo.h"
#include "platform/device/Camera.h"
#include "platform/services/Telephony.h"
#include "platform/ui/Alert.h"

#include <cmath>
#include <cstdlib>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace chattest;

namespace {

// What a messaging client's call manager reports.
struct CallEvents final : im::CallManagerDelegate {
    // Copies the status at the moment of the report, because the shared session object may have
    // changed by the time the test reads it.
    struct Report {
        im::CallSessionPtr session;
        im::CallStatus status;
        im::CallReason reason;
        im::OptionalError error;
    };
    QList<Report> reports;
    void callSessionStatusChanged(const im::CallSessionPtr &s, im::CallReason reason,
                                  const im::OptionalError &error) override
    {
        reports.append({s, s->status, reason, error});
    }
    // Returns the first session reported with status Accepted, or null when there is none; the
    // tests wait on this before answering or ending a call.
    im::CallSessionPtr ringing() const
    {
        for (const Report &r : reports)
            if (r.status == im::CallStatus::Accepted)
                return r.session;
        return {};
    }
    // Returns the first report of a Disconnected status, with its reason and error, or nullopt.
    std::optional<Report> ended() const
    {
        for (const Report &r : reports)
            if (r.status == im::CallStatus::Disconnected)
                return r;
        return std::nullopt;
    }
};

// WCAG's contrast ratio of white text on `background`.
double contrastWithWhite(const QColor &background)
{
    // Turns an sRGB channel into linear light.
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Relative luminance from the linear channels, weighted for green, red and blue.
    const double luminance = 0.2126 * linear(background.redF()) +
                             0.7152 * linear(background.greenF()) +
                             0.0722 * linear(background.blueF());
    // White's luminance is 1, so the ratio is (1 + 0.05) / (L + 0.05): 21 for black and 1 for
    // white.
    return 1.05 / (luminance + 0.05);
}

// The teacher uses the shared client and the student a second client from ChatFixture. The fixture
// records the call reports of both and counts the two call notifications that the screen posts.
class CallScreenTest : public ChatFixture
{
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        // Delegates are registered before any call starts, so no early report is missed.
        student->callManager().addDelegate(&studentCalls);
        im::Client::shared().callManager().addDelegate(&teacherCalls);
        auto &center = platform::NotificationCenter::defaultCenter();
        // Each call record the screen posts is kept. Tests clear this list between cases and
        // expect exactly one entry per call.
        center.addObserver("insertCallMessage", &observer, [this](const platform::Notification &n) {
            posted.append(n.object.value<im::MessagePtr>());
        });
        // closes counts close notifications; expectClosed wants exactly one.
        center.addObserver("callControllerClose", &observer,
                           [this](const platform::Notification &) { ++closes; });
    }
    void TearDown() override
    {
        // Undoes SetUp and resets the camera override and the showCallInfo default, so the next
        // test starts with the real camera setting and with statistics off.
        student->callManager().removeDelegate(&studentCalls);
        im::Client::shared().callManager().removeDelegate(&teacherCalls);
        platform::CameraCapture::setFrontCameraForTesting(std::nullopt);
        platform::UserDefaults::standard().removeObjectForKey("showCallInfo");
        ChatFixture::TearDown();
    }

    // The teacher calls the student and the call screen shows.
    // A call the relay ends at once (busy) may close its screen before the test looks at it:
    // the screen is handed back guarded, never as a pointer that may already dangle.
    QPointer<CallScreen> callStudent(im::CallType type = im::CallType::Voice,
                                     const QString &to = kStudent)
    {
        // A start error fails the test, but the returned session is still presented.
        im::OptionalError error;
        auto &calls = im::Client::shared().callManager();
        const im::CallSessionPtr session = type == im::CallType::Video
                                               ? calls.startVideoCall(to, 50, &error)
                                               : calls.startVoiceCall(to, 50, &error);
        EXPECT_FALSE(error);
        return present(session, false);
    }
    QPointer<CallScreen> present(const im::CallSessionPtr &session, bool incoming)
    {
        // The QPointer goes null if the screen is deleted, for example when a call that ends at
        // once closes its screen.
        QPointer<CallScreen> screen = new CallScreen;
        screen->initWithSession(session, incoming);
        nav->presentViewController(screen, false);
        EXPECT_TRUE(kwtest::waitUntil([&] { return screen && screen->isVisible(); }))
            << "the call screen is up";
        return screen;
    }
    // The screen is gone: closed, announced, dismissed.
    void expectClosed(QPointer<CallScreen> screen)
    {
        // Exactly one close notification; a second one would mean the screen closed twice.
        ASSERT_TRUE(kwtest::waitUntil([&] { return closes == 1; })) << "callControllerClose";
        EXPECT_TRUE(kwtest::waitUntil([&] { return !nav->presentedViewController(); }));
        // Runs pending deferred deletions, so that a dismissed screen actually goes and the
        // guarded pointer becomes null.
        kwtest::flushDeletes();
        EXPECT_FALSE(screen) << "dismissed and gone";
    }
    // The call records stored in the conversation with `chatter`.
    QStringList storedRecords(const QString &chatter = kStudent)
    {
        // Keeps only messages with no extension dictionary and a first body. Call records carry no
        // extension, so chat messages such as one carrying a nickname are left out. With no
        // conversation the list is empty.
        QStringList out;
        const auto c = im::Client::shared().chatManager().conversationForChatter(
            chatter, im::ConversationType::Chat, false);
        for (const auto &m : c ? c->loadAllMessages() : QList<im::MessagePtr>()) {
            if (!m->hasExt() && m->firstBody())
                out << m->firstBody()->text;
        }
        return out;
    }
    im::CallSessionPtr studentRings()
    {
        EXPECT_TRUE(kwtest::waitUntil([&] { return bool(studentCalls.ringing()); }));
        return studentCalls.ringing();
    }
    void waitConnected(CallScreen *screen)
    {
        // The silence button shows only once the call is connected (it is hidden while the call
        // waits), so both buttons being visible marks the connection.
        ASSERT_TRUE(kwtest::waitUntil([&] { return screen->hangupButton()->isVisible() &&
                                                   screen->silenceButton()->isVisible(); }));
    }
    int adminCall(const QJsonObject &body)
    {
        // Posts the JSON body to the relay's admin route with the admin authorization and waits on
        // the event loop until it finishes. Returns the HTTP status.
        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(server->baseUrl() + "/im/admin/calls"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", server->adminAuthorization());
        QNetworkReply *reply = nam.post(request, QJsonDocument(body).toJson());
        EXPECT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status;
    }
    // Null-safe visibility test.
    static bool shows(QWidget *w) { return w && w->isVisible(); }

    CallEvents studentCalls;
    CallEvents teacherCalls;
    // The identity under which the two notification observers are registered.
    QObject observer;
    QList<im::MessagePtr> posted;
    int closes = 0;
};

TEST_F(CallScreenTest, AnOutgoingCallEndsWithTheRecordOfHowItEnded)
{
    // end drives one call to its end. record is the expected record text, and timeShown is what
    // the time label reads when the record is posted ("" when the call was never answered).
    struct Case {
        const char *name;
        std::function<void(CallScreen *)> end;
        QString record;
        QString timeShown;
    };
    const QList<Case> cases = {
        {"the student rejects",
         [this](CallScreen *) {
             student->callManager().endCall(studentRings()->sessionId, im::CallReason::Reject);
         },
         QStringLiteral("对方已拒绝"), ""},
        {"the teacher cancels before the answer",
         [this](CallScreen *screen) {
             studentRings();
             QTest::mouseClick(screen->hangupButton(), Qt::LeftButton);
         },
         QStringLiteral("已取消"), ""},
        {"the student hangs up without answering",
         [this](CallScreen *) {
             student->callManager().endCall(studentRings()->sessionId, im::CallReason::Hangup);
         },
         QStringLiteral("对方已拒绝"), ""},
        {"answered, 75 seconds, the student hangs up",
         [this](CallScreen *screen) {
             const QString id = studentRings()->sessionId;
             student->callManager().answerCall(id);
             waitConnected(screen);
             // 75 seconds of talk read as one minute and fifteen seconds: 01:15.
             clock->advance(75 * 1000);
             student->callManager().endCall(id, im::CallReason::Hangup);
         },
         QStringLiteral("通话时长 01:15"), "01:15"},
        {"answered, 5 seconds, the teacher hangs up",
         [this](CallScreen *screen) {
             student->callManager().answerCall(studentRings()->sessionId);
             waitConnected(screen);
             clock->advance(5 * 1000);
             QTest::mouseClick(screen->hangupButton(), Qt::LeftButton);
         },
         QStringLiteral("通话时长 00:05"), "00:05"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty reports and counters, and from an emptied conversation, so
        // storedRecords sees only this case's record.
        posted.clear();
        closes = 0;
        studentCalls.reports.clear();
        im::Client::shared().chatManager().conversationForChatter(kStudent, im::ConversationType::Chat)
            ->removeAllMessages();

        QPointer<CallScreen> screen = callStudent();
        // While it waits, the screen shows the account as the name and offers only hang-up.
        EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("正在等待对方接听..."));
        EXPECT_EQ(screen->nameLabel()->text(), kStudent);
        EXPECT_TRUE(shows(screen->hangupButton()));
        EXPECT_FALSE(shows(screen->answerButton()));
        EXPECT_FALSE(shows(screen->silenceButton()));
        // The time label is guarded on its own, because the screen may be deleted before the label
        // is read.
        QPointer<QLabel> time = screen->timeLabel();
        c.end(screen);
        ASSERT_TRUE(kwtest::waitUntil([&] { return posted.size() == 1; })) << "the record is posted";
        // The time label can only be read if the screen is still there when the record is posted.
        if (screen) {
            EXPECT_EQ(time->text(), c.timeShown);
        }
        expectClosed(screen);
        const im::MessagePtr record = posted.first();
        EXPECT_EQ(record->firstBody()->text, c.record);
        EXPECT_EQ(record->to, kStudent);
        EXPECT_EQ(record->from, teacherAccount) << "the teacher called";
        EXPECT_FALSE(record->hasExt()) << "a call record carries no extension dictionary";
        EXPECT_TRUE(record->isRead);
        EXPECT_EQ(record->deliveryState, im::MessageDeliveryState::Delivered);
        // With no chat open, the record is still stored exactly once.
        EXPECT_EQ(storedRecords(), QStringList{c.record}) << "stored once, with no chat open";
        EXPECT_EQ(posted.size(), 1);
    }
}

TEST_F(CallScreenTest, ACallToAStudentInAnotherCallIsRecordedAsBusy)
{
    // The admin route first rings the student from another account, so the student is already in a
    // call when the teacher calls, and the teacher's call ends as busy.
    ASSERT_EQ(adminCall({{"action", "ring"}, {"from", "s20099"}, {"to", kStudent}}), 200);
    ASSERT_TRUE(kwtest::waitUntil([&] { return bool(studentCalls.ringing()); }));
    QPointer<CallScreen> screen = callStudent();
    ASSERT_TRUE(kwtest::waitUntil([&] { return posted.size() == 1; }));
    EXPECT_EQ(posted.first()->firstBody()->text, QStringLiteral("对方正在通话中"));
    expectClosed(screen);
}

TEST_F(CallScreenTest, AnIncomingCallAnsweredAndHungUpByTheTeacher)
{
    // Setting Playback first lets the test see answering switch the category and hanging up
    // restore it.
    auto &audio = platform::AudioSession::shared();
    audio.setCategory(platform::AudioSession::Category::Playback);
    im::OptionalError error;
    // The student calls the teacher. The teacher's Accepted report supplies the session that is
    // presented as incoming.
    student->callManager().startVoiceCall(teacherAccount, 50, &error);
    ASSERT_FALSE(error);
    ASSERT_TRUE(kwtest::waitUntil([&] { return bool(teacherCalls.ringing()); }));
    QPointer<CallScreen> screen = present(teacherCalls.ringing(), true);

    EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("邀请你进行通话..."));
    EXPECT_TRUE(shows(screen->answerButton()));
    EXPECT_TRUE(shows(screen->rejectButton()));
    EXPECT_FALSE(shows(screen->hangupButton()));
    // Reject and answer stand either side of the middle of the screen.
    const auto centred = [&](QWidget *left, QWidget *right) {
        const int l = left->mapTo(screen, QPoint(0, 0)).x();
        const int r = right->mapTo(screen, QPoint(right->width(), 0)).x();
        return std::abs(l + r - screen->width()) <= 1;
    };
    EXPECT_TRUE(kwtest::waitUntil([&] { return centred(screen->rejectButton(), screen->answerButton()); }));

    QTest::mouseClick(screen->answerButton(), Qt::LeftButton);
    EXPECT_EQ(audio.category(), platform::AudioSession::Category::PlayAndRecord);
    EXPECT_TRUE(audio.isActive());
    waitConnected(screen);
    EXPECT_FALSE(shows(screen->answerButton()));
    EXPECT_FALSE(shows(screen->rejectButton()));
    EXPECT_TRUE(shows(screen->speakerButton()));
    EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("通话中")) << "not how it is carried";
    // Alone, the hang-up button is centred.
    EXPECT_TRUE(kwtest::waitUntil([&] { return centred(screen->hangupButton(), screen->hangupButton()); }))
        << screen->hangupButton()->mapTo(screen, QPoint(0, 0)).x();

    // Mute and speaker switch on and off.
    QTest::mouseClick(screen->silenceButton(), Qt::LeftButton);
    // Each tap on silence flips the session's isSilenced. The speaker button flips the output
    // override and its own checked state.
    EXPECT_TRUE(screen->session()->isSilenced);
    QTest::mouseClick(screen->silenceButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->session()->isSilenced);
    QTest::mouseClick(screen->speakerButton(), Qt::LeftButton);
    EXPECT_EQ(audio.outputPortOverride(), platform::AudioSession::PortOverride::Speaker);
    EXPECT_TRUE(screen->speakerButton()->isChecked());
    QTest::mouseClick(screen->speakerButton(), Qt::LeftButton);
    EXPECT_EQ(audio.outputPortOverride(), platform::AudioSession::PortOverride::None);

    // 3000 ms of the test clock read as 00:03.
    clock->advance(3000);
    EXPECT_EQ(screen->timeLabel()->text(), "00:03");
    QTest::mouseClick(screen->hangupButton(), Qt::LeftButton);
    // Hanging up brings the saved category back before the click returns.
    EXPECT_EQ(audio.category(), platform::AudioSession::Category::Playback)
        << "the category saved by answering comes back";
    ASSERT_TRUE(kwtest::waitUntil([&] { return bool(studentCalls.ended()); }));
    EXPECT_EQ(studentCalls.ended()->reason, im::CallReason::Hangup);
    ASSERT_TRUE(kwtest::waitUntil([&] { return posted.size() == 1; }));
    EXPECT_EQ(posted.first()->firstBody()->text, QStringLiteral("通话时长 00:03"));
    expectClosed(screen);
    EXPECT_FALSE(audio.isActive()) << "the audio session is let go on closing";
}

// A student's call, rung through the stand-in's admin route as the demo's students ring: the
// screen names the student as the conversation list does, answer is green beside the red
// reject, and the record is the student's (their bubble in the chat) saying what happened as
// the teacher sees it, in the chat and in the conversation list alike.
TEST_F(CallScreenTest, AStudentsCallIsRecordedAsTheStudentsAndAsTheTeacherSawIt)
{
    // A message from the student, carrying the nickname 李同学 and role "1", is stored without
    // sending a minute earlier. The conversation then exists and has a name for the call screen
    // and the list to show.
    auto hello = im::makeMessage(teacherAccount, im::MessageBody::makeText(QStringLiteral("老师好")),
                                 im::ConversationType::Chat,
                                 QVariantMap{{"nickname", QStringLiteral("李同学")}, {"role", "1"}});
    hello->from = kStudent;
    hello->conversationChatter = kStudent;
    hello->timestamp = QDateTime::currentMSecsSinceEpoch() - 60000;
    ASSERT_TRUE(im::Client::shared().chatManager().insertWithoutSending(hello));
    ChatScreen *chat = openChat();
    chat->setIsInvisible(true);

    struct Case {
        const char *name;
        std::function<void(CallScreen *)> end;
        QString record;
    };
    // The teacher refuses, the student gives up through the admin route before an answer, or the
    // call is answered and the student ends it after 3 s.
    const QList<Case> cases = {
        {"the teacher refuses",
         [](CallScreen *screen) { QTest::mouseClick(screen->rejectButton(), Qt::LeftButton); },
         QStringLiteral("已拒绝")},
        {"the student gives up before the answer",
         [this](CallScreen *) { ASSERT_EQ(adminCall({{"action", "end"}, {"account", kStudent}}), 200); },
         QStringLiteral("未接来电（对方已取消）")},
        {"answered, the student hangs up after 3 seconds",
         [this](CallScreen *screen) {
             QTest::mouseClick(screen->answerButton(), Qt::LeftButton);
             waitConnected(screen);
             EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("通话中"));
             clock->advance(3000);
             ASSERT_EQ(adminCall({{"action", "end"}, {"account", kStudent}}), 200);
         },
         QStringLiteral("通话时长 00:03")},
    };
    // Reads the rendered button 6 px from its left edge at mid-height, where the fill colour
    // shows.
    const auto fillAt = [](QWidget *button) {
        return button->grab().toImage().pixelColor(6, button->height() / 2);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        closes = 0;
        teacherCalls.reports.clear();
        // In each case the admin route rings the teacher from the student.
        ASSERT_EQ(adminCall({{"action", "ring"}, {"from", kStudent}, {"to", teacherAccount}}), 200);
        ASSERT_TRUE(kwtest::waitUntil([&] { return bool(teacherCalls.ringing()); }));
        QPointer<CallScreen> screen = present(teacherCalls.ringing(), true);
        EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("李同学")) << "not the account";
        EXPECT_EQ(fillAt(screen->answerButton()), QColor(foundation::style::kGreen));
        EXPECT_EQ(fillAt(screen->rejectButton()), QColor(foundation::style::kCallRed));

        c.end(screen);
        ASSERT_TRUE(kwtest::waitUntil([&] { return posted.size() == 1; })) << "the record is posted";
        expectClosed(screen);
        const im::MessagePtr record = posted.first();
        EXPECT_EQ(record->firstBody()->text, c.record);
        EXPECT_EQ(record->from, kStudent) << "the student called";
        EXPECT_EQ(record->to, teacherAccount);
        // Records from earlier cases stay in this conversation, so each text is counted rather
        // than compared as a whole list.
        EXPECT_EQ(storedRecords().count(c.record), 1) << "stored once";

        settle(chat);
        // The record is from the student, so the open chat shows it as a received bubble, not a
        // sent one.
        const int row = rowOf(chat, record->messageId);
        ASSERT_GE(row, 0) << "the open chat shows it";
        EXPECT_FALSE(chat->rows()->row(row).item->isSender) << "as the student's bubble";
        auto &chats = im::Client::shared().chatManager();
        // The conversation list row's detail line must be the record text, and its name the
        // nickname, not the account.
        const auto listed = conversationRows::rowFor(
            chats.conversationForChatter(kStudent, im::ConversationType::Chat, false), chats);
        ASSERT_TRUE(listed) << "listed";
        EXPECT_EQ(listed->detail, c.record) << "the conversation list's line";
        EXPECT_EQ(listed->name, QStringLiteral("李同学"));
    }
}

TEST(CallRecords, SayWhatHappenedAsTheTeacherSawIt)
{
    using R = im::CallReason;
    struct Case {
        bool incoming;
        bool connected;
        bool endedHere;
        int talkTime;
        R reason;
        QString record;
    };
    // 3725 s is 1 h 2 min 5 s, shown as 1:02:05. An unanswered outgoing call ended by the other
    // side reads 对方已拒绝 for both Reject and Hangup. Only one ended on this side reads 已取消.
    const QList<Case> cases = {
        // The teacher's own calls.
        {false, false, false, 0, R::Reject, QStringLiteral("对方已拒绝")},
        {false, false, false, 0, R::Hangup, QStringLiteral("对方已拒绝")},
        {false, false, false, 0, R::Busy, QStringLiteral("对方正在通话中")},
        {false, false, false, 0, R::NoResponse, QStringLiteral("对方无应答")},
        {false, false, true, 0, R::Hangup, QStringLiteral("已取消")},
        {false, true, true, 0, R::Hangup, QStringLiteral("通话时长 00:00")},
        {false, true, false, 75, R::Hangup, QStringLiteral("通话时长 01:15")},
        // A student's calls.
        {true, false, true, 0, R::Reject, QStringLiteral("已拒绝")},
        {true, false, true, 0, R::Hangup, QStringLiteral("未接来电")},  // a cellular call came
        {true, false, false, 0, R::Hangup, QStringLiteral("未接来电（对方已取消）")},
        {true, false, false, 0, R::NoResponse, QStringLiteral("未接来电")},
        {true, false, false, 0, R::Failure, QStringLiteral("未接来电")},
        {true, true, false, 3725, R::Hangup, QStringLiteral("通话时长 1:02:05")},
    };
    for (const Case &c : cases) {
        // The fields go in declaration order: incoming, connected, endedHere, talkTime, reason.
        const CallScreen::CallEnd end{c.incoming, c.connected, c.endedHere, c.talkTime, c.reason};
        EXPECT_EQ(CallScreen::recordText(end), c.record)
            << (c.incoming ? "incoming " : "outgoing ") << (c.connected ? "connected " : "")
            << (c.endedHere ? "ended here " : "") << int(c.reason);
    }
}

TEST_F(CallScreenTest, ACellularCallEndsTheCallAndClosesTheScreen)
{
    QPointer<CallScreen> screen = callStudent();
    student->callManager().answerCall(studentRings()->sessionId);
    waitConnected(screen);
    // After 10 s of talk, the record read after the cellular call is 00:10.
    clock->advance(10 * 1000);
    // The call centre speaks from a thread of its own.
    platform::CellularCallCenter::shared().announce(platform::CellularCallCenter::kIncoming);
    // The cellular call ends the teacher's call, and the student's side sees the reason Hangup.
    ASSERT_TRUE(kwtest::waitUntil([&] { return bool(studentCalls.ended()); }));
    EXPECT_EQ(studentCalls.ended()->reason, im::CallReason::Hangup);
    expectClosed(screen);
    EXPECT_EQ(storedRecords(), QStringList{QStringLiteral("通话时长 00:10")});
    // Once closed, a later cellular call finds nobody.
    EXPECT_FALSE(platform::CellularCallCenter::shared().hasHandler());
}

TEST_F(CallScreenTest, AReportForAnotherCallChangesNothing)
{
    QPointer<CallScreen> screen = callStudent();
    studentRings();
    // A copy of the screen's session with another id, so the screen's own session object is not
    // touched. Reports for it, Disconnected and then Connected, must leave the screen as it was.
    auto other = std::make_shared<im::CallSession>(*screen->session());
    other->sessionId = "another";
    other->status = im::CallStatus::Disconnected;
    screen->callSessionStatusChanged(other, im::CallReason::Hangup, std::nullopt);
    other->status = im::CallStatus::Connected;
    screen->callSessionStatusChanged(other, im::CallReason::Null, std::nullopt);
    EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("正在等待对方接听..."));
    EXPECT_FALSE(shows(screen->silenceButton()));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(screen->isClosing());
}

TEST_F(CallScreenTest, AFailedCallIsRecordedAndWaitsForTheAlert)
{
    QPointer<CallScreen> screen = callStudent(im::CallType::Voice, "s20077");  // not online
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->errorAlert() != nullptr; }));
    EXPECT_EQ(screen->statusLabel()->text(), QStringLiteral("连接失败"));
    // The failure record is stored before the alert is dismissed.
    EXPECT_EQ(storedRecords("s20077"), QStringList{QStringLiteral("通话失败")});
    platform::AlertController *alert = screen->errorAlert();
    EXPECT_EQ(alert->title(), QStringLiteral("错误"));
    EXPECT_FALSE(alert->message().isEmpty());
    EXPECT_EQ(closes, 0) << "the screen stays until the alert's button";
    EXPECT_FALSE(screen->isClosing());
    QTest::mouseClick(alert->button(0), Qt::LeftButton);
    expectClosed(screen);
    EXPECT_EQ(storedRecords("s20077").size(), 1);
}

TEST_F(CallScreenTest, AChatOpenOnTheStudentShowsTheRecordTheCallScreenStored)
{
    ChatScreen *chat = openChat();
    chat->setIsInvisible(true);
    QPointer<CallScreen> screen = callStudent();
    student->callManager().endCall(studentRings()->sessionId, im::CallReason::Reject);
    expectClosed(screen);
    settle(chat);
    ASSERT_FALSE(posted.isEmpty());
    EXPECT_GE(rowOf(chat, posted.first()->messageId), 0) << "shown in the open chat";
    EXPECT_EQ(storedRecords(), QStringList{QStringLiteral("对方已拒绝")}) << "stored once";
}

TEST_F(CallScreenTest, TheStatisticsShowOnlyWithTheSwitchAndTheTapHidesTheControls)
{
    // Runs twice, once with statistics off and once on. showCallInfo is cleared at the end of each
    // run and again in TearDown.
    for (const bool showInfo : {false, true}) {
        SCOPED_TRACE(showInfo ? "with \"showCallInfo\"" : "without");
        posted.clear();
        closes = 0;
        studentCalls.reports.clear();
        if (showInfo)
            platform::UserDefaults::standard().setBool(true, "showCallInfo");
        QPointer<CallScreen> screen = callStudent(im::CallType::Video);
        // For a video call the remote view and a running capture exist before the student answers.
        ASSERT_TRUE(screen->remoteVideoView());
        ASSERT_TRUE(screen->capture());
        EXPECT_TRUE(screen->capture()->isRunning());
        student->callManager().answerCall(studentRings()->sessionId);
        waitConnected(screen);
        // Four seconds of the test clock give the screen time to show its statistics.
        clock->advance(4000);
        EXPECT_EQ(shows(screen->statisticsPanel()), showInfo);
        // The white switch labels stand out over the video: what lies right beside their text
        // is dark enough for white text (a contrast of 3:1 at least, as for large text).
        const QImage shown = screen->grab().toImage();
        for (const QString &text : {QStringLiteral("静音"), QStringLiteral("免提")}) {
            SCOPED_TRACE(text.toStdString());
            QLabel *label = nullptr;
            for (QLabel *l : screen->findChildren<QLabel *>())
                label = l->text() == text ? l : label;
            ASSERT_TRUE(label && label->isVisible());
            // A point 4 px left of where the centred text begins, at mid-height: (label width −
            // text width) / 2 − 4. For example, a 60 px label holding 24 px of text gives x = 14.
            const int textWidth = label->fontMetrics().horizontalAdvance(text);
            const QPoint beside = label->mapTo(screen, QPoint((label->width() - textWidth) / 2 - 4,
                                                              label->height() / 2));
            const double contrast = contrastWithWhite(shown.pixelColor(beside));
            EXPECT_GE(contrast, 3.0) << shown.pixelColor(beside).name().toStdString();
        }
        if (showInfo) {
            EXPECT_TRUE(kwtest::waitUntil([&] { return screen->videoPipeline()->framesSent() > 0; }));
            clock->advance(2000);
            // 352/288 is the size of the camera's test pattern, carried through the pipeline to
            // the label.
            EXPECT_EQ(screen->sizeLabel()->text(), QStringLiteral("分辨率：352/288"))
                << "the camera's own size reaches the call";
            // The statistics panel sits directly above the action area.
            EXPECT_EQ(screen->statisticsPanel()->geometry().bottom() + 1, screen->actionView()->y());
        }
        // A tap hides the upper and lower areas; a second brings them back.
        QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(screen->width() / 2, screen->height() / 2));
        EXPECT_FALSE(shows(screen->topView()));
        EXPECT_FALSE(shows(screen->actionView()));
        if (showInfo) {
            // With the controls hidden, the panel drops to 90 px above the bottom of the screen.
            EXPECT_EQ(screen->statisticsPanel()->y(), screen->height() - 90);
        }
        QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(screen->width() / 2, screen->height() / 2));
        EXPECT_TRUE(shows(screen->topView()));
        EXPECT_TRUE(shows(screen->actionView()));
        if (showInfo) {
            EXPECT_EQ(screen->statisticsPanel()->geometry().bottom() + 1, screen->actionView()->y());
        }

        QTest::mouseClick(screen->hangupButton(), Qt::LeftButton);
        // Closing stops the camera at once; no frame is handled afterwards.
        ASSERT_TRUE(kwtest::waitUntil([&] { return !screen || screen->isClosing(); }));
        if (screen) {
            EXPECT_FALSE(screen->capture()->isRunning());
            EXPECT_FALSE(screen->videoPipeline()->isConnected());
        }
        expectClosed(screen);
        platform::UserDefaults::standard().removeObjectForKey("showCallInfo");
    }
}

TEST_F(CallScreenTest, WithoutACameraTheVideoCallGoesOnWithoutFrames)
{
    // With no front camera the screen shows an error alert and the capture has no input, yet the
    // call still connects and ends normally.
    platform::CameraCapture::setFrontCameraForTesting(false);
    QPointer<CallScreen> screen = callStudent(im::CallType::Video);
    const auto alerts = platform::AlertController::visibleAlerts();
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_EQ(alerts.last()->title(), QStringLiteral("错误"));
    EXPECT_FALSE(screen->capture()->hasInput());
    student->callManager().answerCall(studentRings()->sessionId);
    waitConnected(screen);
    EXPECT_FALSE(screen->capture()->hasInput()) << "no input: the capture has no frame to give";
    QTest::mouseClick(screen->hangupButton(), Qt::LeftButton);
    expectClosed(screen);
}

TEST(CallTalkTime, ShowsMinutesAndSecondsOfTwoDigitsAndTheHoursInFront)
{
    // Under an hour the text is mm:ss with two digits each. From 3600 s the hours come in front,
    // unpadded, so 36061 s, which is 10 h 1 min 1 s, gives 10:01:01.
    const QList<QPair<int, QString>> cases = {
        {0, "00:00"}, {1, "00:01"}, {2, "00:02"}, {5, "00:05"}, {59, "00:59"}, {60, "01:00"},
        {65, "01:05"}, {75, "01:15"}, {600, "10:00"}, {3599, "59:59"}, {3600, "1:00:00"},
        {3725, "1:02:05"}, {3605, "1:00:05"}, {36000 + 61, "10:01:01"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(CallScreen::talkTimeText(seconds), text) << seconds;
}

// --- The camera frames ----------------------------------------------------------------------

// A bi-planar frame of w × h with padded rows: luma sample (x, y) = y * w + x, chroma pairs
// (100 + i, 200 + i) in order; the padding is filled with 0xEE.
platform::CameraFrame paddedFrame(int w, int h, int pad)
{
    // The frame is w × h luma with h / 2 rows of interleaved (Cb, Cr) chroma. Both planes have a
    // row stride of w + pad.
    platform::CameraFrame f;
    f.width = w;
    f.height = h;
    f.lumaBytesPerRow = w + pad;
    f.chromaBytesPerRow = w + pad;
    // Every byte starts as 0xEE, so any padding that is read by mistake shows up in the output.
    f.luma = QByteArray(f.lumaBytesPerRow * h, char(0xEE));
    f.chroma = QByteArray(f.chromaBytesPerRow * (h / 2), char(0xEE));
    // Luma sample (x, y) holds y * w + x as a char, which wraps past 255; small frames keep the
    // values distinct.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.luma[y * f.lumaBytesPerRow + x] = char(y * w + x);
    int i = 0;
    // Chroma pair i is numbered row by row, with Cb at 100 + i and Cr at 200 + i.
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x, ++i) {
            f.chroma[y * f.chromaBytesPerRow + 2 * x] = char(100 + i);
            f.chroma[y * f.chromaBytesPerRow + 2 * x + 1] = char(200 + i);
        }
    return f;
}

QList<int> bytes(const std::vector<quint8> &v)
{
    // Widens the bytes to ints so that a failing comparison prints readable numbers.
    return QList<int>(v.begin(), v.end());
}

TEST(CallVideoFrames, ABiPlanarFrameBecomesPlanarAndTurnsAQuarterClockwise)
{
    // 4 × 2: luma rows 0 1 2 3 / 4 5 6 7, one chroma row of two pairs.
    const platform::CameraFrame frame = paddedFrame(4, 2, 12);
    // w × h × 3 / 2: 8 luma bytes, then 2 U and 2 V.
    ASSERT_EQ(callVideo::planarSize(4, 2), 12);
    std::vector<quint8> planar(12), turned(12);
    ASSERT_TRUE(callVideo::toPlanar(frame, planar.data()));
    EXPECT_EQ(bytes(planar), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 100, 101, 200, 201}))
        << "the padding is skipped, Cb to U, Cr to V";
    // The turned image is h wide and w tall: here four rows of two.
    callVideo::rotateClockwise(planar.data(), 4, 2, turned.data());
    // Four rows of two: row x is column x read from the bottom up; U and V alike.
    EXPECT_EQ(bytes(turned), (QList<int>{4, 0, 5, 1, 6, 2, 7, 3, 100, 101, 200, 201}));
    // turned[0] is planar[4], the source's bottom-left sample.
    EXPECT_EQ(turned.front(), planar[(2 - 1) * 4]) << "top left is the source's bottom left";
    // turned[7] is planar[3], the source's top-right sample.
    EXPECT_EQ(turned[7], planar[3]) << "the last luma sample is the source's top right";

    // A frame too short for its size is refused, not read past its end.
    platform::CameraFrame cut = frame;
    // 5 bytes are fewer than the 16 × (2 − 1) + 4 = 20 bytes two luma rows need.
    cut.luma.truncate(5);
    EXPECT_FALSE(callVideo::toPlanar(cut, planar.data()));
}

TEST(CallVideoFrames, ThePipelineSendsConnectedFramesAndItsBuffersFollowTheFrameSize)
{
    // A call manager that only records each preview frame's size and copies planarSize bytes of
    // its data; every other method does nothing.
    struct Calls final : im::CallManager {
        QList<QSize> sizes;
        QByteArray last;
        void addDelegate(im::CallManagerDelegate *) override {}
        void removeDelegate(im::CallManagerDelegate *) override {}
        im::CallSessionPtr startVoiceCall(const QString &, int, im::OptionalError *) override { return {}; }
        im::CallSessionPtr startVideoCall(const QString &, int, im::OptionalError *) override { return {}; }
        im::OptionalError answerCall(const QString &) override { return {}; }
        im::OptionalError endCall(const QString &, im::CallReason) override { return {}; }
        im::OptionalError markCallSession(const QString &, bool) override { return {}; }
        void processPreviewData(const char *data, int w, int h) override
        {
            sizes.append({w, h});
            last = QByteArray(data, callVideo::planarSize(w, h));
        }
        im::CallStatistics statistics(const QString &) override { return {}; }
        QWidget *createRemoteVideoView(const QString &, QWidget *) override { return nullptr; }
    } calls;
    LocalVideoPipeline pipeline(calls);
    // Until setConnected(true), frames are dropped.
    pipeline.handleFrame(platform::CameraFrame::testPattern(352, 288, 0));
    EXPECT_TRUE(calls.sizes.isEmpty()) << "nothing before the call is connected";

    pipeline.setConnected(true);
    // The size changes and then returns to the first one, and the pipeline's buffer follows each
    // change.
    for (const QSize size : {QSize(352, 288), QSize(176, 144), QSize(640, 480), QSize(352, 288)}) {
        SCOPED_TRACE(size.width());
        pipeline.handleFrame(platform::CameraFrame::testPattern(size.width(), size.height(), 1));
        // The reported size is the camera's w × h, even though the data passed along has been
        // turned.
        ASSERT_EQ(calls.sizes.last(), size) << "the camera's width and height, not swapped";
        EXPECT_EQ(pipeline.bufferSize(), size_t(callVideo::planarSize(size.width(), size.height())));
        EXPECT_EQ(calls.last.size(), size.width() * size.height() * 3 / 2);
    }
    // 352 × 288 = 101376 luma bytes plus 50688 chroma bytes gives 152064.
    EXPECT_EQ(callVideo::planarSize(352, 288), 152064);
    // The turned luma has 352 rows of 288: its first row is the source's column 0 bottom-up.
    const platform::CameraFrame f = platform::CameraFrame::testPattern(352, 288, 7);
    pipeline.handleFrame(f);
    // The first 288 bytes sent are the turned luma's first row, source column 0 read from the
    // bottom: byte j comes from source row 287 − j.
    for (int j = 0; j < 288; ++j)
        ASSERT_EQ(quint8(calls.last[j]), quint8(f.luma[(287 - j) * f.lumaBytesPerRow])) << j;

    platform::CameraFrame locked = f;
    // A frame marked as not lockable is skipped, and after setConnected(false) nothing is sent
    // either.
    locked.lockable = false;
    const int before = int(calls.sizes.size());
    pipeline.handleFrame(locked);
    EXPECT_EQ(calls.sizes.size(), before) << "a frame that cannot be locked is skipped";
    pipeline.setConnected(false);
    pipeline.handleFrame(f);
    EXPECT_EQ(calls.sizes.size(), before);
}

TEST(CameraStandIn, FramesArePaddedAndStoppingWaitsForTheFrameInHand)
{
    // The test pattern's rows are padded past the width, like the frames toPlanar must skip
    // padding in.
    const platform::CameraFrame f = platform::CameraFrame::testPattern(352, 288, 0);
    EXPECT_GT(f.lumaBytesPerRow, f.width);
    EXPECT_GT(f.chromaBytesPerRow, f.width);
    EXPECT_EQ(f.luma.size(), f.lumaBytesPerRow * 288);
    EXPECT_EQ(f.chroma.size(), f.chromaBytesPerRow * 144);
    EXPECT_FALSE(f.toImage().isNull());

    platform::CameraCapture capture;
    QString why;
    ASSERT_TRUE(capture.addFrontCameraInput(&why));
    std::atomic<int> inHandler{0};
    std::atomic<int> frames{0};
    std::atomic<bool> afterStop{false};
    // The handler runs on the capture's own thread, so its flags are atomic. Each frame holds
    // inHandler at 1 for 20 ms, and afterStop is set only once stopRunning has returned, so any
    // frame handled later fails the test.
    capture.setFrameHandler([&](const platform::CameraFrame &) {
        if (afterStop.load())
            ADD_FAILURE() << "a frame after stopRunning() returned";
        inHandler.store(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++frames;
        inHandler.store(0);
    });
    capture.startRunning();
    ASSERT_TRUE(kwtest::waitUntil([&] { return frames.load() >= 2; }));
    capture.stopRunning();
    afterStop = true;
    // stopRunning waited for the frame in hand to finish.
    EXPECT_EQ(inHandler.load(), 0) << "the frame in hand finished before stopRunning() returned";
    EXPECT_FALSE(capture.isRunning());

    // With no front camera, addFrontCameraInput fails and gives a reason. The override is reset
    // afterwards for later tests.
    platform::CameraCapture::setFrontCameraForTesting(false);
    platform::CameraCapture none;
    EXPECT_FALSE(none.addFrontCameraInput(&why));
    EXPECT_FALSE(why.isEmpty());
    platform::CameraCapture::setFrontCameraForTesting(std::nullopt);
}

}  // namespace
