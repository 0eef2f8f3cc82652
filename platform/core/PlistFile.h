#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

// Property lists (XML, as the phone writes them) through libplist. The property-list kinds map
// to QVariant as: dictionary ↔ QVariantMap, array ↔ QVariantList, string ↔ QString, integer ↔
// qlonglong, real ↔ double, boolean ↔ bool, date ↔ QDateTime (UTC), data ↔ QByteArray.
namespace Plist {

// True when `value` (at any depth) is made only of property-list kinds: no null, no invalid
// value, no other type. Only such values can be written.
bool isPropertyList(const QVariant &value);

QByteArray toXml(const QVariant &value);    // empty when `value` is not a property list
QVariant fromData(const QByteArray &data);  // XML or binary; invalid QVariant when unreadable

// Whole-file helpers for the lists cached in the documents folder. Writing is atomic and
// owner-only; a value that is not a property list writes nothing and returns false.
bool writeFile(const QString &path, const QVariant &value);
QVariant readFile(const QString &path);
QVariantMap readDictionary(const QString &path);  // empty when missing or not a dictionary
QVariantList readArray(const QString &path);      // empty when missing or not an array

}  // namespace Plist
}  // namespace platform
