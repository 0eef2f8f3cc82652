#include "foundation/ui/ImageNamed.h"

#include <QFile>

namespace KWImages {

QPixmap imageNamed(const QString &name)
{
    if (name.isEmpty()) {
        return {};
    }
    QString base = name;
    if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        base.chop(4);
    }
    for (const QString &dir : {QStringLiteral(":/images/"), QStringLiteral(":/bundle/images/")}) {
        for (const QString &candidate :
             {dir + name, dir + base + QLatin1String(".png"), dir + base + QLatin1String("@2x.png"),
              dir + base + QLatin1String("@3x.png")}) {
            if (QFile::exists(candidate)) {
                QPixmap p(candidate);
                if (!p.isNull()) {
                    return p;
                }
            }
        }
    }
    return {};
}

}  // namespace KWImages
