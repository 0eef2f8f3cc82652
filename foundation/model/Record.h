#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace foundation::model {

// The base of every data model. A model's fields are QVariant members declared with
// KW_RECORD_FIELDS (see below); each holds the value exactly as the server's dictionary held it
// (text, number, list, map), or no value (an invalid QVariant) when nothing set it.
//
// Models are filled two ways, as the screens expect:
//  - from a dictionary through the attribute map (`initWithDataDic`, `setAttributes`): keys
//    without a field are skipped, a missing or null value becomes "", and the field is set on
//    the main thread;
//  - by key-value assignment (`setValue`, `setValuesForKeysWithDictionary`) on the caller's
//    thread, where a key without a field goes to `setValueForUndefinedKey` (ignored unless a
//    model maps it somewhere).
class Record
{
public:
    using Accessor = QVariant &(*)(Record &);
    struct Field
    {
        QString name;
        Accessor access;
    };
    // The fields a model class declares, its base's first, in declaration order.
    class FieldTable
    {
    public:
        FieldTable() = default;
        FieldTable(const FieldTable &base, std::initializer_list<Field> own);
        const QList<Field> &fields() const { return m_fields; }
        Accessor find(const QString &name) const { return m_byName.value(name, nullptr); }
        // The field a key's setter reaches: the field of that name, else the one whose setter
        // name is the key's ("invite_code" and "Invite_code" both reach `Invite_code`).
        Accessor findSetter(const QString &key) const;

    private:
        QList<Field> m_fields;
        QHash<QString, Accessor> m_byName;
        QHash<QString, Accessor> m_bySetter;  // setter name ("setInvite_code:") → field
    };

    Record();
    Record(const Record &other);
    Record &operator=(const Record &other);
    virtual ~Record();

    static const FieldTable &staticFieldTable();
    virtual const FieldTable &fieldTable() const { return staticFieldTable(); }
    virtual QString className() const { return QStringLiteral("Record"); }

    // Hooks. Field name → key in the server's dictionary; no map means every key of the data
    // names the field of the same name. No model of the client supplies either hook.
    virtual std::optional<QMap<QString, QString>> attributeMapDictionary() const;
    virtual QString customDescription() const { return {}; }

    // Fills (or refills) the model from a server dictionary through the attribute map. On the
    // main thread the fields are set before this returns; from any other thread the setting is
    // queued to the main thread, in order, and this returns at once (the fields must not be read
    // there until the main thread has run). A model destroyed before then is left alone.
    void setAttributes(const QVariantMap &dataDic);

    // "set" + the field name with its first character upper-cased + ":"; empty for an empty name.
    static QString getSetterSelWithAttributeName(const QString &attributeName);
    bool respondsToField(const QString &name) const { return fieldTable().find(name) != nullptr; }

    // "" for no value or a null value; anything else unchanged.
    static QVariant clearAttributeValue(const QVariant &value);
    // "" for no value or a null value; otherwise the text without line feeds and carriage returns.
    static QString cleanString(const QVariant &value);
    static bool isNullValue(const QVariant &value);

    // Key-value assignment on the caller's thread. (The undefined-key hook keeps its second
    // keyword in its name: both selectors start with "setValue".)
    virtual void setValue(const QVariant &value, const QString &key);
    virtual void setValueForUndefinedKey(const QVariant &value, const QString &key);
    // Assigns every key; a null value assigns no value, as key-value filling does.
    void setValuesForKeysWithDictionary(const QVariantMap &dic);
    // The field's value; no value for a key without a field.
    virtual QVariant valueForKey(const QString &key) const;

    // "ClassName:{ [field=value] ...}" over the mapped fields, or "ClassName:{...,custom}".
    QString description() const;

