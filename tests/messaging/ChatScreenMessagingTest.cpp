// The chat screen between two messaging clients: what the teacher sends, what arrives, read
// receipts by kind, taps on pictures and voices, resend, chat rooms, movies and places.
#include "ChatFixture.h"

#include "messaging/ChatDeviceManager.h"
#include "messaging/ChatInputEdit.h"
#include "messaging/LocationScreen.h"
#include "messaging/MorePanel.h"
#include "platform/device/AudioSession.h"
#include "platform/device/ProximitySensor.h"
#include "platform/services/LocationServices.h"
#include "platform/ui/MapView.h"
#include "platform/ui/MoviePlayer.h"
#include "platform/ui/PhotoBrowser.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>

using namespace chattest;

namespace {

// Adds helpers over the base fixture: two read the student client's events in studentEvents, and
// one writes files under the test root for the bodies that need a path.
class ChatMessagingTest : public ChatFixture
{
protected:
    // What the student's client received, by kind, in order.
    QList<im::MessageBodyType> studentKinds() const
    {
        // Takes only the first body of each received message, in arrival order. The sending test
        // compares this list with the kinds in the order it sent them.
        QList<im::MessageBodyType> out;
        for (const auto &m : studentEvents.received)
            out << m->firstBody()->type;
        return out;
    }
    // Scans the receipts linearly and stops at the first one with this message id; with no
    // receipts it is false. Tests poll it inside waitUntil, so it is read again on every pass.
    bool studentGotReceiptFor(const QString &id) const
    {
        for (const auto &r : studentEvents.receipts)
            if (r.messageId == id)
                return true;
        return false;
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // The same name writes over the same file, since opening a QFile WriteOnly truncates it.
        const QString path = kwtest::testRoot() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // The QFile closes as it goes out of scope here, so the bytes are on disk before the
        // caller hands the path on.
        return path;
    }
    // The explicit size of 12 keeps the zero bytes at the front, which a plain literal would cut
    // at the first one. With the 500 filler bytes that makes 512. Each call builds the same bytes,
    // so a later call can check that a file was left unchanged.
    static QByteArray mp4Bytes() { return QByteArray("\0\0\0\x18" "ftypmp42", 12) + QByteArray(500, 'm'); }
};

QImage messagePicture(QColor color)
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

}  // namespace

