/*
 * Checks the AMR-NB converter both ways. WAV files and in-memory PCM are encoded into the
 * "#!AMR\n" magic followed by one frame per 160 samples, and AMR is decoded back into a WAV with a
 * 48-byte header and 320 sample bytes per frame. Input comes from the voice test helpers (speech,
 * pcm, wav, writeFile). The mixed-mode test builds frames with the opencore encoder itself, so
 * that every frame type's header reaches the decoder. Further tests cover cut frames, WAV chunk
 * layouts the reader must accept or refuse, bad inputs that must leave no output file, and
 * non-ASCII paths.
 */
#include "messaging/AmrConverter.h"

#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <opencore-amrnb/interf_enc.h>

using namespace messaging;
using namespace voicetest;

namespace {

// The six-byte narrow-band magic; every size computed below adds these 6 bytes in front of the
// frames.
const QByteArray kMagic = "#!AMR\n";

// One encoded frame of 160 samples at `mode`, from an encoder of its own.
QByteArray encodeFrame(void *encoder, Mode mode, const QList<qint16> &samples, int offset)
{
    // Copies one frame's 160 samples starting at offset; the caller must keep offset + 160 within
    // samples.
    short in[160];
    for (int i = 0; i < 160; ++i)
        in[i] = samples[offset + i];
    // 64 bytes is more than one frame needs: the 12.2 kbit/s frames checked elsewhere are 32
    // bytes, header included.
    unsigned char out[64];
    // The last argument 0 leaves speech forcing off. The return value is the byte count written,
    // header included, so the array holds exactly one frame.
    const int n = Encoder_Interface_Encode(encoder, mode, in, out, 0);
    return QByteArray(reinterpret_cast<const char *>(out), n);
}

}  // namespace

TEST(AmrConverter, ThousandSamplesMakeSixFramesAndDecodeToTheFortyEightByteHeader)
{
    // 1000 samples fill six frames of 160 (960 samples). The remaining 40 cannot make a frame and
    // are dropped, so the file is 6 + 6 × 32 = 198 bytes.
    const QString wavPath = writeFile("one.wav", wav(pcm(speech(1000))));
    const QString amrPath = kwtest::testRoot() + "/one.amr";
    ASSERT_EQ(AmrConverter::wavToAmr(wavPath, amrPath), 0);
    const QByteArray amr = readFile(amrPath);
    ASSERT_EQ(amr.size(), 198) << "the magic and six 32-byte frames; the last 40 samples dropped";
    EXPECT_TRUE(amr.startsWith(kMagic));
    // Each header byte 0x3C holds frame type 7 in bits 3–6 with the quality bit set. Frame f's
    // header sits at 6 + 32 × f.
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(quint8(amr[6 + 32 * f]), 0x3C) << "12.2 kbit/s frame header, frame " << f;
    EXPECT_EQ(AmrConverter::isAmrFile(amrPath), 1);

    const QString back = kwtest::testRoot() + "/one.wav.out";
    ASSERT_EQ(AmrConverter::amrToWav(amrPath, back), 0);
    const QByteArray out = readFile(back);
    // Six frames decode to 6 × 320 = 1920 sample bytes behind a 48-byte header: 1968 bytes in all.
    ASSERT_EQ(out.size(), 1968);
    // The RIFF size 1960 is the file minus its first 8 bytes. The fmt chunk is 20 bytes, the usual
    // 16 plus a trailing zero 32-bit word, so "data" starts at 40 and the samples start at 48.
    QByteArray header = "RIFF";
    le32(header, 1960);
    header += "WAVEfmt ";
    le32(header, 20);
    le16(header, 1);
    le16(header, 1);
    le32(header, 8000);
    le32(header, 16000);
    le16(header, 2);
    le16(header, 16);
    le32(header, 0);
    header += "data";
    le32(header, 1920);
    EXPECT_EQ(out.left(48).toHex(), header.toHex());
}

