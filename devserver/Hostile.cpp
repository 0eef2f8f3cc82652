/*
 * Turns a route's normal reply into a malformed one, and picks which malformed kind each request
 * gets. kindFor decides from the seed, the path and the request count. mix supplies the hash
 * behind that choice. apply rewrites the normal Reply through helpers, each of which builds one
 * kind of body. Most body builders start from envelopeOf, so a normal body that is not a JSON
 * object makes them fall back to a small made-up envelope. setHostile stores the seed and the
 * stall time in the server's state under "hostile/" keys and hands the seed to the messaging
 * relay, and hostileSeed reads the seed back.
 */
#include "devserver/Hostile.h"

#include "devserver/im/ImRelay.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace devserver {

namespace hostile {

namespace {

// Bytes that do not form valid UTF-8, which spoilTexts inserts just before a text's closing quote.
const QByteArray kNotUtf8 = QByteArray("\xff\xfe\xc0\xaf\xed\xa0\x80", 7);

// An array is serialised as an array and anything else as an object; a scalar gives "{}", because
// toObject yields an empty object for it.
QByteArray compact(const QJsonValue &v)
{
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// The normal body as a JSON object, or nullopt when it fails to parse or its top level is an array
// or a scalar; callers treat nullopt as the cue to use made-up envelopes.
std::optional<QJsonObject> envelopeOf(const Reply &reply)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Starts from a copy of normal, so any Reply field not set here carries over. It then clears the
// extra headers, the delay and the drop flag, so the new body is the only oddity the client meets.
Reply withBody(const Reply &normal, QByteArray body, int status = 200)
{
    Reply r = normal;
    r.status = status;
    r.contentType = "application/json; charset=utf-8";
    r.body = std::move(body);
    r.headers.clear();
    r.delayMs = 0;
    r.dropConnection = false;
    return r;
}

// Every leaf of `v` passed through `leaf`.
QJsonValue mapLeaves(const QJsonValue &v, const std::function<QJsonValue(const QJsonValue &)> &leaf)
{
    // Objects and arrays are rebuilt with each member mapped recursively, keeping their keys; only
    // scalars, null included, reach leaf. The recursion goes as deep as the input's nesting.
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = mapLeaves(it.value(), leaf);
        return o;
    }
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            a[i] = mapLeaves(a.at(i), leaf);
        return a;
    }
    return leaf(v);
}

// The data of an envelope with its leaves changed, around a successful code.
QByteArray changedData(const QJsonObject &envelope,
                       const std::function<QJsonValue(const QJsonValue &)> &leaf)
{
    // Only "data" changes: "code" and "msg" keep their values, so the reply still claims its
    // original outcome while its payload has the wrong types.
    QJsonObject o = envelope;
    o.insert(QStringLiteral("data"), mapLeaves(envelope.value(QStringLiteral("data")), leaf));
    return compact(o);
}

// Even variants give 10,000 '[' followed by 10,000 ']'. Odd variants give a success envelope whose
// data is an object nested kDeepLevels deep around the number 1, with one extra '}' to close the
// envelope.
QByteArray deep(quint64 variant)
{
    QByteArray out;
    if (variant % 2 == 0) {
        out = QByteArray(kDeepLevels, '[') + QByteArray(kDeepLevels, ']');
    } else {
        out = R"({"code":2001,"msg":"ok","data":)";
        // Each level costs six bytes ({"a": and its closing brace), so eight per level lets the
        // whole body fit without reallocating.
        out.reserve(out.size() + kDeepLevels * 8 + 8);
        for (int i = 0; i < kDeepLevels; ++i)
            out += R"({"a":)";
        out += "1";
        out += QByteArray(kDeepLevels, '}');
        out += "}";
    }
    return out;
}

QByteArray huge(const Reply &normal, const std::optional<QJsonObject> &envelope, quint64 variant)
{
    switch (variant % 3) {
    case 0: {  // the normal reply, padded with white space that JSON allows
        QByteArray out = normal.body;
        // An empty body padded with spaces would be no JSON at all, so a minimal object stands in
        // for it.
        if (out.isEmpty())
            out = "{}";
        // Leading spaces bring the total to exactly kHugeBytes, and a body already that large gets
        // none. A 100-byte body gets 10,485,660 spaces.
        out.prepend(QByteArray(kHugeBytes - out.size() > 0 ? kHugeBytes - out.size() : 0, ' '));
        return out;
    }
    case 1: {  // a failure whose message is 10 MB long
        // kHugeBytes ASCII characters, one byte each in UTF-8, so the body exceeds 10 MB by the
        // envelope's few bytes.
        const QString msg(kHugeBytes, QLatin1Char('x'));
        return compact(QJsonObject{{QStringLiteral("code"), 5000},
                                   {QStringLiteral("msg"), msg}});
    }
    default: {  // a list of the reply's first row (or of a small object) repeated to 10 MB
        QJsonValue row = QJsonObject{{QStringLiteral("id"), QStringLiteral("1")},
                                     {QStringLiteral("name"), QStringLiteral("row")}};
        if (envelope) {
            const QJsonValue data = envelope->value(QStringLiteral("data"));
            // The first element of a non-empty data list is reused even when it is not an object;
            // such a row is replaced by {} just below.
            if (data.isArray() && !data.toArray().isEmpty())
                row = data.toArray().first();
        }
        const QByteArray one = row.isObject() ? compact(row) : QByteArray("{}");
        QByteArray out = R"({"code":2001,"msg":"ok","data":[)";
        out.reserve(kHugeBytes + one.size() * 2);
        // Row and comma are appended until the size reaches kHugeBytes, then one last row without
        // a comma keeps the list valid JSON. With a 20-byte row that is roughly 499,000 copies,
        // and the result is slightly over 10 MB.
        while (out.size() < kHugeBytes) {
            out += one;
            out += ',';
        }
        out += one;
        out += "]}";
        return out;
    }
    }
}

QByteArray wrongTypes(const std::optional<QJsonObject> &envelope, quint64 variant)
{
    // The fallback envelope, with data {"id":1}, gives the leaf-changing cases at least one number
    // to change when the normal body was not a JSON object.
    const QJsonObject base = envelope.value_or(
        QJsonObject{{QStringLiteral("code"), 2001}, {QStringLiteral("msg"), QStringLiteral("ok")},
                    {QStringLiteral("data"), QJsonObject{{QStringLiteral("id"), 1}}}});
    // Cases 0 and 1 ignore the normal reply entirely; the other three reshape base.
    switch (variant % 5) {
    case 0:
        return R"({"code":2001,"msg":"ok","data":5})";
    case 1:
        return R"({"code":[],"msg":{},"data":[]})";
    case 2:  // numbers as texts far longer than any number
        return changedData(base, [](const QJsonValue &v) -> QJsonValue {
            if (v.isDouble())
                return QString(400, QLatin1Char('9'));
            return v;
        });
    case 3:  // null everywhere, the message too
    {
        // code keeps its normal value, so success or failure reads as before, while msg and every
        // leaf of data turn null.
        QJsonObject o = QJsonObject::fromVariantMap({});
        o.insert(QStringLiteral("code"), base.value(QStringLiteral("code")));
        o.insert(QStringLiteral("msg"), QJsonValue::Null);
        o.insert(QStringLiteral("data"),
                 mapLeaves(base.value(QStringLiteral("data")),
                           [](const QJsonValue &) { return QJsonValue(QJsonValue::Null); }));
        return compact(o);
    }
    default:  // texts as numbers, numbers as objects, booleans as lists
        return changedData(base, [](const QJsonValue &v) -> QJsonValue {
            // -1e300 fits a double but no integer type, so a client expecting a text that reads it
            // as a number still fails.
            if (v.isString())
                return -1e300;
            if (v.isDouble())
                return QJsonObject{{QStringLiteral("n"), v}};
            if (v.isBool())
                return QJsonArray{v};
            return v;
        });
    }
}

// Every JSON text of `body` (keys too when `keys`) with a sequence that is not UTF-8 at its end.
QByteArray spoilTexts(const QByteArray &body, bool keys)
{
    QByteArray out;
    out.reserve(body.size() + body.size() / 4 + 16);
    bool inText = false;
    bool isKey = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body.at(i);
        // After a backslash inside a text, the next byte is copied as well, so an escaped quote
        // never ends the text; a backslash that is the last byte is copied alone.
        if (inText && c == '\\') {
            out += c;
            if (i + 1 < body.size())
                out += body.at(++i);
            continue;
        }
        if (c == '"') {
            if (!inText) {
                // A text right after '{' or ',' inside an object is a key; close enough here.
                qsizetype j = out.size() - 1;
                // Walks back over the spaces and newlines already written to find the last
                // significant byte; a '{' or ',' there marks the text as a key.
                while (j >= 0 && (out.at(j) == ' ' || out.at(j) == '\n'))
                    --j;
                isKey = j >= 0 && (out.at(j) == '{' || out.at(j) == ',');
                inText = true;
            } else {
                // The bad bytes go inside the text, before its closing quote. Keys get them only
                // when keys is true, which apply sets for odd variants.
                if (!isKey || keys)
                    out += kNotUtf8;
                inText = false;
            }
        }
        // Every input byte is copied, quotes included, so the output is the input plus the
        // inserted sequences.
        out += c;
    }
    return out;
}

}  // namespace