    // Archiving of the mapped attributes. The archive is a QDataStream (Qt 6.4 format): the
    // magic "WXBM", a format version, the class name and a map of field name → value. Only
    // mapped fields that hold a value are written; a model without a map archives nothing.
    void encodeWithCoder(QDataStream &out) const;
    // Restores the mapped fields found in the archive (by the main-thread rule of the fill);
    // false, and nothing changed, when the bytes are not such an archive.
    bool initWithCoder(QDataStream &in);
    QByteArray getArchivedData() const;

private:
    void setFieldsOnMain(QList<QPair<Accessor, QVariant>> values);
    // Shared with queued main-thread setters so that they skip a model that died meanwhile.
    std::shared_ptr<char> m_alive;
};

// --- Declaring a model -------------------------------------------------------------------------
//
//   class MyModel : public Record
//   {
//       KW_RECORD_FIELDS(MyModel, Record, nickname, avatar, user_id)
//   };
//
// declares the public QVariant fields, a plain constructor, a constructor and a static
// `initWithDataDic` that fill from a dictionary, and the field table used by the fill, the
// key-value assignment, the description and the archive.

#define KW_PP_PARENS ()
#define KW_PP_EXPAND(...) KW_PP_EXPAND4(KW_PP_EXPAND4(KW_PP_EXPAND4(KW_PP_EXPAND4(__VA_ARGS__))))
#define KW_PP_EXPAND4(...) KW_PP_EXPAND3(KW_PP_EXPAND3(KW_PP_EXPAND3(KW_PP_EXPAND3(__VA_ARGS__))))
#define KW_PP_EXPAND3(...) KW_PP_EXPAND2(KW_PP_EXPAND2(KW_PP_EXPAND2(KW_PP_EXPAND2(__VA_ARGS__))))
#define KW_PP_EXPAND2(...) KW_PP_EXPAND1(KW_PP_EXPAND1(KW_PP_EXPAND1(KW_PP_EXPAND1(__VA_ARGS__))))
#define KW_PP_EXPAND1(...) __VA_ARGS__
#define KW_PP_FOR_EACH(macro, ctx, ...) \
    __VA_OPT__(KW_PP_EXPAND(KW_PP_FOR_EACH_STEP(macro, ctx, __VA_ARGS__)))
#define KW_PP_FOR_EACH_STEP(macro, ctx, first, ...) \
    macro(ctx, first) __VA_OPT__(KW_PP_FOR_EACH_AGAIN KW_PP_PARENS(macro, ctx, __VA_ARGS__))
#define KW_PP_FOR_EACH_AGAIN() KW_PP_FOR_EACH_STEP

#define KW_MODEL_FIELD_DECL(Self, name) QVariant name;
#define KW_MODEL_FIELD_ENTRY(Self, name) \
    Record::Field{QStringLiteral(#name), \
                  [](Record &m) -> QVariant & { return static_cast<Self &>(m).name; }},

#define KW_RECORD_FIELDS(Self, Base, ...)                                                         \
public:                                                                                           \
    KW_PP_FOR_EACH(KW_MODEL_FIELD_DECL, Self, __VA_ARGS__)                                        \
    Self() = default;                                                                             \
    explicit Self(const QVariantMap &dataDic) { setAttributes(dataDic); }                         \
    static std::shared_ptr<Self> initWithDataDic(const QVariantMap &dataDic)                      \
    {                                                                                             \
        auto model = std::make_shared<Self>();                                                    \
        model->setAttributes(dataDic);                                                            \
        return model;                                                                             \
    }                                                                                             \
    static const Record::FieldTable &staticFieldTable()                                           \
    {                                                                                             \
        static const Record::FieldTable table(                                                    \
            Base::staticFieldTable(), {KW_PP_FOR_EACH(KW_MODEL_FIELD_ENTRY, Self, __VA_ARGS__)}); \
        return table;                                                                             \
    }                                                                                             \
    const Record::FieldTable &fieldTable() const override { return staticFieldTable(); }          \
    QString className() const override { return QStringLiteral(#Self); }                          \
                                                                                                  \
private:

}  // namespace foundation::model
