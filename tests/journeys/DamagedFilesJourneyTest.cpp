// The files the client keeps, each damaged in turn before it starts: cut short, overwritten with
// noise, a sound file of another kind, a folder in its place; and once the whole disk full. The
// client starts, reaches the main screen and the chat that reads the message store and the
// pictures, keeps the damaged file aside with one log line, builds afresh what it can, and every
// other file keeps what it held.
//
// Tests run as root here, so taking permissions away would not stop a read: a folder in the
// file's place fails every open instead. A full disk is played with a file-size limit of 0 bytes
// for the process (RLIMIT_FSIZE, with SIGXFSZ ignored): every write that would grow a file fails
// as it would on a full disk, while reads and new empty files still work.
#include "JourneyFixture.h"

#include "foundation/model/ReferenceLists.h"
#include "foundation/net/Api.h"
#include "foundation/net/ReplyCache.h"
#include "messaging/ChatScreen.h"
#include "messaging/ConversationListScreen.h"
#include "messaging/MessageListModel.h"
#include "messaging/MessageListView.h"
#include "messaging/MessageReadManager.h"
#include "messaging/MessagesTabScreen.h"
#include "orders/CoursesTabScreen.h"
#include "platform/core/AppPaths.h"
#include "platform/core/PlistFile.h"
#include "platform/core/SecretStore.h"
#include "platform/im/ImStore.h"
#include "platform/ui/PhotoBrowser.h"
#include "shell/ServerDirectory.h"
#include "shell/TabButton.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSaveFile>
#include <QUrl>
#include <QUrlQuery>

#include <sqlite3.h>

using namespace journey;
namespace net = foundation::net;
using foundation::model::ReferenceLists;
using ApiResult = foundation::net::ApiResult;

namespace {

enum class Kept { UserDefaults, ReferenceList, ReplyCache, ServerDirectory, MessageStore, Picture,
                  Voice, Settings, Secrets, All };
enum class Fault { CutShort, Noise, OtherKind, FolderInPlace, DiskFull };

const char *nameOf(Kept file)
{
    switch (file) {
    case Kept::UserDefaults: return "UserDefaults";
    case Kept::ReferenceList: return "ReferenceList";
    case Kept::ReplyCache: return "ReplyCache";
    case Kept::ServerDirectory: return "ServerDirectory";
    case Kept::MessageStore: return "MessageStore";
    case Kept::Picture: return "Picture";
    case Kept::Voice: return "Voice";
    case Kept::Settings: return "Settings";
    case Kept::Secrets: return "Secrets";
    case Kept::All: return "EveryFile";
    }
    return "";
}

const char *nameOf(Fault fault)
{
    switch (fault) {
    case Fault::CutShort: return "CutShort";
    case Fault::Noise: return "Noise";
    case Fault::OtherKind: return "OtherKind";
    case Fault::FolderInPlace: return "FolderInPlace";
    case Fault::DiskFull: return "DiskFull";
    }
    return "";
}

struct Case {
    Kept file;
    Fault fault;
};

std::vector<Case> allCases()
{
    std::vector<Case> out;
    for (Kept file : {Kept::UserDefaults, Kept::ReferenceList, Kept::ReplyCache,
                      Kept::ServerDirectory, Kept::MessageStore, Kept::Picture, Kept::Voice,
                      Kept::Settings, Kept::Secrets}) {
        for (Fault fault : {Fault::CutShort, Fault::Noise, Fault::OtherKind, Fault::FolderInPlace})
            out.push_back({file, fault});
    }
    // A full disk: every write fails at once, not one file's.
    out.push_back({Kept::All, Fault::DiskFull});
    return out;
}

const QString kQuietStudent = QStringLiteral("s20077");  // no demo conversation of theirs
const QString kStudentName = QStringLiteral("周同学");
const QString kCachedPath = QStringLiteral("~/api/subject/grade/list/");
const QSize kPlantedPicture(300, 200);
// One second of voice, as a recording keeps it.
const QByteArray kPlantedVoice = "#!AMR\n" + QByteArray(32 * 50, '\x3c');
const char *const kSettings = "[net]\nreplyCacheBytes=8388608\nrequestTimeoutMs=15000\n";

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A SQLite database whose "messages" table is another program's.
QByteArray otherDatabase()
{
    const QString path = kwtest::testRoot() + "/other.sqlite";
    QFile::remove(path);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE messages (id INTEGER PRIMARY KEY, body TEXT);"
                 "INSERT INTO messages (body) VALUES ('not ours');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const QByteArray bytes = readAll(path);
    QFile::remove(path);
    return bytes;
}

// Every file kept aside anywhere under the root.
QStringList keptAside()
{
    QStringList out;
    QDirIterator it(kwtest::testRoot(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().contains(QLatin1String(".unreadable-")))
            out.append(path);
    }
    return out;
}

using kwtest::FullDisk;

class DamagedFiles : public Journey, public ::testing::WithParamInterface<Case>
{
protected:
    void SetUp() override
    {
        Journey::SetUp();
        platform::Config::set("secrets/keyring", "off");
        noPendingOrders();
        // The subjects list does not come until the test lets it, so that the subject pickers
        // read what the earlier run kept.
        server.route("POST", devserver::DevServer::path('~', "/api/subject/gradetype/"),
                     [this](const devserver::Request &) {
                         return listsHeld ? devserver::Reply::drop() : devserver::Reply::passOn();
                     });
    }

