/*
 * Checks the hashing and Base64 helpers against fixed vectors. MD5 comes in three forms that must
 * agree: text gives upper-case hex, bytes and files give lower case, and files are written under
 * the test root by writeFile so that fileMD5 reads them back. The Base64 tests cover encoding with
 * optional line breaks, a strict decoder that returns empty data on malformed input, its low-level
 * buffer-sizing call, a lenient decoder that skips unknown characters and stops at the first
 * padding, and round trips tying encoders and decoders together.
 */
#include "foundation/core/Base64.h"
#include "foundation/core/Hashing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Holds the digest in lower case; the MD5Hash check upper-cases it before comparing.
struct Md5Case {
    QString text;
    const char *lowerHex;
};

// Writes the bytes under the test root and returns the path; a failed open is reported as a test
// failure, but the path is still returned. The QFile closes when it goes out of scope, so the data
// is on disk before fileMD5 reads it.
QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(kwtest::testRoot()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

}  // namespace

TEST(HashingTest, Md5VectorsInBothCasesAndForFiles)
{
    const Md5Case cases[] = {
        {QString(), "d41d8cd98f00b204e9800998ecf8427e"},
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {QString::fromUtf8("中文"), "a7bac2239fcdcb3a067903d8077c4a07"},
    };
    // n gives each case its own file name, so no case reads another case's file.
    int n = 0;
    for (const Md5Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString lower = QString::fromLatin1(c.lowerHex);
        EXPECT_EQ(foundation::hashing::MD5Hash(c.text), lower.toUpper());
        // dataMD5 hashes the UTF-8 bytes of the same text, so only the letter case of the digest
        // differs from MD5Hash.
        EXPECT_EQ(foundation::hashing::dataMD5(c.text.toUtf8()), lower);
        const QString path = writeFile(QString("f%1.bin").arg(n++), c.text.toUtf8());
        EXPECT_EQ(foundation::hashing::fileMD5(path), lower);
    }
}

