/*
 * Implements the base model's field lookup, dictionary filling, key-value assignment, description
 * and archiving. Each model class has a FieldTable that maps field names, and setter names, to
 * accessor functions returning a reference to one QVariant member. Every key the fill, setValue,
 * valueForKey, description and the coder handle is resolved through that table. The dictionary
 * fill and the archive restore first collect (accessor, value) pairs, then hand them to
 * setFieldsOnMain, which applies them at once on the main thread or queues them there. A queued
 * batch checks a weak copy of m_alive, so a model destroyed before the queue runs is skipped.
 */
#include "foundation/model/Record.h"

#include "platform/core/MainThread.h"

#include <QDataStream>
#include <QDebug>
#include <QIODevice>
#include <QJsonValue>
#include <QVariantList>

namespace foundation::model {

namespace {
constexpr quint32 kArchiveMagic = 0x5758424d;  // "WXBM"
constexpr quint16 kArchiveVersion = 1;
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
}  // namespace

// The base's containers are copied first, so a subclass table lists every inherited field before
// its own.
Record::FieldTable::FieldTable(const FieldTable &base, std::initializer_list<Field> own)
    : m_fields(base.m_fields), m_byName(base.m_byName), m_bySetter(base.m_bySetter)
{
    for (const Field &field : own) {
        if (!m_byName.contains(field.name))
            m_fields.append(field);
        else  // a field declared again by a subclass replaces the inherited one in place
            for (Field &f : m_fields)
                if (f.name == field.name)
                    f.access = field.access;
        // The insert overwrites any inherited accessor of the same name, so find returns the
        // subclass's accessor for a redeclared field.
        m_byName.insert(field.name, field.access);
        // Setter-name index: field "user_id" is stored under "setUser_id:", so a key "User_id"
        // also reaches it through findSetter.
        m_bySetter.insert(Record::getSetterSelWithAttributeName(field.name), field.access);
    }
}

Record::Accessor Record::FieldTable::findSetter(const QString &key) const
{
    // An exact name wins; the setter-name lookup only serves keys that differ in the case of their
    // first character.
    if (Accessor exact = find(key))
        return exact;
    return m_bySetter.value(Record::getSetterSelWithAttributeName(key), nullptr);
}

// Each object gets its own liveness token; only weak copies of it leave the object.
Record::Record() : m_alive(std::make_shared<char>()) {}

// A copy is a model of its own: queued setters of the original never reach it.
Record::Record(const Record &) : m_alive(std::make_shared<char>()) {}

// Keeps this object's own m_alive, so setters already queued for it still reach it; a derived
// model's fields are its own members and are not touched here.
Record &Record::operator=(const Record &) { return *this; }

Record::~Record() = default;

const Record::FieldTable &Record::staticFieldTable()
{
    // The base table is empty; each KW_RECORD_FIELDS table is built on top of it.
    static const FieldTable table;
    return table;
}

std::optional<QMap<QString, QString>> Record::attributeMapDictionary() const
{
    // With no map, setAttributes falls back to the dictionary's own keys, while description and
    // the coder write nothing.
    return std::nullopt;
}

bool Record::isNullValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // A JSON null or undefined wrapped in a QVariant counts as null as well.
    if (value.metaType() == QMetaType::fromType<QJsonValue>())
        return value.value<QJsonValue>().isNull() || value.value<QJsonValue>().isUndefined();
    return false;
}

QVariant Record::clearAttributeValue(const QVariant &value)
{
    return isNullValue(value) ? QVariant(QString()) : value;
}

QString Record::cleanString(const QVariant &value)
{
    if (isNullValue(value))
        return QString();
    QString text = value.toString();
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    return text;
}

QString Record::getSetterSelWithAttributeName(const QString &attributeName)
{
    if (attributeName.isEmpty())
        return {};
    // Example: "nickname" gives "setNickname:", and "user_id" gives "setUser_id:".
    return QStringLiteral("set%1%2:").arg(attributeName.left(1).toUpper(), attributeName.mid(1));
}

void Record::setFieldsOnMain(QList<QPair<Accessor, QVariant>> values)
{
    if (values.isEmpty())
        return;
    if (platform::isMainThread()) {
        for (auto &[access, value] : values)
            access(*this) = value;
        return;
    }
    // The lambda captures the raw this pointer, so it must test the weak token before touching any
    // field.
    std::weak_ptr<char> alive = m_alive;
    platform::runOnMain([this, alive, values = std::move(values)]() {
        if (alive.expired())
            return;
        for (const auto &[access, value] : values)
            access(*this) = value;
    });
}