// Readable labels for each Kind; the empty fallback is reached only for a value outside the enum.
QString name(Kind kind)
{
    switch (kind) {
    case Kind::NotJson: return QStringLiteral("not JSON");
    case Kind::Empty: return QStringLiteral("empty");
    case Kind::Huge: return QStringLiteral("10 MB");
    case Kind::Deep: return QStringLiteral("nested 10,000 deep");
    case Kind::WrongTypes: return QStringLiteral("wrong types");
    case Kind::BadUtf8: return QStringLiteral("invalid UTF-8");
    case Kind::Stall: return QStringLiteral("stalls");
    case Kind::Drop: return QStringLiteral("dropped connection");
    }
    return {};
}

quint64 mix(quint64 seed, const QString &path, qint64 n)
{
    // FNV-1a over the three, then a finaliser so that neighbouring seeds spread apart.
    quint64 h = 1469598103934665603ULL;
    auto eat = [&h](quint64 byte) {
        h ^= byte & 0xff;
        h *= 1099511628211ULL;
    };
    for (int i = 0; i < 8; ++i)
        eat(seed >> (8 * i));
    // Each character feeds its low byte and then its high byte, and seed and n each feed eight
    // bytes with the lowest first, so the same inputs always give the same hash.
    for (const QChar ch : path) {
        eat(ch.unicode());
        eat(ch.unicode() >> 8);
    }
    for (int i = 0; i < 8; ++i)
        eat(quint64(n) >> (8 * i));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

std::optional<Kind> kindFor(quint64 seed, const QString &path, qint64 n)
{
    // Zero means hostile mode is off, so every reply stays normal.
    if (seed == 0)
        return std::nullopt;
    // Seeds 1 to 8 map straight to the Kind with that value, because Kind starts at 1; every
    // request then gets that one kind.
    if (seed <= quint64(kKindCount))
        return Kind(int(seed));
    // The hash is reduced modulo 12 (8 + 4). Remainders 0 to 7 choose Kind 1 to 8, and 8 to 11
    // leave the reply normal, about a third of requests. Remainder 2 gives Huge; remainder 9 gives
    // nullopt.
    const int pick = int(mix(seed, path, n) % quint64(kKindCount + kKindCount / 2));
    if (pick >= kKindCount)
        return std::nullopt;
    return Kind(pick + 1);
}

Reply apply(Kind kind, const Reply &normal, quint64 variant, int stallMs)
{
    // Parsed once here for the kinds whose bodies build on the normal envelope.
    const std::optional<QJsonObject> envelope = envelopeOf(normal);
    switch (kind) {
    case Kind::NotJson:
        switch (variant % 3) {
        case 0:
            // Adds a text/html Content-Type header to an HTML body that still answers 200.
            return withBody(normal, "<html><body><h1>502 Bad Gateway</h1></body></html>")
                .withHeader("Content-Type", "text/html");
        case 1:
            // Half the body by byte count, so the JSON stops midway and a multi-byte character may
            // be split.
            return withBody(normal, normal.body.left(normal.body.size() / 2));
        default:
            return withBody(normal, "<html><body>Service Unavailable</body></html>", 503);
        }
    case Kind::Empty:
        // Odd variants answer 500 and even ones 200, both with an empty body.
        return withBody(normal, {}, variant % 2 ? 500 : 200);
    case Kind::Huge:
        return withBody(normal, huge(normal, envelope, variant));
    case Kind::Deep:
        return withBody(normal, deep(variant));
    case Kind::WrongTypes:
        return withBody(normal, wrongTypes(envelope, variant));
    case Kind::BadUtf8:
        // A body that is no JSON object is replaced by a minimal success envelope, so there are
        // still texts to spoil.
        return withBody(normal, spoilTexts(envelope ? normal.body
                                                    : QByteArray(R"({"code":2001,"msg":"ok"})"),
                                           variant % 2 == 1));
    case Kind::Stall: {
        // Stall keeps the normal body, status and headers and only sets the delay; unlike the
        // other kinds, it does not go through withBody.
        Reply r = normal;
        r.delayMs = stallMs;
        return r;
    }
    case Kind::Drop:
        return Reply::drop();
    }
    // Reached only for a value outside the enum.
    return normal;
}

}  // namespace hostile

void setHostile(DevServer &server, quint64 seed, int stallMs)
{
    // The seed is stored as qulonglong so hostileSeed reads it back through toULongLong. Both keys
    // start with "hostile/", which the state file leaves out when saving.
    server.withState([&](QVariantMap &state) {
        state.insert(QStringLiteral("hostile/seed"), QVariant::fromValue<qulonglong>(seed));
        state.insert(QStringLiteral("hostile/stallMs"), stallMs);
    });
    // The relay is switched after the state is stored, and with the same seed.
    imRelay(server).setHostile(seed);
}

quint64 hostileSeed(const DevServer &server)
{
    // A value that does not convert reads as 0, which kindFor treats as off.
    return server.value(QStringLiteral("hostile/seed")).toULongLong();
}

}  // namespace devserver
