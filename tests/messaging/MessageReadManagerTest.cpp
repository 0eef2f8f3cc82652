// The read manager's voice play state and picture browser, and the chat's voice recording
// and calls around them.
#include "ChatFixture.h"

#include "foundation/ui/HudMessages.h"
#include "messaging/MorePanel.h"
#include "platform/ui/PhotoBrowser.h"

#include <QDir>
#include <QPushButton>

using namespace chattest;

namespace {

// Fixture helpers for voice items kept in the shared client's store, so play-state changes can be
// read back from storage.
class ReadManagerTest : public ChatFixture
{
protected:
    // Stores a voice message with the given id, writes the given ext, or none for nullopt, through
    // updateMessageExt, and builds its item from the shared client with PlayedFlag::ReadOnly.
    MessageItemPtr voiceItem(const QString &id, std::optional<QVariantMap> ext)
    {
        auto body = im::MessageBody::makeVoice(QString(), "audio", 3);
        auto m = store(true, body, 1700000000000 + id.size(), id);
        m->ext = ext;
        im::Client::shared().chatManager().updateMessageExt(m);
        return makeMessageItem(m, im::Client::shared(), PlayedFlag::ReadOnly);
    }
    // Reads the ext the store now holds for id; nullopt means either no such message or a message
    // with no dictionary.
    std::optional<QVariantMap> storedExt(const QString &id)
    {
        for (const auto &m : conversation()->loadAllMessages())
            if (m->messageId == id)
                return m->ext;
        return std::nullopt;
    }
};

}  // namespace

TEST_F(ReadManagerTest, VoicePlayStateMovesBetweenMessagesAndIsSavedOnce)
{
    auto &manager = MessageReadManager::shared();
    const auto a = voiceItem("va", QVariantMap{{"isPlayed", false}, {"nickname", "x"}});
    const auto b = voiceItem("vb", std::nullopt);
    QList<QPair<MessageItemPtr, MessageItemPtr>> calls;
    // Records each callback's previous and current item, so the hand-over from one message to the
    // next can be checked.
    auto record = [&](const MessageItemPtr &previous, const MessageItemPtr &current) {
        calls.append({previous, current});
    };

    // With nothing playing, stop returns a null item.
    EXPECT_FALSE(manager.stopMessageAudioModel()) << "nothing plays";

    // A starts: played, saved once.
    EXPECT_TRUE(manager.prepareMessageAudioModel(a, record));
    EXPECT_TRUE(a->isPlaying);
    EXPECT_TRUE(a->isPlayed);
    EXPECT_EQ(storedExt("va"), (QVariantMap{{"isPlayed", true}, {"nickname", "x"}}));
    // B while A plays: A shows stopped, B plays; a message without a dictionary keeps none.
    EXPECT_TRUE(manager.prepareMessageAudioModel(b, record));
    EXPECT_FALSE(a->isPlaying);
    EXPECT_TRUE(b->isPlaying);
    EXPECT_TRUE(b->isPlayed);
    EXPECT_FALSE(storedExt("vb").has_value());
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].first, a);
    EXPECT_EQ(calls[1].second, b);
    // Tapping the one that plays stops it.
    EXPECT_FALSE(manager.prepareMessageAudioModel(b, record));
    EXPECT_FALSE(b->isPlaying);
    EXPECT_FALSE(manager.audioMessageModel());
    EXPECT_EQ(calls.last().second, nullptr);
    // A second play of A writes nothing more (its flag is already yes).
    a->message->ext = QVariantMap{{"isPlayed", true}, {"marker", 1}};
    EXPECT_TRUE(manager.prepareMessageAudioModel(a, nullptr));
    EXPECT_EQ(storedExt("va"), (QVariantMap{{"isPlayed", true}, {"nickname", "x"}}));
    // stop returns the item that was playing and clears its isPlaying.
    EXPECT_EQ(manager.stopMessageAudioModel(), a);
    EXPECT_FALSE(a->isPlaying);

    // Not a voice: refused, no callback.
    auto text = makeMessageItem(store(true, im::MessageBody::makeText("t"), 1700000000100));
    const int before = int(calls.size());
    // A non-voice item is refused with false and the callback is not called, so the count stays
    // the same.
    EXPECT_FALSE(manager.prepareMessageAudioModel(text, record));
    EXPECT_EQ(calls.size(), before);
}

