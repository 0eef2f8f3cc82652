/*
 * Builds each chat test from scratch. SetUp starts a local dev server, points the base addresses
 * and the IM and map settings at it, signs the demo teacher in and waits for the IM client. It
 * then logs the student's separate client in and installs the manual clock, fed microphone and
 * silent output. Shared singletons are reset on the way in and out, and TearDown destroys the
 * screens before the student client and the device fakes go. The helpers put messages into the
 * teacher's store, open and settle a chat screen, read its rows, and drive taps and recordings
 * through the real widgets.
 */
#pragma once

// The chat screen against the loopback marketplace: the demo teacher signed in (the app's own
// messaging client, "t10001"), a second messaging client for the student ("s20011") on the
// same relay, a phone window with one navigation stack, the UI clock and the microphone in the
// test's hand.

#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/net/BaseAddresses.h"
#include "messaging/ChatDeviceManager.h"
#include "messaging/ChatExtension.h"
#include "messaging/ChatInputBar.h"
#include "messaging/ChatScreen.h"
#include "messaging/MessageListView.h"
#include "messaging/MessageReadManager.h"
#include "messaging/MessageRow.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Refresh.h"
#include "platform/ImTestSupport.h"
#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/AudioInput.h"
#include "platform/device/AudioOutput.h"
#include "platform/device/AudioPlayer.h"
#include "platform/device/AudioRecorder.h"
#include "platform/device/AudioSession.h"
#include "platform/services/Analytics.h"
#include "platform/services/Application.h"
#include "platform/ui/Hud.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>

namespace chattest {

using devserver::DevServer;
using namespace messaging;

inline const QString kStudent = QStringLiteral("s20011");
inline const QString kContact = DevServer::path('~', "/api/info/contact");

// The messages shown on the window (nullptr) or on a view.
inline QStringList hudTexts(QWidget *view = nullptr)
{
    QStringList out;
    // Only visible HUDs count.
    for (platform::Hud *hud : platform::Hud::allHUDsForView(view))
        if (hud->isVisible())
            out.append(hud->labelText());
    return out;
}

class ChatFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::Config::set("password/salt", "TESTSALTAB");
        server = std::make_unique<DevServer>();
        ASSERT_TRUE(server->start());
        foundation::net::BaseAddresses &a = foundation::net::BaseAddresses::shared();
        a.setServerAddress(server->serverUrl());
        a.setWapServerAddress(server->wapUrl());
        a.setImageServerAddress(server->imageUrl());
        a.setUploadImgServerAddress(server->uploadUrl());
        a.setTeachServerAddress(server->teachUrl());
        a.setCmsServerAddress(server->cmsUrl());
        platform::Config::set("im/server", devserver::imWebSocketUrl(*server));
        platform::Config::set("map/server", server->baseUrl() + "/map");
        platform::Config::set("app/openUrls", false);
        // Animation durations are scaled to zero so navigation needs no waiting.
        platform::Animation::setDurationScale(0);
        server->setValue("orders/pending", QVariantList());
        // The student's relay account has to exist before its client logs in below.
        devserver::imRelay(*server).registerAccount(kStudent, "pw");

