// Voice conversion benchmark: one minute of speech encoded from the recorder's WAV to AMR and
// decoded from AMR back to WAV, file to file as the chat does it, each reported as a multiple of
// real time, next to the codec alone on samples in memory (the floor).
//
//   build/bench/voice_bench [--runs N] [--wav speech.wav]
//
// Without --wav the speech is synthesised (voiced syllables with gliding pitch and pauses); a
// recording of real speech, 8 kHz mono 16-bit, can be given instead.

#include "messaging/AmrConverter.h"
#include "platform/device/WavFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>
#include <vector>

using messaging::AmrConverter;

namespace {

// AMR frames here are 160 samples, 20 ms at this rate, so one minute is 60 × 50 = 3000 frames, the
// count main checks both conversions against.
constexpr int kRate = 8000;
constexpr int kSeconds = 60;

// Returns count mono 16-bit little-endian samples: four syllables a second, each voiced for its
// first three quarters under a half-sine envelope and left to the noise alone after that; a pulse
// train at the gliding pitch rings two resonators in series.
QByteArray syntheticSpeech(int count)
{
    QByteArray out(count * 2, Qt::Uninitialized);
    double phase = 0, y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // At t = 1.3 s: syllable 5, inSyllable 0.2, envelope sin(π·0.2/0.75) ≈ 0.74; from
        // inSyllable 0.75 on the envelope is 0.
        const int syllable = int(t * 4);
        const double inSyllable = t * 4 - syllable;
        const double envelope = inSyllable < 0.75 ? std::sin(M_PI * inSyllable / 0.75) : 0.0;
        // Pitch stays within 70–180 Hz: 110 ± 40 from the slow glide, plus 0, 15 or 30 by
        // syllable.
        const double pitch = 110 + 40 * std::sin(2 * M_PI * 0.7 * t) + 15 * (syllable % 3);
        // One pulse per pitch period: at 110 Hz the phase passes 1 about every 72.7 samples.
        phase += pitch / kRate;
        double pulse = 0;
        if (phase >= 1) {
            phase -= 1;
            pulse = 1;
        }
        // f1 steps through 500–750 Hz and f2 through 1500–2200 Hz, changing with the syllable.
        const double f1 = 500 + 250 * ((syllable * 7) % 5) / 4.0;
        const double f2 = 1500 + 700 * ((syllable * 3) % 4) / 3.0;
        // Each resonator is y = x + 2r·cos(ω)·y1 − r²·y2; with r below 1 its ringing decays
        // between pulses.
        const double r = 0.97;
        const double y = pulse + 2 * r * std::cos(2 * M_PI * f1 / kRate) * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        const double z = y + 2 * r * std::cos(2 * M_PI * f2 / kRate) * z1 - r * r * z2;
        z2 = z1;
        z1 = z;
        // A little breath noise so that no frame is digital silence.
        const double noise = ((i * 1103515245u + 12345u) >> 16 & 0xFF) - 128.0;
        // The noise lies in −128…127 and comes from the sample index; the sum is clamped to ±32000
        // before the narrowing to qint16, so a loud peak cannot wrap around.
        qToLittleEndian(qint16(std::clamp(900 * envelope * z + noise, -32000.0, 32000.0)),
                        out.data() + 2 * i);
    }
    return out;
}

// One minute of samples from a WAV file, repeated or cut to length; empty when unreadable.
QByteArray speechFromWav(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const auto info = platform::wav::readHeader(f);
    // Only exactly 8 kHz, mono, 16-bit is accepted, with at least 320 bytes (one 20 ms frame), so
    // the repeat loop below always grows.
    if (!info || !(info->format == platform::PcmFormat{kRate, 1, 16}) || info->dataSize < 320)
        return {};
    const QByteArray once = f.read(info->dataSize);
    QByteArray out;
    // Repeats the data until 8000 × 60 × 2 = 960000 bytes are reached; left() then cuts the last
    // copy.
    while (out.size() < kRate * kSeconds * 2)
        out += once;
    return out.left(kRate * kSeconds * 2);
}