TEST_F(ChatMessagingTest, TheTeacherSendsEachKindAndTheStudentReceivesIt)
{
    ChatScreen *chat = openChat();
    // Text (with an emoji from the face panel) through the input bar.
    chat->chatToolBar()->inputTextView()->setText(QStringLiteral("你好 ") +
                                                  QString::fromUcs4(U"\U0001F603"));
    // Sends what the input bar holds. The emoji reaches the student as "[:D]", as checked below.
    chat->chatToolBar()->sendFace();
    // A picture from the library (the picker stand-in answers).
    platform::ImagePicker::injectNextPick(messagePicture(Qt::darkGreen));
    chat->chatToolBar()->moreButton()->click();
    // The more button shows the more panel as the bar's moreView. The photo and location buttons
    // used below both come from it.
    auto *more = qobject_cast<MorePanel *>(chat->chatToolBar()->moreView());
    ASSERT_TRUE(more);
    QTest::mouseClick(more->photoButton(), Qt::LeftButton);
    // The flag and the covered state last only while the picker is up. Both are checked again once
    // the pick has come back.
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("isShowPicker"));
    EXPECT_TRUE(chat->isInvisible()) << "the library covers the chat";
    ASSERT_TRUE(kwtest::waitUntil([&] { return !chat->isInvisible(); }));
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("isShowPicker"));
    // A voice through the record button.
    recordVoice(chat, 2300);
    // The recording is encoded off the main thread before it goes.
    ASSERT_TRUE(kwtest::waitUntil([&] { return chat->messages().size() == 3; }));
    // A place through the map screen.
    QTest::mouseClick(more->locationButton(), Qt::LeftButton);
    // Pushes are not done until finishTransition, so topViewController is the map only after it.
    nav->finishTransition();
    auto *map = dynamic_cast<LocationScreen *>(nav->topViewController());
    ASSERT_TRUE(map);
    // The send button stays off until the map has a place; sending then pops back to the chat.
    ASSERT_TRUE(kwtest::waitUntil([&] { return map->sendButton()->isEnabled(); }));
    QTest::mouseClick(map->sendButton(), Qt::LeftButton);
    nav->finishTransition();
    EXPECT_EQ(nav->topViewController(), chat);

    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 4; }))
        << studentEvents.received.size();
    EXPECT_EQ(studentKinds(), (QList<im::MessageBodyType>{
                                  im::MessageBodyType::Text, im::MessageBodyType::Image,
                                  im::MessageBodyType::Voice, im::MessageBodyType::Location}));
    EXPECT_EQ(studentEvents.received[0]->firstBody()->text, QStringLiteral("你好 [:D]"));
    // The recording lasted 2300 ms and arrives as 2, in whole seconds.
    EXPECT_EQ(studentEvents.received[2]->firstBody()->duration, 2);
    // The address is the name the send-mode map found for the phone. The map test below expects
    // the same name.
    EXPECT_EQ(studentEvents.received[3]->firstBody()->address, QStringLiteral("中关村大厦"));
    // Each carries the teacher's profile and the student's under the tag keys.
    for (const auto &m : studentEvents.received) {
        // The student's profile goes under tag_nickname and the teacher's own name under nickname,
        // on every kind of message.
        EXPECT_EQ(chatExtension::text(m->ext, "tag_nickname"), QStringLiteral("李同学"));
        EXPECT_EQ(chatExtension::text(m->ext, "type"), "0");
        EXPECT_FALSE(chatExtension::text(m->ext, "nickname").isEmpty());
    }
    settle(chat);
    EXPECT_EQ(messageRows(chat), 4);
    // Waits until every shown message is Delivered. The row count just above keeps this from
    // passing on an empty list.
    ASSERT_TRUE(kwtest::waitUntil([&] {
        for (const auto &m : chat->messages())
            if (m->deliveryState != im::MessageDeliveryState::Delivered)
                return false;
        return true;
    }));

    // The contact registration went out once, with the first message.
    const auto contacts = server->requestsTo(kContact);
    // Four messages went out, but the registration request went only once.
    ASSERT_EQ(contacts.size(), 1);
    const QJsonObject data = contacts[0].data().toObject();
    EXPECT_EQ(data.value("student_id").toString(), kStudent);
    EXPECT_EQ(data.value("client_type").toString(), "teacher");
    EXPECT_FALSE(data.value("teacher_id").toString().isEmpty());
    // objId sits on the request's outer JSON, and the ids sit in its data.
    EXPECT_EQ(contacts[0].jsonObject().value("objId").toString(), "TContactVO");
}

