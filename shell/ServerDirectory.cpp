#include "shell/ServerDirectory.h"

#include "foundation/net/BaseAddresses.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/NumberText.h"
#include "platform/core/PlistFile.h"
#include "platform/core/Reachability.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

namespace shell {

using foundation::net::BaseAddresses;

namespace {

QMutex g_outcomeMutex;
ServerDirectory::Outcome g_outcome;

struct Fetched {
    bool ok = false;  // the request ended without a transport error
    QByteArray body;
    QString error;
};

// The GET runs on a thread of its own with its own event loop while the caller waits, so the
// caller's event loop does not run in the middle of the launch.
Fetched fetch(const QString &url, int timeout)
{
    Fetched result;
    QThread *worker = QThread::create([&result, url, timeout] {
        QNetworkAccessManager nam;
        QNetworkRequest request{QUrl(url)};
        QNetworkReply *reply = nam.get(request);
        QEventLoop loop;
        bool timedOut = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(timeout);
        if (reply->isRunning())
            loop.exec();
        const bool httpReply =
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        const int error = int(reply->error());
        // The status of a completed exchange is not looked at.
        result.ok = !timedOut && httpReply && (error == 0 || error >= 100);
        result.body = reply->readAll();
        result.error = timedOut ? QStringLiteral("timed out after %1 ms").arg(timeout)
                                : reply->errorString();
        delete reply;
    });
    worker->start();
    worker->wait();
    delete worker;
    return result;
}

QString addressText(const QVariantMap &source, const char *key)
{
    // A null or missing value gives "", any other value its text form.
    return platform::valueText(source.value(QLatin1String(key)));
}

}  // namespace

QString ServerDirectory::directoryUrl()
{
    return platform::Config::string(QStringLiteral("server/directoryHost"),
                                    QStringLiteral("http://www.quorvia.com"))
           + QLatin1String(kDirectoryPath);
}

QString ServerDirectory::teachServerBase()
{
    return platform::Config::string(QStringLiteral("server/teachBase"),
                                    QStringLiteral("http://teach.quorvia.com/trs-api"));
}

QString ServerDirectory::cmsServerBase()
{
    return platform::Config::string(QStringLiteral("server/cmsBase"),
                                    QStringLiteral("http://cms.quorvia.com/cms-api"));
}

int ServerDirectory::timeoutMs()
{
    const int ms = platform::Config::integer(QStringLiteral("server/directoryTimeoutMs"), 10000);
    return ms > 0 ? ms : 10000;
}

QString ServerDirectory::cacheFilePath()
{
    return platform::AppPaths::documents() + QStringLiteral("/host.plist");
}

ServerDirectory::Outcome ServerDirectory::lastOutcome()
{
    QMutexLocker lock(&g_outcomeMutex);
    return g_outcome;
}

void ServerDirectory::getServerUrl()
{
    Outcome outcome;
    QVariantMap source;
    bool fromNetwork = false;

    Fetched fetched;
    if (platform::Reachability::isForcedOffline()) {
        fetched.error = QStringLiteral("offline");
    } else {
        fetched = fetch(directoryUrl(), timeoutMs());
    }
    if (fetched.ok) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(fetched.body, &error);
        if (error.error == QJsonParseError::NoError && doc.isObject() && !doc.object().isEmpty()) {
            source = doc.object().toVariantMap();
            fromNetwork = true;
        } else {
            outcome.failure = QStringLiteral("the directory's answer is empty or not JSON");
        }
    } else {
        outcome.failure = fetched.error;
    }
    if (!fromNetwork)
        source = platform::Plist::readDictionary(cacheFilePath());

    BaseAddresses &addresses = BaseAddresses::shared();
    addresses.setServerAddress(addressText(source, "server.url"));
    addresses.setImageServerAddress(addressText(source, "img.host"));
    addresses.setUploadImgServerAddress(addressText(source, "file.upload.img"));
    addresses.setWapServerAddress(addressText(source, "wap.host"));

    if (fromNetwork) {
        outcome.fromNetwork = true;
        // A reply holding a null cannot be a property list: used now, previous file kept.
        outcome.cacheWritten = platform::Plist::writeFile(cacheFilePath(), source);
    }
    addresses.setTeachServerAddress(teachServerBase());
    addresses.setCmsServerAddress(cmsServerBase());

    if (!outcome.failure.isEmpty())
        qCInfo(lcNet).noquote() << "server directory:" << outcome.failure
                                << "- using the cached addresses";
    QMutexLocker lock(&g_outcomeMutex);
    g_outcome = outcome;
}

}  // namespace shell
