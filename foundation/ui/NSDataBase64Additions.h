#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Base64 conversions of data objects: lenient decoding of the text's ASCII form, and encoding
// with optional line breaks.
class NSDataBase64Additions final
{
public:
    static QByteArray dataWithBase64EncodedString(const QString &text);
    // Empty when there is no text or the text holds any character outside ASCII.
    static QByteArray initWithBase64EncodedString(const QString &text);
    static QString base64Encoding(const QByteArray &data);
    static QString base64EncodingWithLineLength(const QByteArray &data, std::uint32_t lineLength);
};
