/*
 * Converts between trees of Qt variants and property-list bytes through libplist, and reads and
 * writes property-list files. Reading measures the nesting depth of the raw bytes first: xmlDepth
 * for XML, binaryDepth for binary. The parser sees only bytes within the bound and free of NUL
 * characters, and fromNode then turns its tree into variants, voiding the whole result on any node
 * it cannot hold. Writing checks the value with isPropertyList, strips characters XML cannot carry
 * (xmlSafe), builds nodes with toNode and serialises them as XML. readFile and its dictionary and
 * array variants report a file's state and move unreadable or wrongly shaped files aside, but
 * never Qt resource paths.
 */
#include "platform/core/PlistFile.h"

#include "platform/core/FileAside.h"
#include "platform/core/Logging.h"
#include "platform/core/WholeFile.h"

#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <plist/plist.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <cstring>
#include <vector>

namespace platform::Plist {

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime &referenceDate()
{
    // Built once, in UTC, so conversions do not depend on the local time zone.
    static const QDateTime ref(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return ref;
}

// Returns a new node that the caller owns; the tree is freed through its root. Kinds without a
// property-list form give null.
plist_t toNode(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QVariantMap: {
        plist_t dict = plist_new_dict();
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            plist_dict_set_item(dict, it.key().toUtf8().constData(), toNode(it.value()));
        return dict;
    }
    // Converted to a map so the keys come out sorted, as they do for a map.
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash hash = v.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return toNode(map);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        plist_t array = plist_new_array();
        for (const QVariant &item : v.toList())
            plist_array_append_item(array, toNode(item));
        return array;
    }
    case QMetaType::QString:
        return plist_new_string(v.toString().toUtf8().constData());
    case QMetaType::Bool:
        return plist_new_bool(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Signed values are widened to 64 bits and stored bit for bit; fromNode reads them back as
        // signed, so -1 comes back as -1.
        return plist_new_uint(static_cast<uint64_t>(v.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return plist_new_uint(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(v.toDouble());
    case QMetaType::QDateTime: {
        const qint64 ms = referenceDate().msecsTo(v.toDateTime());
        // Rounds toward minus infinity so the microsecond part stays non-negative: ms = -1500
        // gives sec = -2 and usec = 500000; ms = 1500 gives sec = 1 and usec = 500000.
        const qint64 sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        return plist_new_date(int32_t(sec), int32_t((ms - sec * 1000) * 1000));
    }
    case QMetaType::QByteArray: {
        const QByteArray data = v.toByteArray();
        return plist_new_data(data.constData(), uint64_t(data.size()));
    }
    default:
        return nullptr;
    }
}

// `depth` counts the containers around `node`. A container past the bound, or a node of a kind
// the client has no value for (a UID, a stray key), sets `unreadable`, and the whole read is
// then unreadable: an invalid value inside a list would make it unwritable later. (The bytes
// were checked before parsing; the bound keeps the recursion bounded whatever the parser built.)
QVariant fromNode(plist_t node, int depth, bool &unreadable)
{
    // The bound is checked before any recursion into a container, so the C++ stack depth stays
    // within kMaxDepth.
    const plist_type type = plist_get_node_type(node);
    if ((type == PLIST_DICT || type == PLIST_ARRAY) && depth >= kMaxDepth) {
        unreadable = true;
        return {};
    }
    switch (type) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t value = nullptr;
            // libplist hands back a newly allocated key and a null key at the end; the key is
            // freed once copied, and the iterator is freed on both ways out.
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            const QString name = QString::fromUtf8(key);
            free(key);
            QVariant v = fromNode(value, depth + 1, unreadable);
            if (unreadable) {
                free(it);
                return {};
            }
            map.insert(name, v);
        }
        free(it);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t n = plist_array_get_size(node);
        for (uint32_t i = 0; i < n; ++i) {
            QVariant v = fromNode(plist_array_get_item(node, i), depth + 1, unreadable);
            if (unreadable)
                return {};
            list.append(v);
        }
        return list;
    }
    case PLIST_STRING: {
        // By pointer and length: plist_get_string_val aborts on a text with a NUL in it.
        uint64_t length = 0;
        const char *s = plist_get_string_ptr(node, &length);
        // A null pointer gives a null QString.
        return s ? QString::fromUtf8(s, qsizetype(length)) : QString();
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return bool(b);
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return qlonglong(static_cast<int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Seconds are widened before multiplying, and microseconds are cut to milliseconds: sec =
        // -2, usec = 500000 gives -1500 ms, undoing toNode above.
        return referenceDate().addMSecs(qint64(sec) * 1000 + usec / 1000);
    }
    case PLIST_DATA: {
        char *data = nullptr;
        uint64_t len = 0;
        plist_get_data_val(node, &data, &len);
        // The parser's buffer is copied into the byte array, then freed.
        QByteArray bytes(data, qsizetype(len));
        free(data);
        return bytes;
    }
    default:
        // Any other node kind sets `unreadable`, which the containers above pass upward at once.
        unreadable = true;
        return {};
    }
}


// The characters that XML 1.0 allows.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

QString xmlSafeText(const QString &text, bool &changed)
{
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        char32_t code = c.unicode();
        qsizetype units = 1;
        // A valid pair is tested as one code point, so a character above U+FFFF passes.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            units = 2;
        }
        if (isXmlChar(code)) {
            if (!out.isNull())
                out.append(text.constData() + i, units);
        } else {
            if (out.isNull())
                out = text.left(i);  // the first character to drop: copy what came before
            changed = true;
        }
        // Skips the low half of a pair that has just been handled.
        i += units - 1;
    }
    return out.isNull() ? text : out;
}

