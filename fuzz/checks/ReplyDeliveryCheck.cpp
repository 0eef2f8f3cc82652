// Replies as they really arrive: a loopback stand-in answers every request with the input, and
// one road of the client (chosen by the input's first byte) asks for it, so that the reply runs
// the whole way a reply runs: the request object's delivery (its log line, its cache), the call
// and the named parser, the parse off the main thread of a large reply, the sign-in and
// sign-out readers of the login manager, the map search and geocoder, and the server directory.
// Whatever came, the reply's "time" is kept only as the marketplace writes one, the base
// addresses stay usable, and the client answers within a bound.

#include "devserver/DevServer.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/Api.h"
#include "foundation/net/ApiRequest.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/net/ReplyParser.h"
#include "fuzz/FuzzChecks.h"
#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Geocoder.h"
#include "platform/services/MapSearch.h"
#include "shell/ServerDirectory.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QThreadPool>
#include <functional>
#include <optional>

namespace {

namespace net = foundation::net;
using devserver::Reply;
using devserver::Request;

// How long one road may take before the check counts it as a hang: far above what a loopback
// exchange takes, so that a loaded machine is not taken for a hang.
constexpr int kRoadMs = 20000;

bool spinRoadUntil(const std::function<bool()> &done) { return fuzzcheck::spinUntil(done, kRoadMs); }

class NamedReplyCatcher : public QObject
{
public:
    std::optional<net::ApiReply> reply;
    bool failed = false;
    void succeeded(const net::ApiReply &r) { reply = r; }
    void lost(const net::ApiReply &) { failed = true; }
};

struct DeliveryStage
{
    devserver::DevServer server{false};
    QMutex mutex;
    QByteArray body;