TEST_F(ChatMessagingTest, ContactRegistrationOnlyBeforeTheFirstMessageToAStudent)
{
    struct Case {
        const char *name;
        QString chatter;
        bool location;  // the first message is a place
        int expected;
    };
    const QList<Case> cases = {
        {"a student: once", kStudent, false, 1},
        {"the system account: never", "57", false, 0},
        {"customer service: never", "xiaoshi", false, 0},
        // The place is stored as a message to the student: the texts after it find it.
        {"a place first: none at all", "s20012", true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        // Opened with an empty profile and this case's chatter.
        ChatScreen *chat = openChat({}, c.chatter);
        if (c.location)
            chat->sendLocation(39.9, 116.3, "x");
        // A place sent first never asks for the registration.
        EXPECT_EQ(server->requestsTo(kContact).size(), 0);
        chat->sendTextMessage("  ");  // only spaces is still a message
        chat->sendTextMessage("again");
        // With an expected count of 0 this returns at once. The spin after it gives a request that
        // must not go time to show up.
        ASSERT_TRUE(kwtest::waitUntil(
            [&] { return server->requestsTo(kContact).size() >= c.expected; }));
        kwtest::spin(300);  // room for one more that must not go
        EXPECT_EQ(server->requestsTo(kContact).size(), c.expected);
        // Each case closes its screen and flushes deferred deletes, so the next case opens a fresh
        // one.
        nav->popViewController(false);
        kwtest::flushDeletes();
    }
}

TEST_F(ChatMessagingTest, ReceivedMessagesAppearAndAreAcknowledgedByKind)
{
    ChatScreen *chat = openChat();
    // A text is read as it arrives: receipt and read mark at once.
    const auto text = studentSends(im::MessageBody::makeText("hello"), chat);
    EXPECT_TRUE(rowTexts(chat).contains("hello"));
    // A text gets its receipt as it arrives, and the unread count drops to 0.
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentGotReceiptFor(text->messageId); }));
    EXPECT_EQ(conversation()->unreadMessagesCount(), 0);

    // A picture and a voice only when opened.
    const QString jpeg = writeFile("p.jpg", QByteArray());
    QImage(200, 100, QImage::Format_RGB32).save(jpeg, "jpeg");
    const auto pictureMessage =
        studentSends(im::MessageBody::makeImageFile(jpeg, "image.jpg"), chat);
    const QString amr = writeFile("v.amr", "#!AMR\n" + QByteArray(32 * 50, '\x3c'));
    const auto voiceMessage = studentSends(im::MessageBody::makeVoice(amr, "audio", 1), chat);
    // Time for any receipt that must not come; without it the two checks below could pass too
    // early.
    kwtest::spin(300);
    EXPECT_FALSE(studentGotReceiptFor(pictureMessage->messageId));
    EXPECT_FALSE(studentGotReceiptFor(voiceMessage->messageId));
    // The own messages of the teacher never get one.
    chat->sendTextMessage("mine");
    settle(chat);

    // Opening the picture fetches it, shows it in the browser and acknowledges it.
    ASSERT_TRUE(kwtest::waitUntil([&] {
        // The row is looked up again on every pass because rows can move while messages arrive.
        const int row = rowOf(chat, pictureMessage->messageId);
        auto m = chat->rows()->row(row).item->message;
        return m->firstBody()->thumbnailDownloadStatus == im::AttachmentDownloadStatus::Successed;
    })) << "the thumbnail comes with the page";
    tapBubble(chat, rowOf(chat, pictureMessage->messageId));
    // The browser belongs to the MessageReadManager singleton. It counts only once it is visible
    // and has at least one photo.
    ASSERT_TRUE(kwtest::waitUntil([] {
        auto *b = MessageReadManager::shared().photoBrowser();
        return b && b->isVisible() && !b->photos().isEmpty();
    }));
    // The full picture's size is 200×100, which tells it apart from the thumbnail.
    EXPECT_EQ(MessageReadManager::shared().photoBrowser()->photos().first().image.size(),
              QSize(200, 100));
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentGotReceiptFor(pictureMessage->messageId); }));
    QTest::mouseClick(MessageReadManager::shared().photoBrowser()->doneButton(), Qt::LeftButton);
    // The chat is uncovered again before its voice is tapped: only then is it acknowledged.
    ASSERT_TRUE(kwtest::waitUntil([&] {
        const auto *b = MessageReadManager::shared().photoBrowser();
        return (!b || !b->isVisible()) && !chat->isInvisible();
    }));

    // Opening the voice plays it, acknowledges it and marks it played, once.
    ASSERT_TRUE(kwtest::waitUntil([&] {
        auto m = chat->rows()->row(rowOf(chat, voiceMessage->messageId)).item->message;
        return m->firstBody()->attachmentDownloadStatus == im::AttachmentDownloadStatus::Successed;
    })) << "a voice is fetched with its page";
    settle(chat);
    // Taken after settle so the same row serves the tap, the playing checks and the second tap.
    const int voiceRow = rowOf(chat, voiceMessage->messageId);
    tapBubble(chat, voiceRow);
    EXPECT_TRUE(chat->isPlayingAudio());
    EXPECT_TRUE(chat->rows()->row(voiceRow).item->isPlaying);
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentGotReceiptFor(voiceMessage->messageId); }));
    // Read from the store, so the played mark is known to be saved, not only set in memory.
    const auto saved = conversation()->loadAllMessages();
    bool played = false;
    for (const auto &m : saved)
        if (m->messageId == voiceMessage->messageId)
            played = chatExtension::boolean(m->ext, chatExtension::kIsPlayed);
    EXPECT_TRUE(played) << "saved as played";
    // A second tap stops it.
    tapBubble(chat, voiceRow);
    EXPECT_FALSE(chat->isPlayingAudio());
    EXPECT_FALSE(chat->rows()->row(voiceRow).item->isPlaying);
}

