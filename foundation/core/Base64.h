#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Base64 with the standard alphabet (RFC 4648, "+" and "/", "=" padding). Two decoders: a strict
// one that refuses anything but Base64 and line breaks, and a lenient one for the web pages'
// bridge arguments that skips whatever is not Base64 and stops at the first "=".
namespace foundation::base64 {

// Strict decoding; empty when the input is invalid or holds no Base64 characters.
QByteArray decodeString(const QString &text);
// Lenient decoding of the text's UTF-8 bytes.
QByteArray base64Decode(const QString &text);
// Padded Base64 without line breaks; "" for no bytes.
QString base64Encode(const QByteArray &data);

// The strict decoder behind decodeString. `capacity` is the size of `out` on entry and the
// number of bytes written (or, with BufferTooSmall, the size needed) on return.
constexpr int Ok = 0;
constexpr int BufferTooSmall = -16;
constexpr int InvalidCharacter = -18;
int decodeStrict(unsigned char *out, std::size_t *capacity, const unsigned char *in,
                 std::size_t length);

// Lenient decoding of raw bytes, shared with the data-object conversions.
QByteArray decodeLenient(QByteArrayView bytes);
// Padded Base64; with a non-zero line length a line feed follows the first group of four
// characters that brings the line to at least that length.
QString encode(const QByteArray &data, std::uint32_t lineLength);

// 0..63 for an alphabet character, -1 otherwise.
int valueOf(unsigned char c);

// Conversions of data objects: lenient decoding of the text's ASCII form, and encoding with
// optional line breaks.
QByteArray dataWithBase64EncodedString(const QString &text);
// Empty when there is no text or the text holds any character outside ASCII.
QByteArray initWithBase64EncodedString(const QString &text);
QString base64Encoding(const QByteArray &data);
QString base64EncodingWithLineLength(const QByteArray &data, std::uint32_t lineLength);

}  // namespace foundation::base64