    // --- What an earlier run left ------------------------------------------------------------
    void plantEverything()
    {
        token = devserver::issueToken(server, kDemoPhone);
        rememberedTeacher(token);
        // The sign-in secrets live apart from the user record, as the client keeps them.
        QVariantMap record = defaults().dictionaryForKey("userInfo");
        account = record.value("chatUsername").toString();
        ASSERT_FALSE(account.isEmpty());
        for (const char *key : {"token", "chatPassword"}) {
            ASSERT_TRUE(platform::SecretStore::shared().setValue(key, record.value(key).toString()));
            record.remove(key);
        }
        defaults().setObject(record, "userInfo");
        ASSERT_TRUE(defaults().flush());
        ASSERT_FALSE(defaults().hasUnwrittenChanges());

        ASSERT_TRUE(platform::Plist::writeFile(
            ReferenceLists::cacheFilePath(ReferenceLists::Gradetype),
            QVariantList{QVariantMap{{"gradetype", "1"}, {"name", QStringLiteral("小学")}}}));
        ASSERT_TRUE(platform::Plist::writeFile(
            shell::ServerDirectory::cacheFilePath(),
            QVariantMap{{"server.url", server.serverUrl()}, {"img.host", server.imageUrl()},
                        {"file.upload.img", server.uploadUrl()}, {"wap.host", server.wapUrl()}}));
        writeAll(platform::Config::filePath(), kSettings);
        plantMessages();
    }

    QString accountFolder() const
    {
        return platform::AppPaths::appData() + "/im/" + QString::fromLatin1(account.toUtf8().toHex());
    }
    QString storePath() const { return accountFolder() + "/messages.sqlite"; }

