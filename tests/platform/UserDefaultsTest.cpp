/*
 * Tests the user-defaults store and the property-list file functions under it. They cover round
 * trips of every value kind, defaults for missing or wrongly typed keys, refusal of nulls and
 * over-deep values, owner-only XML files, write-behind that merges changes into few writes, and
 * unreadable files moved aside. The fixture tests share one store singleton. The helpers in the
 * anonymous namespace build raw XML and binary property lists nested to a chosen depth, read the
 * store's file straight from disk and record Qt warnings.
 */
#include "platform/core/AppPaths.h"
#include "platform/core/PlistFile.h"
#include "platform/core/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QTimeZone>
#include <QTimer>
#include <QVariantList>
#include <QXmlStreamReader>

using platform::UserDefaults;

class UserDefaultsTest : public ::testing::Test
{
protected:
    // standard() returns one shared store, so each test starts by clearing it; without this, keys
    // set by one test would still be there in the next, and reads of missing keys would find them.
    void SetUp() override { UserDefaults::standard().resetAll(); }
    UserDefaults &defaults() { return UserDefaults::standard(); }
};

TEST_F(UserDefaultsTest, EveryPropertyListKindSurvivesAReload)
{
    const QDateTime when(QDate(2026, 12, 13), QTime(8, 30, 15), Qt::UTC);
    const QVariantMap nested{{"name", "王老师"}, {"ids", QVariantList{1, 2, 3}}};
    // The eleven values cover each property-list kind. "big" is 2^53 + 1, which a double cannot
    // hold exactly, so the integer check after reload fails if the value passes through a
    // floating-point form anywhere.
    const QList<QPair<QString, QVariant>> values = {
        {"text", QStringLiteral("知屿 teacher")},
        {"integer", qlonglong(-42)},
        {"big", qlonglong(9007199254740993LL)},
        {"real", 12.5},
        {"yes", true},
        {"no", false},
        {"date", when},
        {"data", QByteArray("\x00\x01\xff", 3)},
        {"array", QVariantList{"a", 2, 3.5, false}},
        {"dict", nested},
        {"empty", QVariantMap{}},
    };
    for (const auto &[key, value] : values)
        ASSERT_TRUE(defaults().setObject(value, key)) << key.toStdString();

    // The reads after reload check that each value survives the store's reload, not only the
    // in-memory set.
    defaults().reload();
    for (const auto &[key, value] : values) {
        const QVariant back = defaults().objectForKey(key);
        // QVariant::toString gives an empty string for lists and maps, so the string comparison
        // passes for any "array", "dict" or "empty" value. The size check and the typed reads
        // after the loop carry those cases.
        if (value.typeId() == QMetaType::QVariantList) {
            EXPECT_EQ(back.toList().size(), value.toList().size()) << key.toStdString();
        }
        EXPECT_EQ(back.toString(), value.toString()) << key.toStdString();
    }
    EXPECT_EQ(defaults().dictionaryForKey("dict").value("name").toString(), "王老师");
    EXPECT_EQ(defaults().arrayForKey("array").at(1).toLongLong(), 2);
    EXPECT_EQ(defaults().integerForKey("integer"), -42);
    EXPECT_EQ(defaults().integerForKey("big"), 9007199254740993LL);
    EXPECT_TRUE(defaults().boolForKey("yes"));
    // Compared as a QDateTime, so the reloaded date must keep the same instant, 08:30:15 UTC.
    EXPECT_EQ(defaults().objectForKey("date").toDateTime(), when);
    EXPECT_EQ(defaults().objectForKey("data").toByteArray(), QByteArray("\x00\x01\xff", 3));
}

TEST_F(UserDefaultsTest, MissingKeysGiveThePlatformDefaults)
{
    // A missing key reads as an invalid QVariant, a null string (not just an empty one), zero,
    // false and an empty dictionary.
    EXPECT_FALSE(defaults().objectForKey("nothing").isValid());
    EXPECT_TRUE(defaults().stringForKey("nothing").isNull());
    EXPECT_EQ(defaults().integerForKey("nothing"), 0);
    EXPECT_FALSE(defaults().boolForKey("nothing"));
    EXPECT_TRUE(defaults().dictionaryForKey("nothing").isEmpty());
}

