// Colours, area look-ups and the small shared helpers.
#include "foundation/model/KWBasicMethod.h"

#include "foundation/model/DatabaseManage.h"
#include "platform/core/AppPaths.h"
#include "platform/core/PlistFile.h"

#include <QFileInfo>

namespace KWBasicMethod {

// ---- Colours --------------------------------------------------------------------------------

QColor parseHexColor(const QString &text, bool allowOpacity)
{
    const QColor clear(0, 0, 0, 0);
    QString s = text.trimmed().toUpper();
    if (s.size() < 6)
        return clear;
    if (s.startsWith(QLatin1String("0X")))
        s.remove(0, 2);
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    // A pair that is not hexadecimal counts as 0.
    const auto channel = [&s](int pair) { return s.mid(pair * 2, 2).toInt(nullptr, 16); };
    if (s.size() == 6)
        return QColor(channel(0), channel(1), channel(2), 255);
    if (s.size() == 8 && allowOpacity)
        return QColor(channel(1), channel(2), channel(3), channel(0));
    return clear;
}

QColor colorWithHexString(const QString &text) { return parseHexColor(text, true); }

// ---- Area look-ups --------------------------------------------------------------------------

QVariantList queryCityIDByCityName(const QString &text)
{
    // The name is bound, not formatted in, and its own "%", "_" and "\\" are escaped: a quote
    // or a "%" in it is matched as itself, and the empty text still matches every area.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return DatabaseManage::queryResource(
        QStringLiteral("ZhiYuArea"), QStringLiteral("db"),
        QStringLiteral("SELECT area.city_code FROM area WHERE city LIKE ? ESCAPE '\\';"),
        QStringLiteral("area"), {QLatin1Char('%') + escaped + QLatin1Char('%')});
}

// ---- Helpers --------------------------------------------------------------------------------

QImage imageWithColor(const QColor &color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QString getImagePath() { return platform::AppPaths::caches() + QStringLiteral("/SplashImage/"); }

bool imagePathIsExist(const QString &path) { return !path.isEmpty() && QFileInfo::exists(path); }

QString changePhoneNumberToSectureWithPhoenNumber(const QString &phone)
{
    // The fourth to the seventh character become "***". A shorter number hides whatever it
    // has from the fourth character on; three characters or fewer have nothing to hide.
    if (phone.size() <= 3)
        return phone;
    return phone.left(3) + QStringLiteral("***") + phone.mid(7);
}

QRectF retrunFrameOfCalendarDependOnWindowFrame(const QRectF &windowFrame)
{
    const QSizeF size = windowFrame.size();
    if (size.width() == 320 && (size.height() == 480 || size.height() == 568))
        return QRectF(0, 0, 315, 350);
    if (size == QSizeF(375, 667))
        return QRectF(0, 0, 365, 350);
    if (size == QSizeF(414, 736))
        return QRectF(0, 0, 400, 350);
    return QRectF(0, 0, 0, 0);
}

std::optional<QString> controllerNameMatchWithAppID(const QString &appId)
{
    const QVariant v =
        platform::Plist::readDictionary(QStringLiteral(":/bundle/APPID.plist")).value(appId);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

}  // namespace KWBasicMethod