    DeliveryStage()
    {
        server.routePrefix(QString(), QStringLiteral("/"), [this](const Request &) {
            QMutexLocker lock(&mutex);
            return Reply::text(body, "application/json");
        });
        server.start();
        using platform::Config;
        Config::set(QStringLiteral("map/server"), server.baseUrl() + QStringLiteral("/map"));
        Config::set(QStringLiteral("server/directoryHost"), server.baseUrl());
        Config::set(QStringLiteral("server/directoryWaitMs"), kRoadMs);
        Config::set(QStringLiteral("server/directoryTimeoutMs"), kRoadMs);
        // The messaging sign-in that a signed-in reply starts goes nowhere.
        Config::set(QStringLiteral("im/server"), QStringLiteral("ws://127.0.0.1:9/im"));
        pointAtServer();
    }
    void pointAtServer()
    {
        net::BaseAddresses &a = net::BaseAddresses::shared();
        a.setServerAddress(server.serverUrl());
        a.setWapServerAddress(server.wapUrl());
        a.setImageServerAddress(server.imageUrl());
        a.setUploadImgServerAddress(server.uploadUrl());
        a.setTeachServerAddress(server.teachUrl());
        a.setCmsServerAddress(server.cmsUrl());
    }
    void answer(const QByteArray &bytes)
    {
        QMutexLocker lock(&mutex);
        body = bytes;
    }
};

// A named request of the request object, to its end; nothing when it did not end in time.
std::optional<net::ApiReply> fetchNamedReply()
{
    NamedReplyCatcher catcher;
    net::ApiRequest request(&catcher, &NamedReplyCatcher::succeeded, &NamedReplyCatcher::lost);
    request.addRequestWithUrlString(QStringLiteral("~/api/fuzz"), {}, false, true,
                                    QStringLiteral("fuzz"));
    if (!spinRoadUntil([&] { return catcher.reply.has_value() || catcher.failed; }))
        return std::nullopt;
    return catcher.reply;
}

enum class DeliveryRoad { Call, Named, OffMainThread, SignIn, SignOut, Map, Directory, Count };

QString walkDeliveryRoad(DeliveryStage &stage, DeliveryRoad road, const QByteArray &reply)
{
    using foundation::model::SessionManager;
    switch (road) {
    case DeliveryRoad::Call: {
        bool answered = false;
        net::ApiCall call = net::post(QStringLiteral("~/api/fuzz"), net::envelope({}, "String"),
                                      [&](const net::ApiResult &) { answered = true; });
        if (!spinRoadUntil([&] { return answered; }))
            return QStringLiteral("a call never answered");
        return {};
    }
    case DeliveryRoad::Named:
    case DeliveryRoad::OffMainThread: {
        // Past the size that is parsed off the main thread: the same reply, padded with white
        // space after the JSON text.
        stage.answer(road == DeliveryRoad::Named ? reply
                                                 : reply + QByteArray(net::kLargeReplyBytes, ' '));
        const std::optional<net::ApiReply> got = fetchNamedReply();
        if (!got)
            return {};  // lost: the failure road, nothing to parse
        bool answered = false;
        QObject context;
        const auto done = [&](const auto &) { answered = true; };
        if (road == DeliveryRoad::Named)
            net::parseReply(*got, QStringLiteral("fuzz"), done, done);
        else
            net::parseReplyOffMainThread(*got, QStringLiteral("fuzz"), &context, done, done);
        // The worker answers (or, for what is no envelope, does not) before the pool is idle.
        QThreadPool::globalInstance()->waitForDone(kRoadMs);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return {};
    }
    case DeliveryRoad::SignIn:
    case DeliveryRoad::SignOut: {
        SessionManager &manager = SessionManager::shared();
        bool answered = false;
        const auto ok = [&] { answered = true; };
        const auto failed = [&](const QString &) { answered = true; };
        if (road == DeliveryRoad::SignIn)
            manager.loginWithUsername(QStringLiteral("13800138000"), QStringLiteral("123456"), true,
                                      ok, failed);
        else
            manager.logOffWithSuccessBlock(ok, failed);
        if (!spinRoadUntil([&] { return answered; }))
            return road == DeliveryRoad::SignIn ? QStringLiteral("a sign-in never answered")
                                                : QStringLiteral("a sign-out never answered");
        manager.reset();
        return {};
    }
    case DeliveryRoad::Map: {
        platform::MapSearch search;
        platform::Geocoder geocoder;
        int answers = 0;
        QObject::connect(&search, &platform::MapSearch::suggestionsFound, [&] { ++answers; });
        QObject::connect(&search, &platform::MapSearch::geocoded, [&] { ++answers; });
        QObject::connect(&geocoder, &platform::Geocoder::reverseGeocoded, [&] { ++answers; });
        search.suggestions(QStringLiteral("北京"), QStringLiteral("海淀"));
        search.geocode(QStringLiteral("北京"), QStringLiteral("中关村大街1号"));
        geocoder.reverseGeocodeLocation(39.98, 116.31);
        if (!spinRoadUntil([&] { return answers == 3; }))
            return QStringLiteral("the map service's readers never answered");
        return {};
    }
    case DeliveryRoad::Directory: {
        QFile::remove(shell::ServerDirectory::cacheFilePath());
        shell::ServerDirectory::getServerUrl();
        if (!spinRoadUntil([] { return !shell::ServerDirectory::isLookingUp(); }))
            return QStringLiteral("the directory look-up never ended");
        QThreadPool::globalInstance()->waitForDone(kRoadMs);
        stage.pointAtServer();
        return {};
    }
    case DeliveryRoad::Count:
        break;
    }
    return {};
}

}  // namespace

QString fuzzcheck::replyDelivery(const QByteArray &in)
{
    static DeliveryStage *stage = new DeliveryStage;
    if (in.isEmpty())
        return {};
    const DeliveryRoad road = DeliveryRoad(quint8(in.at(0)) % int(DeliveryRoad::Count));
    const QByteArray reply = in.mid(1);
    stage->answer(reply);
    QString wrong = walkDeliveryRoad(*stage, road, reply);
    if (wrong.isEmpty() &&
        !fuzzcheck::keptServerTimeIsSane(
            platform::UserDefaults::standard().objectForKey(QStringLiteral("currentTime")),
            net::kMaxServerTimeLength))
        wrong = QStringLiteral("a reply's time was kept as it came");
    // Each road starts from nothing kept by the one before.
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("currentTime"));
    stage->server.clearRequests();
    return wrong;
}
