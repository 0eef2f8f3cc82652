/*
 * Exercises the chat's audio device manager singleton against fake devices. A manual UI clock
 * drives time, the recorder's input factory hands back a fed microphone that the test fills with
 * PCM, and playback goes to a silent output. SetUp resets the shared session and manager, and
 * TearDown cancels recording and playback and removes the injected factories, fault hook and
 * clock. Recording runs through the start, speak and stop helpers, which capture the manager's
 * completions. Playback tests write WAV or AMR files into the chat buffer folder and advance the
 * clock to reach the end of a voice, checking error codes and session categories after each step.
 */
#include "messaging/AmrConverter.h"
#include "messaging/ChatDeviceManager.h"
#include "messaging/RecordingLevel.h"
#include "messaging/VoiceFiles.h"
#include "messaging/VoicePlayer.h"
#include "messaging/VoiceRecorder.h"
#include "platform/core/Config.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/AudioPlayer.h"
#include "platform/device/AudioRecorder.h"
#include "platform/device/ProximitySensor.h"
#include "platform/device/SystemSounds.h"
#include "platform/ui/UiClock.h"

#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSignalSpy>

using namespace messaging;
using namespace voicetest;
using Category = platform::AudioSession::Category;

namespace {

// Captures one stop completion; done starts false and duration -1 so a completion that never ran
// can be told apart from one that reported zero.
struct StopResult {
    bool done = false;
    QString path;
    int duration = -1;
    OptionalVoiceError error;
    // True when the completion ran on the thread of the QCoreApplication instance.
    bool onMainThread = false;
};

class ChatDeviceManagerTest : public ::testing::Test
{
protected:
    // The manual clock and fake devices go in before the shared session and manager are reset,
    // since both singletons outlive each test.
    void SetUp() override
    {
        platform::UiClock::setInstance(clock);
        // Each recording asks this factory for its input; keeping it in mic lets the test feed
        // samples into the very input the recorder holds, and the QPointer turns null once that
        // input is deleted.
        platform::AudioRecorder::setInputFactory([this](const platform::PcmFormat &) {
            auto input = std::make_unique<platform::FedAudioInput>();
            mic = input.get();
            return input;
        });
        platform::AudioPlayer::setOutputFactory([] { return std::make_unique<platform::SilentOutput>(); });
        platform::AudioSession::shared().reset();
        manager().resetForTesting();
    }
    // Recording and playback are ended first, while the fakes are still installed; clearing the
    // factories, fault hook and clock afterwards leaves the defaults for the next test.
    void TearDown() override
    {
        manager().cancelCurrentRecording();
        manager().stopPlaying();
        platform::AudioRecorder::setInputFactory(nullptr);
        platform::AudioPlayer::setOutputFactory(nullptr);
        platform::AudioPlayer::setFaultHook(nullptr);
        platform::UiClock::setInstance(nullptr);
    }

    static ChatDeviceManager &manager() { return ChatDeviceManager::shared(); }
    static platform::AudioSession &session() { return platform::AudioSession::shared(); }

    // Returns an empty optional on success. The preset error is replaced only if the completion
    // runs before the call returns, so a deferred completion still reads as the unanswered error;
    // capturing result by reference holds only for that synchronous case.
    OptionalVoiceError start(const QString &name)
    {
        OptionalVoiceError result = VoiceError::make("unanswered", 0);
        manager().asyncStartRecordingWithFileName(name, [&](const OptionalVoiceError &e) { result = e; });
        return result;
    }
    StopResult stop()
    {
        // Held by shared pointer so a completion that runs after waiting still writes to live
        // storage.
        auto result = std::make_shared<StopResult>();
        manager().asyncStopRecordingWithCompletion(
            [result](const QString &path, int duration, const OptionalVoiceError &error) {
                *result = {true, path, duration, error,
                           QThread::currentThread() == QCoreApplication::instance()->thread()};
            });
        // The result of waitUntil is not checked here, so callers assert done themselves.
        kwtest::waitUntil([&] { return result->done; });
        return *result;
    }
    // Records `ms` of speech on the UI clock.
    void speak(int ms)
    {
        // Eight samples per millisecond, so 300 ms feeds 2400 samples; the clock advance after
        // feeding lets the manager's clock-driven timers and durations see the time pass.
        mic->feed(pcm(speech(8 * ms)));
        clock->advance(ms);
    }
    // Path of a file in the chat buffer folder, where recordings and their converted twins are
    // kept.
    static QString buffer(const QString &name) { return voiceFiles::chatBufferFolder() + "/" + name; }

