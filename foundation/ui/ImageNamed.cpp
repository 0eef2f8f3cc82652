#include "foundation/ui/ImageNamed.h"

#include "platform/ui/Images.h"

namespace foundation::images {

QPixmap imageNamed(const QString &name)
{
    // The empty name is a control made without a picture. Any other name follows the
    // platform's one rule: the picture, or its placeholder with the missing name logged, so a
    // picture the bundle lacks is seen in the log and on the screen instead of leaving a blank.
    if (name.isEmpty()) {
        return {};
    }
    return platform::Images::named(name);
}

QString studentGenderSign(const QString &gender)
{
    if (gender == QLatin1String("M") || gender == QStringLiteral("男"))
        return QStringLiteral("我的学生_男.png");
    if (gender == QLatin1String("F") || gender == QStringLiteral("女"))
        return QStringLiteral("我的学生_女.png");
    return {};
}

QString studentPicture(const QString &gender)
{
    if (gender == QLatin1String("M") || gender == QStringLiteral("男"))
        return QStringLiteral("xuesheng2.png");
    if (gender == QLatin1String("F") || gender == QStringLiteral("女"))
        return QStringLiteral("xuesheng.png");
    return neutralPicture();
}

QString neutralPicture() { return QStringLiteral("xuesheng默认.png"); }

}  // namespace foundation::images
