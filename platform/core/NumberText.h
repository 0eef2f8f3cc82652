#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace platform {

// A number as the phone platform describes it wherever a number is put into text: integers
// without ".0" or an exponent, other values in their shortest round-trip form ("12.5",
// "1234567.89", "1e-05", "1e+300"); booleans as "1" / "0".
QString numberText(double value);
QString numberText(qint64 value);
// Text form of any value that a reply or a property list can hold: texts unchanged, numbers and
// booleans as above, null or missing as "", containers as compact JSON.
QString valueText(const QJsonValue &value);
QString valueText(const QVariant &value);

}  // namespace platform
