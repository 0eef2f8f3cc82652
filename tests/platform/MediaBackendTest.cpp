#include "platform/device/AudioOutput.h"
#include "platform/device/MediaBackend.h"
#include "platform/device/SystemSounds.h"
#include "platform/device/WavFile.h"
#include "platform/ui/UiClock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Whether Qt Multimedia is mapped into this process now.
bool multimediaLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

}  // namespace

TEST(MediaBackendTest, QtMultimediaIsLoadedWithTheFirstSoundNotWithTheProgram)
{
    // This program links the platform library as the client does; neither needs Qt Multimedia
    // to start, so a start pays nothing for it.
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QCoreApplication::applicationFilePath()});
    if (!readelf.waitForFinished(10000) || readelf.exitCode() != 0)
        GTEST_SKIP() << "readelf is not available";
    const QByteArray needed = readelf.readAllStandardOutput();
    ASSERT_TRUE(needed.contains("libQt6Core")) << needed.constData();
    EXPECT_FALSE(needed.contains("libQt6Multimedia")) << needed.constData();

    const platform::media::Backend *media = platform::media::backend();
    ASSERT_NE(media, nullptr);
    EXPECT_TRUE(multimediaLoaded());
    EXPECT_EQ(platform::media::backend(), media);  // loaded once

    // Whatever this machine has, the factories answer: a speaker or none, a microphone or a
    // reason.
    const bool speaker = media->hasAudioOutput();
    EXPECT_EQ(platform::SpeakerOutput::create() != nullptr, speaker);
    QString why;
    std::unique_ptr<platform::media::Recording> microphone(
        media->openMicrophone(platform::media::PcmSpec{8000, 1, 16}, &why));
    EXPECT_TRUE(microphone || !why.isEmpty());
}

TEST(MediaBackendTest, ASystemSoundEndsOnTimeWithOrWithoutASpeaker)
{
    auto clock = std::make_shared<platform::ManualUiClock>();
    platform::UiClock::setInstance(clock);
    auto &sounds = platform::SystemSounds::shared();
    // A quarter of a second of silence.
    const platform::PcmFormat format{8000, 1, 16};
    const QByteArray pcm(4000, '\0');
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quiet.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(platform::wav::header(format, pcm.size()) + pcm);
    file.close();
    const auto id = sounds.createSound(path);
    ASSERT_NE(id, 0u);
    int ended = 0;
    sounds.setCompletion(id, [&](platform::SystemSounds::SoundId) { ++ended; });
    sounds.play(id);
    sounds.play(id);
    clock->advance(60000);
    EXPECT_EQ(ended, 2);
    sounds.dispose(id);
    EXPECT_FALSE(sounds.exists(id));
}