// A value of a kind the reader cannot read as the kind it asks for answers the default and is
// logged once for its key (until the key is set again); values that read fine log nothing.
TEST_F(UserDefaultsTest, AValueOfTheWrongKindReadsAsTheDefaultAndIsLoggedOnce)
{
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    defaults().setObject(QVariantList{1}, "userInfoList");
    defaults().setObject("yes", "textYes");
    defaults().setObject("no", "textNo");
    defaults().setObject(" 12 ", "textTwelve");
    defaults().setObject("abc", "textAbc");
    defaults().setObject(QVariantMap{{"a", 1}}, "map");
    defaults().setObject(when, "date");
    defaults().setObject(QByteArray("\x01", 1), "data");
    defaults().setObject(2.5, "real");

    // The capture starts after the sets, so it counts only lines logged by the reads below.
    kwtest::LogCapture log;
    // Each key is read three times, so a key logged on every wrong read would show a count of
    // three instead of one.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(defaults().dictionaryForKey("userInfoList").isEmpty());
        EXPECT_TRUE(defaults().arrayForKey("map").isEmpty());
        // Text is read by its meaning: "yes" and "no" give true and false, and " 12 " gives 12
        // despite its spaces. "abc" is neither, so it gives false and 0, and the readable forms
        // answer nullopt.
        EXPECT_TRUE(defaults().boolForKey("textYes"));
        EXPECT_FALSE(defaults().boolForKey("textNo"));
        EXPECT_FALSE(defaults().boolForKey("map"));
        EXPECT_FALSE(defaults().boolForKey("textAbc"));
        EXPECT_EQ(defaults().readableBool("textAbc"), std::nullopt);
        EXPECT_EQ(defaults().readableBool("textNo"), false);
        EXPECT_EQ(defaults().integerForKey("textTwelve"), 12);
        EXPECT_EQ(defaults().integerForKey("textAbc"), 0);
        EXPECT_EQ(defaults().readableInteger("textAbc"), std::nullopt);
        EXPECT_EQ(defaults().readableInteger("absent"), std::nullopt);
        // The real 2.5 reads as the integer 2 and as the string "2.5"; both count as readable
        // reads, so "real" is never logged.
        EXPECT_EQ(defaults().readableInteger("real"), 2);
        // A date read as an integer and bytes read as a string are wrong kinds; they give 0 and a
        // null string and are logged.
        EXPECT_EQ(defaults().integerForKey("date"), 0);
        EXPECT_EQ(defaults().doubleForKey("real"), 2.5);
        EXPECT_TRUE(defaults().stringForKey("data").isNull());
        EXPECT_EQ(defaults().stringForKey("real"), "2.5");
        EXPECT_TRUE(defaults().stringForKey("absent").isNull());
    }
    // "textAbc" is read wrongly by four methods in each of three rounds, twelve wrong reads in
    // all, and is still logged once. The once-only mark is therefore kept per key, not per reading
    // method.
    const QStringList logged = log.lines().filter("user defaults:");
    for (const char *key : {"userInfoList", "map", "textAbc", "date", "data"})
        EXPECT_EQ(logged.filter(QStringLiteral("user defaults: %1 holds").arg(key)).size(), 1)
            << key << "\n" << log.joined().toStdString();
    // Keys that read correctly, and the missing "absent", log nothing; a missing key is not a
    // wrong kind.
    for (const char *key : {"textYes", "textNo", "textTwelve", "real", "absent"})
        EXPECT_TRUE(logged.filter(QStringLiteral("user defaults: %1 holds").arg(key)).isEmpty()) << key;

    // Set again, and wrong again: logged again.
    defaults().setObject(QVariantList{2}, "userInfoList");
    (void)defaults().dictionaryForKey("userInfoList");
    // Setting the key cleared its logged mark, so a single wrong read afterwards raises the count
    // from 1 to 2.
    EXPECT_EQ(log.lines().filter("user defaults: userInfoList holds").size(), 2);
}

