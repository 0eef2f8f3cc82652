/*
 * Turns the me tab's raw teacher and account values into the texts that the me tab and the
 * settings screen show. The private helpers decide first whether a value is absent, then read it
 * as a count, a money amount or a leading number. When a value cannot be read, they fall back to
 * "0", to a caller-given "none" text or to notKnown(). The public functions pick a helper by
 * sign-in state and by whether a record has been read. They keep no state, so they can be called
 * in any order.
 */
#include "mine/MeTabTexts.h"

#include "foundation/core/Figures.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/core/Score.h"
#include "platform/core/NumberText.h"

#include <cmath>

namespace mine::texts {

namespace {

QString text(const QVariant &value) { return platform::valueText(value); }

// A value counts as absent when it is invalid, null, reads as an empty text, or is the literal
// text "(null)".
bool absent(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    const QString t = text(value);
    return t.isEmpty() || t == QLatin1String("(null)");
}

// A count: "0" when absent, null or "(null)"; notKnown() when it is no sane count.
QString counter(const QVariant &value)
{
    if (absent(value))
        return QStringLiteral("0");
    const auto n = foundation::figures::count(value);
    return n ? QString::number(*n) : notKnown();
}

// An amount of money as written: "0" when absent; notKnown() when it is no sane amount.
QString amount(const QVariant &value)
{
    if (absent(value))
        return QStringLiteral("0");
    return foundation::figures::money(value).value_or(notKnown());
}

// The leading floating-point number of a text or a number; 0 when there is none.
double leadingDouble(const QVariant &value)
{
    // A number that is not a string is taken as it is. Texts go through the prefix scan below, so
    // that a text like "4.5分" still yields 4.5.
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok && value.typeId() != QMetaType::QString)
        return d;
    const QString t = text(value).trimmed();
    qsizetype end = 0;
    // Collects the longest run of digits and dots, with a sign allowed only as the first
    // character; "-3.2x" stops at 4 characters.
    while (end < t.size()
           && (t.at(end).isDigit() || t.at(end) == QLatin1Char('.')
               || (end == 0 && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))))
        ++end;
    // Shortens the run until it parses: "1.2.3" fails and "1.2." fails, then "1.2" gives 1.2.
    // Empty text, or a lone "-" or ".", ends the loop and yields 0.
    for (; end > 0; --end) {
        const double v = t.left(end).toDouble(&ok);
        if (ok)
            return v;
    }
    return 0;
}

// A score of 0 to 10 as it is shown (foundation::score); notKnown() for one out of that range.
QString rating(const QVariant &avgScore)
{
    const double score = leadingDouble(avgScore);
    // The range check is inclusive, so 0 and 10 are shown. A value with no leading number reads as
    // 0 and shows as a score of 0, not as notKnown(). NaN or infinity from a numeric QVariant is
    // caught by isfinite.
    if (!std::isfinite(score) || score < 0 || score > 10)
        return notKnown();
    return foundation::score::figures(score);
}

// A count shown with its unit: `none` when absent or 0; notKnown() when it is no sane count.
QString countWithUnit(const QVariant &value, const QString &none, const QString &unit)
{
    if (absent(value))
        return none;
    const auto n = foundation::figures::count(value);
    if (!n)
        return notKnown();
    // A count of 12 with the unit "人" gives "12人". A count of 0 shows the same `none` text as an
    // absent value.
    return *n == 0 ? none : QString::number(*n) + unit;
}

}  // namespace

Counters counters(bool signedIn, const std::optional<api::TeacherRecord> &teacher,
                  const std::optional<api::AccountRecord> &account)
{
    // Signed out, all three counters show "-" whatever records are passed.
    if (!signedIn)
        return {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
    const QString unknown = notKnown();
    // Each counter depends only on its own record, so the lesson count and score can show while
    // the income is still notKnown().
    return {teacher ? counter(teacher->count) : unknown,
            account ? amount(account->grossWages) : unknown,
            teacher ? rating(teacher->avgScore) : unknown};
}

double averageScore(const api::TeacherRecord &teacher) { return leadingDouble(teacher.avgScore); }

QString walletText(bool signedIn, const std::optional<api::AccountRecord> &account)
{
    if (!signedIn || !account)
        return notKnown();
    // Only an invalid or null amount shows as "0.00元"; an empty text or "(null)" goes to
    // foundation::figures::money like any other amount.
    if (!account->amount.isValid() || account->amount.isNull())
        return QStringLiteral("0.00元");
    const auto written = foundation::figures::money(account->amount);
    return written ? *written + QStringLiteral("元") : notKnown();
}

QString studentsText(bool signedIn, const std::optional<api::TeacherRecord> &teacher)
{
    // Signed out, there is no record, so countWithUnit gets an invalid value and the row shows
    // "暂无学生" rather than notKnown().
    if (signedIn && !teacher)
        return notKnown();
    return countWithUnit(teacher ? teacher->studentNum : QVariant(), QStringLiteral("暂无学生"),
                         QStringLiteral("人"));
}

QString evaluationsText(bool signedIn, const std::optional<api::TeacherRecord> &teacher)
{
    if (signedIn && !teacher)
        return notKnown();
    // Same rule as studentsText: signed out shows "暂无评价", signed in without a record shows
    // notKnown().
    return countWithUnit(teacher ? teacher->snratingNum : QVariant(), QStringLiteral("暂无评价"),
                         QStringLiteral("条"));
}

QString articlesText(bool signedIn, const QVariant &articleNum)
{
    if (!signedIn)
        return QString();
    // Invalid means not read yet; a null or "(null)" that was read goes through counter() and
    // shows "0".
    return articleNum.isValid() ? counter(articleNum) : notKnown();
}

int certificationState(const QString &status)
{
    switch (foundation::text::leadingInt(status)) {
    case 1: return 1;
    case -1: return 2;
    case 0: return 0;
    default: return 3;
    }
}

QString headerButtonClosed(const QString &status, const QString &what)
{
    // Only a status whose leading number is -1 (state 2) gets the under-review text. Any other
    // status, including certified, gets the not-certified text.
    if (certificationState(status) == 2)
        return QStringLiteral("认证审核中，审核通过后才能打开%1").arg(what);
    return QStringLiteral("认证通过后才能打开%1").arg(what);
}

QString avatarPlaceholder(const QString &gender)
{
    if (gender == QLatin1String("M"))
        return QStringLiteral("laoshi.png");
    if (gender == QLatin1String("F"))
        return QStringLiteral("laoshi2.png");
    return QStringLiteral("laoshi_notLogin.png");
}

bool hasOwnAvatar(const QString &avatarNew)
{
    // A default avatar is recognised only by its ending "avater.jpg"; any other non-empty address
    // counts as the teacher's own.
    return !avatarNew.isEmpty() && !avatarNew.endsWith(QLatin1String("avater.jpg"));
}

QString maskedPhone(const QString &phone)
{
    // Numbers shorter than 7 characters are returned unmasked. "13812345678" becomes
    // "138****5678", and a 7-character "1234567" becomes "123****".
    if (phone.size() < 7)
        return phone;
    QString masked = phone;
    masked.replace(3, 4, QStringLiteral("****"));
    return masked;
}

QString cacheSizeText(qint64 bytes)
{
    // Divides by 1048576 (2^20), so 1572864 bytes gives "1.5M". The quotient passes through float
    // precision before it is formatted to one decimal.
    return QString::asprintf("%.1fM", double(float(double(bytes) / 1048576.0)));
}

}  // namespace mine::texts