    // A text and a picture from a student, the picture downloaded with its thumbnail.
    void plantMessages()
    {
        // The picture's addresses on the relay's file server, as a message of the student's
        // to someone else carries them.
        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(server.baseUrl() + "/im/admin/messages"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", server.adminAuthorization());
        QJsonObject wireBodies[2];
        const QJsonObject asked[2] = {{{"from", kQuietStudent}, {"to", "s20099"}, {"image", true}},
                                      {{"from", kQuietStudent}, {"to", "s20099"}, {"voice", 3}}};
        for (int i = 0; i < 2; ++i) {
            QNetworkReply *reply = nam.post(request, QJsonDocument(asked[i]).toJson());
            ASSERT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
            ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200)
                << reply->readAll().toStdString();
            reply->deleteLater();
            const QJsonArray sent = relay().relayedMessages(kQuietStudent);
            ASSERT_FALSE(sent.isEmpty());
            wireBodies[i] = sent.last().toObject().value("bodies").toArray().first().toObject();
        }

        const QString files = platform::AppPaths::ensureDir(accountFolder() + "/files");
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QVariantMap ext{{"nickname", kStudentName}, {"gender", "F"}, {"role", "1"}, {"type", 0}};
        auto incoming = [&](const im::MessageBody &body, qint64 ago) {
            im::Message m;
            m.messageId = im::Message::newMessageId();
            m.from = kQuietStudent;
            m.to = account;
            m.conversationChatter = kQuietStudent;
            m.timestamp = now - ago;
            m.isRead = true;
            m.isReadAcked = true;
            m.deliveryState = im::MessageDeliveryState::Delivered;
            m.messageBodies = {body};
            m.ext = ext;
            return m;
        };
        im::Message text = incoming(im::MessageBody::makeText(QStringLiteral("老师，周六的课改到下午可以吗？")), 120000);
        im::Message picture = incoming(im::MessageBody::fromJson(wireBodies[0], false), 60000);
        im::Message voice = incoming(im::MessageBody::fromJson(wireBodies[1], false), 30000);
        pictureId = picture.messageId;
        voiceId = voice.messageId;
        textId = text.messageId;
        im::MessageBody &body = picture.messageBodies.first();
        picturePath = files + "/" + pictureId + ".jpg";
        QImage image(kPlantedPicture, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(picturePath, "jpeg"));
        ASSERT_TRUE(image.scaled(150, 100).save(files + "/" + pictureId + "_thumb.jpg", "jpeg"));
        body.localPath = picturePath;
        body.fileLength = QFileInfo(picturePath).size();
        body.attachmentDownloadStatus = im::AttachmentDownloadStatus::Successed;
        body.thumbnailLocalPath = files + "/" + pictureId + "_thumb.jpg";
        body.thumbnailDownloadStatus = im::AttachmentDownloadStatus::Successed;

        im::MessageBody &sound = voice.messageBodies.first();
        voicePath = files + "/" + voiceId + ".amr";
        writeAll(voicePath, kPlantedVoice);
        sound.localPath = voicePath;
        sound.fileLength = kPlantedVoice.size();
        sound.duration = 1;
        sound.attachmentDownloadStatus = im::AttachmentDownloadStatus::Successed;

        im::ImStore store;
        ASSERT_TRUE(store.open(storePath(), account));
        ASSERT_TRUE(store.ensureConversation({kQuietStudent, im::ConversationType::Chat}));
        ASSERT_TRUE(store.insertMessage(text));
        ASSERT_TRUE(store.insertMessage(picture));
        ASSERT_TRUE(store.insertMessage(voice));
        store.close();
    }

    // --- The damage -------------------------------------------------------------------------
    QString pathOf(Kept file) const
    {
        switch (file) {
        case Kept::UserDefaults: return platform::UserDefaults::standard().filePath();
        case Kept::ReferenceList: return ReferenceLists::cacheFilePath(ReferenceLists::Gradetype);
        case Kept::ReplyCache: return cacheEntry;
        case Kept::ServerDirectory: return shell::ServerDirectory::cacheFilePath();
        case Kept::MessageStore: return storePath();
        case Kept::Picture: return picturePath;
        case Kept::Voice: return voicePath;
        case Kept::Settings: return platform::Config::filePath();
        case Kept::Secrets: return platform::SecretStore::filePath();
        case Kept::All: return {};
        }
        return {};
    }

    // A valid file of another kind than the one the reader expects.
    QByteArray otherKind(Kept file) const
    {
        switch (file) {
        case Kept::UserDefaults:
        case Kept::ServerDirectory:
        case Kept::Secrets:
            return platform::Plist::toXml(QVariantList{"a", "list", "where", "a", "dictionary", "is"});
        case Kept::ReferenceList:
            return platform::Plist::toXml(QVariantMap{{"a", "dictionary"}, {"where", "a list is"}});
        case Kept::ReplyCache: return "[2001, \"a list where an object is\"]";
        case Kept::MessageStore: return otherDatabase();
        case Kept::Picture: return kPlantedVoice;
        case Kept::Voice: return readAll(picturePath);
        case Kept::Settings:
            return platform::Plist::toXml(QVariantMap{{"net/replyCacheBytes", 8388608}});
        case Kept::All: break;
        }
        return {};
    }