TEST_F(ReadManagerTest, OneBrowserShowsEachNewListOfPictures)
{
    auto &manager = MessageReadManager::shared();
    // An empty list opens no browser, so photoBrowser stays null.
    manager.showBrowserWithImages({});
    EXPECT_FALSE(manager.photoBrowser()) << "an empty list shows nothing";
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    manager.showBrowserWithImages({QVariant(red)});
    platform::PhotoBrowser *browser = manager.photoBrowser();
    ASSERT_TRUE(browser);
    ASSERT_TRUE(kwtest::waitUntil([&] { return browser->isVisible(); }));
    QTest::mouseClick(browser->doneButton(), Qt::LeftButton);
    // Done hides the browser without destroying it, so the next list can reuse it.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !browser->isVisible(); }));
    QImage blue(20, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // A second list reuses the same browser object, replaces its photos with the new two in order,
    // and starts at index 0.
    manager.showBrowserWithImages({QVariant(blue), QVariant(red)});
    EXPECT_EQ(manager.photoBrowser(), browser) << "the same browser";
    ASSERT_EQ(browser->photos().size(), 2);
    EXPECT_EQ(browser->photos()[0].image.size(), QSize(20, 20));
    EXPECT_EQ(browser->currentIndex(), 0);
}

// 保存 in the browser says where the picture went, as the QR popup's "保存图片成功" does, or
// why it could not be saved; the picture is in the album only when it says so.
TEST_F(ReadManagerTest, SavingThePictureOnScreenSaysWhereItWentOrWhyNot)
{
    const QString album = kwtest::testRoot() + "/Pictures";
    // The album folder comes from config, so saves land under the test root.
    platform::Config::set("device/albumFolder", album);
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    auto &manager = MessageReadManager::shared();
    // Opens the browser on the pictures and taps the action button, then waits for an alert on the
    // browser and records its message. It dismisses the alert with its first button, closes the
    // browser, and flushes deferred deletes so the next call starts fresh.
    const auto saveShows = [&](const QList<QVariant> &pictures) {
        manager.showBrowserWithImages(pictures);
        platform::PhotoBrowser *browser = manager.photoBrowser();
        EXPECT_TRUE(kwtest::waitUntil([&] { return browser->isVisible(); }));
        QTest::mouseClick(browser->actionButton(), Qt::LeftButton);
        platform::AlertController *alert = nullptr;
        EXPECT_TRUE(kwtest::waitUntil([&] {
            const auto shown = platform::AlertController::visibleAlerts(browser);
            alert = shown.isEmpty() ? nullptr : shown.last();
            return alert != nullptr;
        }));
        const QString said = alert ? alert->message() : QString();
        if (alert)
            QTest::mouseClick(alert->button(0), Qt::LeftButton);
        QTest::mouseClick(browser->doneButton(), Qt::LeftButton);
        kwtest::flushDeletes();
        return said;
    };

    const QString saved = saveShows({QVariant(red)});
    // Saved files are named IMG_ with a .png ending; exactly one must exist after one save.
    const QStringList files = QDir(album).entryList({"IMG_*.png"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The success text ends with the full saved path in native separators.
    EXPECT_EQ(saved, QStringLiteral("保存图片成功\n已保存到 %1")
                         .arg(QDir::toNativeSeparators(album + "/" + files.first())));
    EXPECT_EQ(QImage(album + "/" + files.first()).pixelColor(0, 0), QColor(Qt::red));

    // With album writing switched off in config, the save reports a failure rather than writing.
    platform::Config::set("device/albumWritable", false);
    EXPECT_EQ(saveShows({QVariant(red)}), QStringLiteral("保存图片失败\n没有写入相册的权限"));
    platform::Config::set("device/albumWritable", true);
    // A picture still on its way from the server.
    EXPECT_EQ(saveShows({QVariant(QUrl(server->baseUrl() + "/never/there.png"))}),
              QStringLiteral("保存图片失败\n没有可以保存的图片"));
    // A folder that cannot be made: a file stands where it would go.
    QFile blocker(kwtest::testRoot() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::Config::set("device/albumFolder", kwtest::testRoot() + "/blocked/Pictures");
    EXPECT_TRUE(saveShows({QVariant(red)}).startsWith(QStringLiteral("保存图片失败\n无法创建文件夹 ")));
    // Across all three failures the album still holds only the first save.
    EXPECT_EQ(QDir(album).entryList({"IMG_*.png"}, QDir::Files).size(), 1) << "nothing more saved";
}

TEST_F(ReadManagerTest, ATooShortRecordingSaysSoAndRestsTheRecordButtonForASecond)
{
    ChatScreen *chat = openChat();
    // Holds record for 400 ms on the test clock, which gives the too-short text.
    recordVoice(chat, 400);
    ASSERT_TRUE(
        kwtest::waitUntil([&] { return hudTexts(chat).contains(QStringLiteral("录音时间太短")); }));
    EXPECT_TRUE(hudTexts(chat).contains(QStringLiteral("录音时间太短")));
    ASSERT_TRUE(platform::Hud::HUDForView(chat));
    EXPECT_EQ(platform::Hud::HUDForView(chat)->mode(), platform::Hud::Text)
        << "an outcome, not work under way: no spinner";
    QPushButton *record = chat->chatToolBar()->recordButton();
    // The record button stays disabled for exactly 1000 ms of the test clock: still off at 999 and
    // on again at 1000.
    EXPECT_FALSE(record->isEnabled());
    clock->advance(999);
    EXPECT_FALSE(record->isEnabled());
    clock->advance(1);
    EXPECT_TRUE(record->isEnabled());
    // The words stay until there was time to read them.
    EXPECT_TRUE(hudTexts(chat).contains(QStringLiteral("录音时间太短")));
    // readingMs is how long the text stays up; 1000 ms have passed already, so advancing the rest
    // should take it down.
    clock->advance(foundation::hud::readingMs(QStringLiteral("录音时间太短")) - 1000);
    ASSERT_TRUE(
        kwtest::waitUntil([&] { return !hudTexts(chat).contains(QStringLiteral("录音时间太短")); }));
    kwtest::spin(50);  // room for a message that must not go
    EXPECT_FALSE(hudTexts(chat).contains(QStringLiteral("录音时间太短")));
    EXPECT_TRUE(chat->messages().isEmpty()) << "nothing was sent";
}

TEST_F(ReadManagerTest, ARecordingThatFailsSaysWhatHappenedNotThatItWasTooShort)
{
    ChatScreen *chat = openChat();
    QPushButton *record = chat->chatToolBar()->recordButton();
    // Switches the toolbar to talking mode if it is not already there, then presses record. It
    // feeds the PCM to the current fed microphone when there is one and some data, advances the
    // test clock, and releases.
    const auto holdAndLetGo = [&](int ms, const QByteArray &pcm) {
        if (!chat->chatToolBar()->isTalking())
            QTest::mouseClick(chat->chatToolBar()->styleChangeButton(), Qt::LeftButton);
        QTest::mousePress(record, Qt::LeftButton);
        if (mic && !pcm.isEmpty())
            mic->feed(pcm);
        clock->advance(ms);
        QTest::mouseRelease(record, Qt::LeftButton);
    };
    struct Case {
        const char *what;
        std::function<void()> arrange;
        int ms;
        QByteArray pcm;
        QString told;
    };
    // Three causes: the input factory returns no microphone; 100 zero bytes over 1.5 s cannot be
    // encoded; 16 * 400 = 6400 zero bytes over a 400 ms hold, so that failure is about length.
    const Case cases[] = {
        {"no microphone",
         [] {
             platform::AudioRecorder::setInputFactory(
                 [](const platform::PcmFormat &) { return nullptr; });
         },
         1500, {}, QStringLiteral("没有可用的麦克风，无法录音")},
        {"a recording that cannot be encoded (not one frame of sound in 1.5 s)", [] {}, 1500,
         QByteArray(100, '\0'), QStringLiteral("录音失败，请重试")},
        {"a recording too short", [] {}, 400, QByteArray(16 * 400, '\0'),
         QStringLiteral("录音时间太短")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        holdAndLetGo(c.ms, c.pcm);
        ASSERT_TRUE(kwtest::waitUntil([&] { return !hudTexts(chat).isEmpty(); }));
        // Exactly one text is shown, the one for this cause, so the too-short text never appears
        // for the other failures.
        EXPECT_EQ(hudTexts(chat), QStringList{c.told});
        EXPECT_EQ(platform::Hud::HUDForView(chat)->mode(), platform::Hud::Text);
        EXPECT_FALSE(record->isEnabled()) << "the record button rests for a second";
        clock->advance(1000);
        EXPECT_TRUE(record->isEnabled());
        EXPECT_EQ(hudTexts(chat), QStringList{c.told}) << "still there to be read";
        clock->advance(foundation::hud::readingMs(c.told) - 1000);
        ASSERT_TRUE(kwtest::waitUntil([&] { return hudTexts(chat).isEmpty(); }));
        kwtest::spin(50);  // room for a message that must not go
        EXPECT_TRUE(hudTexts(chat).isEmpty());
        EXPECT_TRUE(chat->messages().isEmpty()) << "nothing was sent";
        // Back to a machine with a microphone; a recorder left running stops.
        platform::AudioRecorder::setInputFactory([this](const platform::PcmFormat &) {
            auto input = std::make_unique<platform::FedAudioInput>();
            mic = input.get();
            return input;
        });
        // One more second on the clock, then wait until the device manager reports no recording,
        // so a recorder left running cannot leak into the next case.
        clock->advance(1000);
        ASSERT_TRUE(kwtest::waitUntil([] { return !ChatDeviceManager::shared().isRecording(); }));
    }
}

TEST_F(ReadManagerTest, TheCallButtonsAskForACallWithTheParty)
{
    ChatScreen *chat = openChat();
    QList<QVariant> asked;
    QObject guard;
    // Collects the object of every callOutWithChatter notification; guard is passed as the
    // observer's context object.
    platform::NotificationCenter::defaultCenter().addObserver(
        "callOutWithChatter", &guard,
        [&](const platform::Notification &n) { asked.append(n.object); });
    chat->chatToolBar()->moreButton()->click();
    auto *more = qobject_cast<MorePanel *>(chat->chatToolBar()->moreView());
    ASSERT_TRUE(more && more->audioCallButton() && more->videoCallButton());
    QTest::mouseClick(more->audioCallButton(), Qt::LeftButton);
    QTest::mouseClick(more->videoCallButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2);
    // The audio call asks with type 0 and the video call with type 1, both naming the chat's
    // party.
    EXPECT_EQ(asked[0].toMap(), (QVariantMap{{"chatter", kStudent}, {"type", 0}}));
    EXPECT_EQ(asked[1].toMap(), (QVariantMap{{"chatter", kStudent}, {"type", 1}}));
    EXPECT_TRUE(chat->isInvisible()) << "the call screen covers the chat";
}

TEST_F(ReadManagerTest, AReceivedVoiceWithoutADictionaryIsMarkedUnplayedOnTheMainThread)
{
    ChatScreen *chat = openChat();
    auto body = im::MessageBody::makeVoice(QString(), "audio", 2);
    // The student sends a voice with no ext to the teacher, whose open chat builds the row for it.
    auto sent = student->chatManager().sendAsync(im::makeMessage(teacherAccount, body));
    ASSERT_TRUE(kwtest::waitUntil([&] { return rowOf(chat, sent->messageId) >= 0; }));
    settle(chat);
    const auto shown = chat->rows()->row(rowOf(chat, sent->messageId)).item;
    // The shown item's message now carries isPlayed false, and so does the store, so the flag was
    // written when the row was built.
    ASSERT_TRUE(shown->message->ext.has_value());
    EXPECT_EQ(*shown->message->ext, (QVariantMap{{"isPlayed", false}}));
    EXPECT_FALSE(shown->isPlayed);
    EXPECT_EQ(storedExt(sent->messageId), (QVariantMap{{"isPlayed", false}}));
}