// Each container keeps its own `here`, so a container with nothing dropped is returned as the
// original variant; a hash that changed comes back as a map.
QVariant xmlSafeValue(const QVariant &v, bool &changed)
{
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString text = v.toString();
        bool here = false;
        const QString safe = xmlSafeText(text, here);
        changed |= here;
        return here ? QVariant(safe) : v;
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        bool here = false;
        QVariantList out;
        for (const QVariant &item : v.toList())
            out.append(xmlSafeValue(item, here));
        changed |= here;
        return here ? QVariant(out) : v;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        bool here = false;
        QVariantMap out;
        const QVariantMap map = v.typeId() == QMetaType::QVariantMap ? v.toMap() : [&] {
            QVariantMap m;
            const QVariantHash hash = v.toHash();
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                m.insert(it.key(), it.value());
            return m;
        }();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out.insert(xmlSafeText(it.key(), here), xmlSafeValue(it.value(), here));
        changed |= here;
        return here ? QVariant(out) : v;
    }
    // Numbers, data, dates and the other kinds are returned unchanged.
    default:
        return v;
    }
}

bool startsWith(const char *p, const char *end, const char *prefix)
{
    const size_t n = std::strlen(prefix);
    // Compares only when `n` bytes remain before `end`, so nothing is read past the buffer.
    return size_t(end - p) >= n && std::memcmp(p, prefix, n) == 0;
}

// memchr jumps to the next byte equal to the first byte of `what`, and memcmp checks the rest
// there; null when no whole match ends before `end`.
const char *findText(const char *p, const char *end, const char *what)
{
    const size_t n = std::strlen(what);
    for (; size_t(end - p) >= n; ++p) {
        p = static_cast<const char *>(std::memchr(p, what[0], size_t(end - p)));
        if (!p || size_t(end - p) < n)
            return nullptr;
        if (std::memcmp(p, what, n) == 0)
            return p;
    }
    return nullptr;
}

// Depth of <dict> and <array> elements, skipping comments, CDATA, processing instructions
// and declarations, where a "<dict>" is only text.
int xmlDepth(const QByteArray &data, int limit)
{
    const char *p = data.constData();
    const char *const end = p + data.size();
    int depth = 0;
    int deepest = 0;
    // Goes from one '<' to the next. An unterminated comment, CDATA section or tag leaves `close`
    // null and ends the scan with the depth reached so far.
    while (p < end && (p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p))))) {
        const char *close = nullptr;
        if (startsWith(p, end, "<!--")) {
            close = findText(p + 4, end, "-->");
        } else if (startsWith(p, end, "<![CDATA[")) {
            close = findText(p + 9, end, "]]>");
        } else if (startsWith(p, end, "<?")) {
            close = findText(p + 2, end, "?>");
        } else {
            close = static_cast<const char *>(std::memchr(p, '>', size_t(end - p)));
            // `close` lies after `p`, so p[1] is inside the buffer; "<!" declarations such as a
            // DOCTYPE are skipped whole.
            if (close && p[1] != '!') {
                const bool closing = p[1] == '/';
                const char *name = p + (closing ? 2 : 1);
                const auto is = [&](const char *tag) {
                    const size_t n = std::strlen(tag);
                    if (size_t(close - name) < n || std::memcmp(name, tag, n) != 0)
                        return false;
                    // name[n] is at most `close`, so it is inside the buffer; the tag name has to
                    // end there, so "<dictionary>" is not counted.
                    const char after = name[n];
                    return after == '>' || after == '/' || after == ' ' || after == '\t'
                           || after == '\r' || after == '\n';
                };
                if (is("dict") || is("array")) {
                    if (closing) {
                        --depth;
                    } else if (close[-1] != '/') {
                        deepest = std::max(deepest, ++depth);
                        // Returns as soon as the limit is passed; the caller only needs to see a
                        // value above the limit.
                        if (deepest > limit)
                            return deepest;
                    }
                }
            }
        }
        if (!close)
            break;
        p = close + 1;
    }
    return deepest;
}

