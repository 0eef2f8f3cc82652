/*
 * Parses reply bytes into Qt variants in a single recursive-descent pass. parse() builds a Reader
 * over the bytes and a thread-local vector that every array level shares. document() reads one
 * value and then allows only white space. value() dispatches on the first byte to object, array,
 * string, a literal or number, and passes a depth that object and array check against kMaxDepth.
 * Strings are checked as UTF-8 while scanned; one holding an escape is rebuilt into a byte buffer
 * and decoded through escapedText, and object keys are interned per Reader.
 */
#include "foundation/net/ReplyJson.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <charconv>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace foundation::net::replyJson {

namespace {

// Each object or array adds one level, starting at 1 for the outermost. A 513th nested bracket
// fails the whole parse before recursion can grow further.
constexpr int kMaxDepth = 512;

// Length of the valid UTF-8 sequence starting at p (lead byte >= 0x80), or 0 when invalid.
int utf8Sequence(const unsigned char *p, const unsigned char *end)
{
    // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF are refused outright. cp gathers the payload bits
    // for the range checks below.
    const unsigned char c = p[0];
    int n;
    unsigned min;
    unsigned cp;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2, min = 0x80, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3, min = 0x800, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid rather than read past the end.
    if (end - p < n)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 decodes to 0, below the 0x800 minimum), anything above
    // U+10FFFF, and UTF-16 surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// The text of an escaped string's decoded UTF-8 bytes. QString::fromUtf8 drops a byte-order mark
// at the start of what it is given, as if it were a file's; Qt's JSON reader keeps every U+FEFF
// of a text that holds an escape (it decodes such a text character by character), so this keeps
// them too. (A text without an escape is decoded with fromUtf8 by both readers, alike.)
QString escapedText(const char *chars, qsizetype len)
{
    constexpr char kBom[] = "\xEF\xBB\xBF";
    if (len < 3 || std::memcmp(chars, kBom, 3) != 0)
        return QString::fromUtf8(chars, len);
    QString out;
    out.reserve(len);
    // Each mark at the start is text; fromUtf8 would drop the first of what is left.
    while (len >= 3 && std::memcmp(chars, kBom, 3) == 0) {
        out.append(QChar(0xFEFF));
        chars += 3;
        len -= 3;
    }
    // The rest no longer starts with a mark, so fromUtf8 drops none of the marks that appear
    // later.
    out.append(QString::fromUtf8(chars, len));
    return out;
}

// Encodes a code point up to U+10FFFF in 1 to 4 bytes. U+00E9 becomes 0xC0|3 and 0x80|0x29, that
// is C3 A9. The only caller passes no surrogates.
void appendUtf8(std::string &out, unsigned cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// A forward-only cursor over the reply bytes, where every read is bounded by m_end. One Reader
// serves one document.
class Reader
{
public:
    Reader(const QByteArray &json, Nulls nulls, std::vector<QVariant> &stack)
        : m_p(reinterpret_cast<const unsigned char *>(json.constData())),
          m_end(m_p + json.size()), m_nulls(nulls), m_stack(stack)
    {
        // The stack is emptied here and in the destructor, so a parse that failed midway leaves no
        // elements for the next reply on this thread, while the capacity stays.
        m_stack.clear();
    }
    ~Reader() { m_stack.clear(); }

    // A value followed by anything but white space fails, as in "{} x". *out is written only on
    // success.
    bool document(QVariant *out)
    {
        skipSpace();
        QVariant v;
        if (!value(v, 0))
            return false;
        skipSpace();
        if (m_p != m_end)
            return false;
        *out = std::move(v);
        return true;
    }

private:
    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool literal(const char *word, size_t n)
    {
        // The length check comes first so memcmp never reads past the end. A trailing "tru" fails,
        // and "trueX" fails later at the separator check.
        if (size_t(m_end - m_p) < n || std::memcmp(m_p, word, n) != 0)
            return false;
        m_p += n;
        return true;
    }

    // Objects and arrays receive depth + 1. Every byte not matched by a case is tried as a number.
    bool value(QVariant &out, int depth)
    {
        if (m_p >= m_end)
            return false;
        switch (*m_p) {
        case '{': return object(out, depth + 1);
        case '[': return array(out, depth + 1);
        case '"': {
            QString s;
            if (!string(s))
                return false;
            out = s;
            return true;
        }
        case 't':
            if (!literal("true", 4))
                return false;
            out = true;
            return true;
        case 'f':
            if (!literal("false", 5))
                return false;
            out = false;
            return true;
        case 'n':
            if (!literal("null", 4))
                return false;
            // With AsEmptyText a null becomes an empty text, which callers see as a QString, not
            // as a null variant.
            out = m_nulls == Nulls::AsEmptyText ? QVariant(QString(QLatin1String("")))
                                                : QVariant::fromValue(nullptr);
            return true;
        // number() fails when it consumes nothing, so a stray '}' or '+' ends the parse.
        default: return number(out);
        }
    }

    enum class Next { More, Closed, Error };
    // After a member or element: a ',' (more follow) or the closing bracket.
    Next afterMember(char closer)
    {
        skipSpace();
        if (m_p >= m_end)
            return Next::Error;
        if (*m_p == ',') {
            ++m_p;
            return Next::More;
        }
        // A missing comma or the wrong closer, as in "[1}", is an error.
        if (*m_p != closer)
            return Next::Error;
        ++m_p;
        return Next::Closed;
    }

    // After a ',' the loop demands a quote, so a trailing comma as in {"a":1,} is refused.
    bool object(QVariant &out, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        ++m_p;  // '{'
        std::map<QString, QVariant> map;  // values moved in; wrapped without a copy at the end
        skipSpace();
        // An empty object returns at once. Otherwise each pass of the loop reads one member.
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            out = QVariantMap();
            return true;
        }
        for (;;) {
            skipSpace();
            if (m_p >= m_end || *m_p != '"')
                return false;
            QString key;
            // Keys take the interning path in string().
            if (!string(key, true))
                return false;
            skipSpace();
            if (m_p >= m_end || *m_p != ':')
                return false;
            ++m_p;
            skipSpace();
            QVariant v;
            if (!value(v, depth))
                return false;
            map.insert_or_assign(std::move(key), std::move(v));  // a repeated key: the last wins
            const Next next = afterMember('}');
            if (next == Next::Error)
                return false;
            if (next == Next::More)
                continue;
            out = QVariantMap(std::move(map));
            return true;
        }
    }

    // Elements are gathered on one stack shared by all nesting levels and moved into a list of
    // the exact size at the end: no list regrows while a long reply is read.
    bool array(QVariant &out, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        ++m_p;  // '['
        // mark is where this level's elements begin. A deeper array pushes above it and truncates
        // back to its own mark before this level pushes again.
        const size_t mark = m_stack.size();
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            out = QVariantList();
            return true;
        }
        for (;;) {
            skipSpace();
            QVariant v;
            // After a ',' a ']' reaches number() and fails, so "[1,]" is refused.
            if (!value(v, depth))
                return false;
            m_stack.push_back(std::move(v));  // after value(): nested lists use the stack too
            const Next next = afterMember(']');
            if (next == Next::Error)
                return false;
            if (next == Next::More)
                continue;
            QVariantList list;
            list.reserve(qsizetype(m_stack.size() - mark));
            // For [1,[2,3],4], the inner array pushes 2 and 3 above mark 1, collapses them into
            // one list and truncates to size 1. The outer array then pushes that list and 4, and
            // moves out three elements.
            for (size_t i = mark; i < m_stack.size(); ++i)
                list.append(std::move(m_stack[i]));
            // Drops the moved-from entries so the enclosing level sees only its own elements.
            m_stack.resize(mark);
            out = list;
            return true;
        }
    }

