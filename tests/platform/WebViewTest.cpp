// The web view on Qt WebEngine, offscreen, against pages served on the loopback stand-in.
#include "devserver/DevServer.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/SocialShare.h"
#include "platform/core/Config.h"
#include "platform/ui/Alert.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

using platform::WebView;

namespace {

// Serves three HTML routes on the loopback DevServer for the view tests; every route is registered
// in the constructor before start() is called, so each test can load any of them at once.
struct PageServer
{
    devserver::DevServer server{false};
    PageServer()
    {
        server.route("GET", "/page", [](const devserver::Request &) {
            return devserver::Reply::html(
                "<html><head><title>测试页</title></head><body>"
                "<a id=\"bridge\" href=\"kz:share:x:title=abc&url=Zm9v\">share</a>"
                "<a id=\"close\" href=\"kz:close\">close</a>"
                "<a id=\"next\" href=\"/second\">next</a></body></html>");
        });
        server.route("GET", "/long", [](const devserver::Request &) {
            return devserver::Reply::html(
                "<html><body style=\"margin:0\"><div style=\"height:3000px\">长</div></body></html>");
        });
        server.route("GET", "/second", [](const devserver::Request &) {
            return devserver::Reply::html("<html><head><title>第二页</title></head><body>2</body></html>");
        });
        // Started only after all three routes are registered.
        server.start();
    }
    // Joins the server's base address and a path that begins with "/" by plain string
    // concatenation.
    QUrl url(const QString &path) const { return QUrl(server.baseUrl() + path); }
};

// Returns true once loadFinished has fired for this view, and false if waitUntil gives up. A load
// that ends in loadFailed also gives false. Any loadFinished counts, whatever its address.
bool loaded(WebView &web, const QUrl &url)
{
    // The spy is attached before loadUrl, so a signal that comes quickly is still caught.
    QSignalSpy finished(&web, &WebView::loadFinished);
    web.loadUrl(url);
    return kwtest::waitUntil([&] { return !finished.isEmpty(); });
}

// Clicks the element with that id through script and ignores the result by passing an empty
// callback. The id is put into a single-quoted script string as it is, so it must not contain a
// quote.
void click(WebView &web, const QString &id)
{
    web.evaluateJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id), {});
}

}  // namespace

