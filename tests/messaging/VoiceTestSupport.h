/*
 * Makes the sound and WAV bytes the voice tests feed in and check. A speech-like sample list is
 * turned into little-endian PCM bytes, wrapped in a RIFF/WAVE container and written under the test
 * root. The container's layout can be bent through WavShape: format chunk size, extra chunks, a
 * stated data size that differs from the real one, and trailing bytes. Read back, bytes turn into
 * samples again, and a lagged correlation scores how closely they follow the original.
 */
#pragma once

// WAV files and speech-like sound for the voice tests.

#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtEndian>
#include <cmath>

namespace voicetest {

// 16-bit samples of a voiced, speech-like sound: a pulse train whose pitch glides, shaped by
// two resonances that change every syllable, with pauses between syllables.
inline QList<qint16> speech(int count, int rate = 8000)
{
    // Time is cut into syllables of a quarter second each. The envelope is a half sine over the
    // first 75% of a syllable and zero for the rest, which gives the pauses. Example at 8000 Hz: i
    // = 1000 gives t = 0.125, syllable 0, inSyllable 0.5 and an envelope of sin(2π/3) ≈ 0.87.
    QList<qint16> out(count);
    double phase = 0, y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const int syllable = int(t * 4);
        const double inSyllable = t * 4 - syllable;
        const double envelope = inSyllable < 0.75 ? std::sin(M_PI * inSyllable / 0.75) : 0.0;
        const double pitch = 110 + 40 * std::sin(2 * M_PI * 0.7 * t) + 15 * (syllable % 3);
        // The phase gains pitch/rate per sample, and a unit pulse is emitted each time it passes
        // 1. At a pitch of 110 Hz and 8000 Hz that is a pulse about every 73 samples.
        phase += pitch / rate;
        const double pulse = phase >= 1 ? (phase -= 1, 1.0) : 0.0;
        // Each syllable gets its own pair of resonance frequencies. Two two-pole resonators with
        // pole radius r = 0.97 are cascaded, y feeding z, each with feedback coefficients
        // 2r·cos(2πf/rate) and r².
        const double f1 = 500 + 250 * ((syllable * 7) % 5) / 4.0, f2 = 1500 + 700 * ((syllable * 3) % 4) / 3.0;
        const double r = 0.97;
        const double a1 = 2 * r * std::cos(2 * M_PI * f1 / rate), a2 = 2 * r * std::cos(2 * M_PI * f2 / rate);
        const double y = pulse + a1 * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        const double z = y + a2 * z1 - r * r * z2;
        z2 = z1;
        z1 = z;
        // The output is scaled by 900 and the envelope, then clamped to ±32000 so the cast to
        // qint16 cannot wrap.
        out[i] = qint16(qBound(-32000.0, 900 * envelope * z, 32000.0));
    }
    return out;
}

inline QByteArray pcm(const QList<qint16> &samples)
{
    // Two bytes per sample, stored little-endian as WAV PCM data is.
    QByteArray out(samples.size() * 2, Qt::Uninitialized);
    for (int i = 0; i < samples.size(); ++i)
        qToLittleEndian(samples[i], out.data() + 2 * i);
    return out;
}

inline QList<qint16> samplesOf(const QByteArray &bytes)
{
    // An odd trailing byte is dropped by the integer division.
    QList<qint16> out(bytes.size() / 2);
    for (int i = 0; i < out.size(); ++i)
        out[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
    return out;
}

inline void le32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
inline void le16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// Describes how wav() shapes its container. The defaults give a plain 8000 Hz mono 16-bit file
// with a 16-byte format chunk.
struct WavShape {
    int rate = 8000;
    int channels = 1;
    int fmtSize = 16;            // 16, 18, 40 (extensible) …
    QByteArray chunksBefore = {};  // whole chunks between "fmt " and "data"
    qint64 statedDataSize = -1;  // -1: the real size
    QByteArray after = {};         // bytes after the samples
};

inline QByteArray wav(const QByteArray &samples, const WavShape &s = {})
{
    QByteArray fmt;
    // The format tag is 0xFFFE for the extensible layout (fmtSize 40 or more) and 1 otherwise.
    // Byte rate and block align assume 16-bit samples: 8000 Hz mono gives 16000 and 2.
    le16(fmt, s.fmtSize >= 40 ? 0xFFFE : 1);
    le16(fmt, quint16(s.channels));
    le32(fmt, quint32(s.rate));
    le32(fmt, quint32(s.rate * s.channels * 2));
    le16(fmt, quint16(s.channels * 2));
    le16(fmt, 16);
    // The extension size counts the bytes after the 18-byte header. fmtSize 18 gives 0, and 40
    // gives 22.
    if (s.fmtSize >= 18)
        le16(fmt, quint16(s.fmtSize - 18));
    if (s.fmtSize >= 40) {
        le16(fmt, 16);                         // valid bits
        le32(fmt, 0x4);                        // channel mask
        fmt.append(QByteArray::fromHex("0100000000001000800000aa00389b71"));  // PCM sub-format
    }
    // With truncation on, the chunk body comes out exactly fmtSize bytes long: zero-padded when
    // the fields are shorter, cut when they are longer.
    fmt = fmt.leftJustified(s.fmtSize, '\0', true);
    QByteArray body = "WAVE";
    body += "fmt ";
    le32(body, quint32(s.fmtSize));
    body += fmt;
    // RIFF chunks are aligned to even offsets, so an odd format size gets one pad byte that its
    // stated size does not count.
    if (s.fmtSize & 1)
        body += '\0';
    body += s.chunksBefore;
    body += "data";
    // A stated size that is zero or more is written as given, even when it disagrees with the
    // bytes that follow.
    le32(body, quint32(s.statedDataSize < 0 ? samples.size() : s.statedDataSize));
    body += samples;
    body += s.after;
    QByteArray out = "RIFF";
    // The RIFF size covers everything after the 8-byte "RIFF"+size header, trailing `after` bytes
    // included.
    le32(out, quint32(body.size()));
    return out + body;
}

inline QString writeFile(const QString &relative, const QByteArray &data)
{
    // Returns the full path under the test root, so the caller can hand it to the code under test.
    const QString path = kwtest::testRoot() + "/" + relative;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return path;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The best normalised correlation of `b` against `a` over lags 0 to maxLag samples.
inline double bestCorrelation(const QList<qint16> &a, const QList<qint16> &b, int maxLag = 120)
{
    // For each lag, a[i] is compared with b[i + lag] over their overlap, giving a value from -1 to
    // 1. best starts at 0, so negative scores and lags where either side is silent never count. A
    // result near 1 means b is a positively scaled copy of a, delayed by up to maxLag samples.
    double best = 0;
    for (int lag = 0; lag <= maxLag; ++lag) {
        double ab = 0, aa = 0, bb = 0;
        for (int i = 0; i + lag < b.size() && i < a.size(); ++i) {
            ab += double(a[i]) * b[i + lag];
            aa += double(a[i]) * a[i];
            bb += double(b[i + lag]) * b[i + lag];
        }
        if (aa > 0 && bb > 0)
            best = std::max(best, ab / std::sqrt(aa * bb));
    }
    return best;
}

}  // namespace voicetest
