#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

// Property lists (XML, as the phone writes them) through libplist. The property-list kinds map
// to QVariant as: dictionary ↔ QVariantMap, array ↔ QVariantList, string ↔ QString, integer ↔
// qlonglong, real ↔ double, boolean ↔ bool, date ↔ QDateTime (UTC), data ↔ QByteArray.
namespace Plist {

// Dictionaries and arrays nested deeper than this are unreadable (the JSON reader's bound):
// the parser and the conversion recurse, and a hostile file must not exhaust the stack.
constexpr int kMaxDepth = 512;

// True when `value` (at any depth) is made only of property-list kinds: no null, no invalid
// value, no other type, and no more than `maxDepth` dictionaries and arrays nested. Only such
// values can be written.
bool isPropertyList(const QVariant &value, int maxDepth = kMaxDepth);

// `value` with every text (values and dictionary keys, at any depth) reduced to the characters
// an XML document may hold: control characters other than tab, line feed and carriage return,
// lone surrogates, U+FFFE and U+FFFF are dropped. `changed` tells whether anything was.
QVariant xmlSafe(const QVariant &value, bool *changed = nullptr);

// Nesting depth of dictionaries and arrays in property-list bytes (XML or binary), counted
// without building the tree; stops counting past `limit`. -1 when the bytes are not a binary
// property list whose structure can be followed (XML is always counted).
int nestingDepth(const QByteArray &data, int limit = kMaxDepth);

QByteArray toXml(const QVariant &value);    // empty when `value` is not a property list
QVariant fromData(const QByteArray &data);  // XML or binary; invalid QVariant when unreadable

// How a whole-file read ended.
enum class FileState {
    Missing,     // no such file
    Read,        // read and parsed
    Unreadable,  // present but not a property list (or nested too deep): kept aside
};

// Whole-file helpers for the lists cached in the documents folder. Writing is atomic and
// owner-only; a value that is not a property list writes nothing and returns false. Texts are
// written XML-safe (see xmlSafe).
bool writeFile(const QString &path, const QVariant &value);
// A file that is present but unreadable is moved aside (keepAside) so that nothing is lost
// without a trace and the next write starts afresh; a resource (":/…") is left where it is.
QVariant readFile(const QString &path, FileState *state = nullptr);
// Empty when missing or not a dictionary (an array); a file of the other kind is kept aside too.
QVariantMap readDictionary(const QString &path);
QVariantList readArray(const QString &path);

// Renames `path` to "<path>.unreadable-<UTC time>" (a number added when that name is taken),
// logs one line with `why`, and answers the new path (empty when the file could not be moved).
QString keepAside(const QString &path, const QString &why);

}  // namespace Plist
}  // namespace platform
