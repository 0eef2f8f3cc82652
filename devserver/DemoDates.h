#pragma once

// The demo data writes its dates relative to the day the stand-in starts, so that a pending
// order is still open, a coupon still valid and an evaluation a few days old whenever the demo
// runs. Inside any text of a fixture,
//
//   {date:OFFSET[ HH:mm]|FORMAT}
//
// stands for the day OFFSET days from the start day ("+1", "-14", "0"), at HH:mm local time
// (00:00 when left out), written with FORMAT as a Qt date-time format in Chinese ("yyyy-MM-dd
// HH:mm", "M月d日(ddd)HH:mm" gives "12月1日(周二)15:00"). FORMAT "ms" gives the milliseconds
// since the epoch; a text that is nothing but such a placeholder becomes that number. A text
// may hold several placeholders ("{date:-14|yyyy.MM.dd}-{date:+76|yyyy.MM.dd}"); anything that
// is not a well-formed placeholder stays as it is.

#include <QDate>
#include <QJsonValue>
#include <QString>

namespace devserver {

// `value` with every placeholder in its texts (object keys aside) replaced, relative to `start`.
QJsonValue resolveDemoDates(const QJsonValue &value, const QDate &start);
QString resolveDemoDates(const QString &text, const QDate &start);

}  // namespace devserver