    // Keys of list replies repeat in every record: they share one QString each.
    bool string(QString &out, bool isKey = false)
    {
        // Bytes are scanned in place. ASCII-only text is built with fromLatin1, which matches
        // UTF-8 exactly below 0x80.
        ++m_p;  // opening quote
        const unsigned char *start = m_p;
        bool ascii = true;
        while (m_p < m_end) {
            const unsigned char c = *m_p;
            if (c == '"')
                break;
            // At the first backslash the bytes scanned so far pass to escapedString, which decodes
            // the rest.
            if (c == '\\')
                return escapedString(out, start);
            if (c >= 0x80) {
                const int n = utf8Sequence(m_p, m_end);
                if (n == 0)
                    return false;
                ascii = false;
                m_p += n;
                continue;
            }
            ++m_p;
        }
        // An unterminated string reaches the end and fails.
        if (m_p >= m_end)
            return false;
        const auto *chars = reinterpret_cast<const char *>(start);
        const qsizetype len = m_p - start;
        ++m_p;  // closing quote
        if (isKey) {
            // The view points into the reply bytes, which outlive the Reader, so the map's keys
            // stay valid. A key holding an escape leaves through escapedString above and is not
            // interned.
            const std::string_view view(chars, size_t(len));
            auto it = m_keys.find(view);
            if (it == m_keys.end()) {
                it = m_keys
                         .emplace(view, ascii ? QString::fromLatin1(chars, len)
                                              : QString::fromUtf8(chars, len))
                         .first;
            }
            // Copying a QString shares its data, so "id" repeated in a thousand records is one
            // allocation.
            out = it->second;
            return true;
        }
        out = ascii ? QString::fromLatin1(chars, len) : QString::fromUtf8(chars, len);
        return true;
    }

