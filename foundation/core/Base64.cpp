/*
 * Decodes and encodes standard Base64. decodeString calls decodeStrict twice: first without a
 * buffer to learn the size needed, then into a buffer of that size. The lenient decodeLenient
 * backs base64Decode and the data-object conversions. encode wraps Qt's toBase64 with optional
 * line feeds. valueOf maps one alphabet character to its six bits for both decoders.
 */
#include "foundation/core/Base64.h"

// "A" gives 0, "a" gives 26 and "0" gives 52, so "Q" gives 16.
int foundation::base64::valueOf(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

int foundation::base64::decodeStrict(unsigned char *out, std::size_t *capacity,
                                     const unsigned char *in, std::size_t length)
{
    // First pass: validate and count, so the output is sized exactly.
    std::size_t significant = 0;
    int pads = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = in[i];
        // A CR counts as a line break only when an LF follows; a lone CR fails the alphabet test
        // below and makes the whole input invalid.
        if (c == '\r' && i + 1 < length && in[i + 1] == '\n')
            continue;
        if (c == '\n')
            continue;
        // At most two pads are accepted, and once one has been seen, the pads > 0 test refuses any
        // alphabet character after it.
        if (c == '=') {
            if (pads == 2)
                return InvalidCharacter;
            ++pads;
        } else if (c >= 128 || valueOf(c) < 0 || pads > 0) {
            return InvalidCharacter;
        }
        // Pads count as significant, so needed covers whole groups: "QQ==" has 4 significant
        // characters, giving (24 + 7) / 8 = 3 bytes needed, though only one is written.
        ++significant;
    }
    // Input of nothing but line breaks returns Ok without touching out or capacity, which
    // decodeString turns into an empty result.
    if (significant == 0)
        return Ok;
    const std::size_t needed = (significant * 6 + 7) / 8;
    // With no buffer the call only reports the size, which is how decodeString asks for it first.
    if (capacity == nullptr || out == nullptr || *capacity < needed) {
        if (capacity != nullptr)
            *capacity = needed;
        return BufferTooSmall;
    }

    // Second pass: only valid characters and line breaks remain.
    std::size_t written = 0;
    std::uint32_t accumulator = 0;
    int inGroup = 0;
    // Each pad lowers the number of bytes the group yields: "QQ==" leaves 1 and "QUI=" leaves 2.
    int toEmit = 3;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = in[i];
        if (c == '\r' || c == '\n')
            continue;
        int value = 0;
        if (c == '=')
            --toEmit;
        else
            value = valueOf(c);
        // Four six-bit values fill 24 bits; for "QQ==" the top byte is (16 << 2) | (16 >> 4) = 65,
        // that is "A".
        accumulator = (accumulator << 6) | std::uint32_t(value);
        // Bytes are written only when a group of four is complete, so characters of a shorter
        // final group write nothing.
        if (++inGroup == 4) {
            if (toEmit >= 1)
                out[written++] = static_cast<unsigned char>(accumulator >> 16);
            if (toEmit >= 2)
                out[written++] = static_cast<unsigned char>(accumulator >> 8);
            if (toEmit >= 3)
                out[written++] = static_cast<unsigned char>(accumulator);
            accumulator = 0;
            inGroup = 0;
        }
    }
    *capacity = written;
    return Ok;
}

QByteArray foundation::base64::decodeString(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Bytes from the first NUL on are dropped before decoding.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    std::size_t capacity = 0;
    // Any answer but BufferTooSmall means invalid input or nothing significant, and both give an
    // empty result.
    if (decodeStrict(nullptr, &capacity, in, std::size_t(bytes.size())) != BufferTooSmall)
        return {};
    QByteArray result(qsizetype(capacity), Qt::Uninitialized);
    if (decodeStrict(reinterpret_cast<unsigned char *>(result.data()), &capacity, in,
                     std::size_t(bytes.size())) != Ok)
        return {};
    // The size asked for can exceed what was written (3 asked for "QQ==" against 1 written), so
    // the surplus is cut.
    result.truncate(qsizetype(capacity));
    return result;
}

QByteArray foundation::base64::decodeLenient(QByteArrayView bytes)
{
    QByteArray result;
    // Four characters give at most three bytes; the extra 3 covers a partial final group.
    result.reserve(bytes.size() * 3 / 4 + 3);
    int group[4] = {0, 0, 0, 0};
    int gathered = 0;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // The first pad ends decoding after flushing what the unfinished group holds; anything
        // after it is ignored.
        if (c == '=') {
            // A single character before the pad is not valid Base64; its six bits still give
            // the high bits of one byte rather than being lost silently.
            if (gathered == 1)
                result.append(char(group[0] << 2));
            else if (gathered >= 2)
                result.append(char((group[0] << 2) | (group[1] >> 4)));
            // Three gathered characters add a second byte, from the low four bits of the second
            // value and the high four of the third.
            if (gathered == 3)
                result.append(char(((group[1] << 4) | (group[2] >> 2)) & 0xff));
            return result;
        }
        const int value = valueOf(c);
        // Anything outside the alphabet, line breaks and spaces included, is skipped without
        // breaking the current group.
        if (value < 0)
            continue;
        group[gathered++] = value;
        if (gathered == 4) {
            result.append(char((group[0] << 2) | (group[1] >> 4)));
            result.append(char(((group[1] << 4) | (group[2] >> 2)) & 0xff));
            result.append(char(((group[2] << 6) | group[3]) & 0xff));
            gathered = 0;
        }
    }
    // Without a pad, one to three characters left in an unfinished group at the end add nothing.
    return result;
}

QByteArray foundation::base64::base64Decode(const QString &text)
{
    if (text.isEmpty())
        return {};
    return decodeLenient(text.toUtf8());
}

QString foundation::base64::encode(const QByteArray &data, std::uint32_t lineLength)
{
    const QByteArray plain = data.toBase64();
    if (lineLength == 0)
        return QString::fromLatin1(plain);
    QByteArray wrapped;
    // The extra quarter allows for one line feed per group, the most that a line length of four or
    // less can cause.
    wrapped.reserve(plain.size() + plain.size() / 4 + 1);
    std::uint64_t onLine = 0;
    // toBase64 pads its output to a multiple of four, so groups are copied whole and a line feed
    // only ever falls between groups.
    for (qsizetype i = 0; i < plain.size(); i += 4) {
        wrapped.append(plain.mid(i, 4));
        onLine += 4;
        // A line length that is not a multiple of four is overshot: with 10, the line feed follows
        // the third group, at 12 characters. A line that ends on the last group also gets a
        // trailing line feed.
        if (onLine >= lineLength) {
            wrapped.append('\n');
            onLine = 0;
        }
    }
    return QString::fromLatin1(wrapped);
}

QString foundation::base64::base64Encode(const QByteArray &data) { return encode(data, 0); }

QByteArray foundation::base64::dataWithBase64EncodedString(const QString &text)
{
    return initWithBase64EncodedString(text);
}

QByteArray foundation::base64::initWithBase64EncodedString(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Any character above 0x7f gives an empty result rather than a partial decode, so toLatin1
    // below only ever sees ASCII.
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