// While a voice plays, holding the phone to the ear moves the sound to the earpiece: the audio
// category becomes play-and-record; taking it away brings back playback, and the sensor stays on
// while the voice plays.
TEST_F(ChatMessagingTest, HoldingThePhoneToTheEarPlaysTheVoiceThroughTheEarpiece)
{
    using Category = platform::AudioSession::Category;
    // Forces the sensor to count as present and clears the device manager's state. Both are put
    // back at the end so later tests start clean.
    platform::ProximitySensor::shared().setSupportedForTesting(true);
    ChatDeviceManager::shared().resetForTesting();
    ChatScreen *chat = openChat();
    // Ten seconds of voice: it still plays while the phone moves.
    const QString amr = writeFile("long.amr", "#!AMR\n" + QByteArray(32 * 500, '\x3c'));
    const auto voice = studentSends(im::MessageBody::makeVoice(amr, "audio", 10), chat);
    ASSERT_TRUE(kwtest::waitUntil([&] {
        auto m = chat->rows()->row(rowOf(chat, voice->messageId)).item->message;
        return m->firstBody()->attachmentDownloadStatus == im::AttachmentDownloadStatus::Successed;
    }));
    settle(chat);
    tapBubble(chat, rowOf(chat, voice->messageId));
    ASSERT_TRUE(chat->isPlayingAudio());
    // Monitoring starts with playback.
    EXPECT_TRUE(platform::ProximitySensor::shared().isMonitoringEnabled());

    auto &session = platform::AudioSession::shared();
    // Near moves both the session and the device manager to PlayAndRecord.
    platform::ProximitySensor::shared().setNearForTesting(true);
    EXPECT_EQ(session.category(), Category::PlayAndRecord);
    EXPECT_EQ(ChatDeviceManager::shared().currentCategory(), Category::PlayAndRecord);
    EXPECT_TRUE(session.isActive());
    // Far goes back to Playback without switching the session off.
    platform::ProximitySensor::shared().setNearForTesting(false);
    EXPECT_EQ(session.category(), Category::Playback);
    EXPECT_TRUE(session.isActive());
    EXPECT_TRUE(platform::ProximitySensor::shared().isMonitoringEnabled()) << "the voice still plays";

    // The second tap stops the voice, ending the state that kept the sensor on.
    tapBubble(chat, rowOf(chat, voice->messageId));
    EXPECT_FALSE(chat->isPlayingAudio());
    platform::ProximitySensor::shared().reset();
    ChatDeviceManager::shared().resetForTesting();
}

