#pragma once

// Linear-PCM WAV files: the header the recorder writes, the header the voice converter writes,
// and a reader that walks the RIFF chunks instead of trusting fixed offsets (a "fmt " chunk of
// any size of at least 16 bytes, odd chunks padded, other chunks before "data" skipped).

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

namespace platform {

struct PcmFormat {
    int sampleRate = 8000;
    int channels = 1;
    int bitsPerSample = 16;

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    int bytesPerSecond() const { return sampleRate * bytesPerFrame(); }
    qint64 durationMs(qint64 bytes) const;
    bool operator==(const PcmFormat &) const = default;
};

struct WavInfo {
    PcmFormat format;
    qint64 dataOffset = 0;  // first byte of the samples
    qint64 dataSize = 0;    // bytes of samples: the data chunk's stated size, cut to the file
};

namespace wav {

// Reads the header of a PCM WAV (format 1, or the extensible format with PCM samples) and
// leaves `in` at the first sample. Nothing when the bytes are not such a file.
std::optional<WavInfo> readHeader(QIODevice &in);
std::optional<WavInfo> readHeader(const QString &path);

// A header for `dataSize` bytes of samples: 44 bytes with a 16-byte "fmt " chunk, or 48 with
// a 20-byte one (its last 4 bytes zero).
QByteArray header(const PcmFormat &format, qint64 dataSize, int fmtChunkSize = 16);

}  // namespace wav
}  // namespace platform
