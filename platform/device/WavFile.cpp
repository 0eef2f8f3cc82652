#include "platform/device/WavFile.h"

#include <QFile>
#include <QtEndian>

namespace platform {

qint64 PcmFormat::durationMs(qint64 bytes) const
{
    const int perSecond = bytesPerSecond();
    return perSecond > 0 ? bytes * 1000 / perSecond : 0;
}

namespace wav {
namespace {

quint32 le32(const char *p) { return qFromLittleEndian<quint32>(p); }
quint16 le16(const char *p) { return qFromLittleEndian<quint16>(p); }

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatExtensible = 0xFFFE;

}  // namespace

std::optional<WavInfo> readHeader(QIODevice &in)
{
    const QByteArray riff = in.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<PcmFormat> format;
    const qint64 end = in.size();
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(8);
        if (chunk.size() != 8)
            return std::nullopt;
        const QByteArray id = chunk.left(4);
        const qint64 size = le32(chunk.constData() + 4);
        if (id == "data") {
            if (!format)
                return std::nullopt;  // samples of unknown shape
            WavInfo info;
            info.format = *format;
            info.dataOffset = in.pos();
            // A recorder that died before fixing the header leaves a size larger than the file.
            info.dataSize = qMax<qint64>(0, qMin(size, end - info.dataOffset));
            info.dataSize -= info.dataSize % qMax(1, format->bytesPerFrame());
            return info;
        }
        const qint64 padded = size + (size & 1);
        if (id == "fmt ") {
            // The stated size is read from the file: a chunk that claims more than the file
            // holds is refused before anything is read, and only the fields used are read
            // (a hostile size would otherwise have the whole of it allocated first).
            if (size < 16 || in.pos() + size > end)
                return std::nullopt;
            const qint64 next = in.pos() + padded;
            const QByteArray body = in.read(qMin<qint64>(size, 40));
            if (body.size() < qMin<qint64>(size, 40) || !in.seek(qMin(next, end)))
                return std::nullopt;
            const char *p = body.constData();
            quint16 tag = le16(p);
            if (tag == kFormatExtensible && size >= 26)
                tag = le16(p + 24);  // the sub-format's first two bytes name the coding
            if (tag != kFormatPcm)
                return std::nullopt;
            PcmFormat f;
            f.channels = le16(p + 2);
            f.sampleRate = int(le32(p + 4));
            f.bitsPerSample = le16(p + 14);
            // Bounds well past any real recording keep bytes per second inside an int.
            if (f.channels < 1 || f.channels > 32 || f.sampleRate < 1 || f.sampleRate > 1000000 ||
                f.bitsPerSample < 8 || f.bitsPerSample > 64 || f.bitsPerSample % 8)
                return std::nullopt;
            format = f;
            continue;
        }
        if (in.pos() + padded > end || !in.seek(in.pos() + padded))
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<WavInfo> readHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readHeader(file);
}

QByteArray header(const PcmFormat &format, qint64 dataSize, int fmtChunkSize)
{
    const int fmtSize = fmtChunkSize == 20 ? 20 : 16;
    QByteArray out;
    out.reserve(28 + fmtSize);
    out.append("RIFF");
    put32(out, quint32(dataSize + 20 + fmtSize));
    out.append("WAVE");
    out.append("fmt ");
    put32(out, quint32(fmtSize));
    put16(out, kFormatPcm);
    put16(out, quint16(format.channels));
    put32(out, quint32(format.sampleRate));
    put32(out, quint32(format.bytesPerSecond()));
    put16(out, quint16(format.bytesPerFrame()));
    put16(out, quint16(format.bitsPerSample));
    if (fmtSize == 20)
        put32(out, 0);
    out.append("data");
    put32(out, quint32(dataSize));
    return out;
}

}  // namespace wav
}  // namespace platform