TEST_F(ChatMessagingTest, NoReceiptsWhileCoveredAndTextsCatchUpWhenShownAgain)
{
    ChatScreen *chat = openChat();
    // While covered, texts are neither acknowledged nor marked read, so the unread count stays at
    // 1.
    chat->setIsInvisible(true);  // the library, the camera or a call covers it
    const auto text = studentSends(im::MessageBody::makeText("while away"), chat);
    kwtest::spin(300);
    EXPECT_FALSE(studentGotReceiptFor(text->messageId));
    EXPECT_EQ(conversation()->unreadMessagesCount(), 1);

    // A call covers it through the notification, and its end uncovers it.
    platform::NotificationCenter::defaultCenter().post(
        "callOutWithChatter", QVariantMap{{"chatter", kStudent}, {"type", 0}});
    EXPECT_TRUE(chat->isInvisible());
    platform::NotificationCenter::defaultCenter().post("callControllerClose");
    EXPECT_FALSE(chat->isInvisible());
    settle(chat);
    // Being uncovered catches up on the text, sending its receipt and clearing the unread count.
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentGotReceiptFor(text->messageId); }));
    EXPECT_EQ(conversation()->unreadMessagesCount(), 0);
}

TEST_F(ChatMessagingTest, TheTeachersOwnMessagesShowTheStudentsReadReceipt)
{
    ChatScreen *chat = openChat();
    chat->sendTextMessage("please read");
    settle(chat);
    const auto mine = chat->messages().last();
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 1; }));
    // The student acknowledges its own copy of the message. The teacher's object then turns
    // isReadAcked, and its row shows the read mark.
    student->chatManager().sendReadAck(studentEvents.received[0]);
    ASSERT_TRUE(kwtest::waitUntil([&] { return mine->isReadAcked; }));
    const int row = rowOf(chat, mine->messageId);
    EXPECT_TRUE(MessageRow::status(*chat->rows()->row(row).item).readMark);
}

TEST_F(ChatMessagingTest, AFailedMessageIsResentFromItsRetryButton)
{
    // The relay refuses texts with this word, so the send ends in Failure and the sensitive-word
    // HUD appears.
    devserver::imRelay(*server).setForbiddenWords({"badword"});
    ChatScreen *chat = openChat();
    chat->sendTextMessage("a badword here");
    settle(chat);
    const auto failed = chat->messages().last();
    ASSERT_TRUE(kwtest::waitUntil(
        [&] { return failed->deliveryState == im::MessageDeliveryState::Failure; }));
    settle(chat);
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("您的消息包含敏感词，发送失败")));
    const int row = rowOf(chat, failed->messageId);
    // An empty rect means the row has no retry button.
    const QRect retry = chat->tableView()->retryRect(row);
    ASSERT_FALSE(retry.isEmpty()) << "a failed message offers its retry button";

    // The word is allowed again before the retry, so the resend can go through.
    devserver::imRelay(*server).setForbiddenWords({});
    QTest::mouseClick(chat->tableView()->viewport(), Qt::LeftButton, {}, retry.center());
    // The row is found again each pass. Resending keeps the same messageId, so the student gets it
    // once under that id.
    ASSERT_TRUE(kwtest::waitUntil([&] {
        const int r = rowOf(chat, failed->messageId);
        return r >= 0 && chat->rows()->row(r).item->message->deliveryState ==
                             im::MessageDeliveryState::Delivered;
    }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 1; }));
    EXPECT_EQ(studentEvents.received[0]->messageId, failed->messageId);

    // A delivered message ignores the event.
    RowEvent again;
    again.name = rowEvents::kResendTap;
    again.message = chat->rows()->row(rowOf(chat, failed->messageId)).item;
    chat->routeEvent(again);
    kwtest::spin(300);
    EXPECT_EQ(studentEvents.received.size(), 1);
}

