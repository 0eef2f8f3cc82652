/*
 * Replaces date placeholders in fixture texts with dates counted from a start day. One shared
 * regular expression finds them, momentOf turns a match into a local date-time, and written
 * formats it either as epoch milliseconds or through a Chinese locale. The JSON overload walks
 * arrays and object values recursively and hands each string to the text overload.
 */
#include "devserver/DemoDates.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

namespace devserver {

namespace {

const QRegularExpression &placeholder()
{
    // Captures: 1 the signed day offset of up to five digits, 2 and 3 the optional hour and
    // minute, 4 the format. The format may hold no braces, so one match never spans two
    // placeholders.
    static const QRegularExpression re(
        QStringLiteral("\\{date:([+-]?\\d{1,5})(?: (\\d{1,2}):(\\d{2}))?\\|([^{}]+)\\}"));
    return re;
}

QDateTime momentOf(const QRegularExpressionMatch &m, const QDate &start)
{
    const QTime time(m.captured(2).isEmpty() ? 0 : m.captured(2).toInt(),
                     m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    // An hour or minute out of range gives an invalid QTime and falls back to midnight. For
    // example, "{date:+1 25:00|yyyy-MM-dd}" still writes tomorrow's date.
    return QDateTime(start.addDays(m.captured(1).toInt()), time.isValid() ? time : QTime(0, 0));
}

QString written(const QRegularExpressionMatch &m, const QDate &start)
{
    const QDateTime moment = momentOf(m, start);
    const QString format = m.captured(4);
    if (format == QLatin1String("ms"))
        return QString::number(moment.toMSecsSinceEpoch());
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    return chinese.toString(moment, format);
}

}  // namespace

QString resolveDemoDates(const QString &text, const QDate &start)
{
    // A text without the opening marker cannot hold a placeholder and is returned without running
    // the expression.
    if (!text.contains(QLatin1String("{date:")))
        return text;
    QString out;
    qsizetype from = 0;
    auto it = placeholder().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous match's end and this match's start, then the
        // written date, so text that does not match the pattern passes through unchanged.
        out += text.mid(from, m.capturedStart() - from);
        out += written(m, start);
        from = m.capturedEnd();
    }
    out += text.mid(from);
    return out;
}

QJsonValue resolveDemoDates(const QJsonValue &value, const QDate &start)
{
    if (value.isString()) {
        const QString text = value.toString();
        const QRegularExpressionMatch whole = placeholder().match(text);
        // Only a string that is exactly one "ms" placeholder becomes a JSON number. "{date:0|ms}
        // x" stays a string with the number written into it.
        if (whole.hasMatch() && whole.capturedStart() == 0 && whole.capturedEnd() == text.size() &&
            whole.captured(4) == QLatin1String("ms"))
            return double(momentOf(whole, start).toMSecsSinceEpoch());
        return resolveDemoDates(text, start);
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(resolveDemoDates(v, start));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        // Keys are copied as they are; only the values are resolved.
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), resolveDemoDates(it.value(), start));
        return out;
    }
    return value;
}

}  // namespace devserver
