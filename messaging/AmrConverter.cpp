/*
 * Converts voice between 8 kHz mono 16-bit PCM and AMR-NB frames, either through files or through
 * in-memory buffers. Both directions run through two stream helpers that hold an opencore codec
 * state for one call and work one frame at a time on any QIODevice. The file methods write through
 * a QSaveFile, so a failure cancels the write rather than leaving part of a file. Decoding first
 * writes a WAV header with a zero data size, then seeks back and rewrites it once the frame count
 * is known. wavToAmr and amrToWav turn the Results into 0 or 1 and log failures.
 */
#include "messaging/AmrConverter.h"

#include "platform/core/Logging.h"
#include "platform/core/WholeFile.h"
#include "platform/device/WavFile.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

namespace messaging {

namespace {

// Each encoded frame consumes 160 samples × 2 bytes = 320 PCM bytes, and each decoded frame
// produces the same amount.
constexpr int kPcmFrameBytes = AmrConverter::kSamplesPerFrame * 2;
constexpr int kMaxFrameBytes = 32;  // header + 31 speech bytes at 12.2 kbit/s
constexpr quint8 kNoData = 15;

// The only format encodeWavFile accepts, and the format decodeAmrFile writes; the whole PcmFormat
// is compared with operator==.
const platform::PcmFormat kVoiceFormat{8000, 1, 16};

// Speech bytes of each frame type of AMR-NB (RFC 4867, table 1a): the eight modes, the four
// comfort-noise kinds, three reserved types and "no data".
constexpr int kSpeechBytes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 6, 5, 5, 0, 0, 0, 0};

// The codec state lives for one stream call and is released on every return path, including the
// early breaks in the loops.
struct Encoder {
    void *state = Encoder_Interface_init(0);
    ~Encoder() { Encoder_Interface_exit(state); }
};
struct Decoder {
    void *state = Decoder_Interface_init();
    ~Decoder() { Decoder_Interface_exit(state); }
};

// Reads exactly kSamplesPerFrame little-endian values, so `bytes` must hold 320 bytes;
// qFromLittleEndian makes the result independent of the host's byte order.
void toSamples(const char *bytes, short *samples)
{
    for (int i = 0; i < AmrConverter::kSamplesPerFrame; ++i)
        samples[i] = qFromLittleEndian<qint16>(bytes + 2 * i);
}

void fromSamples(const short *samples, char *bytes)
{
    for (int i = 0; i < AmrConverter::kSamplesPerFrame; ++i)
        qToLittleEndian<qint16>(samples[i], bytes + 2 * i);
}

// Encodes every full frame of `in` (up to `limit` bytes) onto `out`; answers the frames.
int encodeStream(QIODevice &in, qint64 limit, QIODevice &out, bool *writeFailed)
{
    Encoder encoder;
    short samples[AmrConverter::kSamplesPerFrame];
    unsigned char frame[kMaxFrameBytes + 8];
    int frames = 0;
    // Frames are taken only while both the byte budget and the device still allow a whole frame.
    // For example, a limit of 700 gives two frames and leaves 60 bytes unread, which is the
    // dropped part frame.
    while (limit >= kPcmFrameBytes) {
        const QByteArray pcm = in.read(kPcmFrameBytes);
        if (pcm.size() < kPcmFrameBytes)
            break;
        limit -= kPcmFrameBytes;
        toSamples(pcm.constData(), samples);
        // Every frame is encoded at MR122, so each output is a header byte plus 31 speech bytes,
        // which fits in `frame`.
        const int n = Encoder_Interface_Encode(encoder.state, MR122, samples, frame, 0);
        // A non-positive encoder result stops the loop but clears writeFailed. Only a short write
        // of a real frame sets it, which lets callers tell "cannot write" apart from "no frame".
        if (n <= 0 || out.write(reinterpret_cast<const char *>(frame), n) != n) {
            *writeFailed = n > 0;
            break;
        }
        ++frames;
    }
    return frames;
}

// Decodes every frame after the magic onto `out`; answers the frames.
int decodeStream(QIODevice &in, QIODevice &out, bool *writeFailed)
{
    Decoder decoder;
    unsigned char frame[kMaxFrameBytes + 8];
    short samples[AmrConverter::kSamplesPerFrame];
    char pcm[kPcmFrameBytes];
    int frames = 0;
    char header = 0;
    // Each frame is read by its own header byte, so the mode may change from frame to frame; the
    // loop ends at the end of the input.
    while (in.getChar(&header)) {
        quint8 h = quint8(header);
        // The speech bytes go in after frame[0], which then receives the header, so the decoder
        // sees the frame laid out as it was stored. A size of 0 reads nothing.
        const int size = AmrConverter::speechBytes(h);
        if (size > 0 && in.read(reinterpret_cast<char *>(frame) + 1, size) != size)
            break;  // a frame cut off at the end of the file
        const quint8 type = (h >> 3) & 0x0F;
        // Type 12, 13 or 14 becomes type 15 and keeps only the 0x04 bit. For example, header 0x64
        // (type 12) becomes 0x7C.
        if (type >= 12 && type < kNoData)
            h = quint8((kNoData << 3) | (h & 0x04));  // reserved types carry no speech
        frame[0] = h;
        // Every frame, a no-data frame included, yields 160 samples, so the output length is
        // always frames × 320.
        Decoder_Interface_Decode(decoder.state, frame, samples, 0);
        fromSamples(samples, pcm);
        if (out.write(pcm, kPcmFrameBytes) != kPcmFrameBytes) {
            *writeFailed = true;
            break;
        }
        ++frames;
    }
    return frames;
}

}  // namespace