// Reads `size` bytes, most significant first; bytes 01 02 give 0x0102 = 258. A size of at most 8
// fits in quint64.
quint64 bigEndian(const uchar *p, int size)
{
    quint64 v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Depth of arrays, sets and dictionaries in a binary property list, followed through its
// object references without recursion; each object is measured once. -1 when the structure
// cannot be followed (bad trailer, offsets or references, or a reference cycle) or holds a
// text with a NUL character.
int binaryDepth(const QByteArray &data, int limit)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const quint64 size = quint64(data.size());
    // Fewer bytes than the 8-byte header plus the 32-byte trailer cannot hold an object.
    if (size < 8 + 32)
        return -1;
    // From the trailer: byte 6 is the width of an offset, byte 7 the width of a reference, then
    // come the object count, the top object's index and the offset table's start, each 8 bytes
    // wide.
    const uchar *trailer = p + size - 32;
    const int offsetSize = trailer[6];
    const int refSize = trailer[7];
    const quint64 count = bigEndian(trailer + 8, 8);
    const quint64 top = bigEndian(trailer + 16, 8);
    const quint64 table = bigEndian(trailer + 24, 8);
    // These checks keep every later read inside `data`: the table lies after the header and before
    // the trailer, and holds `count` offsets. The division form keeps count * offsetSize from
    // overflowing. Since count is at most the data size, the state vector below stays bounded too.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0
        || top >= count || table < 8 || table > size - 32
        || count > (size - 32 - table) / quint64(offsetSize))
        return -1;

    // The references of one object: none for a leaf.
    struct Object {
        bool ok = true;
        bool container = false;
        quint64 refs = 0;  // where its references start
        quint64 n = 0;     // how many
    };
    const auto objectAt = [&](quint64 index) -> Object {
        const quint64 at = bigEndian(p + table + index * quint64(offsetSize), offsetSize);
        // An object must start after the header and before the offset table.
        if (at < 8 || at >= table)
            return {false};
        // The high four bits give the kind, the low four the element count; 0xF means the count
        // follows as an integer object (marker 0x1_) of 1 << (low bits) bytes, so marker 0x11
        // means 2 bytes.
        const int kind = p[at] >> 4;
        const bool text = kind == 0x5 || kind == 0x6 || kind == 0x7;  // ASCII, UTF-16, UTF-8
        if (kind != 0xA && kind != 0xC && kind != 0xD && !text)
            return {};
        quint64 n = p[at] & 0xF;
        quint64 pos = at + 1;
        if (n == 0xF) {
            if (pos >= table || (p[pos] >> 4) != 0x1)
                return {false};
            const int bytes = 1 << (p[pos] & 0xF);
            if (bytes > 8 || pos + 1 + quint64(bytes) > table)
                return {false};
            n = bigEndian(p + pos + 1, bytes);
            pos += 1 + quint64(bytes);
        }
        if (text) {
            // A text (a value or a key) holding a NUL character: libplist aborts the process
            // when it hands such a text back, so the list is not followed.
            const quint64 unit = kind == 0x6 ? 2 : 1;
            // Checked by division so that pos + n * unit cannot overflow or run into the offset
            // table.
            if (n > (table - pos) / unit)
                return {false};
            for (quint64 i = 0; i < n; ++i) {
                // A UTF-16 unit is NUL only when both of its bytes are 0.
                if (p[pos + i * unit] == 0 && (unit == 1 || p[pos + i * unit + 1] == 0))
                    return {false};
            }
            return {};
        }
        if (kind == 0xD) {  // keys, then values
            if (n > (table - pos) / 2)
                return {false};
            // A dictionary holds n key references followed by n value references, so 2n references
            // are followed.
            n *= 2;
        }
        // The references must end before the offset table; refs and n then describe them for the
        // walk below.
        if (n > (table - pos) / quint64(refSize))
            return {false};
        return {true, true, pos, n};
    };

    // state[i]: 0 not measured, -1 being measured (on the path), else its depth + 1.
    std::vector<int> state(size_t(count), 0);
    struct Frame {
        quint64 index;
        Object object;
        quint64 next = 0;
        int deepestChild = 0;
    };
    // An explicit stack stands in for recursion; containersOnPath counts the containers on it,
    // which is the depth reached so far.
    std::vector<Frame> path;
    int containersOnPath = 0;
    const auto enter = [&](quint64 index) {
        const Object object = objectAt(index);
        if (!object.ok)
            return false;
        // Marked as under way before its children are followed, so a reference back to it is seen
        // as a cycle.
        state[index] = -1;
        path.push_back({index, object});
        containersOnPath += object.container ? 1 : 0;
        return true;
    };
    if (!enter(top))
        return -1;
    while (!path.empty()) {
        // Checked on every turn, so a long chain stops once the limit is passed, without walking
        // the rest.
        if (containersOnPath > limit)
            return containersOnPath;
        Frame &f = path.back();
        if (f.next < f.object.n) {
            const quint64 child =
                bigEndian(p + f.object.refs + f.next * quint64(refSize), refSize);
            ++f.next;
            if (child >= count || state[child] == -1)
                return -1;  // out of range, or a cycle
            // An object reached again through another reference (a shared key or value) is not
            // walked again; its stored depth is reused.
            if (state[child] > 0)
                f.deepestChild = std::max(f.deepestChild, state[child] - 1);
            else if (!enter(child))
                return -1;
            continue;
        }
        // Only containers add a level: for dict, then array, then string, the string counts 0, the
        // array 1 and the dict 2.
        const int depth = (f.object.container ? 1 : 0) + f.deepestChild;
        // Stored plus one, so that 0 can keep meaning "not measured".
        state[f.index] = depth + 1;
        containersOnPath -= f.object.container ? 1 : 0;
        path.pop_back();
        if (!path.empty())
            path.back().deepestChild = std::max(path.back().deepestChild, depth);
    }
    // The top object's depth, once everything it reaches has been measured.
    return state[top] - 1;
}

}  // namespace

