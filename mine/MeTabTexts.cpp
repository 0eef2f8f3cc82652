#include "mine/MeTabTexts.h"

#include "foundation/core/LeadingNumber.h"
#include "foundation/core/Score.h"
#include "platform/core/NumberText.h"

namespace mine::texts {

namespace {

QString text(const QVariant &value) { return platform::valueText(value); }

// A counter: the value as text, "0" when absent, null or "(null)".
QString counter(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("0");
    const QString t = text(value);
    if (t.isEmpty() || t == QLatin1String("(null)"))
        return QStringLiteral("0");
    return t;
}

// The leading floating-point number of a text or a number; 0 when there is none.
double leadingDouble(const QVariant &value)
{
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok && value.typeId() != QMetaType::QString)
        return d;
    const QString t = text(value).trimmed();
    qsizetype end = 0;
    while (end < t.size()
           && (t.at(end).isDigit() || t.at(end) == QLatin1Char('.')
               || (end == 0 && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))))
        ++end;
    for (; end > 0; --end) {
        const double v = t.left(end).toDouble(&ok);
        if (ok)
            return v;
    }
    return 0;
}

bool absentOrZero(const QVariant &value)
{
    return !value.isValid() || value.isNull() || foundation::text::leadingInt(text(value)) == 0;
}

}  // namespace

Counters counters(bool signedIn, const std::optional<api::TeacherRecord> &teacher,
                  const std::optional<api::AccountRecord> &account)
{
    if (!signedIn)
        return {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
    const QString unknown = notKnown();
    return {teacher ? counter(teacher->count) : unknown,
            account ? counter(account->grossWages) : unknown,
            teacher ? foundation::score::figures(averageScore(*teacher)) : unknown};
}

double averageScore(const api::TeacherRecord &teacher) { return leadingDouble(teacher.avgScore); }

QString walletText(bool signedIn, const std::optional<api::AccountRecord> &account)
{
    if (signedIn && !account)
        return notKnown();
    if (!account || !account->amount.isValid() || account->amount.isNull())
        return QStringLiteral("0.00元");
    return text(account->amount) + QStringLiteral("元");
}

QString studentsText(bool signedIn, const std::optional<api::TeacherRecord> &teacher)
{
    if (signedIn && !teacher)
        return notKnown();
    if (!teacher || absentOrZero(teacher->studentNum))
        return QStringLiteral("暂无学生");
    return text(teacher->studentNum) + QStringLiteral("人");
}

QString evaluationsText(bool signedIn, const std::optional<api::TeacherRecord> &teacher)
{
    if (signedIn && !teacher)
        return notKnown();
    if (!teacher || absentOrZero(teacher->snratingNum))
        return QStringLiteral("暂无评价");
    return text(teacher->snratingNum) + QStringLiteral("条");
}

QString articlesText(bool signedIn, const QVariant &articleNum)
{
    return signedIn ? text(articleNum) : QString();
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
    return !avatarNew.isEmpty() && !avatarNew.endsWith(QLatin1String("avater.jpg"));
}

QString maskedPhone(const QString &phone)
{
    if (phone.size() < 7)
        return phone;
    QString masked = phone;
    masked.replace(3, 4, QStringLiteral("****"));
    return masked;
}

QString cacheSizeText(qint64 bytes)
{
    return QString::asprintf("%.1fM", double(float(double(bytes) / 1048576.0)));
}

}  // namespace mine::texts
