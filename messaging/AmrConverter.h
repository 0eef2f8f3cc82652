#pragma once

// Voice files between the recorder's WAV (8 kHz, mono, 16-bit PCM) and AMR-NB in its
// single-channel storage format (RFC 4867): "#!AMR\n" and then frames, each a header byte and
// the speech bytes its frame type calls for. Encoding and decoding are opencore-amr's; the
// files around them are ours.
//
// Encoding reads the WAV by its chunks and refuses one that is not 8 kHz mono 16-bit; every
// full frame of 160 samples becomes one 12.2 kbit/s frame (a trailing part frame is dropped).
// Decoding reads every frame by its own header, whatever its mode, silence frames included.
// Both write their output whole or not at all.

#include <QByteArray>
#include <QString>

namespace messaging {

class AmrConverter final
{
public:
    static constexpr int kSamplesPerFrame = 160;  // 20 ms at 8 kHz
    static constexpr int kWavHeaderBytes = 48;    // the header the decoder writes

    struct Result {
        int frames = 0;
        QString error;  // empty on success
        bool ok() const { return error.isEmpty(); }
    };

    // 0 when at least one frame was encoded, 1 otherwise (and no AMR file is left).
    static int wavToAmr(const QString &wavPath, const QString &amrSavePath);
    // 0 when the AMR file was read and carries the magic (the WAV is written), 1 otherwise.
    static int amrToWav(const QString &amrPath, const QString &wavSavePath);
    // 1 when the file begins with the AMR magic, else 0.
    static int isAmrFile(const QString &path);
    // 1 when the file begins with "ID3", else 0.
    static int isMp3File(const QString &path);

    static Result encodeWavFile(const QString &wavPath, const QString &amrSavePath);
    static Result decodeAmrFile(const QString &amrPath, const QString &wavSavePath);

    // In memory: 16-bit little-endian 8 kHz samples to a whole AMR file, and back (the WAV
    // header left out). `frames` receives the number of frames.
    static QByteArray encodePcm(const QByteArray &pcm, int *frames = nullptr);
    static QByteArray decodeAmr(const QByteArray &amr, int *frames = nullptr);

    static QByteArray magic();
    // Speech bytes after a header byte, by its frame type (bits 3 to 6).
    static int speechBytes(quint8 header);
};

}  // namespace messaging
