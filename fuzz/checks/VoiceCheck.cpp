// Voice files: the WAV header reader on any bytes, and the AMR converter both ways, in memory
// and through files as the chat's voice messages use it.

#include "fuzz/FuzzChecks.h"
#include "messaging/AmrConverter.h"
#include "platform/core/AppPaths.h"
#include "platform/device/WavFile.h"

#include <QBuffer>
#include <QFile>

using messaging::AmrConverter;

namespace {
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}
}  // namespace

QString fuzzcheck::voice(const QByteArray &in)
{
    QBuffer buffer;
    buffer.setData(in);
    buffer.open(QIODevice::ReadOnly);
    if (const auto info = platform::wav::readHeader(buffer)) {
        if (info->dataOffset < 0 || info->dataSize < 0 ||
            info->dataOffset + info->dataSize > in.size())
            return QStringLiteral("the WAV reader placed the samples outside the file");
        if (info->format.bytesPerFrame() <= 0 || info->format.sampleRate <= 0)
            return QStringLiteral("the WAV reader accepted a format without samples");
        (void)info->format.durationMs(info->dataSize);
    }

    int frames = 0;
    (void)AmrConverter::decodeAmr(in, &frames);
    // Encoding costs a frame's work per 320 bytes: a few frames show the edges.
    (void)AmrConverter::encodePcm(in.left(320 * 4 + 17), &frames);
    for (qsizetype b = 0; b < qMin<qsizetype>(in.size(), 8); ++b)
        (void)AmrConverter::speechBytes(quint8(in.at(b)));

    const QString folder =
        platform::AppPaths::ensureDir(platform::AppPaths::temporary() + QStringLiteral("/voice"));
    const QString wav = folder + QStringLiteral("/in.wav");
    const QString amr = folder + QStringLiteral("/in.amr");
    const QString out = folder + QStringLiteral("/out.wav");
    writeFile(wav, in.left(4096));
    writeFile(amr, in);
    (void)AmrConverter::isAmrFile(amr);
    (void)AmrConverter::isMp3File(amr);
    (void)AmrConverter::encodeWavFile(wav, folder + QStringLiteral("/out.amr"));
    QFile::remove(out);
    const AmrConverter::Result decoded = AmrConverter::decodeAmrFile(amr, out);
    if (decoded.ok() && !platform::wav::readHeader(out))
        return QStringLiteral("a decoded voice was not written as a readable WAV");
    return {};
}
