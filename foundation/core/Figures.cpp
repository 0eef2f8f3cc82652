/*
 * Checks reply figures before display. count accepts whole numbers from 0 to kMaxCount, given as
 * numbers or as digit text. money accepts amounts from 0 to kMaxYuan with at most two decimals and
 * gives them back as text.
 */
#include "foundation/core/Figures.h"

#include "platform/core/NumberText.h"

#include <QRegularExpression>
#include <cmath>

namespace foundation::figures {

namespace {

bool isNumber(const QVariant &value)
{
    // A bool is not among these, and since it is not a string either, count and money reject it.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

}  // namespace

std::optional<qint64> count(const QVariant &value)
{
    if (isNumber(value)) {
        const double d = value.toDouble();
        // 12.0 passes as 12; 2.5 fails the floor test and -3 fails the sign test.
        if (!std::isfinite(d) || d != std::floor(d) || d < 0 || d > double(kMaxCount))
            return std::nullopt;
        return qint64(d);
    }
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // Eight digits at most, so "1e12" and "+5" fail, and the number read always fits before the
    // kMaxCount test.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{1,8}$"));
    const QString text = value.toString().trimmed();
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const qint64 n = text.toLongLong();
    return n <= kMaxCount ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QString> money(const QVariant &value)
{
    QString text;
    if (isNumber(value))
        text = platform::numberText(value.toDouble());
    else if (value.typeId() == QMetaType::QString)
        text = value.toString().trimmed();
    else
        return std::nullopt;
    // No sign is allowed, so negatives fail; "1280.00" passes and "1.999" fails on its third
    // decimal.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{1,10}(\\.[0-9]{1,2})?$"));
    if (!shape.match(text).hasMatch() || text.toDouble() > double(kMaxYuan))
        return std::nullopt;
    return text;
}

}  // namespace foundation::figures
