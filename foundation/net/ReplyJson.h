#pragma once

#include <QByteArray>
#include <QVariant>

// A strict JSON reader (RFC 8259) that builds the variants the models are filled from in one
// pass: objects as QVariantMap, arrays as QVariantList, texts as QString, integers that fit as
// qlonglong, other numbers as double, booleans as bool. Replies are read this way rather than
// through QJsonDocument plus a conversion, which would walk every list reply twice.
namespace foundation::net::replyJson {

enum class Nulls {
    Keep,         // null stays a null QVariant (QVariant::fromValue(nullptr))
    AsEmptyText,  // null becomes "" (the marketplace's replies: no field is ever "no value")
};

// False (and `out` untouched) when `json` is not one complete JSON text; leading and trailing
// white space is allowed. Nesting deeper than 512 levels is refused.
bool parse(const QByteArray &json, QVariant *out, Nulls nulls = Nulls::Keep);

}  // namespace foundation::net::replyJson
