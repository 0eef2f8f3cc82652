#pragma once

// Money as the wallet counts it: whole cents in 64 bits, never floating point. Amounts come in
// as text (typed by the teacher, or as the server writes them) and go out as text with two
// decimals.
//
//   auto cents = money::parseTyped(field->text());   // nullopt: "输入金额错误！"
//   money::format(7950)                              // "79.50"
//   money::fromServer(reply["amount"])               // "100", 100, "20.5", 12.5 → cents

#include <QString>
#include <QVariant>
#include <optional>

namespace wallet::money {

// What the teacher typed, as cents: a positive plain decimal number ("5", "0.5", "5.0",
// "005") with at most two decimals. Nothing for an empty text, zero, a sign, a comma, a lone
// point at either end (".5", "5."), a third decimal ("1.999", "0.001") or any other character.
std::optional<qint64> parseTyped(const QString &text);

// An amount the server sent (a number, or a text read by its leading decimal number; 0 when
// there is none), as cents; a third decimal rounds half away from zero.
qint64 fromServer(const QVariant &value);

// "12.50", "-0.05", "0.00".
QString format(qint64 cents);

}  // namespace wallet::money