    // Damages the file; answers the bytes left in its place (none for a folder).
    QByteArray damage(Kept file, Fault fault)
    {
        const QString path = pathOf(file);
        EXPECT_TRUE(QFileInfo(path).isFile()) << nameOf(file);
        const QByteArray good = readAll(path);
        QByteArray bad;
        switch (fault) {
        case Fault::CutShort:
            bad = good.left(good.size() / 2);
            break;
        case Fault::Noise: {
            QRandomGenerator random(quint32(file) * 7919 + 17);
            bad.resize(std::max<qsizetype>(good.size(), 64));
            for (char &c : bad)
                c = char(random.bounded(256));
            break;
        }
        case Fault::OtherKind:
            bad = otherKind(file);
            break;
        case Fault::FolderInPlace:
            QFile::remove(path);
            EXPECT_TRUE(QDir().mkpath(path));
            writeAll(path + "/inside", "a folder where a file should be");
            return {};
        case Fault::DiskFull:
            break;
        }
        EXPECT_NE(bad, good);
        writeAll(path, bad);
        return bad;
    }

    // What each process-wide reader holds in memory goes, as at a new start.
    void forgetWhatIsInMemory()
    {
        platform::SecretStore::shared().resetForTesting();
        net::ReplyCache::shared().reset();
        defaults().reload();
    }

    // --- The walk -----------------------------------------------------------------------------
    // A request whose reply the client keeps in its reply cache; answers the result.
    ApiResult askCached(bool refresh)
    {
        std::optional<ApiResult> result;
        net::CallOptions options;
        options.useCache = true;
        options.refreshCache = refresh;
        net::ApiCall call = net::post(kCachedPath, QVariantMap(), [&](const ApiResult &r) { result = r; }, options);
        EXPECT_TRUE(kwtest::waitUntil([&] { return result.has_value(); }));
        return result.value_or(ApiResult{});
    }
    static QString onlyCacheEntry()
    {
        const QStringList entries =
            QDir(platform::AppPaths::caches())
                .entryList(QStringList{"????????????????????????????????"}, QDir::Files);
        return entries.size() == 1 ? platform::AppPaths::caches() + "/" + entries.first() : QString();
    }

