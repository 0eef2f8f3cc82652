// Writes on a disk that has no room (support/FullDisk.h): the file written keeps what it held,
// whatever layer writes it.
#include "platform/core/PlistFile.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/WholeFile.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <QVariantList>

namespace {

using kwtest::FullDisk;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Everything in the file's folder but the file itself: a temporary file left behind, or the
// file taken aside as unreadable.
QStringList strays(const QString &path)
{
    const QFileInfo info(path);
    QStringList out = QDir(info.absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    out.removeAll(info.fileName());
    return out;
}

const QByteArray kOld = "the content an earlier run left";

// Which way the write fails: no room at all, or room for a few bytes only (a short write that
// reports no error); for a few bytes and for more than Qt buffers in one go.
struct Shortage {
    const char *name;
    rlim_t room;
    qsizetype size;
};

class WholeFileOnAFullDisk : public ::testing::TestWithParam<Shortage>
{
};

TEST_P(WholeFileOnAFullDisk, TheOldFileStaysWholeAndTheFailureIsToldOnce)
{
    const Shortage s = GetParam();
    const QString path = kwtest::testRoot() + "/whole/kept.bin";
    QDir().mkpath(QFileInfo(path).absolutePath());
    writePlain(path, kOld);
    const QByteArray fresh(s.size, 'n');

    kwtest::LogCapture log;
    {
        FullDisk full(s.room);
        EXPECT_FALSE(platform::writeWholeFile(path, fresh, QFile::ReadOwner | QFile::WriteOwner));
    }
    EXPECT_EQ(readAll(path), kOld);
    EXPECT_TRUE(strays(path).isEmpty()) << strays(path).join(", ").toStdString();
    const QStringList lines = log.lines().filter("could not write " + path);
    EXPECT_EQ(lines.size(), 1) << log.joined().toStdString();

    // Room again: the same write goes through whole.
    EXPECT_TRUE(platform::writeWholeFile(path, fresh));
    EXPECT_EQ(readAll(path), fresh);
    EXPECT_TRUE(strays(path).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Shortages, WholeFileOnAFullDisk,
                         ::testing::Values(Shortage{"NoRoomSmallFile", 0, 100},
                                           Shortage{"NoRoomLargeFile", 0, 64 * 1024},
                                           Shortage{"RoomForAFewBytes", 10, 100},
                                           Shortage{"RoomForHalfALargeFile", 32 * 1024, 64 * 1024}),
                         [](const auto &info) { return std::string(info.param.name); });

// A file written piece by piece through a buffered QSaveFile: the pieces fit in the buffer, so
// the disk refuses them only when the buffer is flushed at the end.
TEST(WholeFileTest, ABufferedSaveFileIsNotCommittedWhenItsLastFlushFails)
{
    const QString path = kwtest::testRoot() + "/voice.wav";
    writePlain(path, kOld);
    {
        FullDisk full;
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(file.write(QByteArray(32, 'p')), 32) << "buffered, not refused yet";
        EXPECT_FALSE(platform::commitWholeFile(file));
    }
    EXPECT_EQ(readAll(path), kOld);
    EXPECT_TRUE(strays(path).isEmpty()) << strays(path).join(", ").toStdString();
}

// The property lists behind the cached lists, "host.plist" and the secrets.
TEST(WholeFileTest, APropertyListNotWrittenKeepsTheOneBefore)
{
    const QString path = kwtest::testRoot() + "/lists/grades.plist";
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QVariantList before{QVariantMap{{"gradetype", "1"}, {"name", QStringLiteral("小学")}}};
    ASSERT_TRUE(platform::Plist::writeFile(path, before));
    {
        FullDisk full;
        EXPECT_FALSE(platform::Plist::writeFile(path, QVariantList{QVariantMap{{"gradetype", "2"}}}));
    }
    EXPECT_EQ(platform::Plist::readArray(path), before);
    EXPECT_TRUE(strays(path).isEmpty()) << strays(path).join(", ").toStdString();
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// The write-behind user defaults: a change the disk refuses is not reported written, stays in
// memory for every reader, and reaches the file at the next write once there is room.
TEST(WholeFileTest, UserDefaultsKeepAChangeTheDiskRefusedUntilThereIsRoom)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.resetAll();
    ASSERT_TRUE(defaults.setObject("13800000001", "lastuseraccount"));
    ASSERT_TRUE(defaults.flush());
    const QString path = defaults.filePath();
    const QByteArray onDisk = readAll(path);
    const int writes = defaults.fileWriteCount();

    kwtest::LogCapture log;
    {
        FullDisk full;
        // By the writer thread, at the end of the turn.
        ASSERT_TRUE(defaults.setObject(QStringLiteral("王老师"), "nickname"));
        ASSERT_TRUE(kwtest::waitUntil(
            [&] { return !log.lines().filter("could not write " + path).isEmpty(); }))
            << log.joined().toStdString();
        // And by a flush, as at quit.
        EXPECT_FALSE(defaults.flush());
        EXPECT_TRUE(defaults.hasUnwrittenChanges());
        EXPECT_EQ(defaults.fileWriteCount(), writes);
        EXPECT_EQ(defaults.stringForKey("nickname"), QStringLiteral("王老师"));
    }
    EXPECT_EQ(log.lines().filter("could not write " + path).size(), 2) << "one line per write";
    EXPECT_EQ(readAll(path), onDisk);
    EXPECT_TRUE(strays(path).filter(".unreadable-").isEmpty()) << strays(path).join(", ").toStdString();

    EXPECT_TRUE(defaults.flush());
    EXPECT_FALSE(defaults.hasUnwrittenChanges());
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("nickname"), QStringLiteral("王老师"));
    EXPECT_EQ(defaults.stringForKey("lastuseraccount"), "13800000001");
}

}  // namespace