        bool done = false;
        // Success sets done; a failure message fails the test inside the callback, after which
        // done stays false and the wait below fails.
        foundation::model::SessionManager::shared().loginWithUsername(
            devserver::kDemoAccount, devserver::kDemoPassword, true, [&] { done = true; },
            [&](const QString &msg) { FAIL() << msg.toStdString(); });
        ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));
        ASSERT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
        // Messages are addressed by the teacher's IM user name, read here from the logged-in
        // client.
        teacherAccount = im::Client::shared().loginInfo().value("username").toString();

        // The student's client keeps its own store in a separate folder under the test root.
        student = im::Client::create(kwtest::testRoot() + "/student");
        student->chatManager().addDelegate(&studentEvents);
        // An empty result means the login succeeded.
        ASSERT_FALSE(imtest::login(*student, kStudent, "pw"));

        clock = std::make_shared<platform::ManualUiClock>();
        platform::UiClock::setInstance(clock);
        // mic follows whatever input the recorder creates, and turns null once that input is
        // deleted.
        platform::AudioRecorder::setInputFactory([this](const platform::PcmFormat &) {
            auto input = std::make_unique<platform::FedAudioInput>();
            mic = input.get();
            return input;
        });
        platform::AudioPlayer::setOutputFactory(
            [] { return std::make_unique<platform::SilentOutput>(); });
        platform::AudioSession::shared().reset();
        ChatDeviceManager::shared().resetForTesting();
        MessageReadManager::shared().reset();
        platform::Application::shared().resetForTesting();
        // Marks the application active; TearDown undoes this with -1.
        platform::Application::shared().setActiveForTesting(1);
        platform::Analytics::shared().reset();
        window.makeKeyAndVisible();
        // One navigation stack under the window, also registered with UiState.
        nav = new platform::NavigationController(new platform::ViewController);
        window.setRootViewController(nav);
        foundation::model::UiState::shared().setNav(nav);
        // Requests made during setup are cleared so each test sees only its own.
        server->clearRequests();
    }

    void TearDown() override
    {
        MessageReadManager::shared().reset();
        ChatDeviceManager::shared().cancelCurrentRecording();
        ChatDeviceManager::shared().stopPlaying();
        // Detaching the root and flushing deferred deletes destroys the pushed screens while the
        // student client and device factories still exist.
        window.setRootViewController(nullptr);
        kwtest::flushDeletes();
        student.reset();
        platform::ImagePicker::clearInjected();
        platform::AudioRecorder::setInputFactory(nullptr);
        platform::AudioPlayer::setOutputFactory(nullptr);
        platform::UiClock::setInstance(nullptr);
        platform::Application::shared().setActiveForTesting(-1);
        foundation::model::UiState::shared().reset();
        // Drops the salt, server and permission settings made during setup and the test.
        platform::Config::reset();
    }

    im::ConversationPtr conversation()
    {
        // The teacher's one-to-one conversation with the student.
        return im::Client::shared().chatManager().conversationForChatter(
            kStudent, im::ConversationType::Chat);
    }

    // A message of the conversation put straight into the teacher's store.
    im::MessagePtr store(bool fromStudent, const im::MessageBody &body, qint64 timestamp,
                         const QString &id = {})
    {
        // from and to are set explicitly below, and the chatter is the student in both directions,
        // so both kinds of message land in the same conversation.
        auto m = im::makeMessage(fromStudent ? teacherAccount : kStudent, body);
        // A given id replaces the one the message was made with; otherwise that one stays.
        if (!id.isEmpty())
            m->messageId = id;
        m->from = fromStudent ? kStudent : teacherAccount;
        m->to = fromStudent ? teacherAccount : kStudent;
        m->conversationChatter = kStudent;
        m->timestamp = timestamp;
        // Stored as read and delivered, so the message shows neither as unread nor as pending.
        m->isRead = true;
        m->deliveryState = im::MessageDeliveryState::Delivered;
        // EXPECT rather than ASSERT because the helper returns a value; the message is returned
        // even if insertion failed.
        EXPECT_TRUE(im::Client::shared().chatManager().insertWithoutSending(m));
        return m;
    }
    im::MessagePtr storeText(bool fromStudent, const QString &text, qint64 timestamp)
    {
        return store(fromStudent, im::MessageBody::makeText(text), timestamp);
    }

    // The chat with the student, pushed and loaded.
    ChatScreen *openChat(const QVariantMap &profile = {{"tag_nickname", QStringLiteral("李同学")}},
                         const QString &chatter = kStudent, qint64 kind = 0)
    {
        // Pushed without animation, with the transition finished at once, so the screen is on top
        // before settle loads it.
        auto *chat = new ChatScreen;
        chat->setChatter(chatter, kind);
        chat->setExtDict(profile);
        nav->pushViewController(chat, false);
        nav->finishTransition();
        settle(chat);
        return chat;
    }

    // Waits for the chat's queue and runs what it handed back to the main thread, three rounds
    // deep (what the queue hands back may queue more); the flush is the wait, no time is needed.
    static void settle(ChatScreen *chat)
    {
        for (int i = 0; i < 3; ++i)
            chat->flushMessageQueue();
    }

    static QStringList rowTexts(ChatScreen *chat)
    {
        QStringList out;
        // Time separator rows appear as the word time, the others as their content.
        for (const ChatRow &r : chat->rows()->rows())
            out << (r.isTime() ? "time" : r.item->content);
        return out;
    }
    static int messageRows(ChatScreen *chat)
    {
        int n = 0;
        for (const ChatRow &r : chat->rows()->rows())
            n += r.isTime() ? 0 : 1;
        return n;
    }
    // studentSends treats a negative row as a message that has not reached the chat.
    static int rowOf(ChatScreen *chat, const QString &messageId)
    {
        return chat->rows()->rowOfMessage(messageId);
    }

    // A student's message through the relay, and the teacher's screen caught up with it.
    im::MessagePtr studentSends(const im::MessageBody &body, ChatScreen *chat = nullptr)
    {
        const int before = int(received.size());
        // Sent from the student's client to the teacher's IM name, with a dictionary carrying a
        // nickname and type 0.
        auto m = student->chatManager().sendAsync(
            im::makeMessage(teacherAccount, body, im::ConversationType::Chat,
                            QVariantMap{{"nickname", QStringLiteral("李同学")}, {"type", 0}}));
        // With a chat, this waits until the message's row appears; without one, it ends as soon as
        // sendAsync has returned a message.
        EXPECT_TRUE(kwtest::waitUntil([&] {
            return chat ? rowOf(chat, m->messageId) >= 0 : bool(m);
        })) << "the message reaches the chat";
        Q_UNUSED(before);
        if (chat)
            settle(chat);
        return m;
    }

    // Taps the centre of a row's bubble.
    static void tapBubble(ChatScreen *chat, int row)
    {
        // An ASSERT failure on an empty rect ends only this helper, not the calling test.
        const QRect bubble = chat->tableView()->bubbleRect(row);
        ASSERT_FALSE(bubble.isEmpty()) << "row " << row << " has no bubble";
        QTest::mouseClick(chat->tableView()->viewport(), Qt::LeftButton, {}, bubble.center());
    }

    // Records `ms` of sound through the chat's record button.
    void recordVoice(ChatScreen *chat, int ms)
    {
        QPushButton *style = chat->chatToolBar()->styleChangeButton();
        // Switches the bar to talk mode only when it is not already in it, so a second recording
        // does not switch it back.
        if (!chat->chatToolBar()->isTalking())
            QTest::mouseClick(style, Qt::LeftButton);
        QPushButton *record = chat->chatToolBar()->recordButton();
        // Pressing the record button starts a recording, which creates the input and so sets mic.
        QTest::mousePress(record, Qt::LeftButton);
        ASSERT_TRUE(mic) << "the recording started";
        // Two bytes per sample at eight samples per millisecond: 1000 ms is 16000 bytes.
        QByteArray pcm(16 * ms, '\0');
        for (int i = 0; i < pcm.size(); i += 2)
            pcm[i + 1] = char((i / 32) % 2 ? 40 : -40);  // a square wave, loud enough
        mic->feed(pcm);
        // The clock advance sets the recording's length; the release afterwards stops it.
        clock->advance(ms);
        QTest::mouseRelease(record, Qt::LeftButton);
    }

    std::unique_ptr<DevServer> server;
    std::unique_ptr<im::Client> student;
    imtest::Recorder studentEvents;
    QList<im::MessagePtr> received;
    QString teacherAccount;
    std::shared_ptr<platform::ManualUiClock> clock;
    // Does not own the input; it becomes null once the recorder deletes it.
    QPointer<platform::FedAudioInput> mic;
    platform::Window window;
    platform::NavigationController *nav = nullptr;
};

}  // namespace chattest