TEST(HashingTest, TextStopsAtZeroButDataDoesNot)
{
    const QString withZero = QString::fromLatin1("abc\0def", 7);
    // The text form gives the same digest as "abc" in the first test, while the data form hashes
    // all seven bytes including the zero.
    EXPECT_EQ(foundation::hashing::MD5Hash(withZero), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(foundation::hashing::dataMD5(withZero.toUtf8()), "a5e4d5963ae44c1f4bfb37b1a3d55a3c");
    // Empty bytes give the same digest as the empty text in the first test.
    EXPECT_EQ(foundation::hashing::dataMD5(QByteArray()), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(HashingTest, FileMd5StreamsLargeFilesAndReportsUnreadableOnes)
{
    // Several chunks plus a partial one.
    QByteArray big;
    // 3 × 10240 + 17 = 30737 bytes; i × 31 mod 251 varies from byte to byte, so a chunk read twice
    // or skipped would change the digest.
    for (int i = 0; i < 3 * 10240 + 17; ++i)
        big.append(char(i * 31 % 251));
    const QString path = writeFile("big.bin", big);
    EXPECT_EQ(foundation::hashing::fileMD5(path), foundation::hashing::dataMD5(big));
    // A missing file and a directory both give the fixed error text in place of a digest.
    EXPECT_EQ(foundation::hashing::fileMD5(QDir(kwtest::testRoot()).filePath("missing.bin")),
              "ERROR GETTING FILE MD5");
    EXPECT_EQ(foundation::hashing::fileMD5(kwtest::testRoot()), "ERROR GETTING FILE MD5");
}

TEST(Base64Test, EncodingPadsAndBreaksLinesBetweenGroups)
{
    struct Case {
        QByteArray data;
        std::uint32_t lineLength;
        const char *expected;
    };
    const QByteArray six("abcdef");
    // Line length 0 means no breaks; otherwise a newline follows each run that reaches the first
    // multiple of four at or above the length. Length 5 rounds up to 8, so "abcdefg" gives
    // "YWJjZGVm", a newline and a final "Zw==" with none after it, while length 4 ends each of its
    // three groups with a newline.
    const Case cases[] = {
        {QByteArray(), 0, ""},
        {"a", 0, "YQ=="},
        {"ab", 0, "YWI="},
        {"abc", 0, "YWJj"},
        {QByteArray("\xff\xfe\xfd\x00", 4), 0, "//79AA=="},
        {six, 0, "YWJjZGVm"},
        {six, 4, "YWJj\nZGVm\n"},
        {six, 8, "YWJjZGVm\n"},
        {six, 10, "YWJjZGVm"},
        {six, 6, "YWJjZGVm\n"},  // the break comes after the first multiple of four >= 6
        {"abcdefg", 4, "YWJj\nZGVm\nZw==\n"},
        {"abcdefg", 5, "YWJjZGVm\nZw=="},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.toStdString() + " / " + std::to_string(c.lineLength));
        EXPECT_EQ(foundation::base64::base64EncodingWithLineLength(c.data, c.lineLength),
                  QString::fromLatin1(c.expected));
        // Only unbroken output is compared with base64Encode and base64Encoding, which take no
        // line length.
        if (c.lineLength == 0) {
            EXPECT_EQ(foundation::base64::base64Encode(c.data), QString::fromLatin1(c.expected));
            EXPECT_EQ(foundation::base64::base64Encoding(c.data), QString::fromLatin1(c.expected));
        }
    }
}

TEST(Base64Test, StrictDecoding)
{
    struct Case {
        const char *input;
        QByteArray expected;
    };
    // Any error gives empty data rather than a partial result; breaks are accepted only as CR LF
    // or a lone LF, and a trailing group of fewer than four characters is dropped without error.
    const Case cases[] = {
        {"YWJj", "abc"},
        {"YWJjZGVm", "abcdef"},
        {"YQ==", "a"},
        {"YWI=", "ab"},
        {"YWJj\r\n", "abc"},       // a complete group followed by CR LF
        {"YWJj\nZGVm", "abcdef"},  // a lone LF is skipped
        {"YW\r\nJj", "abc"},       // line breaks inside a group
        {"YWJjZA", "abc"},         // a last group of fewer than four gives nothing
        {"YQ", ""},
        {"YWJj\rZGVm", ""},  // CR without LF
        {"YQ===", ""},       // a third "="
        {"YQ==YQ==", ""},    // data after "="
        {"YW=j", ""},
        {"YWJj ZGVm", ""},  // a blank is not Base64
        {"YWJj-_", ""},     // no URL-safe alphabet
        {"", ""},
        {"\r\n", ""},
        {"==", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(foundation::base64::decodeString(QString::fromLatin1(c.input)), c.expected);
    }
    // A single character outside Latin-1 makes the whole result empty.
    EXPECT_TRUE(foundation::base64::decodeString(QString::fromUtf8("YWJj中")).isEmpty());
    // The embedded zero ends the input, so only the first group is decoded.
    EXPECT_EQ(foundation::base64::decodeString(QString::fromLatin1("YWJj\0ZGVm", 9)), "abc");
}

TEST(Base64Test, StrictDecoderReportsSizeAndErrors)
{
    const auto *in = reinterpret_cast<const unsigned char *>("YWJjZGVm");
    std::size_t capacity = 0;
    // A null output buffer reports the size needed: capacity becomes 6 for 8 characters and
    // BufferTooSmall is returned.
    EXPECT_EQ(foundation::base64::decodeStrict(nullptr, &capacity, in, 8),
              foundation::base64::BufferTooSmall);
    EXPECT_EQ(capacity, 6u);
    unsigned char out[6];
    // A capacity that is too small is rejected and overwritten with the size needed, so repeating
    // the call with the same variable succeeds.
    capacity = 5;
    EXPECT_EQ(foundation::base64::decodeStrict(out, &capacity, in, 8),
              foundation::base64::BufferTooSmall);
    EXPECT_EQ(capacity, 6u);
    EXPECT_EQ(foundation::base64::decodeStrict(out, &capacity, in, 8), foundation::base64::Ok);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(out), int(capacity)), "abcdef");

    // "YQ==" needs (4 × 6 + 7) / 8 = 3 bytes of room but writes one.
    capacity = 3;
    EXPECT_EQ(foundation::base64::decodeStrict(out, &capacity,
                                               reinterpret_cast<const unsigned char *>("YQ=="), 4),
              foundation::base64::Ok);
    // On success capacity is overwritten with the number of bytes actually written.
    EXPECT_EQ(capacity, 1u);

    capacity = 42;  // nothing significant leaves the capacity alone
    EXPECT_EQ(foundation::base64::decodeStrict(out, &capacity,
                                               reinterpret_cast<const unsigned char *>("\n"), 1),
              foundation::base64::Ok);
    EXPECT_EQ(capacity, 42u);
    // A byte above 0x7f is rejected as InvalidCharacter.
    EXPECT_EQ(foundation::base64::decodeStrict(out, &capacity,
                                               reinterpret_cast<const unsigned char *>("\x80"), 1),
              foundation::base64::InvalidCharacter);
}

TEST(Base64Test, LenientDecoding)
{
    struct Case {
        QString input;
        QByteArray expected;
    };
    const Case cases[] = {
        {"YWJj", "abc"},
        {"YW Jj\r\nZG\tVm", "abcdef"},  // blanks and line breaks skipped
        {"YQ==", "a"},
        {"YWI=", "ab"},
        {"YQ==YWJj", "a"},  // everything after the first "=" is ignored
        {"YWJj=ZGVm", "abc"},
        {"YWJjZA", "abc"},  // unpadded last group dropped
        {"YWJjZGU", "abc"},
        {"Y-W_Jj", "abc"},                     // URL-safe characters are skipped, not decoded
        {"Y=", QByteArray(1, char(24 << 2))},  // a lone character before "=" keeps its six bits
        {"=YWJj", ""},
        {"", ""},
        {QString(), ""},
        {"5YiG5LqrIGh0dHBzOi8vZXhhbXBsZS5jb20vYT9iPTE=",
         QString::fromUtf8("分享 https://example.com/a?b=1").toUtf8()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        // All three lenient entry points must give the same bytes for every case; in the "Y="
        // case, 'Y' is index 24, and 24 << 2 = 96 fills the top six bits of one byte.
        EXPECT_EQ(foundation::base64::base64Decode(c.input), c.expected);
        EXPECT_EQ(foundation::base64::initWithBase64EncodedString(c.input), c.expected);
        EXPECT_EQ(foundation::base64::dataWithBase64EncodedString(c.input), c.expected);
    }
    // Non-ASCII: the UTF-8 decoder skips those bytes, the ASCII one gives nothing at all.
    const QString mixed = QString::fromUtf8("YW中Jj");
    EXPECT_EQ(foundation::base64::base64Decode(mixed), "abc");
    EXPECT_TRUE(foundation::base64::initWithBase64EncodedString(mixed).isEmpty());
}

TEST(Base64Test, RoundTripOfEveryByte)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    // Steps of 37 give lengths 0, 37, 74, 111, 148, 185 and 222, so every remainder of length mod
    // 3 and so every padding form is covered.
    for (qsizetype n = 0; n <= all.size(); n += 37) {
        const QByteArray part = all.left(n);
        EXPECT_EQ(foundation::base64::decodeString(foundation::base64::base64Encode(part)), part);
        EXPECT_EQ(foundation::base64::base64Decode(foundation::base64::base64Encode(part)), part);
        // Output broken at 76 columns must decode through the strict decoder, which skips the lone
        // LF breaks.
        EXPECT_EQ(foundation::base64::decodeString(
                      foundation::base64::base64EncodingWithLineLength(part, 76)),
                  part);
    }
}