// Six bytes long; decodeAmrFile's read(6), decodeAmr's seek(6) and isAmrFile's head(path, 6) all
// depend on that length.
QByteArray AmrConverter::magic() { return QByteArrayLiteral("#!AMR\n"); }

// The top bit and the low three bits are ignored. For example, header 0x3C is type 7, which has 31
// speech bytes.
int AmrConverter::speechBytes(quint8 header) { return kSpeechBytes[(header >> 3) & 0x0F]; }

AmrConverter::Result AmrConverter::encodeWavFile(const QString &wavPath, const QString &amrSavePath)
{
    QFile wav(wavPath);
    if (!wav.open(QIODevice::ReadOnly))
        return {0, QStringLiteral("cannot read ") + wavPath};
    // encodeStream reads on from wherever readHeader leaves the file and is capped at
    // info->dataSize bytes.
    const std::optional<platform::WavInfo> info = platform::wav::readHeader(wav);
    if (!info)
        return {0, QStringLiteral("not a PCM WAV file: ") + wavPath};
    if (!(info->format == kVoiceFormat))
        return {0, QStringLiteral("not 8 kHz mono 16-bit: %1 Hz, %2 channels, %3 bits")
                       .arg(info->format.sampleRate)
                       .arg(info->format.channels)
                       .arg(info->format.bitsPerSample)};
    // An uncommitted QSaveFile is discarded, so the early returns below leave any existing file at
    // amrSavePath as it was.
    QSaveFile amr(amrSavePath);
    if (!amr.open(QIODevice::WriteOnly) || amr.write(magic()) != magic().size())
        return {0, QStringLiteral("cannot write ") + amrSavePath};
    bool writeFailed = false;
    const int frames = encodeStream(wav, info->dataSize, amr, &writeFailed);
    // Zero frames, as from a WAV with fewer than 320 data bytes, is a failure, so no AMR file
    // holding only the magic is kept.
    if (writeFailed || frames == 0) {
        amr.cancelWriting();
        return {frames, writeFailed ? QStringLiteral("cannot write ") + amrSavePath
                                    : QStringLiteral("no full frame of speech")};
    }
    if (!platform::commitWholeFile(amr))
        return {0, QStringLiteral("cannot write ") + amrSavePath};
    return {frames, {}};
}