TEST(WebViewTest, LoadsAPageAndAnswersItsTitleAndHistory)
{
    PageServer pages;
    WebView web;
    // A phone-sized viewport, 375 wide; later tests use the same size.
    web.resize(375, 600);
    web.show();
    ASSERT_TRUE(loaded(web, pages.url("/page")));
    EXPECT_EQ(web.url(), pages.url("/page"));

    QString title;
    // documentTitle answers through a callback, not as a return value, so the test waits until the
    // captured title is no longer empty.
    web.documentTitle([&](const QString &t) { title = t; });
    ASSERT_TRUE(kwtest::waitUntil([&] { return !title.isEmpty(); }));
    EXPECT_EQ(title, "测试页");
    // The first page loaded has no history behind it.
    EXPECT_FALSE(web.canGoBack());

    // The spy is made before the click so that the second page's loadFinished is counted; the
    // earlier load's signal went to the spy inside loaded().
    QSignalSpy finished(&web, &WebView::loadFinished);
    click(web, "next");
    ASSERT_TRUE(kwtest::waitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(web.url(), pages.url("/second"));
    EXPECT_TRUE(web.canGoBack());
    // After a shown view has loaded, the snapshot of its content has pixels.
    EXPECT_FALSE(web.snapshot().isNull());
}

TEST(WebViewTest, ALongPageScrollsWithTheThinIndicatorNotADesktopBar)
{
    PageServer pages;
    WebView web;
    web.resize(375, 600);
    web.show();
    ASSERT_TRUE(loaded(web, pages.url("/long")));
    // The width the vertical bar takes from the page: the desktop's is 15 or so.
    QVariant taken;
    // The measurement is retried until it is positive, because the bar can be there only after
    // layout. Each try resets taken and waits for the script's own answer before it is judged.
    ASSERT_TRUE(kwtest::waitUntil(
        [&] {
            taken = QVariant();
            bool answered = false;
            web.evaluateJavaScript(
                QStringLiteral("window.innerWidth - document.documentElement.clientWidth"),
                [&](const QVariant &v) {
                    taken = v;
                    answered = true;
                });
            // This inner wait's result is ignored: if no answer comes, taken stays invalid and the
            // outer loop tries again.
            kwtest::waitUntil([&] { return answered; });
            return taken.isValid() && taken.toInt() > 0;
        }));
    // A bar that takes between 1 and 3 pixels passes; 0 never reaches this check, because the wait
    // above requires a positive width.
    EXPECT_LE(taken.toInt(), 3);
}

// A view goes with its screen's children, when the screen is already half destroyed: whatever
// the engine still answers while it is torn down (scripts under way, a stopped load) must reach
// nobody.
TEST(WebViewTest, AViewGoingAwayAnswersNoScriptAndReportsNoLoad)
{
    PageServer pages;
    // The view is a child of screen, so deleting screen destroys the view as part of the parent's
    // teardown.
    auto *screen = new QWidget;
    auto *web = new WebView(screen);
    ASSERT_TRUE(loaded(*web, pages.url("/page")));

    // Each of the three signals, the script callback and the title callback adds one to heard.
    int heard = 0;
    QObject::connect(web, &WebView::loadStarted, [&] { ++heard; });
    QObject::connect(web, &WebView::loadFinished, [&] { ++heard; });
    QObject::connect(web, &WebView::loadFailed, [&] { ++heard; });
    // The script, the title request and the load of /second are all still pending when the parent
    // is deleted.
    web->evaluateJavaScript(QStringLiteral("document.title"), [&](const QVariant &) { ++heard; });
    web->documentTitle([&](const QString &) { ++heard; });
    web->loadUrl(pages.url("/second"));
    // heard is read straight after the delete, so the check covers signals and callbacks that are
    // delivered during teardown itself.
    delete screen;
    EXPECT_EQ(heard, 0);
}

TEST(WebViewTest, BridgeLinksReachTheHandlerAndNeverLoad)
{
    PageServer pages;
    WebView web;
    web.resize(375, 600);
    web.show();
    QList<QUrl> asked;
    // Captured by reference, so the handler's answer can be switched between the two halves of the
    // test.
    bool allow = true;
    // The handler records every address it is asked about, the first load of /page included.
    web.setShouldStartLoad([&](const QUrl &url, WebView::Navigation) {
        asked.append(url);
        return allow;
    });
    ASSERT_TRUE(loaded(web, pages.url("/page")));
    // Cleared after the first load, so only the clicks' addresses are counted.
    asked.clear();

    // Allowed: the handler sees the address as the page wrote it; the view cannot show it and
    // says so with the platform's code, the page staying as it was.
    QSignalSpy failed(&web, &WebView::loadFailed);
    click(web, "bridge");
    ASSERT_TRUE(kwtest::waitUntil([&] { return !failed.isEmpty(); }));
    ASSERT_EQ(asked.size(), 1);
    // FullyEncoded compares the address exactly as the href wrote it.
    EXPECT_EQ(asked.first().toString(QUrl::FullyEncoded), "kz:share:x:title=abc&url=Zm9v");
    // The first argument of loadFailed is the error code.
    EXPECT_EQ(failed.first().at(0).toInt(), WebView::kErrorCannotShowUrl);
    EXPECT_EQ(web.url(), pages.url("/page"));

    // Refused by the handler: nothing fails, nothing loads.
    allow = false;
    failed.clear();
    asked.clear();
    click(web, "close");
    ASSERT_TRUE(kwtest::waitUntil([&] { return !asked.isEmpty(); }));
    // Gives a refused navigation time to show a failure or a load, if either were going to follow.
    kwtest::spin(100);
    EXPECT_EQ(asked.first().toString(), "kz:close");
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(web.url(), pages.url("/page"));
}

TEST(WebViewTest, ServerHtmlRunsNoScript)
{
    // Untrusted settings; the second view below uses the defaults as the control case.
    WebView web(WebView::Settings::untrusted());
    web.resize(300, 200);
    web.show();
    QSignalSpy finished(&web, &WebView::loadFinished);
    web.loadHtml("<html><head><title>原题</title></head><body>"
                 "<script>document.title = '脚本改过';</script><p>规则</p></body></html>");
    ASSERT_TRUE(kwtest::waitUntil([&] { return !finished.isEmpty(); }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return web.title() == "原题"; }));
    // The title is checked again after a pause, so a script that ran late after the load would
    // still be seen.
    kwtest::spin(100);
    EXPECT_EQ(web.title(), "原题");

    WebView trusted;
    QSignalSpy finishedToo(&trusted, &WebView::loadFinished);
    trusted.loadHtml("<html><head><title>原题</title></head><body>"
                     "<script>document.title = '脚本改过';</script></body></html>");
    ASSERT_TRUE(kwtest::waitUntil([&] { return !finishedToo.isEmpty(); }));
    // With default settings the same script does run and renames the page, which shows that the
    // first view's title stayed the same only because scripts were off.
    ASSERT_TRUE(kwtest::waitUntil([&] { return trusted.title() == "脚本改过"; }));
}