    messaging::ConversationListScreen *openMessagesTab()
    {
        click(mainScreen()->tabButton(0));
        settle();
        auto *tab = topAs<messaging::MessagesTabScreen>();
        return tab ? tab->conversationList() : nullptr;
    }
    int studentRow(messaging::ConversationListScreen *list) const
    {
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            if (list->model()->row(i).chatter == kQuietStudent)
                return i;
        }
        return -1;
    }
    // Opens the student's chat from its row.
    messaging::ChatScreen *openChat(messaging::ConversationListScreen *list, int row)
    {
        const QRect rect = list->tableView()->visualRect(list->model()->index(row));
        QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {}, rect.center());
        settle();
        auto *chat = topAs<messaging::ChatScreen>();
        if (chat) {
            EXPECT_TRUE(kwtest::waitUntil([&] {
                return chat->rows()->rowOfMessage(pictureId) >= 0 &&
                       chat->rows()->rowOfMessage(voiceId) >= 0;
            })) << "the picture and the voice stand in the chat";
            settle();
        }
        return chat;
    }
    static void tapBubble(messaging::ChatScreen *chat, const QString &messageId)
    {
        const QRect bubble = chat->tableView()->bubbleRect(chat->rows()->rowOfMessage(messageId));
        ASSERT_FALSE(bubble.isEmpty());
        QTest::mouseClick(chat->tableView()->viewport(), Qt::LeftButton, {}, bubble.center());
    }
    // Opens the picture; answers the size of the picture shown.
    QSize openPicture(messaging::ChatScreen *chat)
    {
        tapBubble(chat, pictureId);
        auto &reader = messaging::MessageReadManager::shared();
        const bool shown = kwtest::waitUntil(
            [&] {
                return reader.photoBrowser() && reader.photoBrowser()->isVisible() &&
                       !reader.photoBrowser()->photos().isEmpty();
            });
        EXPECT_TRUE(shown) << "the picture opens";
        if (!shown)
            return {};
        const QSize size = reader.photoBrowser()->photos().first().image.size();
        QTest::mouseClick(reader.photoBrowser()->doneButton(), Qt::LeftButton);
        EXPECT_TRUE(kwtest::waitUntil(
            [&] { return !reader.photoBrowser() || !reader.photoBrowser()->isVisible(); }))
            << "the picture closes";
        return size;
    }
    // Plays the voice (a damaged one is fetched again first, and played on the next tap);
    // answers whether it played.
    bool playVoice(messaging::ChatScreen *chat, bool damaged)
    {
        tapBubble(chat, voiceId);
        if (damaged) {
            // Fetched again: the file holds a voice again and the message knows it has arrived
            // (the file is written before the download is reported done).
            const bool fetched = kwtest::waitUntil(
                [&] {
                    const QByteArray now = readAll(voicePath);
                    const int row = chat->rows()->rowOfMessage(voiceId);
                    const im::MessageBody *body =
                        row < 0 ? nullptr : chat->rows()->row(row).item->message->firstBody();
                    return now.startsWith("#!AMR") && now != kPlantedVoice && body &&
                           body->attachmentDownloadStatus == im::AttachmentDownloadStatus::Successed;
                });
            EXPECT_TRUE(fetched) << "the voice is fetched again";
            settle();
            tapBubble(chat, voiceId);
        }
        const bool played = chat->isPlayingAudio();
        if (played)
            tapBubble(chat, voiceId);  // and stopped
        return played;
    }

    // --- What is left -------------------------------------------------------------------------
    // Whether the file still holds what the earlier run left (or, where the client rewrites it,
    // a good copy of the same kind).
    ::testing::AssertionResult holdsGoodData(Kept file)
    {
        using ::testing::AssertionFailure;
        using ::testing::AssertionSuccess;
        const QString path = pathOf(file);
        switch (file) {
        case Kept::UserDefaults: {
            const QVariantMap all = platform::Plist::readDictionary(path);
            if (all.value("lastuseraccount").toString() != kDemoPhone)
                return AssertionFailure() << "user defaults lost the last account";
            return AssertionSuccess();
        }
        case Kept::ReferenceList:
            if (platform::Plist::readArray(path).isEmpty())
                return AssertionFailure() << "grade list lost";
            return AssertionSuccess();
        case Kept::ServerDirectory:
            if (!shell::ServerDirectory::isWellFormed(platform::Plist::readDictionary(path)))
                return AssertionFailure() << "server directory lost";
            return AssertionSuccess();
        case Kept::MessageStore: {
            im::ImStore store;
            if (!store.open(path, account) || !store.messageById(textId) ||
                !store.messageById(pictureId))
                return AssertionFailure() << "messages lost";
            return AssertionSuccess();
        }
        case Kept::Picture:
            if (QImage(path).size() != kPlantedPicture)
                return AssertionFailure() << "picture lost";
            return AssertionSuccess();
        case Kept::Voice:
            if (readAll(path) != kPlantedVoice)
                return AssertionFailure() << "voice lost";
            return AssertionSuccess();
        case Kept::Settings:
            if (readAll(path) != kSettings)
                return AssertionFailure() << "settings changed";
            return AssertionSuccess();
        case Kept::Secrets:
            if (platform::Plist::readDictionary(path).value("token").toString() != token)
                return AssertionFailure() << "token lost";
            return AssertionSuccess();
        case Kept::ReplyCache:
        case Kept::All:
            break;
        }
        return AssertionSuccess();
    }

    QString token;
    QString account;
    QString textId;
    QString pictureId;
    QString picturePath;
    QString voiceId;
    QString voicePath;
    QString cacheEntry;
    std::atomic<bool> listsHeld{true};
};

}  // namespace