    // Installed as the UiClock in SetUp; advance() is what fires the manager's timers in these
    // tests.
    std::shared_ptr<platform::ManualUiClock> clock = std::make_shared<platform::ManualUiClock>();
    QPointer<platform::FedAudioInput> mic;
};

}  // namespace

TEST_F(ChatDeviceManagerTest, RecordingErrorCodes)
{
    // Stopping with nothing recording still completes, with -103, an empty path and duration 0.
    StopResult none = stop();
    ASSERT_TRUE(none.done);
    EXPECT_EQ(none.error->code, -103);
    EXPECT_EQ(none.error->key, "error.recordNotBegin");
    EXPECT_TRUE(none.path.isEmpty());
    EXPECT_EQ(none.duration, 0);

    // An empty name fails with 1010 before anything is touched: no buffer folder and no category
    // change.
    const OptionalVoiceError empty = start("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->code, 1010);
    EXPECT_FALSE(QFileInfo::exists(voiceFiles::chatBufferFolder())) << "nothing created";
    EXPECT_EQ(session().categoryChanges(), 0);

    // A valid start succeeds at once, switches the session to Record, activates it and creates the
    // WAV named after the recording.
    EXPECT_FALSE(start("16000000001234"));
    EXPECT_TRUE(manager().isRecording());
    EXPECT_EQ(session().category(), Category::Record);
    EXPECT_TRUE(session().isActive());
    EXPECT_TRUE(QFileInfo::exists(buffer("16000000001234.wav")));

    // A second start while recording is refused with -102 and leaves the first recorder and its
    // file alone.
    const OptionalVoiceError again = start("other");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->code, -102);
    EXPECT_EQ(again->domain, "正在录音，请稍后再试");
    EXPECT_TRUE(manager().isRecording()) << "the running recording goes on";
    EXPECT_TRUE(mic && mic->isStarted());
    EXPECT_FALSE(QFileInfo::exists(buffer("other.wav")));

    // Cancelling keeps the file and the audio settings, and reports nothing.
    speak(300);
    manager().cancelCurrentRecording();
    EXPECT_FALSE(manager().isRecording());
    EXPECT_EQ(session().category(), Category::Record);
    kwtest::flushDeletes();
    // 300 ms at eight samples per millisecond is 2400 two-byte samples, 4800 bytes after the
    // 44-byte WAV header, checked once deferred deletes have run.
    EXPECT_EQ(readFile(buffer("16000000001234.wav")).size(), 44 + 4800);
    // After a cancel, stop answers again as if no recording had begun.
    EXPECT_EQ(stop().error->code, -103);
}

TEST_F(ChatDeviceManagerTest, AMachineWithoutAMicrophoneCannotRecord)
{
    // An input factory that returns null is how a missing microphone reaches the recorder.
    platform::AudioRecorder::setInputFactory([](const platform::PcmFormat &) { return nullptr; });
    const OptionalVoiceError e = start("nomic");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, 1035);
    EXPECT_EQ(e->key, "error.noMicrophone") << "told apart from a recorder that failed otherwise";
    EXPECT_FALSE(manager().isRecording());

    // The real device layer answers the same where the machine has no microphone (CI).
    platform::AudioRecorder::setInputFactory(nullptr);
    // The check against the real device layer only means something without a default input device,
    // so it is skipped otherwise.
    if (!QMediaDevices::defaultAudioInput().isNull())
        GTEST_SKIP() << "this machine has a microphone";
    const OptionalVoiceError real = start("nomic2");
    ASSERT_TRUE(real);
    EXPECT_EQ(real->code, 1035);
    EXPECT_EQ(real->key, "error.noMicrophone");
    EXPECT_FALSE(manager().isRecording());
}