TEST(WebViewTest, FailedLoadsCarryThePlatformsCodes)
{
    // Started and then stopped, the server leaves a base address where nothing listens, so the
    // load cannot connect.
    devserver::DevServer closed(false);
    ASSERT_TRUE(closed.start());
    const QUrl gone(closed.baseUrl() + "/x");
    closed.stop();
    WebView web;
    QSignalSpy failed(&web, &WebView::loadFailed);
    web.loadUrl(gone);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !failed.isEmpty(); }));
    EXPECT_EQ(failed.first().at(0).toInt(), WebView::kErrorCannotConnectToHost);
}

// What the server answers decides whether a load is a page: HTML is, an HTTP error page too;
// a JSON reply, plain text or a picture is never shown as one, in a view with scripts or
// without.
TEST(WebViewTest, AnAnswerThatIsNotAPageFailsAsSuch)
{
    devserver::DevServer server(false);
    server.route("GET", "/html", [](const devserver::Request &) { return devserver::Reply::html("<p>页</p>"); });
    server.route("GET", "/missing", [](const devserver::Request &) {
        return devserver::Reply::html("<p>页面不存在</p>", 404);
    });
    server.route("GET", "/json", [](const devserver::Request &) {
        // A JSON failure reply, sent with status 200 where the "/missing" route sends 404 HTML.
        return devserver::Reply::failure(3000, QStringLiteral("登录已失效，请重新登录"));
    });
    server.route("GET", "/text", [](const devserver::Request &) { return devserver::Reply::text("ok"); });
    // The PNG bytes are built in memory from a 4×4 red image.
    server.route("GET", "/png", [](const devserver::Request &) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // text() with a content type given serves the PNG bytes as image/png.
        return devserver::Reply::text(bytes, "image/png");
    });
    ASSERT_TRUE(server.start());
    // One load per case: the path, whether the view runs scripts, and whether the answer should
    // count as a page.
    struct Case {
        const char *path;
        bool scripts;
        bool page;
    };
    // "/missing" is a 404 and is still a page; "/json" and "/html" are also tried without scripts.
    const Case cases[] = {{"/html", true, true},  {"/missing", true, true}, {"/json", true, false},
                          {"/text", true, false}, {"/png", true, false},    {"/json", false, false},
                          {"/html", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.scripts ? "" : " without scripts"));
        // A new view for each case, so no history or settings carry over.
        WebView web(c.scripts ? WebView::Settings{} : WebView::Settings::untrusted());
        web.resize(300, 300);
        web.show();
        QSignalSpy finished(&web, &WebView::loadFinished);
        QSignalSpy failed(&web, &WebView::loadFailed);
        web.loadUrl(QUrl(server.baseUrl() + c.path));
        // Waits for either outcome; the checks below then require exactly one of the two signals,
        // chosen by c.page.
        ASSERT_TRUE(kwtest::waitUntil([&] { return !finished.isEmpty() || !failed.isEmpty(); }));
        EXPECT_EQ(finished.size(), c.page ? 1 : 0);
        // An ASSERT, because the next lines read failed.first().
        ASSERT_EQ(failed.size(), c.page ? 0 : 1);
        if (!c.page) {
            EXPECT_EQ(failed.first().at(0).toInt(), WebView::kErrorNotAPage);
        }
        // After either outcome the view is no longer loading.
        EXPECT_FALSE(web.isLoading());
    }
}