TEST(AmrConverter, LongerSpeechSurvivesTheRoundTrip)
{
    // 24077 samples give 150 whole frames (24000 samples) and drop 77, so the correlation below
    // compares only the first 24000 samples.
    const QList<qint16> original = speech(8000 * 3 + 77);  // 3 s and a part frame
    const QString wavPath = writeFile("long.wav", wav(pcm(original)));
    const QString amrPath = kwtest::testRoot() + "/long.amr";
    const AmrConverter::Result encoded = AmrConverter::encodeWavFile(wavPath, amrPath);
    ASSERT_TRUE(encoded.ok()) << encoded.error.toStdString();
    EXPECT_EQ(encoded.frames, 150);
    // 6 + 150 × 32 = 4806 bytes.
    EXPECT_EQ(readFile(amrPath).size(), 6 + 150 * 32);

    const QString back = kwtest::testRoot() + "/long.back.wav";
    const AmrConverter::Result decoded = AmrConverter::decodeAmrFile(amrPath, back);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.frames, 150);
    const QByteArray out = readFile(back);
    // 150 frames × 320 bytes behind the 48-byte header.
    ASSERT_EQ(out.size(), 48 + 150 * 320);
    const QList<qint16> heard = samplesOf(out.mid(48));
    EXPECT_GT(bestCorrelation(original.mid(0, 24000), heard), 0.8) << "the decoded voice follows the original";
    // The in-memory forms agree with the files.
    int frames = 0;
    // The in-memory encodePcm and decodeAmr must give, byte for byte, what the file functions
    // wrote, and must report the same frame count through the out pointer.
    EXPECT_EQ(AmrConverter::encodePcm(pcm(original), &frames), readFile(amrPath));
    EXPECT_EQ(frames, 150);
    EXPECT_EQ(AmrConverter::decodeAmr(readFile(amrPath), &frames), out.mid(48));
}

TEST(AmrConverter, MixedModesAndSilenceFramesAreEachDecodedByTheirOwnHeader)
{
    const QList<qint16> voice = speech(160 * 40);
    // Argument 0 starts the encoder without discontinuous transmission, so each call yields a
    // speech frame of the requested mode.
    void *encoder = Encoder_Interface_init(0);
    QByteArray amr = kMagic;
    QList<int> types;
    // Two rounds of the eight modes, with "no data" frames and a comfort-noise frame between.
    for (int i = 0; i < 16; ++i) {
        // Mode(i % 8) goes through the eight speech modes twice, and each frame gets its own
        // 160-sample slice of the voice.
        const QByteArray frame = encodeFrame(encoder, Mode(i % 8), voice, 160 * i);
        // Compares the converter's size table with the encoder: a frame is its header byte plus as
        // many speech bytes as its type needs.
        ASSERT_EQ(frame.size(), 1 + AmrConverter::speechBytes(quint8(frame[0])));
        amr += frame;
        // The frame type is bits 3–6 of the header byte; 0x7C below is type 15 with the quality
        // bit.
        types << ((quint8(frame[0]) >> 3) & 0x0F);
        // A one-byte no-data frame follows frames 3, 7, 11 and 15, four in all.
        if (i % 4 == 3) {
            amr += char(0x7C);  // no data
            types << 15;
        }
    }
    Encoder_Interface_exit(encoder);
    // A comfort-noise frame from an encoder with discontinuous transmission, fed silence.
    void *dtx = Encoder_Interface_init(1);
    const QList<qint16> silence(160 * 40, 0);
    QByteArray sid;
    for (int i = 0; i < 40 && sid.isEmpty(); ++i) {
        const QByteArray frame = encodeFrame(dtx, MR122, silence, 160 * i);
        if (((quint8(frame[0]) >> 3) & 0x0F) == 8)
            sid = frame;
    }
    Encoder_Interface_exit(dtx);
    ASSERT_EQ(sid.size(), 6) << "a comfort-noise frame is a header and 5 bytes";
    amr += sid;
    types << 8;
    // 0x64 is type 12 with the quality bit. The decoder must still count it and give it 320 bytes
    // of output.
    amr += char(0x64);  // reserved frame type 12: no speech bytes
    types << 12;
    // Types 0–7, 15, 8 and 12 are 11 distinct kinds, spread over 16 + 4 + 1 + 1 = 22 frames.
    EXPECT_EQ(QSet<int>(types.begin(), types.end()).size(), 11) << "eight modes, silence kinds, reserved";

    const QString path = writeFile("mixed.amr", amr);
    const QString back = kwtest::testRoot() + "/mixed.wav";
    const AmrConverter::Result r = AmrConverter::decodeAmrFile(path, back);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.frames, types.size());
    const QByteArray out = readFile(back);
    // Every frame decodes to 320 bytes, speech or not, so 22 frames give 48 + 7040 bytes. The data
    // chunk size at offset 44 must say 7040 too.
    ASSERT_EQ(out.size(), 48 + types.size() * 320);
    EXPECT_EQ(qFromLittleEndian<quint32>(out.constData() + 44), quint32(types.size() * 320));

    // The speech frames of every mode decode to sound.
    const QList<qint16> heard = samplesOf(out.mid(48));
    // A mean square above 1e4 means the output is not silence, so the speech frames of every mode
    // really decoded.
    double energy = 0;
    for (qint16 v : heard)
        energy += double(v) * v;
    EXPECT_GT(energy / heard.size(), 1e4);
}