TEST_F(ChatDeviceManagerTest, AFinishedRecordingBecomesAnAmrWithItsWholeSeconds)
{
    ASSERT_FALSE(start("voice1"));
    speak(3700);
    const StopResult r = stop();
    ASSERT_TRUE(r.done);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.path, buffer("voice1.amr"));
    // 3700 ms is reported as 3: only whole seconds count.
    EXPECT_EQ(r.duration, 3);
    EXPECT_TRUE(r.onMainThread) << "encoded elsewhere, reported where the chat screen lives";
    // The WAV is removed once the AMR exists.
    EXPECT_FALSE(QFileInfo::exists(buffer("voice1.wav")));
    // AMR frames are 20 ms each, so 3700 ms gives 185 frames; at 32 bytes a frame after the 6-byte
    // AMR header that is 5926 bytes.
    EXPECT_EQ(readFile(r.path).size(), 6 + 185 * 32);
    EXPECT_FALSE(manager().isRecording());
    // A successful stop returns the session to Ambient and deactivates it.
    EXPECT_EQ(session().category(), Category::Ambient);
    EXPECT_FALSE(session().isActive());
}

TEST_F(ChatDeviceManagerTest, ATooShortRecordingIsAnErrorAndStopsASecondLater)
{
    ASSERT_FALSE(start("short"));
    speak(400);
    // 400 ms is below the minimum length, so stop fails with -100 and no path while the recorder
    // keeps running.
    const StopResult r = stop();
    ASSERT_TRUE(r.done);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->code, -100);
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_TRUE(manager().isRecording()) << "the recorder runs on";
    // The recorder stops exactly 1000 ms after the failed stop: at 999 ms it still runs under
    // Record, and the next millisecond ends it.
    clock->advance(999);
    EXPECT_TRUE(manager().isRecording());
    EXPECT_EQ(session().category(), Category::Record);
    clock->advance(1);
    ASSERT_TRUE(kwtest::waitUntil([] { return !manager().isRecording(); }));
    EXPECT_EQ(session().category(), Category::Ambient);
    EXPECT_FALSE(session().isActive());
    // The short recording's WAV stays and no AMR is made.
    EXPECT_TRUE(QFileInfo::exists(buffer("short.wav")));
    EXPECT_FALSE(QFileInfo::exists(buffer("short.amr")));
}

TEST_F(ChatDeviceManagerTest, TheDelayedStopLeavesALaterRecordingAlone)
{
    ASSERT_FALSE(start("short"));
    speak(200);
    EXPECT_EQ(stop().error->code, -100);
    // Cancelling ends the short recording before its delayed stop fires, so the stop due at 1000
    // ms meets the next recording instead.
    manager().cancelCurrentRecording();
    ASSERT_FALSE(start("next"));
    clock->advance(1000);
    kwtest::flushDeletes();
    EXPECT_TRUE(manager().isRecording()) << "the new recording is not stopped";
    speak(1500);
    const StopResult r = stop();
    EXPECT_FALSE(r.error);
    // Duration counts clock time from the start: the 1000 ms advanced before speaking plus the
    // 1500 ms spoken is 2500 ms, reported as 2.
    EXPECT_EQ(r.duration, 2);
}

TEST_F(ChatDeviceManagerTest, ARecordingThatCannotBeEncodedIsAnErrorNotAnEmptyVoice)
{
    ASSERT_FALSE(start("silent"));
    // 100 samples is under the 160 that make one 20 ms frame, yet 1500 ms on the clock passes the
    // length check, so only the encoding comes out empty.
    mic->feed(pcm(speech(100)));  // less than one frame
    clock->advance(1500);
    const StopResult r = stop();
    ASSERT_TRUE(r.done);
    ASSERT_TRUE(r.error);
    // An empty encoding fails with -104 rather than reporting a zero-length voice; the WAV is kept
    // and the session is back at Ambient.
    EXPECT_EQ(r.error->code, -104);
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_EQ(r.duration, 0);
    EXPECT_FALSE(QFileInfo::exists(buffer("silent.amr")));
    EXPECT_TRUE(QFileInfo::exists(buffer("silent.wav"))) << "the recording is kept";
    EXPECT_EQ(session().category(), Category::Ambient);
}

