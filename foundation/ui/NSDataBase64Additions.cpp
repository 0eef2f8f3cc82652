/*
 * Wraps Base64 decoding and encoding in static helpers that reject empty or non-ASCII text before
 * decoding.
 */
#include "foundation/ui/NSDataBase64Additions.h"

#include "foundation/ui/Base64.h"

QByteArray NSDataBase64Additions::dataWithBase64EncodedString(const QString &text)
{
    return initWithBase64EncodedString(text);
}

QByteArray NSDataBase64Additions::initWithBase64EncodedString(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Every character above 0x7f is rejected first, so toLatin1 below converts the text without
    // loss.
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return {};
    }
    return Base64::decodeLenient(text.toLatin1());
}

QString NSDataBase64Additions::base64Encoding(const QByteArray &data)
{
    return base64EncodingWithLineLength(data, 0);
}

QString NSDataBase64Additions::base64EncodingWithLineLength(const QByteArray &data,
                                                            std::uint32_t lineLength)
{
    return Base64::encode(data, lineLength);
}
