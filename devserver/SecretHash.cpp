/*
 * Makes and checks stored secrets in two forms: a salted PBKDF2-HMAC-SHA-256 string of four
 * '$'-separated fields, and an unsalted "sha256:" hex digest. hashSecret draws a salt, picks the
 * round count and derives the hash. secretMatches parses a stored string through parseSecretHash
 * and derives again with the stored salt and rounds, so each hash keeps its own cost. The isSecret
 * checks only confirm the shape of a stored value.
 */
#include "devserver/SecretHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <optional>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace devserver {

namespace {

constexpr QLatin1StringView kSecretHashScheme("pbkdf2-sha256");
constexpr const char *kSecretDigestScheme = "sha256:";
constexpr int kSecretSaltBytes = 16;
constexpr int kSecretHashBytes = 32;
// Far below any cost a hash is made with, far above what a stored value could ask for.
constexpr int kMinSecretIterations = 1;
constexpr int kMaxSecretIterations = 100'000'000;

int newSecretIterations()
{
    bool ok = false;
    const int lowered = qEnvironmentVariableIntValue("KW_DEVSERVER_HASH_ROUNDS", &ok);
    // The environment may only lower the cost. A value that is unset, not a number, below 1, or at
    // or above 600,000 leaves the full cost: 1000 gives 1000 rounds, while 900000 gives 600,000.
    return ok && lowered >= kMinSecretIterations && lowered < kSecretHashIterations ? lowered
                                                                              : kSecretHashIterations;
}

QByteArray deriveSecretHash(const QByteArray &secret, const QByteArray &salt, int iterations)
{
    QByteArray out(kSecretHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), kSecretHashBytes,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        return {};
    return out;
}

struct StoredSecretHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<StoredSecretHash> parseSecretHash(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Exactly four fields and the scheme name are required, so an extra '$' anywhere makes the
    // value unreadable.
    if (parts.size() != 4 || parts[0] != kSecretHashScheme)
        return std::nullopt;
    StoredSecretHash p;
    bool ok = false;
    p.iterations = parts[1].toInt(&ok);
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
    // The rounds must parse and lie between 1 and 100,000,000, and both Base64 fields must decode
    // strictly to exactly 16 and 32 bytes.
    if (!ok || p.iterations < kMinSecretIterations || p.iterations > kMaxSecretIterations || !salt ||
        !hash || (*salt).size() != kSecretSaltBytes || (*hash).size() != kSecretHashBytes)
        return std::nullopt;
    p.salt = *salt;
    p.hash = *hash;
    return p;
}

}  // namespace

QString hashSecret(const QString &secret)
{
    QByteArray salt(kSecretSaltBytes, Qt::Uninitialized);
    // Fills the 16 salt bytes as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          kSecretSaltBytes / int(sizeof(quint32)));
    const int iterations = newSecretIterations();
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kSecretHashScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()),
             QString::fromLatin1(deriveSecretHash(secret.toUtf8(), salt, iterations).toBase64()));
}

bool secretMatches(const QString &stored, const QString &secret)
{
    const std::optional<StoredSecretHash> p = parseSecretHash(stored);
    if (!p)
        return false;
    const QByteArray given = deriveSecretHash(secret.toUtf8(), p->salt, p->iterations);
    // The size check comes first because CRYPTO_memcmp compares a fixed length; an empty result
    // from a failed derivation therefore never matches.
    return given.size() == p->hash.size() &&
           CRYPTO_memcmp(given.constData(), p->hash.constData(), size_t(given.size())) == 0;
}

bool isSecretHash(const QString &stored) { return parseSecretHash(stored).has_value(); }

QString secretDigest(const QString &secret)
{
    return QLatin1String(kSecretDigestScheme) +
           QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool isSecretDigest(const QString &stored)
{
    if (!stored.startsWith(QLatin1String(kSecretDigestScheme)))
        return false;
    const QByteArray hex = stored.mid(qsizetype(qstrlen(kSecretDigestScheme))).toLatin1();
    // Requires exactly 64 characters that survive a hex round trip. toHex writes lowercase, so
    // uppercase digits fail, and so do characters that are not hex.
    return hex.size() == 64 && QByteArray::fromHex(hex).toHex() == hex;
}

}  // namespace devserver