TEST_F(UserDefaultsTest, AValueHoldingANullIsRefusedAndTheFileStaysAsItWas)
{
    ASSERT_TRUE(defaults().setObject(QVariantMap{{"token", "abc"}}, "userInfo"));
    // Flushing first settles the file, so the byte comparison below can only catch changes made by
    // the refused sets.
    ASSERT_TRUE(defaults().flush());
    QFile before(defaults().filePath());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytesBefore = before.readAll();

    const QVariant null = QVariant::fromValue(nullptr);
    // Nulls are placed at the top, inside a map, inside a map in a list in a map, and inside a
    // list. The QPoint is a kind no property list can hold, and each one must be refused.
    const QList<QVariant> refused = {
        null,
        QVariantMap{{"token", "x"}, {"avatar", null}},
        QVariantMap{{"deep", QVariantList{QVariantMap{{"k", null}}}}},
        QVariantList{1, null},
        QVariant::fromValue(QPoint(1, 2)),
    };
    for (const QVariant &value : refused)
        EXPECT_FALSE(defaults().setObject(value, "userInfo"));
    // The refused sets leave nothing pending, so no later write can change the file either.
    EXPECT_FALSE(defaults().hasUnwrittenChanges());

    QFile after(defaults().filePath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytesBefore);
    defaults().reload();
    // After reload the token stored before the refusals is still the one found.
    EXPECT_EQ(defaults().dictionaryForKey("userInfo").value("token").toString(), "abc");
}

TEST_F(UserDefaultsTest, StoreIsAnOwnerOnlyXmlPropertyList)
{
    ASSERT_TRUE(defaults().setObject("secret", "token"));
    ASSERT_TRUE(defaults().flush());
    // The mask keeps only the group and other read and write bits; requiring none of them means
    // only the owner may read or write the file.
    const QFileInfo info(defaults().filePath());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                    QFile::WriteOther),
              QFile::Permissions());
    QFile file(info.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    // The file is checked as XML text by its plist root element and key element, so a binary
    // encoding would fail here.
    EXPECT_TRUE(xml.contains("<plist"));
    EXPECT_TRUE(xml.contains("<key>token</key>"));
}

TEST_F(UserDefaultsTest, RemovingAKeyAndSettingNothing)
{
    defaults().setObject(3, "times");
    defaults().removeObjectForKey("times");
    EXPECT_FALSE(defaults().contains("times"));
    defaults().setObject(4, "times");
    // An invalid QVariant counts as a successful set and removes the key, the same as
    // removeObjectForKey; reload shows the key stays absent.
    EXPECT_TRUE(defaults().setObject(QVariant(), "times"));  // nil removes
    defaults().reload();
    EXPECT_FALSE(defaults().contains("times"));
}

