/*
 * Loads the call screen's pictures through the platform's named-image lookup: a full-screen
 * backdrop, two-state switch icons and a square head picture, each asked for at the size it will
 * be shown.
 */
#include "messaging/CallPictures.h"

#include "platform/ui/Images.h"

namespace messaging::callPictures {

QPixmap background(QSize size)
{
    // Expanding covers size on both sides while keeping the picture's proportions.
    return platform::Images::named(QStringLiteral("callBg.png"), size)
        .scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
}

QIcon switchIcon(const QString &name)
{
    QIcon icon;
    icon.addPixmap(platform::Images::named(name, QSize(40, 40)), QIcon::Normal, QIcon::Off);
    icon.addPixmap(platform::Images::named(name + QStringLiteral("_h"), QSize(40, 40)),
                   QIcon::Normal, QIcon::On);
    return icon;
}

QPixmap head(int side)
{
    return platform::Images::named(QStringLiteral("chatListCellHead"), QSize(side, side))
        .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace messaging::callPictures
