#pragma once

// What the stand-in keeps of a secret that signs in (a login or pay password, as the client
// sends it): a slow, salted hash, never the value itself, so that whoever reads the state file
// cannot sign in with what it holds, nor find the secret back quickly.
//
//   "pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>"
//
// PBKDF2 with HMAC-SHA-256 (OpenSSL), a random 16-byte salt for each hash, kSecretHashIterations rounds.
// A stored hash carries its own cost, so hashes made with another cost still check.

#include <QString>

namespace devserver {

// The cost of a new hash. A test program may lower it for its own run (KW_DEVSERVER_HASH_ROUNDS,
// which tests/support sets): the stand-in itself always hashes at this cost.
inline constexpr int kSecretHashIterations = 600'000;

// A new hash of `secret`, with a fresh salt.
QString hashSecret(const QString &secret);
// Whether `stored` is a hash of `secret`; the hashes are compared in constant time. False for
// anything that is not such a hash.
bool secretMatches(const QString &stored, const QString &secret);
// Whether `stored` is such a hash (and not a value an older stand-in kept as it was sent).
bool isSecretHash(const QString &stored);

// What is kept of a secret the stand-in itself made, long and random (a session token, a
// messaging password): "sha256:<hex>", its SHA-256. Nothing is to be gained by slowing the
// search for a value of 128 random bits, so a plain hash is enough, and the same secret gives
// the same digest, so that the digest is what a session is looked up by.
QString secretDigest(const QString &secret);
// Whether `stored` is such a digest (and not a value an older stand-in kept as it was made).
bool isSecretDigest(const QString &stored);

}  // namespace devserver
