#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Base64 conversions of data objects: lenient decoding of the text's ASCII form, and encoding
// with optional line breaks.
namespace foundation::base64 {

QByteArray dataWithBase64EncodedString(const QString &text);
// Empty when there is no text or the text holds any character outside ASCII.
QByteArray initWithBase64EncodedString(const QString &text);
QString base64Encoding(const QByteArray &data);
QString base64EncodingWithLineLength(const QByteArray &data, std::uint32_t lineLength);

}  // namespace foundation::base64
