#include "platform/core/Device.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"

#include <QFile>
#include <QGuiApplication>
#include <QNetworkInterface>
#include <QScreen>
#include <QSysInfo>
#include <QUuid>

namespace platform {

namespace {
QString storedUuid(const QString &fileName)
{
    const QString path = AppPaths::appData() + QLatin1Char('/') + fileName;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QString id = QString::fromLatin1(file.readAll()).trimmed();
        if (!QUuid::fromString(id).isNull())
            return id;
        file.close();
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(id.toLatin1());
        file.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    return id;
}
}  // namespace

QString Device::vendorId() { return storedUuid(QStringLiteral("vendor-id")); }

QString Device::advertisingId() { return storedUuid(QStringLiteral("advertising-id")); }

QString Device::macAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        if (nic.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString mac = nic.hardwareAddress();
        if (!mac.isEmpty() && mac != QLatin1String("00:00:00:00:00:00"))
            return mac;
    }
    return QStringLiteral("02:00:00:00:00:00");
}

QString Device::systemName() { return QSysInfo::productType(); }

QString Device::systemVersion() { return QSysInfo::productVersion(); }

QString Device::model() { return QSysInfo::prettyProductName(); }

QSize Device::screenSizePoints()
{
    const QString text = Config::string(QStringLiteral("device/screen"), QStringLiteral("375x667"));
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() == 2 && parts[0].toInt() > 0 && parts[1].toInt() > 0)
        return QSize(parts[0].toInt(), parts[1].toInt());
    return QSize(375, 667);
}

double Device::screenScale()
{
    if (auto *screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return 1.0;
}

}  // namespace platform