    bool escapedString(QString &out, const unsigned char *start)
    {
        // The buffer starts with the raw bytes before the backslash, already checked as UTF-8.
        std::string buf(reinterpret_cast<const char *>(start), size_t(m_p - start));
        while (m_p < m_end) {
            const unsigned char c = *m_p;
            if (c == '"') {
                ++m_p;
                out = escapedText(buf.data(), qsizetype(buf.size()));
                return true;
            }
            if (c >= 0x80) {
                const int n = utf8Sequence(m_p, m_end);
                if (n == 0)
                    return false;
                buf.append(reinterpret_cast<const char *>(m_p), size_t(n));
                m_p += n;
                continue;
            }
            if (c != '\\') {
                buf += char(c);
                ++m_p;
                continue;
            }
            if (++m_p >= m_end)
                return false;
            // The cursor has moved past the escape letter here. The default case steps back to
            // copy it.
            switch (*m_p++) {
            case '"': buf += '"'; break;
            case '\\': buf += '\\'; break;
            case '/': buf += '/'; break;
            case 'b': buf += '\b'; break;
            case 'f': buf += '\f'; break;
            case 'n': buf += '\n'; break;
            case 'r': buf += '\r'; break;
            case 't': buf += '\t'; break;
            case 'u': {
                unsigned cp;
                if (!hex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF && m_end - m_p >= 6 && m_p[0] == '\\'
                    && m_p[1] == 'u') {
                    const unsigned char *save = m_p;
                    m_p += 2;
                    unsigned low;
                    if (hex4(low) && low >= 0xDC00 && low <= 0xDFFF)
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else
                        m_p = save;
                }
                if (cp >= 0xD800 && cp <= 0xDFFF)
                    cp = 0xFFFD;  // a lone surrogate cannot be text
                appendUtf8(buf, cp);
                break;
            }
            default: {
                // Unknown escapes stand for the character itself, as Qt's reader takes them.
                --m_p;
                // The escaped character may span several bytes. It is checked and copied whole, so
                // a backslash before é keeps é.
                const int n = *m_p >= 0x80 ? utf8Sequence(m_p, m_end) : 1;
                if (n == 0)
                    return false;
                buf.append(reinterpret_cast<const char *>(m_p), size_t(n));
                m_p += n;
                break;
            }
            }
        }
        // Running off the end inside a string fails.
        return false;
    }

    bool hex4(unsigned &out)
    {
        // Consumes exactly four hex digits of either case. Any other character fails the string.
        if (m_end - m_p < 4)
            return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = *m_p++;
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= c - '0';
            else if (c >= 'a' && c <= 'f')
                out |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                out |= c - 'A' + 10;
            else
                return false;
        }
        return true;
    }

    // Scans the longest number-shaped run, then lets from_chars decide. A leading '0' takes a
    // single digit, so in "01" the stray '1' fails at the following separator. A lone "-" is
    // rejected by both conversions.
    bool number(QVariant &out)
    {
        const unsigned char *start = m_p;
        auto digits = [this] {
            const unsigned char *from = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            return m_p - from;
        };
        // As lenient as Qt's reader: "1." and ".5" are numbers too.
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        bool integral = true;
        if (m_p < m_end && *m_p == '0')
            ++m_p;
        else
            digits();
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (digits() > 0)
                integral = false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            digits();
            integral = false;
        }
        if (m_p == start)
            return false;
        const auto *first = reinterpret_cast<const char *>(start);
        const auto *last = reinterpret_cast<const char *>(m_p);
        // "1." stays integral but from_chars stops at the '.', so it falls through to double 1.0.
        // A value beyond qlonglong such as 9223372036854775808 is reported out of range and
        // becomes a double as well.
        if (integral) {
            qlonglong n = 0;
            const auto r = std::from_chars(first, last, n);
            if (r.ec == std::errc() && r.ptr == last) {
                out = n;
                return true;
            }
        }
        double d = 0;
        const auto r = std::from_chars(first, last, d);
        // Overflow is accepted, but a conversion that stops short, such as "1e", fails.
        if (r.ptr != last || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
            return false;
        out = d;  // out of range: ±inf or 0, as the platform's reader rounds
        return true;
    }

    const unsigned char *m_p;
    const unsigned char *m_end;
    Nulls m_nulls;
    // Interned key texts keyed by their raw bytes, living only as long as this Reader.
    std::unordered_map<std::string_view, QString> m_keys;
    // Borrowed from parse(), which owns it per thread.
    std::vector<QVariant> &m_stack;
};

}  // namespace

bool parse(const QByteArray &json, QVariant *out, Nulls nulls)
{
    // The element stack keeps its capacity from one reply to the next on each thread.
    thread_local std::vector<QVariant> stack;
    // Each call uses a fresh Reader, so interned keys never carry over between replies.
    Reader reader(json, nulls, stack);
    return reader.document(out);
}

}  // namespace foundation::net::replyJson
