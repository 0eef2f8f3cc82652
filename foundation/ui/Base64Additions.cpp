/*
 * Forwards base64 conversions to the shared codec: decoding refuses empty or non-ASCII text before
 * the lenient decoder sees it, and encoding passes a line length through.
 */
#include "foundation/ui/Base64Additions.h"

#include "foundation/ui/Base64.h"

QByteArray foundation::base64::dataWithBase64EncodedString(const QString &text)
{
    return initWithBase64EncodedString(text);
}

QByteArray foundation::base64::initWithBase64EncodedString(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Checked before toLatin1, which would map characters above U+00FF to '?' rather than fail.
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return {};
    }
    return foundation::base64::decodeLenient(text.toLatin1());
}

QString foundation::base64::base64Encoding(const QByteArray &data)
{
    return base64EncodingWithLineLength(data, 0);
}

QString foundation::base64::base64EncodingWithLineLength(const QByteArray &data,
                                                         std::uint32_t lineLength)
{
    return foundation::base64::encode(data, lineLength);
}
