#include "foundation/model/Areas.h"

#include "foundation/model/PlaceDatabase.h"
#include "foundation/model/ReferenceLists.h"

namespace foundation::areas {

QVariantList queryCityIDByCityName(const QString &text)
{
    // The name is bound, not formatted in, and its own "%", "_" and "\\" are escaped: a quote
    // or a "%" in it is matched as itself, and the empty text still matches every area.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return foundation::model::PlaceDatabase::queryResource(
        QStringLiteral("ZhiYuArea"), QStringLiteral("db"),
        QStringLiteral("SELECT area.city_code FROM area WHERE city LIKE ? ESCAPE '\\';"),
        QStringLiteral("area"), {QLatin1Char('%') + escaped + QLatin1Char('%')});
}

QString areaCodeWithArea(const QString &name)
{
    QString id = QStringLiteral("110000");
    const QVariantList cities =
        foundation::model::ReferenceLists::shared()->getArea().value_or(QVariantList());
    for (const QVariant &row : cities) {
        const QVariantMap m = row.toMap();
        if (m.value(QStringLiteral("city")).toString() == name)
            id = m.value(QStringLiteral("id")).toString();
    }
    return id;
}

}  // namespace foundation::areas