TEST(AmrConverter, DecodingStopsAtACutFrameAndRefusesWhatIsNotAmr)
{
    // 320 samples encode to two 32-byte frames behind the magic.
    const QByteArray two = AmrConverter::encodePcm(pcm(speech(320)));
    ASSERT_EQ(two.size(), 6 + 64);
    // Keeps the magic, the first frame and 10 of the second frame's 32 bytes: 48 bytes.
    const QString cut = writeFile("cut.amr", two.left(6 + 32 + 10));
    const QString back = kwtest::testRoot() + "/cut.wav";
    const AmrConverter::Result r = AmrConverter::decodeAmrFile(cut, back);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.frames, 1) << "the cut second frame is dropped";
    EXPECT_EQ(readFile(back).size(), 48 + 320);

    // Only the magic: a WAV of no frames.
    EXPECT_EQ(AmrConverter::amrToWav(writeFile("empty.amr", kMagic), back), 0);
    // A file holding only the magic still yields a WAV, made of the bare header.
    EXPECT_EQ(readFile(back).size(), 48);

    const QString notAmr = kwtest::testRoot() + "/not.wav";
    // "#!AMR-WB\n" differs from the narrow-band magic at its sixth byte. It is refused with 1, and
    // no output file is created.
    EXPECT_EQ(AmrConverter::amrToWav(writeFile("junk.amr", "#!AMR-WB\n...."), notAmr), 1);
    EXPECT_FALSE(QFileInfo::exists(notAmr));
    EXPECT_EQ(AmrConverter::amrToWav(kwtest::testRoot() + "/missing.amr", notAmr), 1);
    EXPECT_FALSE(QFileInfo::exists(notAmr));
    // isAmrFile answers 0 both for a missing file and for a file shorter than the magic.
    EXPECT_EQ(AmrConverter::isAmrFile(kwtest::testRoot() + "/missing.amr"), 0);
    EXPECT_EQ(AmrConverter::isAmrFile(writeFile("short.amr", "#!AM")), 0);
    // The MP3 check answers 1 for a file that begins with "ID3" and 0 for the AMR file.
    EXPECT_EQ(AmrConverter::isMp3File(writeFile("a.mp3", "ID3\x03rest")), 1);
    EXPECT_EQ(AmrConverter::isMp3File(cut), 0);
}

