// Every committed input of every fuzz target, the seeds and each input that once made a target
// fail, through the same check the target runs on what libFuzzer makes (fuzz/FuzzChecks.h).
// A crash here, or under the sanitizers of `scripts/test --asan`, is a reader that regressed.

#include "fuzz/FuzzChecks.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct Target {
    const char *corpus;
    QString (*check)(const QByteArray &);
};

const Target kTargets[] = {
    {"reply", fuzzcheck::reply},
    {"plist", fuzzcheck::plist},
    {"im_message", fuzzcheck::imMessage},
    {"im_store_row", fuzzcheck::imStoreRow},
    {"voice", fuzzcheck::voice},
    {"bank_bin", fuzzcheck::bankBin},
    {"bridge", fuzzcheck::bridge},
    {"reply_delivery", fuzzcheck::replyDelivery},
    {"im_frames", fuzzcheck::imFrames},
    {"im_store_file", fuzzcheck::imStoreFile},
};

class FuzzCorpus : public ::testing::TestWithParam<Target>
{
};

TEST_P(FuzzCorpus, EveryKeptInputPassesItsCheck)
{
    const QDir dir(QStringLiteral(KW_SOURCE_DIR "/fuzz/corpus/") +
                   QLatin1String(GetParam().corpus));
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << dir.path().toStdString();
    for (const QFileInfo &info : files) {
        SCOPED_TRACE(info.fileName().toStdString());
        QFile file(info.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(GetParam().check(file.readAll()), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzCorpus, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target> &info) {
                             return std::string(info.param.corpus);
                         });

}  // namespace
