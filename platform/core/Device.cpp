/*
 * Answers device facts for the client: two identifiers kept in files under the app-data folder, a
 * network hardware address, platform names from QSysInfo, and a screen size in points from the
 * "device/screen" setting or a phone default. Each call reads afresh; only the refusal warning
 * keeps state between calls.
 */
#include "platform/core/Device.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/WholeFile.h"

#include <QFile>
#include <QMutex>
#include <QGuiApplication>
#include <QNetworkInterface>
#include <QScreen>
#include <QSysInfo>
#include <QUuid>

namespace platform {

namespace {
// Reads the id kept in fileName; a file that cannot be opened, or whose trimmed text QUuid cannot
// parse, gets a new upper-case UUID without braces, written owner-only.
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
    // All or nothing: on a full disk the id is used for this run and written at a later one.
    writeWholeFile(path, id.toLatin1(), QFile::ReadOwner | QFile::WriteOwner);
    return id;
}
}  // namespace

QString Device::vendorId() { return storedUuid(QStringLiteral("vendor-id")); }

QString Device::advertisingId() { return storedUuid(QStringLiteral("advertising-id")); }

QString Device::macAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        // Loopback interfaces and empty or all-zero addresses are passed over, so the first other
        // interface in list order wins.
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
    const QSize phone(375, 667);
    const QString text = Config::string(QStringLiteral("device/screen"));
    if (text.isEmpty())
        return phone;
    // "412 x 915" splits on the lower-case x into two parts that trim to 412 and 915 and pass the
    // range; "412X915" stays one part, so both ok flags stay false and 375x667 is answered.
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okW = false;
    bool okH = false;
    const int w = parts.size() == 2 ? parts[0].trimmed().toInt(&okW) : 0;
    const int h = parts.size() == 2 ? parts[1].trimmed().toInt(&okH) : 0;
    if (okW && okH && kMinScreen.width() <= w && w <= kMaxScreen.width() &&
        kMinScreen.height() <= h && h <= kMaxScreen.height())
        return QSize(w, h);
    // Every window, picture and backdrop is made this size: a value outside a phone's range is
    // refused (once a value, the size is asked for all the time).
    static QMutex mutex;
    // Holds the last refused text, so each distinct bad value is logged once until another
    // replaces it; the mutex guards it across threads.
    static QString warned;
    QMutexLocker lock(&mutex);
    if (warned != text) {
        warned = text;
        qCWarning(lcApp).noquote()
            << QStringLiteral("setting device/screen = \"%1\" is refused (allowed: %2x%3 to "
                              "%4x%5); using 375x667")
                   .arg(text)
                   .arg(kMinScreen.width())
                   .arg(kMinScreen.height())
                   .arg(kMaxScreen.width())
                   .arg(kMaxScreen.height());
    }
    return phone;
}

double Device::screenScale()
{
    // 1.0 when there is no primary screen.
    if (auto *screen = QGuiApplication::primaryScreen())
        return screen->devicePixelRatio();
    return 1.0;
}

}  // namespace platform