// Each container uses up one level of `maxDepth`, so at 1 a container may hold only leaves. An
// empty container is accepted. A QStringList needs one level, and its strings never fail. An
// invalid QVariant at any level is rejected.
bool isPropertyList(const QVariant &v, int maxDepth)
{
    switch (v.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QVariantList: {
        if (maxDepth < 1)
            return false;
        const auto ok = [maxDepth](const QVariant &x) { return isPropertyList(x, maxDepth - 1); };
        if (v.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = v.toMap();
            return std::all_of(map.cbegin(), map.cend(), ok);
        }
        if (v.typeId() == QMetaType::QVariantHash) {
            const QVariantHash hash = v.toHash();
            return std::all_of(hash.cbegin(), hash.cend(), ok);
        }
        const QVariantList list = v.toList();
        return std::all_of(list.cbegin(), list.cend(), ok);
    }
    case QMetaType::QStringList:
        return maxDepth >= 1;
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QByteArray:
        return true;
    case QMetaType::QDateTime:
        // An invalid date has no value that toNode could convert.
        return v.toDateTime().isValid();
    default:
        return false;  // null, invalid, or a kind a property list cannot hold
    }
}

QVariant xmlSafe(const QVariant &value, bool *changed)
{
    bool any = false;
    QVariant out = xmlSafeValue(value, any);
    // `changed` may be null; it is set only when given.
    if (changed)
        *changed = any;
    return out;
}

int nestingDepth(const QByteArray &data, int limit)
{
    // Any data starting with "bplist" is measured as binary; everything else is measured as XML.
    if (data.startsWith("bplist"))
        return binaryDepth(data, limit);
    return xmlDepth(data, limit);
}

QByteArray toXml(const QVariant &value)
{
    // An empty result means the value cannot be written; writeFile relies on that.
    if (!isPropertyList(value))
        return {};
    plist_t node = toNode(xmlSafe(value));
    if (!node)
        return {};
    char *xml = nullptr;
    uint32_t len = 0;
    // libplist returns a newly allocated buffer, freed once copied; the node tree goes with it.
    plist_to_xml(node, &xml, &len);
    QByteArray out(xml, qsizetype(len));
    free(xml);
    plist_free(node);
    return out;
}