TEST(PhotoAlbumTest, SavesPicturesAndFailsWithoutOne)
{
    // The album writes into a Pictures folder under the test root, set through Config.
    const QString folder = kwtest::testRoot() + "/Pictures";
    platform::Config::set("device/albumFolder", folder);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QStringList answers;
    auto &album = platform::PhotoAlbum::shared();
    // Three saves in a row: a real picture, a null QImage, then a real picture after the album is
    // made unwritable. They are expected to answer ok, error, error, in that order.
    album.saveImage(picture, nullptr, [&](const QString &e, const QString &) { answers << (e.isEmpty() ? "ok" : "error"); });
    album.saveImage(QImage(), nullptr, [&](const QString &e, const QString &) { answers << (e.isEmpty() ? "ok" : "error"); });
    platform::Config::set("device/albumWritable", false);
    album.saveImage(picture, nullptr, [&](const QString &e, const QString &) { answers << (e.isEmpty() ? "ok" : "error"); });
    // Answers come later, never inside the call.
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_TRUE(kwtest::waitUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers, (QStringList{"ok", "error", "error"}));
    // Only the first save left a file in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    // Clears the Config keys set here, so later tests do not see them.
    platform::Config::reset();
}

TEST(SocialShareTest, SheetReportsThePlatformAndItsResultLater)
{
    // A duration scale of zero, so the sheet appears without the test waiting for animation.
    platform::Animation::setDurationScale(0);
    platform::Window window;
    window.makeKeyAndVisible();
    auto &share = platform::SocialShare::shared();
    share.setShareContent("wxsession", "标题", "http://example.com/a");
    QStringList heard;
    platform::SocialShare::Callbacks callbacks;
    callbacks.closed = [&] { heard << "closed"; };
    callbacks.platformChosen = [&](const QString &p) { heard << "chose " + p; };
    callbacks.finished = [&](int code, const QVariantMap &data) {
        heard << QStringLiteral("finished %1 %2").arg(code).arg(data.firstKey());
    };
    // The next share finishes with this code; the second half of the test shows that it applies to
    // that one share only.
    share.setNextResultCode(510);
    share.presentSheet(nullptr, {"key", "文字", QImage(), {"wxsession", "wxtimeline", "sina"}}, nullptr,
                       callbacks);
    auto sheets = platform::AlertController::visibleAlerts(&window);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(share.lastSheet().platforms, (QStringList{"wxsession", "wxtimeline", "sina"}));
    EXPECT_EQ(share.shareContent("wxsession").url, "http://example.com/a");
    // The button labelled 微信朋友圈 chooses "wxtimeline". platformChosen is heard inside the click,
    // and finished only later.
    QTest::mouseClick(sheets.first()->button("微信朋友圈"), Qt::LeftButton);
    EXPECT_EQ(heard, QStringList{"chose wxtimeline"});
    ASSERT_TRUE(kwtest::waitUntil([&] { return heard.size() == 2; }));
    // finished reports the code and the first key of its data, which here is the chosen platform.
    EXPECT_EQ(heard.last(), "finished 510 wxtimeline");

    // The code was for one share only; "取消" closes without a result.
    share.presentSheet(nullptr, {"key", "文字", QImage(), {"wxsession"}}, nullptr, callbacks);
    QTest::mouseClick(platform::AlertController::visibleAlerts(&window).first()->button("取消"),
                      Qt::LeftButton);
    // Gives the closed callback time to arrive.
    kwtest::spin(50);
    EXPECT_EQ(heard.last(), "closed");
}
