// The WAV reader on headers a damaged or hostile file may carry: it answers the samples' place
// and shape, or nothing, and never trusts a stated size beyond the file.
#include "platform/device/WavFile.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray le32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}
QByteArray le16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

// A "fmt " chunk stating `statedSize`, with the 16 bytes of a PCM format and `extra` after.
QByteArray fmtChunk(quint32 statedSize, quint16 channels, quint32 rate, quint16 bits,
                    const QByteArray &extra = {})
{
    return "fmt " + le32(statedSize) + le16(1) + le16(channels) + le32(rate) +
           le32(rate * channels * bits / 8) + le16(channels * bits / 8) + le16(bits) + extra;
}

QByteArray riff(const QByteArray &chunks) { return "RIFF" + le32(4 + chunks.size()) + "WAVE" + chunks; }

std::optional<platform::WavInfo> read(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return platform::wav::readHeader(buffer);
}

}  // namespace

TEST(WavFileTest, HeadersAreReadOrRefusedByWhatTheFileHolds)
{
    const QByteArray samples(320, '\x01');
    struct Case {
        const char *name;
        QByteArray bytes;
        bool readable;
        qint64 dataOffset = 0;
        qint64 dataSize = 0;
    };
    const Case cases[] = {
        {"plain", riff(fmtChunk(16, 1, 8000, 16) + "data" + le32(320) + samples), true, 44, 320},
        // An odd fmt chunk is padded to an even size before the next chunk.
        {"odd fmt chunk", riff(fmtChunk(17, 1, 8000, 16, "xy") + "data" + le32(320) + samples),
         true, 46, 320},
        {"data size beyond the file", riff(fmtChunk(16, 1, 8000, 16) + "data" + le32(~0u) + samples),
         true, 44, 320},
        // A fuzzed file: a fmt chunk claiming 256 MB had all of it allocated and read.
        {"fmt chunk beyond the file",
         riff(fmtChunk(0x10000010, 1, 8000, 16) + "data" + le32(320) + samples), false},
        // Shapes whose bytes per second overflow an int.
        {"65535 channels", riff(fmtChunk(16, 65535, 8000, 16) + "data" + le32(320) + samples),
         false},
        {"huge samples", riff(fmtChunk(16, 2, 2000000000, 64000) + "data" + le32(320) + samples),
         false},
        {"no fmt before data", riff("data" + le32(320) + samples), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto info = read(c.bytes);
        ASSERT_EQ(info.has_value(), c.readable);
        if (info) {
            EXPECT_EQ(info->dataOffset, c.dataOffset);
            EXPECT_EQ(info->dataSize, c.dataSize);
        }
    }
}