TEST(PlistFileTest, ArrayFilesRoundTripAndUnreadableFilesAreEmpty)
{
    // This test calls the Plist functions directly on a file in the documents folder, without the
    // store.
    const QString path = platform::AppPaths::documents() + "/grades.plist";
    const QVariantList list{QVariantMap{{"id", "1"}, {"name", "一年级"}}, QVariantMap{{"id", "2"}}};
    ASSERT_TRUE(platform::Plist::writeFile(path, list));
    EXPECT_EQ(platform::Plist::readArray(path), list);

    // A list holding a null is refused whole, and readArray still returns the earlier list.
    EXPECT_FALSE(platform::Plist::writeFile(path, QVariantList{QVariant::fromValue(nullptr)}));
    EXPECT_EQ(platform::Plist::readArray(path), list);  // refused write kept the old file

    // A file of the wrong kind reads as empty and is kept aside whole, not overwritten later.
    EXPECT_TRUE(platform::Plist::readDictionary(path).isEmpty());
    // The original name is gone, and exactly one renamed copy exists that still reads as the
    // two-entry list.
    EXPECT_FALSE(QFile::exists(path));
    const QStringList aside = QDir(platform::AppPaths::documents())
                                  .entryList({QStringLiteral("grades.plist.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(platform::Plist::readArray(platform::AppPaths::documents() + "/" + aside.first()),
              list);

    QFile junk(platform::AppPaths::documents() + "/junk.plist");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a plist");
    junk.close();
    // Text that is not a property list and a path with no file both read as an empty list.
    EXPECT_TRUE(platform::Plist::readArray(junk.fileName()).isEmpty());
    EXPECT_TRUE(platform::Plist::readArray(platform::AppPaths::documents() + "/none").isEmpty());
}

// ---- Write-behind -------------------------------------------------------------------------

namespace {

// Reads the file itself, so the tests see what was written rather than what the store holds in
// memory.
QVariantMap fileContents()
{
    return platform::Plist::readDictionary(UserDefaults::standard().filePath());
}

// True when `xml` is well-formed XML (a strict reader, as other property-list readers are).
bool wellFormedXml(const QByteArray &xml)
{
    // Runs the reader to the end of the input; hasError is set by the first construct XML does not
    // allow, such as a forbidden character.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

// For example, nestedXml(2) gives <array><array><string>bottom</string></array></array> inside the
// plist element.
QByteArray nestedXml(int depth)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    xml += QByteArray("<array>").repeated(depth);
    xml += "<string>bottom</string>";
    xml += QByteArray("</array>").repeated(depth);
    xml += "</plist>\n";
    return xml;
}

// A binary property list of `depth` arrays, each holding the next (written by hand: the
// library's own reader recurses once per level, which is what the depth bound is about).
QByteArray nestedBinary(int depth)
{
    // Object i, for each i below depth, is a one-element array whose reference is i + 1, and the
    // last object is the empty text. References use the fewest bytes that can number every object:
    // depth 512 has 513 objects and needs 2 bytes, while depth 100,000 has 100,001 and needs 4.
    const int objects = depth + 1;
    const int refSize = objects < 256 ? 1 : objects < 65536 ? 2 : 4;
    QByteArray out("bplist00");
    QList<quint64> offsets;
    for (int i = 0; i < objects; ++i) {
        // With depth 2 the objects start at 8, 10 and 12, just after the 8-byte header, and the
        // offset table starts at 13.
        offsets.append(quint64(out.size()));
        if (i < depth) {
            out.append(char(0xA1));
            for (int k = refSize - 1; k >= 0; --k)
                out.append(char(((i + 1) >> (8 * k)) & 0xff));
        } else {
            out.append(char(0x50));  // an empty text at the bottom
        }
    }
    // Each offset takes 4 big-endian bytes, matching the offset size written into the trailer.
    const quint64 table = quint64(out.size());
    for (quint64 offset : offsets)
        for (int k = 3; k >= 0; --k)
            out.append(char((offset >> (8 * k)) & 0xff));
    // The 32-byte trailer holds the offset size (4) and the reference size in bytes 6 and 7, the
    // object count in bytes 8 to 15 and the table position in bytes 24 to 31, all big-endian.
    // Bytes 16 to 23 stay zero, which makes object 0, the outermost array, the top object.
    QByteArray trailer(32, '\0');
    trailer[6] = 4;
    trailer[7] = char(refSize);
    for (int k = 0; k < 8; ++k) {
        trailer[8 + k] = char((quint64(objects) >> (8 * (7 - k))) & 0xff);
        trailer[24 + k] = char((table >> (8 * (7 - k))) & 0xff);
    }
    return out + trailer;
}

// Lists the files beside the store's file named after it plus ".unreadable-" and a suffix, the
// names that unreadable files are moved to.
QStringList keptAside()
{
    const QFileInfo file(UserDefaults::standard().filePath());
    return QDir(file.absolutePath()).entryList({file.fileName() + ".unreadable-*"}, QDir::Files);
}

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate drops any earlier contents, so the file holds exactly the given bytes.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// These are globals because a Qt message handler is a plain function pointer with no context
// argument.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;
void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings.append(message);
    // Passing every message on to the handler installed before keeps the normal log output while
    // warnings are recorded.
    if (g_previous)
        g_previous(type, context, message);
}

}  // namespace

TEST_F(UserDefaultsTest, ChangesAreWrittenOnceForATurnOrABurstOfTurns)
{
    // Counts are taken relative to the value at the start, so writes made earlier in the run do
    // not matter.
    const int before = defaults().fileWriteCount();
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(defaults().setObject(i, "currentTime"));
    defaults().setObject("abc", "token");
    defaults().removeObjectForKey("token");
    // Readers see every change at once; the disk has not been touched.
    EXPECT_EQ(defaults().integerForKey("currentTime"), 49);
    EXPECT_FALSE(defaults().contains("token"));
    EXPECT_TRUE(defaults().hasUnwrittenChanges());
    EXPECT_EQ(defaults().fileWriteCount(), before);

    // waitUntil runs the event loop until the deferred write is done; the 52 changes above (50
    // sets, one set and one removal) must cost exactly one write.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !defaults().hasUnwrittenChanges(); }));
    EXPECT_EQ(defaults().fileWriteCount(), before + 1);
    EXPECT_EQ(fileContents().value("currentTime").toLongLong(), 49);

    // Another turn, another single write; a value set to what it holds writes nothing.
    defaults().setObject(50, "currentTime");
    defaults().setObject(51, "currentTime");
    ASSERT_TRUE(kwtest::waitUntil([&] { return !defaults().hasUnwrittenChanges(); }));
    EXPECT_EQ(defaults().fileWriteCount(), before + 2);
    // After this no-op set, deferred deletions and posted events are run, and the count must still
    // be two past the start.
    defaults().setObject(51, "currentTime");
    EXPECT_FALSE(defaults().hasUnwrittenChanges());
    kwtest::flushDeletes();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(defaults().fileWriteCount(), before + 2);

    // A burst of turns that each change something (replies, each with its "time"): fewer
    // writes than turns, the last value on disk.
    const int burst = defaults().fileWriteCount();
    // Ten turns each end with a change pending. The count must rise by at least 1 and at most 9,
    // so writes were merged across turns, and the file must end with 109.
    for (int i = 0; i < 10; ++i) {
        defaults().setObject(100 + i, "currentTime");
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(kwtest::waitUntil([&] { return !defaults().hasUnwrittenChanges(); }));
    EXPECT_GE(defaults().fileWriteCount(), burst + 1);
    EXPECT_LT(defaults().fileWriteCount(), burst + 10);
    EXPECT_EQ(fileContents().value("currentTime").toLongLong(), 109);
}

TEST_F(UserDefaultsTest, FlushWritesAtOnceWithoutTheEventLoop)
{
    const int before = defaults().fileWriteCount();
    // flush with nothing pending reports success without a write.
    EXPECT_TRUE(defaults().flush());  // nothing pending: nothing written
    EXPECT_EQ(defaults().fileWriteCount(), before);

    defaults().setObject("t-1", "token");
    defaults().setObject(QVariantMap{{"user_id", "7"}}, "userInfo");
    // One flush writes both changes in a single file write, without running the event loop.
    ASSERT_TRUE(defaults().flush());
    EXPECT_EQ(defaults().fileWriteCount(), before + 1);
    EXPECT_FALSE(defaults().hasUnwrittenChanges());
    EXPECT_EQ(fileContents().value("token").toString(), "t-1");
    EXPECT_EQ(fileContents().value("userInfo").toMap().value("user_id").toString(), "7");

    // The turn's own hand-over then finds nothing left to write.
    QCoreApplication::sendPostedEvents();
    // Spinning the loop gives any scheduled write its chance to run; the count must not move.
    kwtest::spin(20);
    EXPECT_EQ(defaults().fileWriteCount(), before + 1);
}

TEST_F(UserDefaultsTest, NothingIsLostAcrossACleanQuit)
{
    defaults().setObject("before the loop", "a");
    // The set and the quit happen in the loop's last turn, so the test requires that change to be
    // on disk by the time exec returns.
    QTimer::singleShot(0, [] {
        UserDefaults::standard().setObject("in the last turn", "b");
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    // Read from the disk as the next launch will, with no event loop run since the quit.
    const QVariantMap file = fileContents();
    EXPECT_EQ(file.value("a").toString(), "before the loop");
    EXPECT_EQ(file.value("b").toString(), "in the last turn");
    EXPECT_FALSE(defaults().hasUnwrittenChanges());
}

TEST_F(UserDefaultsTest, UnreadableFilesAreKeptAsideWithALogLineAndTheStoreStartsAfresh)
{
    // Cases are a non-property-list text, truncated XML, a property list whose top is an array
    // rather than a dictionary, XML and binary lists nested 100,000 deep, and XML nested one level
    // past the readable depth.
    struct Case {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"not a property list", "{\"times\": 3}"},
        {"cut short", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>times</key>"},
        {"an array, not a dictionary", platform::Plist::toXml(QVariantList{1, 2})},
        {"XML nested 100,000 deep", nestedXml(100000)},
        {"binary nested 100,000 deep", nestedBinary(100000)},
        {"XML nested 513 deep", nestedXml(513)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing copies set aside by earlier cases makes the single match checked below belong
        // to this case.
        defaults().resetAll();
        for (const QString &old : keptAside())
            QFile::remove(QFileInfo(defaults().filePath()).absolutePath() + "/" + old);
        writeRaw(defaults().filePath(), c.bytes);

        g_warnings.clear();
        // The handler records warnings only while reload runs, and the previous one is put back
        // after.
        g_previous = qInstallMessageHandler(recordWarnings);
        defaults().reload();
        EXPECT_FALSE(defaults().contains("times"));
        qInstallMessageHandler(g_previous);

        // The unreadable bytes are kept, whole, under a new name, and one line says so.
        const QStringList aside = keptAside();
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(defaults().filePath()).absolutePath() + "/" + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes);
        EXPECT_EQ(g_warnings.filter("kept aside").size(), 1) << g_warnings.join("\n").toStdString();

        // The store is rebuilt by the next change.
        ASSERT_TRUE(defaults().setObject(2, "times"));
        // The rebuilt file is written at the old path and reads back with the new value.
        ASSERT_TRUE(defaults().flush());
        EXPECT_EQ(fileContents().value("times").toLongLong(), 2);
    }
}

TEST(PlistDepthTest, NestingUpTo512IsReadDeeperIsUnreadable)
{
    for (int depth : {1, 100, 512, 513, 5000}) {
        SCOPED_TRACE(depth);
        // Both encodings must agree with kMaxDepth: nesting up to it parses to a valid value,
        // while deeper nesting gives an invalid one.
        const bool readable = depth <= platform::Plist::kMaxDepth;
        EXPECT_EQ(platform::Plist::fromData(nestedXml(depth)).isValid(), readable) << "XML";
        EXPECT_EQ(platform::Plist::fromData(nestedBinary(depth)).isValid(), readable) << "binary";
    }
    // A value that would nest too deep for the store's file is refused before it is kept.
    QVariant deep = QStringLiteral("bottom");
    // This gives kMaxDepth arrays, valid on their own; in the store's file the top dictionary adds
    // one level, reaching the depth that reads back as invalid, so setObject must refuse the
    // value.
    for (int i = 0; i < platform::Plist::kMaxDepth; ++i)
        deep = QVariantList{deep};
    EXPECT_TRUE(platform::Plist::isPropertyList(deep));
    EXPECT_FALSE(UserDefaults::standard().setObject(deep, "deep"));
    EXPECT_FALSE(UserDefaults::standard().contains("deep"));
}

TEST_F(UserDefaultsTest, ATimeWithAControlCharacterIsWrittenAsXmlMayHoldIt)
{
    // A reply's "time" with control characters in it (and a key with one).
    ASSERT_TRUE(defaults().setObject(QStringLiteral("1700000000\x01\x1b" "123"), "currentTime"));
    // Control characters are dropped from values and keys, while tab and newline are kept: the
    // time reads as "1700000000123" and the key "note\x02" reads back as "note".
    ASSERT_TRUE(defaults().setObject(QStringLiteral("tab\tand\nline stay"), "note\x02"));
    ASSERT_TRUE(defaults().flush());

    QFile file(defaults().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(wellFormedXml(file.readAll()));
    // What the file holds is what readers saw all along.
    EXPECT_EQ(defaults().stringForKey("currentTime"), "1700000000123");
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("currentTime"), "1700000000123");
    EXPECT_EQ(defaults().stringForKey("note"), "tab\tand\nline stay");

    // Every writer of property lists, not only the store.
    const QVariant value = QVariantMap{{"k\x03", QVariantList{QString::fromUtf8("a\0b", 3),
                                                              QStringLiteral("😀\xffff")}}};
    // toXml follows the same rule: "k\x03" becomes "k", the NUL is dropped, and "😀\xffff" loses
    // U+FFFF, which XML does not allow.
    const QByteArray xml = platform::Plist::toXml(value);
    EXPECT_TRUE(wellFormedXml(xml)) << xml.toStdString();
    EXPECT_EQ(platform::Plist::fromData(xml).toMap().value("k").toList().value(1).toString(), "😀");
}
