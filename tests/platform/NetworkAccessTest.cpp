// The end of a program's network exchanges (Application::endNetworkExchanges) reaches every
// manager, wherever it lives, and leaves no owner with a manager that is gone.
#include "devserver/DevServer.h"
#include "platform/core/NetworkAccess.h"
#include "platform/services/Application.h"
#include "platform/ui/ImageLoader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <atomic>
#include <memory>

using devserver::Reply;
using devserver::Request;
using platform::NetworkAccess;

namespace {

// A stand-in whose "/slow" never answers within a test and "/quick" answers at once.
struct SlowAndQuick {
    SlowAndQuick()
    {
        server.route("GET", "/slow", [](const Request &) { return Reply::text("late").after(600000); });
        server.route("GET", "/quick", [](const Request &) { return Reply::text("at once"); });
        EXPECT_TRUE(server.start());
    }
    QNetworkRequest at(const QString &path) const { return QNetworkRequest(QUrl(server.baseUrl() + path)); }
    devserver::DevServer server{false};
};

}  // namespace

// Managers of every kind of owner, each with an exchange on its way: one of the application, one
// of an object that outlives the end, one made otherwise that joined. The end takes them all
// with their exchanges; each owner that asks again gets a new manager that works.
TEST(NetworkAccessTest, TheEndTakesEveryManagerAndLeavesEachOwnerANewOneToAskFor)
{
    SlowAndQuick stand;
    const int before = NetworkAccess::count();
    QObject owner;
    NetworkAccess ofTheApplication;
    NetworkAccess ofAnOwner(&owner);
    auto *madeOtherwise = new QNetworkAccessManager;
    NetworkAccess::join(madeOtherwise);
    QPointer<QNetworkAccessManager> joined(madeOtherwise);

    QList<QPointer<QNetworkReply>> onTheirWay;
    for (QNetworkAccessManager *manager : {ofTheApplication.get(), ofAnOwner.get(), madeOtherwise})
        onTheirWay << manager->get(stand.at("/slow"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return stand.server.requestsTo("/slow").size() == 3; }));
    EXPECT_EQ(NetworkAccess::count(), before + 3);

    platform::Application::endNetworkExchanges();
    EXPECT_EQ(NetworkAccess::count(), 0);
    EXPECT_FALSE(ofTheApplication.exists());
    EXPECT_FALSE(ofAnOwner.exists());
    EXPECT_TRUE(joined.isNull());
    for (const QPointer<QNetworkReply> &reply : onTheirWay)
        EXPECT_TRUE(reply.isNull()) << "an exchange outlived its manager";

    for (NetworkAccess *access : {&ofTheApplication, &ofAnOwner}) {
        QNetworkReply *reply = access->get()->get(stand.at("/quick"));
        ASSERT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->readAll(), "at once");
    }
    // A manager deleted by its owner leaves the list.
    const int made = NetworkAccess::count();
    delete ofAnOwner.get();
    EXPECT_EQ(NetworkAccess::count(), made - 1);
}

// The picture cache outlives the end: a picture that was on its way then is fetched anew when
// asked for again, not left waiting for an exchange that is gone.
TEST(NetworkAccessTest, APictureOnItsWayAtTheEndIsFetchedAnewWhenAskedAgain)
{
    devserver::DevServer server(false);
    std::atomic<int> asked{0};
    server.route("GET", "/img/late.png", [&asked](const Request &) {
        Reply picture = Reply::text(kwtest::pngOf(Qt::red), "image/png");
        if (++asked == 1)
            picture.after(600000);
        return picture;
    });
    ASSERT_TRUE(server.start());
    const QUrl url(server.imageUrl() + "/late.png");
    platform::ImageLoader &loader = platform::ImageLoader::shared();

    int firstAnswers = 0;
    loader.load(url, nullptr, [&](const QPixmap &, bool) { ++firstAnswers; });
    ASSERT_TRUE(server.waitForRequest("/img/late.png"));
    platform::Application::endNetworkExchanges();

    bool loaded = false;
    loader.load(url, nullptr, [&](const QPixmap &pm, bool ok) { loaded = ok && !pm.isNull(); });
    EXPECT_TRUE(kwtest::waitUntil([&] { return loaded; }));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(firstAnswers, 0) << "the exchange the end took answers nobody";
}