TEST_F(ChatDeviceManagerTest, PlayingConvertsOnceAndReportsTheEnd)
{
    QDir().mkpath(voiceFiles::chatBufferFolder());
    // 8000 samples at eight per millisecond is one second, so this voice ends after 1000 ms on the
    // clock.
    const QByteArray amr = AmrConverter::encodePcm(pcm(speech(8000)));  // 1 s
    const QString amrPath = writeFile("Library/appdata/chatbuffer/m1.amr", amr);
    struct Done {
        int count = 0;
        OptionalVoiceError error;
    } done;
    // Counts completions so that a second report for the same play would show.
    auto completion = [&](const OptionalVoiceError &e) {
        ++done.count;
        done.error = e;
    };

    // Playing an AMR path first writes its WAV twin beside it and plays that, under the Playback
    // category.
    manager().asyncPlayingWithPath(amrPath, completion);
    EXPECT_TRUE(manager().isPlaying());
    EXPECT_TRUE(QFileInfo::exists(buffer("m1.wav"))) << "the WAV twin is made on the first play";
    EXPECT_EQ(session().category(), Category::Playback);
    EXPECT_TRUE(session().isActive());
    // At 999 ms nothing is reported; the completion comes with the 1000th millisecond.
    clock->advance(999);
    EXPECT_EQ(done.count, 0);
    clock->advance(1);
    ASSERT_TRUE(kwtest::waitUntil([&] { return done.count == 1; }));
    EXPECT_FALSE(done.error);
    EXPECT_FALSE(manager().isPlaying());
    EXPECT_EQ(session().category(), Category::Ambient);
    EXPECT_FALSE(session().isActive());

    // A later play finds the WAV: the AMR is not read again.
    QFile::remove(amrPath);
    // With the AMR deleted the play still succeeds, so the WAV twin is used and no conversion
    // runs.
    manager().asyncPlayingWithPath(amrPath, completion);
    EXPECT_TRUE(manager().isPlaying());
    clock->advance(1000);
    ASSERT_TRUE(kwtest::waitUntil([&] { return done.count == 2; }));
    EXPECT_FALSE(done.error);

    // Neither file: -101.
    manager().asyncPlayingWithPath(buffer("none.amr"), completion);
    // With neither file present the completion runs before the call returns, with -101.
    EXPECT_EQ(done.count, 3);
    ASSERT_TRUE(done.error);
    EXPECT_EQ(done.error->code, -101);
}

TEST_F(ChatDeviceManagerTest, PlaybackOutcomes)
{
    QDir().mkpath(voiceFiles::chatBufferFolder());
    // Only WAV files are written; the .amr paths played below find these twins directly.
    const QByteArray oneSecond = wav(pcm(speech(8000)));
    writeFile("Library/appdata/chatbuffer/a.wav", oneSecond);
    writeFile("Library/appdata/chatbuffer/b.wav", oneSecond);
    writeFile("Library/appdata/chatbuffer/broken.wav", "not a wav file at all");
    QStringList log;
    // Each voice logs name:code, or name:ok on success; log is captured by reference and name by
    // value.
    auto note = [&](const QString &name) {
        return [&log, name](const OptionalVoiceError &e) { log << name + ":" + (e ? QString::number(e->code) : "ok"); };
    };

    // A second voice stops the first silently.
    manager().asyncPlayingWithPath(buffer("a.amr"), note("a"));
    clock->advance(500);
    // b starts at 500 ms and ends one second later at 1500 ms; a is replaced without its
    // completion ever running, so only b:ok is logged.
    manager().asyncPlayingWithPath(buffer("b.amr"), note("b"));
    EXPECT_EQ(session().category(), Category::Playback) << "the settings stay while switching";
    clock->advance(1000);
    ASSERT_TRUE(kwtest::waitUntil([&] { return log.size() == 1; }));
    EXPECT_EQ(log, QStringList{"b:ok"});

    // Stopping reports nothing and returns the settings to rest.
    manager().asyncPlayingWithPath(buffer("a.amr"), note("stopped"));
    // stopPlaying ends the voice without running its completion, and advancing past its length
    // shows that no late report arrives.
    manager().stopPlaying();
    clock->advance(2000);
    kwtest::flushDeletes();
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(session().category(), Category::Ambient);

    // What the platform reports: a decode error, an unsuccessful end (still no error).
    platform::AudioPlayer::setFaultHook([](const QString &path) {
        return path.endsWith("a.wav") ? platform::AudioPlayer::Fault::DecodeError
                                      : platform::AudioPlayer::Fault::UnsuccessfulFinish;
    });
    manager().asyncPlayingWithPath(buffer("a.amr"), note("decode"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return log.size() == 2; }));
    manager().asyncPlayingWithPath(buffer("b.amr"), note("unsuccessful"));
    clock->advance(0);
    ASSERT_TRUE(kwtest::waitUntil([&] { return log.size() == 3; }));
    // A decode error reaches the completion as 1037, while an unsuccessful finish counts as
    // success.
    EXPECT_EQ(log.mid(1), (QStringList{"decode:1037", "unsuccessful:ok"}));
    platform::AudioPlayer::setFaultHook(nullptr);

    // A file the player cannot open, and the player's own missing-file answer.
    manager().asyncPlayingWithPath(buffer("broken.amr"), note("broken"));
    // A WAV that is not audio fails when it is opened, with 1035 before the call returns.
    EXPECT_EQ(log.last(), "broken:1035");
    // Asked directly for a missing WAV, the player answers 1010, where the manager answers -101
    // for a missing voice.
    VoicePlayer::shared().asyncPlayingWithPath(buffer("gone.wav"), note("gone"));
    EXPECT_EQ(log.last(), "gone:1010");
    EXPECT_FALSE(manager().isPlaying());
}