// Every failure gives an invalid QVariant: empty data, data nested too deep or that cannot be
// followed, a NUL in XML, a failed parse, or a node that cannot be read.
QVariant fromData(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    // The parser recurses (the binary one for every level): measure before handing it over.
    const int depth = nestingDepth(data, kMaxDepth);
    // A negative depth is a binary list that cannot be followed; a depth above the bound is
    // refused before any recursion happens.
    if (depth < 0 || depth > kMaxDepth)
        return {};
    plist_t node = nullptr;
    if (data.startsWith("bplist00")) {
        plist_from_bin(data.constData(), uint32_t(data.size()), &node);
    } else {
        // XML holds no NUL character; libplist takes one into a text and then aborts the
        // process on reading that text back (a fuzzed user-defaults file did).
        if (data.contains('\0'))
            return {};
        plist_from_xml(data.constData(), uint32_t(data.size()), &node);
    }
    if (!node)
        return {};
    bool unreadable = false;
    QVariant v = fromNode(node, 0, unreadable);
    plist_free(node);
    // A single unreadable node voids the whole tree, not just its own branch.
    return unreadable ? QVariant() : v;
}

// Checks the value, then clears the path of anything that is not a file, then writes; the first
// step to fail ends it with false.
bool writeFile(const QString &path, const QVariant &value)
{
    const QByteArray xml = toXml(value);
    if (xml.isEmpty()) {
        qCWarning(lcStore).noquote()
            << QStringLiteral("not written: %1 (the value is not a property list)").arg(path);
        return false;
    }
    // A folder (or anything but a file) in the file's place would fail this write and every
    // later one: it is kept aside first.
    const QFileInfo existing(path);
    // An empty result from keepAside is taken as the move having failed, and nothing is written.
    if (existing.exists() && !existing.isFile() && keepAside(path, QStringLiteral("not a file")).isEmpty())
        return false;
    // All or nothing: on a full disk the file keeps what it held.
    return writeWholeFile(path, xml, QFile::ReadOwner | QFile::WriteOwner);
}

// keepAside passes straight through to keepFileAside and returns its result.
QString keepAside(const QString &path, const QString &why)
{
    return keepFileAside(path, why);
}

// Missing when there is no file, and then nothing is moved. Unreadable when the file cannot be
// opened or its bytes give no value; the reason is recorded, and the file is moved aside unless
// its path starts with ':', a read-only Qt resource.
QVariant readFile(const QString &path, FileState *state)
{
    QFile file(path);
    if (!file.exists()) {
        if (state)
            *state = FileState::Missing;
        return {};
    }
    QVariant v;
    QString why;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        file.close();
        v = fromData(data);
        // The depth is measured again only to choose the reason text, telling data that is too
        // deep from data that is not a property list.
        if (!v.isValid())
            why = nestingDepth(data, kMaxDepth) > kMaxDepth
                      ? QStringLiteral("nested deeper than %1").arg(kMaxDepth)
                      : QStringLiteral("not a property list");
    } else {
        why = file.errorString();
    }
    if (v.isValid()) {
        if (state)
            *state = FileState::Read;
        return v;
    }
    if (state)
        *state = FileState::Unreadable;
    if (!path.startsWith(QLatin1Char(':')))
        keepAside(path, why);
    return {};
}

// A file of the other kind is of no use to its reader and would only be overwritten by the next
// write: it is kept aside like an unreadable one.
QVariantMap readDictionary(const QString &path)
{
    // Only a file that was read but holds another kind is moved aside here; readFile has already
    // moved an unreadable one, and a missing one has nothing to move.
    FileState state = FileState::Missing;
    const QVariant v = readFile(path, &state);
    if (v.typeId() == QMetaType::QVariantMap)
        return v.toMap();
    if (state == FileState::Read && !path.startsWith(QLatin1Char(':')))
        keepAside(path, QStringLiteral("not a dictionary"));
    return {};
}

QVariantList readArray(const QString &path)
{
    // Same as readDictionary, for a top-level array.
    FileState state = FileState::Missing;
    const QVariant v = readFile(path, &state);
    if (v.typeId() == QMetaType::QVariantList)
        return v.toList();
    if (state == FileState::Read && !path.startsWith(QLatin1Char(':')))
        keepAside(path, QStringLiteral("not an array"));
    return {};
}

}  // namespace platform::Plist