AmrConverter::Result AmrConverter::decodeAmrFile(const QString &amrPath, const QString &wavSavePath)
{
    QFile amr(amrPath);
    if (!amr.open(QIODevice::ReadOnly))
        return {0, QStringLiteral("cannot read ") + amrPath};
    // A file shorter than six bytes reads fewer bytes and so fails this comparison.
    if (amr.read(6) != magic())
        return {0, QStringLiteral("not an AMR file: ") + amrPath};
    QSaveFile wav(wavSavePath);
    // The write is checked against kWavHeaderBytes, so header() must produce exactly that many
    // bytes; the samples then start right after it.
    if (!wav.open(QIODevice::WriteOnly) ||
        wav.write(platform::wav::header(kVoiceFormat, 0, 20)) != kWavHeaderBytes)
        return {0, QStringLiteral("cannot write ") + wavSavePath};
    bool writeFailed = false;
    const int frames = decodeStream(amr, wav, &writeFailed);
    // The header is rebuilt with the real data size; for example, 50 frames give 50 × 320 = 16000
    // bytes, computed in qint64.
    const QByteArray header =
        platform::wav::header(kVoiceFormat, qint64(frames) * kPcmFrameBytes, 20);
    if (writeFailed || !wav.seek(0) || wav.write(header) != header.size()) {
        wav.cancelWriting();
        return {frames, QStringLiteral("cannot write ") + wavSavePath};
    }
    if (!platform::commitWholeFile(wav))
        return {frames, QStringLiteral("cannot write ") + wavSavePath};
    return {frames, {}};
}

int AmrConverter::wavToAmr(const QString &wavPath, const QString &amrSavePath)
{
    const Result r = encodeWavFile(wavPath, amrSavePath);
    if (!r.ok())
        qCWarning(lcApp).noquote() << "voice encoding failed:" << r.error;
    return r.ok() && r.frames > 0 ? 0 : 1;
}

int AmrConverter::amrToWav(const QString &amrPath, const QString &wavSavePath)
{
    const Result r = decodeAmrFile(amrPath, wavSavePath);
    if (!r.ok())
        qCWarning(lcApp).noquote() << "voice decoding failed:" << r.error;
    // This succeeds with zero frames: a file holding only the magic yields a WAV that has a header
    // and no samples.
    return r.ok() ? 0 : 1;
}

namespace {
// An empty array is returned for a file that cannot be opened, so isAmrFile and isMp3File answer 0
// for missing files.
QByteArray head(const QString &path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}
}  // namespace

int AmrConverter::isAmrFile(const QString &path) { return head(path, 6) == magic() ? 1 : 0; }

int AmrConverter::isMp3File(const QString &path) { return head(path, 3) == "ID3" ? 1 : 0; }

QByteArray AmrConverter::encodePcm(const QByteArray &pcm, int *frames)
{
    QByteArray out = magic();
    QBuffer in;
    in.setData(pcm);
    in.open(QIODevice::ReadOnly);
    // Append keeps the magic already in `out`; a plain WriteOnly open would truncate it.
    QBuffer sink(&out);
    sink.open(QIODevice::WriteOnly | QIODevice::Append);
    bool failed = false;
    // The limit is the whole input, so only its trailing part frame is dropped. For example, 1000
    // bytes give 3 frames and lose 40 bytes.
    const int n = encodeStream(in, pcm.size(), sink, &failed);
    if (frames)
        *frames = n;
    return out;
}

QByteArray AmrConverter::decodeAmr(const QByteArray &amr, int *frames)
{
    QByteArray out;
    int n = 0;
    // Input without the magic yields empty output and zero frames, with no error reported.
    if (amr.startsWith(magic())) {
        QBuffer in;
        in.setData(amr);
        in.open(QIODevice::ReadOnly);
        in.seek(6);
        QBuffer sink(&out);
        sink.open(QIODevice::WriteOnly);
        bool failed = false;
        n = decodeStream(in, sink, &failed);
    }
    if (frames)
        *frames = n;
    return out;
}

}  // namespace messaging