TEST_F(ChatMessagingTest, AMovieIsSentAsACopyAndThePickedFileIsLeftAlone)
{
    ChatScreen *chat = openChat();
    const QString picked = writeFile("holiday.mp4", mp4Bytes());
    platform::ImagePicker::injectNextMovie(picked);
    chat->moreViewTakePicAction();
    ASSERT_TRUE(kwtest::waitUntil([&] { return studentEvents.received.size() == 1; }));
    const auto video = studentEvents.received[0];
    EXPECT_EQ(video->firstBody()->type, im::MessageBodyType::Video);
    // The sent body is named video.mp4 whatever the picked file was called.
    EXPECT_EQ(video->firstBody()->displayName, "video.mp4");
    // It carries a picture and a size for the student's bubble.
    EXPECT_FALSE(video->firstBody()->thumbnailRemotePath.isEmpty());
    EXPECT_FALSE(video->firstBody()->size.isEmpty());
    settle(chat);
    const auto sent = chat->messages().last();
    EXPECT_TRUE(sent->firstBody()->localPath.endsWith(".mp4"));
    // The message points at its own copy of the movie. The picked file stays in place with the
    // same 512 bytes.
    EXPECT_NE(QFileInfo(sent->firstBody()->localPath), QFileInfo(picked));
    ASSERT_TRUE(QFileInfo::exists(picked)) << "the person's own file stays";
    QFile f(picked);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), mp4Bytes());

    // A movie no preset fits sends nothing and says so.
    const QString other = writeFile("clip.avi", QByteArray("RIFF....AVI ", 12));
    platform::ImagePicker::injectNextMovie(other);
    chat->moreViewTakePicAction();
    ASSERT_TRUE(kwtest::waitUntil(
        [&] { return hudTexts().contains(QStringLiteral("该视频无法发送")); }));
    kwtest::spin(200);
    EXPECT_EQ(studentEvents.received.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(other));
}

// The map names the place the bubble names, under the title every other screen has.
TEST_F(ChatMessagingTest, ALocationBubbleOpensTheMapOnThatPlaceByItsName)
{
    ChatScreen *chat = openChat();
    // Reads the pixel size and boldness of the title label. It gives (-1, false) when the title
    // view is not a QLabel, so the chat and the map are compared the same way.
    const auto titleLook = [this] {
        auto *title = qobject_cast<QLabel *>(nav->navigationBar()->titleView());
        const QFontInfo font(title ? title->font() : QFont());
        return title ? std::make_pair(font.pixelSize(), font.bold()) : std::make_pair(-1, false);
    };
    const auto chatTitle = titleLook();
    // A positive size proves the chat has a label title to compare against.
    ASSERT_GT(chatTitle.first, 0) << "the chat's title";
    const auto place = studentSends(
        im::MessageBody::makeLocation(31.2397, 121.4998, QStringLiteral("陆家嘴中心")), chat);
    tapBubble(chat, rowOf(chat, place->messageId));
    nav->finishTransition();
    auto *map = dynamic_cast<LocationScreen *>(nav->topViewController());
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->isSendMode());
    EXPECT_FALSE(map->sendButton()) << "show mode has no send button";
    ASSERT_TRUE(map->mapView()->pin());
    EXPECT_DOUBLE_EQ(map->mapView()->pin()->latitude, 31.2397);
    // Opens at the screen's fixed span around the pin.
    EXPECT_DOUBLE_EQ(map->mapView()->latitudeSpan(), LocationScreen::kSpan);
    EXPECT_TRUE(map->placeNameLabel()->isVisible());
    EXPECT_EQ(map->placeNameLabel()->text(), QStringLiteral("陆家嘴中心"));
    // Coordinates show with five decimals: 31.2397 becomes 31.23970.
    EXPECT_EQ(map->coordinateLabel()->text(), QStringLiteral("纬度 31.23970，经度 121.49980"));
    EXPECT_EQ(nav->navigationBar()->titleText(), QStringLiteral("位置信息"));
    EXPECT_EQ(titleLook(), chatTitle) << "the size and weight of every other title";
}

