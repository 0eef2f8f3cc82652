#pragma once

#include <QByteArray>
#include <QString>

// MD5 digests as hexadecimal text. Passwords travel as the MD5 of salt + password; the callers
// put the salt in front and lower-case the digest. Reply-cache files are named by MD5 as well.
namespace foundation::hashing {

// MD5 of the text's UTF-8 bytes up to the first zero character, 32 upper-case hex digits.
QString MD5Hash(const QString &text);
// MD5 of all bytes, 32 lower-case hex digits; an empty buffer is the digest of no bytes.
QString dataMD5(const QByteArray &data);
// MD5 of the file's contents, streamed in chunks, 32 lower-case hex digits; the text
// fileMD5Error when the file cannot be opened for reading.
QString fileMD5(const QString &path);

constexpr const char *fileMD5Error = "ERROR GETTING FILE MD5";

}  // namespace foundation::hashing
