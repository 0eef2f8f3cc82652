/*
 * Computes MD5 digests as hex text: text digests in upper case, byte and file digests in lower
 * case.
 */
#include "foundation/core/Hashing.h"

#include <QCryptographicHash>
#include <QFile>

QString foundation::hashing::MD5Hash(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // The digest covers the text as a C string would: up to the first zero byte.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QString foundation::hashing::dataMD5(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

QString foundation::hashing::fileMD5(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened answers fileMD5Error instead of a digest, so callers must
    // compare the result with it.
    if (!file.open(QIODevice::ReadOnly))
        return QString::fromLatin1(fileMD5Error);
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Reads 10240 bytes at a time so a large file is never held whole. The loop ends at the first
    // read that returns 0 at the end of the file or -1 on an error.
    QByteArray chunk(10240, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n <= 0)
            break;
        hash.addData(QByteArrayView(chunk.constData(), n));
    }
    return QString::fromLatin1(hash.result().toHex());
}