void Record::setAttributes(const QVariantMap &dataDic)
{
    // The map runs from field name to data key, so a field can read a differently named key.
    const auto map = attributeMapDictionary();
    QList<QPair<QString, QString>> pairs;  // field name, data key
    if (map) {
        for (auto it = map->constBegin(); it != map->constEnd(); ++it)
            pairs.append({it.key(), it.value()});
    } else {
        for (auto it = dataDic.constBegin(); it != dataDic.constEnd(); ++it)
            pairs.append({it.key(), it.key()});
    }
    QList<QPair<Accessor, QVariant>> values;
    for (const auto &[fieldName, dataKey] : pairs) {
        if (getSetterSelWithAttributeName(fieldName).isEmpty())
            continue;
        Accessor access = fieldTable().findSetter(fieldName);
        if (!access)
            continue;
        // A key absent from the data yields an invalid QVariant, which becomes "". Example:
        // {"nickname": null} sets nickname to "".
        values.append({access, clearAttributeValue(dataDic.value(dataKey))});
    }
    setFieldsOnMain(std::move(values));
}

void Record::setValue(const QVariant &value, const QString &key)
{
    if (Accessor access = fieldTable().findSetter(key))
        access(*this) = value;
    else
        setValueForUndefinedKey(value, key);
}

void Record::setValueForUndefinedKey(const QVariant &, const QString &) {}

void Record::setValuesForKeysWithDictionary(const QVariantMap &dic)
{
    for (auto it = dic.constBegin(); it != dic.constEnd(); ++it)
        setValue(isNullValue(it.value()) ? QVariant() : it.value(), it.key());
}

QVariant Record::valueForKey(const QString &key) const
{
    Accessor access = fieldTable().find(key);
    // The accessor needs a non-const Record, but here it is only read through.
    return access ? access(const_cast<Record &>(*this)) : QVariant();
}

static QString describeValue(const QVariant &value)
{
    // Lists and maps are printed through QDebug rather than converted to text.
    if (value.canConvert<QString>() && value.metaType().id() != QMetaType::QVariantList &&
        value.metaType().id() != QMetaType::QVariantMap)
        return value.toString();
    QString text;
    QDebug(&text).noquote().nospace() << value;
    return text;
}

QString Record::description() const
{
    QString attrs;
    if (const auto map = attributeMapDictionary()) {
        for (auto it = map->constBegin(); it != map->constEnd(); ++it) {
            // Mapped names without a field are left out of the description.
            if (!respondsToField(it.key()))
                continue;
            const QVariant value = valueForKey(it.key());
            if (value.isValid())
                attrs += QStringLiteral(" [%1=%2] ").arg(it.key(), describeValue(value));
            else
                attrs += QStringLiteral(" [%1=nil] ").arg(it.key());
        }
    }
    const QString custom = customDescription();
    if (!custom.isEmpty())
        return QStringLiteral("%1:{%2,%3}").arg(className(), attrs, custom);
    return QStringLiteral("%1:{%2}").arg(className(), attrs);
}

void Record::encodeWithCoder(QDataStream &out) const
{
    QVariantMap attrs;
    if (const auto map = attributeMapDictionary()) {
        for (auto it = map->constBegin(); it != map->constEnd(); ++it) {
            const QVariant value = valueForKey(it.key());
            if (value.isValid())
                attrs.insert(it.key(), value);
        }
    }
    out.setVersion(kStreamVersion);
    // The write order must match the read order in initWithCoder.
    out << kArchiveMagic << kArchiveVersion << className() << attrs;
}

bool Record::initWithCoder(QDataStream &in)
{
    in.setVersion(kStreamVersion);
    quint32 magic = 0;
    quint16 version = 0;
    QString storedClass;
    QVariantMap attrs;
    in >> magic >> version;
    // The header is checked before anything else is read; an archive of a newer format version is
    // refused, and an equal or older one is accepted.
    if (in.status() != QDataStream::Ok || magic != kArchiveMagic || version > kArchiveVersion)
        return false;
    in >> storedClass >> attrs;
    if (in.status() != QDataStream::Ok)
        return false;
    QList<QPair<Accessor, QVariant>> values;
    if (const auto map = attributeMapDictionary()) {
        for (auto it = map->constBegin(); it != map->constEnd(); ++it) {
            Accessor access = fieldTable().find(it.key());
            // Only mapped fields that exist and are present in the archive are restored; other
            // fields keep their values.
            if (access && attrs.contains(it.key()))
                values.append({access, attrs.value(it.key())});
        }
    }
    // True means the archive was read; off the main thread the fields may not be set yet.
    setFieldsOnMain(std::move(values));
    return true;
}

QByteArray Record::getArchivedData() const
{
    QByteArray data;
    // encodeWithCoder sets the stream's version itself, so none is set here.
    QDataStream out(&data, QIODevice::WriteOnly);
    encodeWithCoder(out);
    return data;
}

}  // namespace foundation::model
