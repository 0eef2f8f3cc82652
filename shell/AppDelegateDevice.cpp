// Device registration: the device id that every request carries, and the announcement of the
// device to the main API. A plain POST of the delegate's own, fire-and-forget.
#include "shell/AppDelegate.h"
#include "shell/ShellApi.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/model/ReferenceLists.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Config.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/core/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cstdio>

namespace shell {

using foundation::model::ReferenceLists;
using foundation::net::BaseAddresses;

std::optional<QString> AppDelegate::macAddress(const QString &interfaceName)
{
    // An empty argument takes the interface named by the "device/interface" setting, and "en0"
    // when that setting is absent; a name passed in is used as given.
    const QString name = interfaceName.isEmpty()
                             ? platform::Config::string(QStringLiteral("device/interface"),
                                                        QStringLiteral("en0"))
                             : interfaceName;
    const QNetworkInterface nic = QNetworkInterface::interfaceFromName(name);
    // An interface name the system does not know gives an invalid interface, so no address is
    // produced and the message goes to standard output.
    if (!nic.isValid()) {
        std::printf("Error: if_nametoindex error\n");
        return std::nullopt;
    }
    const QStringList bytes = nic.hardwareAddress().split(QLatin1Char(':'));
    // An interface without a link-layer address gives an empty text, which splits into one piece,
    // not six, and is refused here.
    if (bytes.size() != 6) {
        std::printf("Error: sysctl, take 2\n");
        return std::nullopt;
    }
    QStringList out;
    for (const QString &b : bytes) {
        bool ok = false;
        const uint v = b.toUInt(&ok, 16);
        // Each piece must be hexadecimal and fit one byte; it is re-padded to two upper-case
        // digits, so "7" becomes "07" and "1a" becomes "1A".
        if (!ok || v > 0xff) {
            std::printf("Error: sysctl, take 2\n");
            return std::nullopt;
        }
        out.append(QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper());
    }
    return out.join(QLatin1Char(':'));
}

// The device id and the advertising id are read from the stored defaults, not from the device, so
// the body holds what startDeviceConnect last stored there.
QJsonObject AppDelegate::deviceRegistrationBody()
{
    auto &defaults = platform::UserDefaults::standard();
    const QString yid = defaults.stringForKey(foundation::defaultsKeys::kDeviceId);
    // An interface without a readable address still needs a text here: the first
    // non-loopback interface's address stands in for it.
    const auto mac = [] { return macAddress().value_or(platform::Device::macAddress()); };
    const QSize screen = platform::Device::screenSizePoints();
    const QString idfa = defaults.stringForKey(foundation::defaultsKeys::kDeviceUuid);
    const auto param = [](const QString &name, const QString &value) {
        return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
    };
    QJsonArray params;
    // Both entries call mac(), so the interface is read once for each.
    params.append(param(QStringLiteral("imei"), mac()));
    params.append(param(QStringLiteral("wifi"), mac()));
    params.append(param(QStringLiteral("softver"), shortVersionString()));
    params.append(param(QStringLiteral("IDFA"), idfa.isNull() ? QString() : idfa));
    // The point size is printed with "%f", so a 375 by 667 screen gives "375.000000-667.000000".
    params.append(param(QStringLiteral("SCREEN"), QString::asprintf("%f-%f", double(screen.width()),
                                                                    double(screen.height()))));
    params.append(param(QStringLiteral("OS"), QStringLiteral("iOS")));
    params.append(param(QStringLiteral("OSVER"), platform::Device::systemVersion()));
    params.append(param(QStringLiteral("DEVICENAME"), platform::Device::systemName()));
    params.append(param(QStringLiteral("channel"), QStringLiteral("AppStore")));
    // The server expects the account entry nameless, with the word itself as its value.
    params.append(param(QString(), QStringLiteral("useraccount")));
    return QJsonObject{{QStringLiteral("yid"), yid}, {QStringLiteral("params"), params}};
}

// The ids are stored and synchronized before the post because deviceRegistrationBody reads them
// back from the defaults; an empty advertising id removes the stored one rather than leaving an
// old value.
void AppDelegate::startDeviceConnect()
{
    auto &defaults = platform::UserDefaults::standard();
    m_downloadData.clear();

    const QString idfa = platform::Device::advertisingId();
    if (idfa.isEmpty())
        defaults.removeObjectForKey(foundation::defaultsKeys::kDeviceUuid);
    else
        defaults.setObject(idfa, foundation::defaultsKeys::kDeviceUuid);
    defaults.setObject(platform::Device::vendorId(), foundation::defaultsKeys::kDeviceId);
    defaults.synchronize();

    // A fresh registration clears the flag, so it may again be sent once more after a move of the
    // base addresses.
    m_deviceConnectSentAgain = false;
    postDeviceConnect();
    ReferenceLists::shared();
}

void AppDelegate::postDeviceConnect()
{
    m_downloadData.clear();
    // The generation of the addresses used is noted before sending so that deviceConnectDone can
    // tell whether the directory has replaced them since.
    m_deviceConnectGeneration = BaseAddresses::shared().generation();
    const QByteArray json = QJsonDocument(deviceRegistrationBody()).toJson(QJsonDocument::Indented);
    const QUrl url(BaseAddresses::shared().serverAddress()
                   + QStringLiteral("/ubus/services/connectDevicesVersion4"));
    QNetworkRequest request(url);
    // The server reads this content type (misspelt as it is) and the byte length in "param".
    request.setRawHeader("Content-Type", "mltipart/form-data");
    // "param" carries the byte length of exactly the indented JSON text that is posted.
    request.setRawHeader("param", QByteArray::number(json.size()));
    request.setTransferTimeout(10000);
    QNetworkReply *reply = m_network->post(request, json);
    // Partial data is gathered as it arrives; deviceConnectDone appends whatever is left when the
    // reply finishes.
    connect(reply, &QNetworkReply::readyRead, this,
            [this, reply] { m_downloadData.append(reply->readAll()); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { deviceConnectDone(reply); });
}

void AppDelegate::deviceConnectDone(QNetworkReply *reply)
{
    reply->deleteLater();
    m_downloadData.append(reply->readAll());
    // Only a failure without any HTTP status counts as a transport failure; an HTTP error reply
    // with a status is still judged by its body below.
    const bool transportFailed = reply->error() != QNetworkReply::NoError
                                 && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute)
                                        .isNull();
    if (transportFailed) {
        // Sent to addresses that the server directory has replaced, or may replace with the
        // answer on its way: once more on the new ones, as every named request of the launch.
        BaseAddresses &addresses = BaseAddresses::shared();
        const bool moved = m_deviceConnectGeneration != addresses.generation()
                           || addresses.isRefreshing();
        // At most one resend per registration, and none for a cancelled reply.
        if (moved && !m_deviceConnectSentAgain
            && reply->error() != QNetworkReply::OperationCanceledError) {
            const QString why = reply->errorString();
            // whenSettled waits until any refresh of the directory is over; if the generation is
            // then still the one the request was sent with, the addresses did not move and the
            // failure stands.
            addresses.whenSettled(this, [this, why] {
                if (m_deviceConnectGeneration == BaseAddresses::shared().generation()) {
                    qCWarning(lcNet).noquote() << "设备启动连接注册失败 error:" << why;
                    emit deviceConnectFinished(false);
                    return;
                }
                m_deviceConnectSentAgain = true;
                postDeviceConnect();
            });
            return;
        }
        qCWarning(lcNet).noquote() << "设备启动连接注册失败 error:" << reply->errorString();
        emit deviceConnectFinished(false);
        return;
    }
    // The outcome comes from the gathered body alone, as shellApi::deviceRegistered reads it.
    emit deviceConnectFinished(shellApi::deviceRegistered(m_downloadData));
}

}  // namespace shell
