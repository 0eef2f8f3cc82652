#pragma once

#include <QString>
#include <QVariantList>

// Area look-ups on the shipped area database and the reference lists' city list.
namespace foundation::areas {

// Rows {"city_code"} of the areas whose name contains `text` ("" matches every area).
QVariantList queryCityIDByCityName(const QString &text);
// The "id" of the last city named `name` in the reference lists' city list, else "110000".
QString areaCodeWithArea(const QString &name);

}  // namespace foundation::areas
