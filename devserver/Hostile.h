#pragma once

// The stand-in as a hostile marketplace: every request outside the admin routes gets a reply
// nobody planned for, chosen from a seed, so that what breaks the client once breaks it again
// on every run with that seed.
//
//   devserver::setHostile(server, 3);          // every reply 10 MB
//   devserver::setHostile(server, 1001);       // a mix, some replies left as they were
//   devserver::setHostile(server, 0);          // the normal stand-in again
//
// Seeds 1 … kKindCount give every reply that one kind; any other seed picks the kind of each
// reply (or leaves it as the route answered, for a third of them) from the seed, the path and
// how many requests that path had before. The variant within a kind (which wrong type, which
// body cut short, …) comes from the same hash. The messaging relay of the server turns hostile
// with it: see ImRelay::setHostile.

#include "devserver/DevServer.h"

#include <QString>
#include <optional>

namespace devserver {

namespace hostile {

enum class Kind {
    NotJson = 1,  // an HTML error page, a body cut in half
    Empty,        // no body at all, with 200 or 500
    Huge,         // 10 MB: padded, a 10 MB "msg", a list of rows repeated to 10 MB
    Deep,         // nesting 10,000 levels deep
    WrongTypes,   // "data": 5, "code": [], numbers as huge texts, null everywhere, …
    BadUtf8,      // texts with byte sequences that are not UTF-8
    Stall,        // the reply comes after the stall time (longer than the client waits)
    Drop,         // the connection closes without an answer
};
constexpr int kKindCount = 8;
constexpr int kHugeBytes = 10 * 1024 * 1024;
constexpr int kDeepLevels = 10000;

QString name(Kind kind);
// The kind `seed` gives the `n`th request (0-based) to `path`; nullopt: the normal reply.
std::optional<Kind> kindFor(quint64 seed, const QString &path, qint64 n);
// `normal` turned into a reply of `kind`; `variant` picks within the kind.
Reply apply(Kind kind, const Reply &normal, quint64 variant, int stallMs);
// The hash that kindFor and the variants come from (also used by the relay).
quint64 mix(quint64 seed, const QString &path, qint64 n);

}  // namespace hostile

// 0 turns the hostile mode off. `stallMs`: how late a stalled reply comes.
void setHostile(DevServer &server, quint64 seed, int stallMs = 30000);
quint64 hostileSeed(const DevServer &server);

}  // namespace devserver