TEST_P(DamagedFiles, ClientStartsKeepsTheFileAsideAndLosesNothingElse)
{
    const Case c = GetParam();
    plantEverything();
    kwtest::LogCapture log;

    QString damaged = pathOf(c.file);
    QByteArray left;
    // The reply cache is read only when a request asks it: it is damaged once the launch has
    // filled it, just before the request that reads it.
    if (c.file != Kept::All && c.file != Kept::ReplyCache)
        left = damage(c.file, c.fault);
    forgetWhatIsInMemory();
    std::optional<FullDisk> full;
    if (c.fault == Fault::DiskFull)
        full.emplace();

    // A lost secret signs the teacher out. A lost user record is brought back by the token the
    // secrets keep (the token sign-in decides); everything else keeps the session.
    const bool staysSignedIn = c.file != Kept::Secrets;
    launch();
    ASSERT_TRUE(mainScreen());
    EXPECT_TRUE(tabBarShown());
    // On a full disk the message store cannot be kept: messaging waits for room, and the
    // relay keeps the messages meanwhile.
    const bool chats = staysSignedIn && c.fault != Fault::DiskFull;
    if (staysSignedIn) {
        EXPECT_TRUE(kwtest::waitUntil([&] { return defaults().boolForKey("isLogin"); }));
    }
    if (chats) {
        ASSERT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }))
            << "messaging signs in";
    } else if (!staysSignedIn) {
        EXPECT_TRUE(kwtest::waitUntil([&] { return !defaults().boolForKey("isLogin"); }))
            << "without its record or its token the session cannot go on";
    }

    // The subject pickers read the list kept; then the server's list comes.
    const std::optional<QVariantList> subjects =
        ReferenceLists::shared()->list(ReferenceLists::Gradetype);
    EXPECT_EQ(subjects.has_value(), c.file != Kept::ReferenceList);
    listsHeld = false;
    ReferenceLists::shared();

    // The reply cache: a reply kept, then read again. A request's envelope carries the device
    // id, so both asks wait for the registration that a start without its defaults sends.
    EXPECT_TRUE(kwtest::waitUntil(
        [this] { return !defaults().stringForKey("currentDeviceIdNumber").isEmpty(); }));
    ApiResult fresh = askCached(true);
    EXPECT_TRUE(fresh.succeeded());
    if (c.fault != Fault::DiskFull) {
        cacheEntry = onlyCacheEntry();
        ASSERT_FALSE(cacheEntry.isEmpty()) << "the reply is kept";
        if (c.file == Kept::ReplyCache) {
            damaged = cacheEntry;
            left = damage(c.file, c.fault);
        }
    }
    const ApiResult again = askCached(false);
    EXPECT_TRUE(again.succeeded());
    EXPECT_EQ(again.list, fresh.list);
    EXPECT_EQ(again.fromCache, c.file != Kept::ReplyCache && c.fault != Fault::DiskFull);

    // The messages tab reads the store; the chat shows the picture kept and plays the voice.
    const bool chatFile =
        c.file == Kept::MessageStore || c.file == Kept::Picture || c.file == Kept::Voice;
    if (chats && chatFile) {
        messaging::ConversationListScreen *list = openMessagesTab();
        ASSERT_TRUE(list);
        if (c.file == Kept::MessageStore) {
            EXPECT_LT(studentRow(list), 0) << "the damaged store held the conversation";
        } else {
            int row = -1;
            ASSERT_TRUE(listComesTo(list, [&] { return (row = studentRow(list)) >= 0; }))
                << "the conversation kept in the store";
            EXPECT_EQ(list->model()->row(row).name, kStudentName);
            messaging::ChatScreen *chat = openChat(list, row);
            ASSERT_TRUE(chat);
            const QSize shown = openPicture(chat);
            // A damaged picture is fetched again: the server's copy is another size.
            if (c.file == Kept::Picture)
                EXPECT_TRUE(shown.isValid() && shown != kPlantedPicture) << shown.width();
            else
                EXPECT_EQ(shown, kPlantedPicture);
            EXPECT_TRUE(playVoice(chat, c.file == Kept::Voice));
        }
    }

    // The disk has room again and the client's own writes are through before what is on disk
    // is judged.
    full.reset();
    defaults().flush();
    settle();

    const QStringList aside = keptAside();
    if (c.file == Kept::All || c.file == Kept::Settings) {
        // A full disk damages nothing; the settings are a person's file, read but never moved.
        EXPECT_TRUE(aside.isEmpty()) << aside.join(", ").toStdString();
    } else {
        ASSERT_EQ(aside.size(), 1) << aside.join(", ").toStdString();
        EXPECT_EQ(QFileInfo(aside.first()).path(), QFileInfo(damaged).path());
        EXPECT_TRUE(aside.first().startsWith(damaged + ".unreadable-"));
        if (c.fault == Fault::FolderInPlace)
            EXPECT_TRUE(QFileInfo(aside.first() + "/inside").isFile());
        else
            EXPECT_EQ(readAll(aside.first()), left) << "kept as it was found";
        const QStringList lines = log.lines().filter(QRegularExpression(
            "kept aside: " + QRegularExpression::escape(damaged) + " "));
        EXPECT_EQ(lines.size(), 1) << log.joined().toStdString();
    }
    if (c.file == Kept::Settings) {
        EXPECT_TRUE(c.fault == Fault::FolderInPlace ? QFileInfo(damaged).isDir()
                                                    : readAll(damaged) == left)
            << "the settings file stays as the person left it";
        if (c.fault != Fault::CutShort) {
            EXPECT_EQ(log.lines().filter("settings file").size(), 1) << log.joined().toStdString();
        }
    }

    // Built afresh where the client can.
    switch (c.file) {
    case Kept::UserDefaults:
        EXPECT_TRUE(QFileInfo(damaged).isFile());
        EXPECT_EQ(platform::Plist::readFile(damaged).typeId(), QMetaType::QVariantMap);
        break;
    case Kept::ReferenceList:
    case Kept::ServerDirectory:
        EXPECT_TRUE(kwtest::waitUntil([&] { return holdsGoodData(c.file); }));
        break;
    case Kept::ReplyCache:
        EXPECT_TRUE(QJsonDocument::fromJson(readAll(damaged)).isObject()) << "the reply kept afresh";
        break;
    case Kept::MessageStore: {
        im::ImStore store;
        EXPECT_TRUE(store.open(damaged, account)) << "a new store took its place";
        break;
    }
    case Kept::Picture:
        EXPECT_FALSE(QImage(damaged).isNull()) << "the picture fetched again";
        break;
    case Kept::Voice:
        EXPECT_TRUE(readAll(damaged).startsWith("#!AMR")) << "the voice fetched again";
        break;
    case Kept::Settings:
    case Kept::Secrets:
    case Kept::All:
        break;
    }

    // Nothing else lost.
    for (Kept other : {Kept::UserDefaults, Kept::ReferenceList, Kept::ServerDirectory,
                       Kept::MessageStore, Kept::Picture, Kept::Voice, Kept::Settings,
                       Kept::Secrets}) {
        if (other == c.file)
            continue;
        // Signed out, the client forgets the session's secrets, as a sign-out does.
        if (other == Kept::Secrets && !staysSignedIn)
            continue;
        EXPECT_TRUE(holdsGoodData(other)) << nameOf(other);
    }
}