// Sorts a copy; with an even count it returns the upper middle value, index 2 of 4. main ensures
// there is at least one run.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double codecEncodeMs(const QByteArray &pcm, QByteArray *amr)
{
    QElapsedTimer t;
    // Timing starts before Encoder_Interface_init, so encoder setup and teardown count in the
    // floor too.
    t.start();
    void *enc = Encoder_Interface_init(0);
    short frame[160];
    unsigned char out[64];
    amr->clear();
    amr->reserve(pcm.size() / 10);
    // Only whole 320-byte frames are encoded; a shorter tail is not. The reserve of a tenth of the
    // input allows 32 bytes per frame.
    for (int off = 0; off + 320 <= pcm.size(); off += 320) {
        std::memcpy(frame, pcm.constData() + off, 320);
        const int n = Encoder_Interface_Encode(enc, MR122, frame, out, 0);
        amr->append(reinterpret_cast<const char *>(out), n);
    }
    Encoder_Interface_exit(enc);
    return t.nsecsElapsed() / 1e6;
}

double codecDecodeMs(const QByteArray &frames)
{
    QElapsedTimer t;
    t.start();
    void *dec = Decoder_Interface_init();
    short out[160];
    std::vector<short> all;
    all.reserve(frames.size() / 32 * 160);
    const auto *p = reinterpret_cast<const unsigned char *>(frames.constData());
    // Walks the stream as back-to-back 32-byte frames and skips a shorter tail; every decoded
    // frame is stored in all, so the timing includes keeping the samples.
    for (qsizetype off = 0; off + 32 <= frames.size(); off += 32) {
        Decoder_Interface_Decode(dec, p + off, out, 0);
        all.insert(all.end(), out, out + 160);
    }
    Decoder_Interface_exit(dec);
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString wavPath;
    // Each flag takes the next argument as its value. A flag in last place is ignored, and a
    // --runs value that is not a positive number gives 1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, atoi(argv[i + 1]));
        else if (QByteArray(argv[i]) == "--wav")
            wavPath = QString::fromLocal8Bit(argv[i + 1]);
    }
    QByteArray pcm = wavPath.isEmpty() ? syntheticSpeech(kRate * kSeconds) : speechFromWav(wavPath);
    // Only the WAV path can give empty samples; the synthesised minute never does.
    if (pcm.isEmpty()) {
        std::fprintf(stderr, "not an 8 kHz mono 16-bit WAV: %s\n", qPrintable(wavPath));
        return 1;
    }

    QTemporaryDir dir;
    const QString wav = dir.filePath("minute.wav"), amr = dir.filePath("minute.amr"),
                  back = dir.filePath("minute.back.wav");
    {
        // The enclosing block closes the file, so the converter reads it complete.
        QFile f(wav);
        f.open(QIODevice::WriteOnly);
        f.write(platform::wav::header({kRate, 1, 16}, pcm.size()) + pcm);
    }
    std::vector<double> encode, decode, floorEncode, floorDecode;
    // Each run times file-to-file encoding and decoding, then the codec alone on the same samples;
    // the medians are reported.
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        const AmrConverter::Result e = AmrConverter::encodeWavFile(wav, amr);
        encode.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        const AmrConverter::Result d = AmrConverter::decodeAmrFile(amr, back);
        decode.push_back(t.nsecsElapsed() / 1e6);
        // Both directions must give 3000 frames, so a run that fails or truncates never yields a
        // figure.
        if (!e.ok() || !d.ok() || e.frames != kSeconds * 50 || d.frames != e.frames) {
            std::fprintf(stderr, "conversion failed\n");
            return 1;
        }
        QByteArray frames;
        floorEncode.push_back(codecEncodeMs(pcm, &frames));
        floorDecode.push_back(codecDecodeMs(frames));
    }
    const double realMs = kSeconds * 1000.0;
    // E.g. 120 ms for the 60000 ms minute prints 500 x real time; the last figure is ours over the
    // codec's, where 1.00 means no overhead over it.
    auto line = [&](const char *what, double ms, double floorMs) {
        std::printf("%s one minute of speech: %.0f x real time (%.1f ms); the codec alone %.0f x "
                    "(%.1f ms), ours %.2f x its time\n",
                    what, realMs / ms, ms, realMs / floorMs, floorMs, ms / floorMs);
    };
    line("encoding", median(encode), median(floorEncode));
    line("decoding", median(decode), median(floorDecode));
    std::printf("(%s, median of %d runs)\n",
                wavPath.isEmpty() ? "synthesised speech" : qPrintable(wavPath), runs);
    return 0;
}