TEST_F(ChatMessagingTest, TheMapInSendModeFollowsThePhoneWithOnePin)
{
    // Set before the screen is made, so the values are in place when the map starts locating.
    platform::Config::set("location/latitude", 39.9837);
    platform::Config::set("location/longitude", 116.3164);
    auto *map = new LocationScreen;
    // Starts at 0 and empty, so a click that does not emit locationChosen fails the checks at the
    // end.
    double sentLat = 0;
    QString sentName;
    QObject::connect(map, &LocationScreen::locationChosen,
                     [&](double lat, double, const QString &name) {
                         sentLat = lat;
                         sentName = name;
                     });
    nav->pushViewController(map, false);
    nav->finishTransition();
    // Send stays off until a place and its name are found.
    EXPECT_FALSE(map->sendButton()->isEnabled()) << "locating";
    ASSERT_TRUE(kwtest::waitUntil([&] { return map->sendButton()->isEnabled(); }));
    EXPECT_EQ(map->addressString(), QStringLiteral("中关村大厦"));
    // One pin only, and it is the pin that follows the phone.
    EXPECT_EQ(map->mapView()->pinCount(), 1);

    // The phone moves: the same pin follows and the name changes.
    map->mapView()->moveUser(39.9869, 116.3059);
    ASSERT_TRUE(kwtest::waitUntil([&] { return map->addressString() == QStringLiteral("北京大学"); }));
    EXPECT_EQ(map->mapView()->pinCount(), 1);
    EXPECT_DOUBLE_EQ(map->mapView()->pin()->latitude, 39.9869);
    // A place nobody knows leaves pin and name as they were.
    map->mapView()->moveUser(10, 10);
    // Time for a name that must not come. The old name and pin stay.
    kwtest::spin(300);
    EXPECT_EQ(map->addressString(), QStringLiteral("北京大学"));

    // The click reports the last place that had a name.
    QTest::mouseClick(map->sendButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(sentLat, 39.9869);
    EXPECT_EQ(sentName, QStringLiteral("北京大学"));
}

TEST_F(ChatMessagingTest, AChatRoomIsJoinedAndRemembered)
{
    ChatScreen *chat = openChat({}, "room1", 2);
    // Joined rooms are remembered per teacher account, in a dictionary under this key holding the
    // room id.
    const QString key = "OnceJoinedChatrooms_" + teacherAccount;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return platform::UserDefaults::standard().dictionaryForKey(key).contains("room1");
    }));
    // The student joins too: the teacher is told.
    bool joined = false;
    // The callback sets joined only when no error comes back.
    student->chatManager().joinChatroom("room1", [&](const im::Chatroom &, const im::OptionalError &e) {
        joined = !e;
    });
    ASSERT_TRUE(kwtest::waitUntil([&] { return joined; }));
    ASSERT_TRUE(kwtest::waitUntil([&] {
        // The HUD names the one who joined and the room.
        return hudTexts().contains(QStringLiteral("%1加入了聊天室%2").arg(kStudent, "room1"));
    }));
    // A message to the room reaches the open chat.
    student->chatManager().sendAsync(im::makeMessage("room1", im::MessageBody::makeText("大家好"),
                                                     im::ConversationType::ChatRoom));
    ASSERT_TRUE(kwtest::waitUntil([&] { return rowTexts(chat).contains(QStringLiteral("大家好")); }));
}