TEST_F(ChatDeviceManagerTest, TheLevelMeterAndItsPictures)
{
    // The meter reads 0 while nothing is recording.
    EXPECT_EQ(manager().peekRecorderVoiceMeter(), 0) << "not recording";
    ASSERT_FALSE(start("meter"));
    // One 160-sample frame at 32767 reads as 1.0; the level is the magnitude relative to 32767, so
    // 3277 below gives about 0.1.
    mic->feedConstant(32767, 160);
    EXPECT_DOUBLE_EQ(manager().peekRecorderVoiceMeter(), 1.0);
    mic->feedConstant(-3277, 160);  // −20 dB
    EXPECT_NEAR(manager().peekRecorderVoiceMeter(), 0.1, 1e-4);
    mic->feedConstant(0, 160);
    EXPECT_NEAR(manager().peekRecorderVoiceMeter(), 0.0, 1e-6);
    // A second read with no new samples gives 0, not the last level.
    EXPECT_NEAR(manager().peekRecorderVoiceMeter(), 0.0, 1e-6) << "nothing new since the last read";

    struct Case {
        double level;
        int picture;
    };
    // At or below 0 is picture 1, and each further 0.05 of level adds one, the upper edge
    // included: 0.05 is 2 and 0.0500001 is 3. Anything above 0.9 is capped at 20.
    const QList<Case> cases = {{-0.5, 1},   {0.0, 1},       {1e-9, 2},   {0.05, 2},
                               {0.0500001, 3}, {0.1, 3},    {0.10001, 4}, {0.15, 4},
                               {0.85, 18},  {0.8500001, 19}, {0.9, 19},   {0.9000001, 20},
                               {1.0, 20}};
    for (const Case &c : cases)
        EXPECT_EQ(recordingLevel::pictureNumber(c.level), c.picture) << c.level;
    // Names pad the picture number to three digits.
    EXPECT_EQ(recordingLevel::pictureName(0.0), "VoiceSearchFeedback001");
    EXPECT_EQ(recordingLevel::pictureName(1.0), "VoiceSearchFeedback020");
}

TEST_F(ChatDeviceManagerTest, AudioSettingsAndAFailedActivation)
{
    // An empty result means success, and the manager remembers the category it set.
    EXPECT_FALSE(manager().setupAudioSessionCategory(ChatDeviceManager::CategoryRecord, true));
    EXPECT_EQ(session().category(), Category::Record);
    EXPECT_EQ(manager().currentCategory(), Category::Record);
    // 7 is not a known category and falls back to Ambient.
    EXPECT_FALSE(manager().setupAudioSessionCategory(7, true));
    EXPECT_EQ(session().category(), Category::Ambient) << "any other number is ambient";
    const int changes = session().categoryChanges();
    // 0 names Ambient, the category already set, so the session counts no further change.
    EXPECT_FALSE(manager().setupAudioSessionCategory(0, true));
    EXPECT_EQ(session().categoryChanges(), changes) << "the same category is not set again";

    // A failed activation reports 1035 with the initPlayerFail key and keeps the remembered
    // category at Ambient; the session stays active from the earlier calls.
    session().setActivationFailsForTesting(true);
    const OptionalVoiceError e = manager().setupAudioSessionCategory(ChatDeviceManager::CategoryPlayback, false);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code, 1035);
    EXPECT_EQ(e->key, "error.initPlayerFail");
    EXPECT_EQ(manager().currentCategory(), Category::Ambient) << "kept as before";
    EXPECT_TRUE(session().isActive());
    session().setActivationFailsForTesting(false);
}