// The message store damaged inside while its header stays sound, as a bad sector or a torn
// write leaves it: the bytes 8–200 of every third page from page 2 overwritten in the
// checkpointed file. The client starts signed in and a student writes: the message is kept and
// counted in a fresh store, and the damaged one is kept aside with one log line.
class DamagedStore : public DamagedFiles
{
};

TEST_F(DamagedStore, AStoreDamagedInsideKeepsTheNextMessageAndCountsIt)
{
    plantEverything();
    const QString path = storePath();
    // The pages of the schema stay whole with the header, wherever the store's layout puts them.
    QSet<qsizetype> schemaPages;
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db,
                                     "SELECT pageno FROM dbstat "
                                     "WHERE name IN ('sqlite_schema', 'sqlite_master')",
                                     -1, &st, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        while (sqlite3_step(st) == SQLITE_ROW)
            schemaPages.insert(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ASSERT_FALSE(schemaPages.isEmpty());
    QByteArray bytes = readAll(path);
    ASSERT_GE(bytes.size(), 100);
    const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
    ASSERT_GE(pageSize, 512);
    const qsizetype pages = bytes.size() / pageSize;
    ASSERT_GE(pages, 5) << "a store of several pages";
    QRandomGenerator noise(4242);
    for (qsizetype page = 2; page <= pages; page += 3) {
        if (schemaPages.contains(page))
            continue;
        for (qsizetype at = (page - 1) * pageSize + 8; at <= (page - 1) * pageSize + 200; ++at)
            bytes[at] = char(noise.bounded(256));
    }
    writeAll(path, bytes);
    {
        // The header is sound: the file opens as a database; its integrity check names damage.
        sqlite3 *db = nullptr;
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
        ASSERT_EQ(sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                  nullptr),
                  SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
        const int stepped = sqlite3_step(st);
        const QString verdict = stepped == SQLITE_ROW
            ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
            : QString::fromUtf8(sqlite3_errstr(stepped));
        sqlite3_finalize(st);
        sqlite3_close(db);
        EXPECT_NE(verdict, "ok");
    }

    kwtest::LogCapture log;
    forgetWhatIsInMemory();
    launch();
    ASSERT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
    ASSERT_TRUE(kwtest::waitUntil([this] { return relay().isOnline(account); }));

    // A student writes, through the stand-in's admin route; the relay hands it over.
    const QString text = QStringLiteral("老师，明天的课还上吗？");
    EXPECT_TRUE(adminPost(server, "/im/admin/messages",
                          {{"from", kQuietStudent}, {"to", account}, {"text", text},
                           {"ext", QJsonObject{{"nickname", kStudentName}}}})
                    .value("delivered")
                    .toBool());

    // Counted on the tab bar, listed with its count, and kept in the store.
    EXPECT_TRUE(kwtest::waitUntil([&] { return mainScreen()->mesNumL()->text() == "1"; }))
        << mainScreen()->mesNumL()->text().toStdString();
    messaging::ConversationListScreen *list = openMessagesTab();
    ASSERT_TRUE(list);
    int row = -1;
    ASSERT_TRUE(listComesTo(list, [&] { return (row = studentRow(list)) >= 0; }));
    EXPECT_EQ(list->model()->row(row).unreadCount, 1);
    const im::ConversationPtr conversation = im::Client::shared().chatManager().conversationForChatter(
        kQuietStudent, im::ConversationType::Chat, false);
    ASSERT_TRUE(conversation);
    const QList<im::MessagePtr> kept = conversation->loadAllMessages();
    ASSERT_EQ(kept.size(), 1);
    ASSERT_TRUE(kept.first()->firstBody());
    EXPECT_EQ(kept.first()->firstBody()->text, text);

    // The damaged store, kept aside as it was found, with one log line.
    QStringList aside = keptAside().filter(QRegularExpression(
        "^" + QRegularExpression::escape(path + ".unreadable-")));
    ASSERT_EQ(aside.size(), 1) << keptAside().join(", ").toStdString();
    EXPECT_EQ(readAll(aside.first()), bytes);
    EXPECT_EQ(log.lines().filter("kept aside: " + path + " ").size(), 1) << log.joined().toStdString();
}

// The defaults file cut to half its length, with the secrets whole, on a launch that plants
// nothing (as a restart of the client does): no guide of a first run, the damaged file kept
// aside, and the token kept with the secrets signs the teacher in again.
class DamagedDefaults : public DamagedFiles
{
};

TEST_F(DamagedDefaults, AreNoFirstRunAndLeaveTheTokenOfTheSecretsToDecide)
{
    plantEverything();
    defaults().setInteger(4, "times");
    ASSERT_TRUE(defaults().flush());
    const QString secrets = platform::SecretStore::filePath();
    const QString path = defaults().filePath();
    damage(Kept::UserDefaults, Fault::CutShort);
    forgetWhatIsInMemory();
    kwtest::LogCapture log;
    delegate = std::make_unique<shell::AppDelegate>();
    ASSERT_TRUE(delegate->didFinishLaunchingWithOptions());
    settle();

    // The main screen of a client that ran before, not the guide.
    ASSERT_TRUE(mainScreen());
    EXPECT_TRUE(tabBarShown());
    // The token the secrets kept signs the teacher in; messaging follows.
    ASSERT_TRUE(kwtest::waitUntil([&] { return defaults().boolForKey("isLogin"); }));
    ASSERT_TRUE(kwtest::waitUntil([] { return im::Client::shared().isLoggedIn(); }));
    EXPECT_EQ(server.requestsTo(devserver::DevServer::path('~', "/videvez/ubus/second/services/signIn"))
                  .last().data().toObject().value("token").toString(),
              token);
    EXPECT_EQ(platform::Plist::readDictionary(secrets).value("token").toString(), token);
    // The tabs are the signed-in teacher's again: the courses tab first, with her cards.
    settle();
    auto *courses = topAs<orders::CoursesTabScreen>();
    ASSERT_TRUE(courses);
    EXPECT_TRUE(kwtest::waitUntil([&] { return !courses->courseCards().isEmpty(); }));
    EXPECT_FALSE(courses->noLoginStateView() && courses->noLoginStateView()->isVisible());
    // The damaged file is kept aside once, with one log line.
    defaults().flush();
    const QStringList aside = keptAside();
    ASSERT_EQ(aside.size(), 1) << aside.join(", ").toStdString();
    EXPECT_TRUE(aside.first().startsWith(path + ".unreadable-"));
    EXPECT_EQ(log.lines().filter("kept aside: " + path + " ").size(), 1) << log.joined().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DamagedFiles, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(nameOf(info.param.file)) + nameOf(info.param.fault);
                         });