TEST_F(ChatMessagingTest, ACallRecordJoinsItsOwnConversationOnly)
{
    ChatScreen *chat = openChat();
    struct Case {
        const char *name;
        QString to;
        bool shown;
    };
    const QList<Case> cases = {
        {"with the student of the open chat", kStudent, true},
        {"with another student", "s20099", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A record from the teacher to this case's student, handed in through the notification.
        auto record = im::makeMessage(c.to, im::MessageBody::makeText(QStringLiteral("语音通话 00:12")));
        record->from = teacherAccount;
        platform::NotificationCenter::defaultCenter().post("insertCallMessage",
                                                           QVariant::fromValue(record));
        settle(chat);
        // Only a record for the open chat's student gets a row. The other student's record gets
        // none, and neither is stored.
        EXPECT_EQ(rowOf(chat, record->messageId) >= 0, c.shown);
        // The call screen stores its record; the chat only shows it, never a second copy.
        const auto stored = im::Client::shared().chatManager()
                                .conversationForChatter(c.to, im::ConversationType::Chat)
                                ->loadAllMessages();
        EXPECT_TRUE(stored.isEmpty());
    }
}

TEST_F(ChatMessagingTest, AVideoWhoseFileIsHerePlaysAtOnce)
{
    ChatScreen *chat = openChat();
    chat->sendVideoMessage(im::MessageBody::makeVideo(writeFile("own.mp4", mp4Bytes()), "video.mp4"));
    settle(chat);
    const auto video = chat->messages().last();
    // Sending from a local file counts as already downloaded, so a tap plays it straight from that
    // file.
    ASSERT_EQ(video->firstBody()->attachmentDownloadStatus, im::AttachmentDownloadStatus::Successed);
    tapBubble(chat, rowOf(chat, video->messageId));
    // The player is presented at once, with its source set to the message's own local path.
    auto *player = dynamic_cast<platform::MoviePlayer *>(chat->presentedViewController());
    ASSERT_TRUE(player) << "the movie player, without a download";
    EXPECT_TRUE(player->isPrepared());
    EXPECT_TRUE(player->isFileSource());
    EXPECT_EQ(player->contentUrl().toLocalFile(), video->firstBody()->localPath);
    // No download was started, so its HUD text never shows.
    EXPECT_FALSE(hudTexts(chat).contains(QStringLiteral("正在下载视频...")));
}

// Only web addresses leave the app; a link that does not open (no browser takes it, or it is
// no web address) tells the teacher so and offers the address to copy.
TEST_F(ChatMessagingTest, OnlyWebLinksInATextLeaveTheAppAndOneThatCannotSaysSo)
{
    ChatScreen *chat = openChat();
    const auto m = studentSends(im::MessageBody::makeText("see https://example.com/a"), chat);
    auto &app = platform::Application::shared();
    bool browser = true;
    QList<QUrl> browsed;
    app.setBrowserForTesting([&](const QUrl &url) {
        browsed << url;
        return browser;
    });
    struct Case {
        const char *name;
        QUrl url;
        bool browserThere;
        QString said;  // the alert's message; none when it opened
    };
    const QList<Case> cases = {
        {"a web address a browser takes", QUrl("https://example.com/a"), true, {}},
        {"a web address and no browser", QUrl("https://example.com/b"), false,
         QStringLiteral("https://example.com/b\n没有可以打开网页的浏览器。")},
        {"a file address", QUrl("file:///etc/passwd"), true,
         QStringLiteral("file:///etc/passwd\n只能打开以 http:// 或 https:// 开头的网页链接。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        browser = c.browserThere;
        browsed.clear();
        RowEvent tap;
        tap.name = rowEvents::kTextUrlTap;
        tap.message = chat->rows()->row(rowOf(chat, m->messageId)).item;
        tap.url = c.url;
        chat->routeEvent(tap);
        // A file address never reaches the browser. A web address reaches it whether or not the
        // browser takes it.
        EXPECT_EQ(browsed.contains(c.url), c.url.scheme() != "file") << "only web addresses";
        const auto alerts = platform::AlertController::visibleAlerts();
        // Opened: no alert, and nothing more to check.
        if (c.said.isEmpty()) {
            EXPECT_TRUE(alerts.isEmpty());
            continue;
        }
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.last()->title(), QStringLiteral("无法打开链接"));
        EXPECT_EQ(alerts.last()->message(), c.said);
        QGuiApplication::clipboard()->clear();
        // The first button copies the address in display form, tells so in the HUD and closes the
        // alert.
        QTest::mouseClick(alerts.last()->button(0), Qt::LeftButton);  // 复制链接
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.url.toDisplayString());
        EXPECT_TRUE(hudTexts().contains("已复制")) << "the copy is told, not only done";
        EXPECT_TRUE(platform::AlertController::visibleAlerts().isEmpty());
    }
}
