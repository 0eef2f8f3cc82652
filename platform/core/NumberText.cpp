/*
 * Turns doubles, integers, JSON values and variants into text. A whole double within 2^53 is
 * printed with no fraction, NaN and infinities get fixed words, and any other double takes Qt's
 * shortest round-trip form. Booleans become "1" or "0", unsigned 64-bit values are printed
 * directly, and lists and maps are written as compact JSON.
 */
#include "platform/core/NumberText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace platform {

QString numberText(double value)
{
    constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
    // Whole values above 2^53 are left to the shortest form: 3.0 gives "3", but 1e20 gives
    // "1e+20".
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kExactIntegers)
        return QString::number(value, 'f', 0);
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // 12.5 gives "12.5", and 0.00001 gives "1e-05".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString numberText(qint64 value) { return QString::number(value); }

QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: return numberText(value.toDouble());
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // Null and undefined JSON values give empty text.
    default: return QString(QLatin1String(""));
    }
}

QString valueText(const QVariant &value)
{
    // An invalid or null variant gives "" before any type is looked at.
    if (!value.isValid() || value.isNull())
        return QString(QLatin1String(""));
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return numberText(value.toLongLong());
    case QMetaType::ULong:
    // Printed without going through toLongLong, which would turn values above the signed 64-bit
    // range into negative numbers.
    case QMetaType::ULongLong: return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: return numberText(value.toDouble());
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
    default: break;
    }
    // Other kinds that JSON turns into an object or an array (a variant list or map, for example)
    // are written as compact JSON; anything else falls back to QVariant's own text, which is empty
    // for kinds without a text conversion.
    const QJsonValue json = QJsonValue::fromVariant(value);
    if (json.isObject() || json.isArray())
        return valueText(json);
    return value.toString();
}

}  // namespace platform