TEST(AmrConverter, WavFilesAreReadByTheirChunks)
{
    // 1600 samples are 3200 bytes: ten frames of 320 bytes each.
    const QByteArray samples = pcm(speech(1600));  // 10 frames
    // A LIST chunk of odd size 5 followed by its pad byte. The reader must skip the size rounded
    // up to even to reach the next chunk.
    QByteArray list = "LIST";
    le32(list, 5);
    list += "INFOx";
    list += '\0';  // pad byte of the odd chunk
    struct Case {
        const char *name;
        WavShape shape;
        int frames;  // 0: refused
    };
    // A stated size of 1280 bytes gives 4 frames, and the 900 bytes after it are not read as
    // samples. A stated 16000 bytes is more than the 3200 the file holds, so only the ten frames
    // present are encoded. Only 8 kHz mono is accepted.
    const QList<Case> cases = {
        {"plain 16-byte fmt", {}, 10},
        {"18-byte fmt", {.fmtSize = 18}, 10},
        {"extensible 40-byte fmt", {.fmtSize = 40}, 10},
        {"odd 19-byte fmt with pad", {.fmtSize = 19}, 10},
        {"an odd chunk before data", {.chunksBefore = list}, 10},
        {"data states less than the file holds", {.statedDataSize = 320 * 4, .after = QByteArray(900, 'x')}, 4},
        {"data states more than the file holds", {.statedDataSize = 320 * 50}, 10},
        {"16 kHz is refused", {.rate = 16000}, 0},
        {"stereo is refused", {.channels = 2}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = writeFile("shape.wav", wav(samples, c.shape));
        const QString out = kwtest::testRoot() + "/shape.amr";
        // Removes the previous case's output, so the existence check on a refused shape sees only
        // this case.
        QFile::remove(out);
        const AmrConverter::Result r = AmrConverter::encodeWavFile(in, out);
        if (c.frames == 0) {
            EXPECT_FALSE(r.ok());
            // wavToAmr reports the same outcome as encodeWavFile as an integer: 0 for success, 1
            // for refusal.
            EXPECT_EQ(AmrConverter::wavToAmr(in, out), 1);
            EXPECT_FALSE(QFileInfo::exists(out)) << "no AMR file is left behind";
        } else {
            EXPECT_TRUE(r.ok()) << r.error.toStdString();
            EXPECT_EQ(r.frames, c.frames);
            // 6 bytes of magic plus 32 bytes per frame, since every frame here is 12.2 kbit/s.
            EXPECT_EQ(readFile(out).size(), 6 + 32 * c.frames);
        }
    }

    // Too short for one frame, not a WAV, a missing file: no frame, no file.
    for (const QByteArray &bytes : {wav(pcm(speech(100))), QByteArray("RIFF....WAVEjunk"), QByteArray()}) {
        // The three inputs are 100 samples (short of 160), a RIFF/WAVE header with no usable
        // chunks, and an empty file.
        const QString in = writeFile("bad.wav", bytes);
        const QString out = kwtest::testRoot() + "/bad.amr";
        EXPECT_EQ(AmrConverter::wavToAmr(in, out), 1);
        EXPECT_FALSE(QFileInfo::exists(out));
    }
    // A missing input file fails the same way.
    EXPECT_EQ(AmrConverter::wavToAmr(kwtest::testRoot() + "/none.wav", kwtest::testRoot() + "/none.amr"), 1);
}

TEST(AmrConverter, PathsNeedNotBeAscii)
{
    // Creates a directory whose name holds a space and Chinese characters, so both the reading and
    // the writing paths are non-ASCII.
    QDir(kwtest::testRoot()).mkpath("语音 文件");
    const QString in = writeFile("语音 文件/录音一.wav", wav(pcm(speech(1600))));
    const QString amr = kwtest::testRoot() + "/语音 文件/录音一.amr";
    const QString back = kwtest::testRoot() + "/语音 文件/回放.wav";
    EXPECT_EQ(AmrConverter::wavToAmr(in, amr), 0);
    EXPECT_EQ(AmrConverter::amrToWav(amr, back), 0);
    // Ten frames decode to 48 + 3200 bytes.
    EXPECT_EQ(readFile(back).size(), 48 + 10 * 320);
}