TEST_F(ChatDeviceManagerTest, ProximitySensor)
{
    // Counts every proximitySensorChanged emission.
    QSignalSpy changes(&manager(), &ChatDeviceManager::proximitySensorChanged);
    // Without a sensor (the desktop's default) nothing switches and nothing is reported.
    EXPECT_FALSE(manager().isSupportProximitySensor());
    // Without sensor support both switches answer false, and a near reading emits nothing.
    EXPECT_FALSE(manager().enableProximitySensor());
    EXPECT_FALSE(manager().disableProximitySensor());
    platform::ProximitySensor::shared().setNearForTesting(true);
    EXPECT_EQ(changes.count(), 0);
    // No observer is registered for the proximity notification while the sensor is unsupported.
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(
                  "UIDeviceProximityStateDidChangeNotification"), 0);

    // The manager is reset after support is turned on so that it reports the sensor; monitoring
    // stays off until enableProximitySensor.
    platform::ProximitySensor::shared().setSupportedForTesting(true);
    manager().resetForTesting();
    EXPECT_TRUE(manager().isSupportProximitySensor());
    EXPECT_FALSE(platform::ProximitySensor::shared().isMonitoringEnabled()) << "left off";
    // registerNotifications adds exactly one observer for the proximity notification.
    manager().registerNotifications();
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(
                  "UIDeviceProximityStateDidChangeNotification"), 1);

    EXPECT_TRUE(manager().enableProximitySensor());
    EXPECT_TRUE(manager().isProximitySensorEnabled());
    // A near reading while enabled emits one change carrying true.
    platform::ProximitySensor::shared().setNearForTesting(true);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_TRUE(changes.last().at(0).toBool());
    EXPECT_TRUE(manager().isCloseToUser());
    // Disabling clears the close flag at once, and later near readings are ignored.
    EXPECT_TRUE(manager().disableProximitySensor());
    EXPECT_FALSE(manager().isCloseToUser()) << "even with the phone still at the ear";
    EXPECT_FALSE(manager().isProximitySensorEnabled());
    platform::ProximitySensor::shared().setNearForTesting(true);
    EXPECT_FALSE(manager().isCloseToUser());
    // The sensor and manager are both shared, so they are reset before the next test.
    platform::ProximitySensor::shared().reset();
    manager().resetForTesting();
}

TEST_F(ChatDeviceManagerTest, RemindersAndMicrophonePermission)
{
    auto &sounds = platform::SystemSounds::shared();
    // A non-zero id means a sound was created and played.
    const quint32 id = manager().playNewMessageSound();
    ASSERT_NE(id, 0u) << "the shipped reminder sound";
    EXPECT_TRUE(sounds.played().contains(id));
    EXPECT_TRUE(sounds.exists(id));
    // Advancing by the sound's length removes it, and each later call creates a new sound instead
    // of reusing this one.
    clock->advance(240);  // its length
    EXPECT_FALSE(sounds.exists(id)) << "disposed of once played";
    EXPECT_NE(manager().playNewMessageSound(), id) << "no minimum interval; a new sound each time";

    manager().playVibration();
    // Vibration is played through the same system sounds, as kVibrate.
    EXPECT_EQ(sounds.played().last(), platform::SystemSounds::kVibrate);

    EXPECT_TRUE(manager().checkMicrophoneAvailability());
    // Microphone availability follows the permissions/microphone setting; Config::reset restores
    // it for later tests.
    platform::Config::set("permissions/microphone", false);
    EXPECT_FALSE(manager().checkMicrophoneAvailability());
    platform::Config::reset();
}
