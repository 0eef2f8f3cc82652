// The in-app web pages in WebEngine, offscreen, on the stand-in's test pages: every "kz"
// command fired from a real page, the share report, the home page's load check and requests,
// and the recommendation pages' addresses.
#include "MineFixture.h"
#include "support/NetworkWait.h"

#include "foundation/model/TeacherSummary.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/LoadFailurePanel.h"
#include "mine/web/Bridge.h"
#include "mine/web/RecommendationPageScreen.h"
#include "mine/web/TeacherHomePageScreen.h"
#include "mine/web/WebPageScreen.h"
#include "shell/BaseScreen.h"
#include "platform/core/Reachability.h"
#include "platform/ui/WebView.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <atomic>
#include <QTest>
#include <QWebEngineView>
#include <QUrlQuery>

using mine::web::TeacherHomePageScreen;
using mine::web::WebPageScreen;
using platform::WebView;

namespace {

const int kLoadMs = 30000;

bool waitLoaded(WebView *web)
{
    if (!web)
        return false;
    QSignalSpy finished(web, &WebView::loadFinished);
    return kwtest::waitUntil([&] { return !finished.isEmpty(); }, kLoadMs);
}

void clickLink(WebView *web, const QString &id)
{
    web->evaluateJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id), {});
}

// A click as a person makes it, with the mouse: the engine lets back skip a page that was left
// by a script's click alone, so going back needs a real one.
// What a script says of the page, once it has answered.
QVariant askPage(WebView *web, const QString &script)
{
    QVariant value;
    bool answered = false;
    web->evaluateJavaScript(script, [&](const QVariant &v) {
        value = v;
        answered = true;
    });
    kwtest::waitUntil([&] { return answered; });
    return value;
}

// The engine drops input that comes before a page shown anew (loaded, or taken back from the
// history) has drawn its frames, as a person could not tap it yet either: two frames first.
bool framesDrawn(WebView *web)
{
    askPage(web, QStringLiteral("window.kwFramesDrawn=false;requestAnimationFrame(function(){"
                                "requestAnimationFrame(function(){window.kwFramesDrawn=true;});});0"));
    return kwtest::waitUntil(
        [&] { return askPage(web, QStringLiteral("window.kwFramesDrawn===true")).toBool(); },
        kLoadMs);
}

// The engine's own widget, which gets the mouse.
QWidget *pageWidget(WebView *web)
{
    auto *view = web->findChild<QWebEngineView *>();
    return view ? view->focusProxy() : nullptr;
}

bool tapLink(WebView *web, const QString &id)
{
    if (!framesDrawn(web))
        return false;
    QVariantList centre;
    bool answered = false;
    web->evaluateJavaScript(
        QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                       "return [r.left+r.width/2,r.top+r.height/2];})()")
            .arg(id),
        [&](const QVariant &v) {
            centre = v.toList();
            answered = true;
        });
    if (!kwtest::waitUntil([&] { return answered; }) || centre.size() != 2)
        return false;
    QWidget *target = pageWidget(web);
    if (!target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(centre[0].toInt(), centre[1].toInt()));
    return true;
}

}  // namespace

class WebPagesTest : public MineTest
{
protected:
    WebPageScreen *openPage(const QString &url, bool hideShare = false)
    {
        showStack(new shell::BaseScreen);
        auto *page = new WebPageScreen;
        page->setUrl(url);
        page->setAtitle("活动");
        page->setADescription("活动说明");
        page->setIsShowShare(hideShare);
        push(page);
        return page;
    }
    platform::AlertController *sheet() const { return alert(); }
    void choose(const QString &platformTitle)
    {
        ASSERT_TRUE(kwtest::waitUntil([&] { return sheet() != nullptr; }));
        click(sheet()->button(platformTitle));
    }
};

TEST_F(WebPagesTest, PageAddressIsFinishedAndShareButtonFollowsTheFlag)
{
    signInLocally();
    WebPageScreen *page = openPage("@do/activity/summer?t=#token#&c=#city#");
    EXPECT_EQ(page->url(), server.wapUrl() + "do/activity/summer?t=" + token + "&c=110105");
    ASSERT_NE(page->shareButton(), nullptr);
    ASSERT_TRUE(waitLoaded(page->webView()));
    EXPECT_EQ(page->loadingView(), nullptr);

    // "分享" shares the page's own address with the description: the template filled, but never
    // with the session the page was opened with.
    click(page->shareButton());
    const auto sheetShown = platform::SocialShare::shared().lastSheet();
    EXPECT_EQ(sheetShown.text, "活动说明");
    for (const char *target : {"wxsession", "wxtimeline", "qq", "qzone"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(platform::SocialShare::shared().shareContent(target).url,
                  server.wapUrl() + "do/activity/summer?t=&c=110105");
        EXPECT_EQ(platform::SocialShare::shared().shareContent(target).title, "活动");
    }

    WebPageScreen *hidden = openPage("@do/a", true);
    EXPECT_EQ(hidden->shareButton(), nullptr);
}

// Whatever a page asks to share, and whatever road the share takes (the bar's "分享", the
// page's "share" and "shareOne", the teacher page's six-value share), what reaches the share
// sheet carries no session token: the shared link would sign its reader in as the teacher.
// A page that writes the token of its own address into everything it shares.
class LeakyPageTest : public WebPagesTest
{
protected:
    void SetUp() override
    {
        WebPagesTest::SetUp();
        signInLocally();
        const auto leaky = [this](const devserver::Request &request) {
            const QString t = request.query.queryItemValue("openid").isEmpty()
                                  ? request.query.queryItemValue("t")
                                  : request.query.queryItemValue("openid");
            const QString link = server.wapUrl() + "/do/share/home?openid=" + t;
            const QString b64 = QString::fromLatin1(link.toUtf8().toBase64());
            const QString title = QString::fromLatin1(QUrl::toPercentEncoding("老师" + t));
            return devserver::Reply::html(
                QStringLiteral("<html><body><a id=\"share\" href=\"kz:share:title=%1&url=%2&id=7\">4</a>"
                               "<a id=\"shareOne\" href=\"kz:shareOne:title=%1&x=1&url=%2\">1</a>"
                               "<a id=\"shareSix\" href=\"kz:share:title=%1&text=%1&url=%2&id=7\">6</a></body></html>")
                    .arg(title, b64)
                    .toUtf8());
        };
        server.routePrefix("GET", devserver::DevServer::path('@', "/do/leaky"), leaky);
        server.routePrefix("GET", devserver::DevServer::path('@', "/do/jobteacher/teacherinfo"), leaky);
    }

    void expectSheetCarriesNoToken()
    {
        auto &share = platform::SocialShare::shared();
        EXPECT_FALSE(share.lastSheet().text.contains(token)) << share.lastSheet().text.toStdString();
        for (const char *target : {"wxsession", "wxtimeline", "wxfavorite", "qq", "qzone", "sina"}) {
            SCOPED_TRACE(target);
            EXPECT_FALSE(share.shareContent(target).url.contains(token));
            EXPECT_FALSE(share.shareContent(target).title.contains(token));
        }
    }
};

TEST_F(LeakyPageTest, NoShareOfAPageHandsOnTheSessionToken)
{
    WebPageScreen *page = openPage("@do/leaky?t=#token#");
    ASSERT_TRUE(waitLoaded(page->webView()));
    for (const char *link : {"share", "shareOne"}) {
        SCOPED_TRACE(link);
        const int before = platform::SocialShare::shared().sheetsPresented();
        clickLink(page->webView(), link);
        ASSERT_TRUE(kwtest::waitUntil([&] { return platform::SocialShare::shared().sheetsPresented() > before; }));
        // The link itself is kept, the token taken out.
        EXPECT_TRUE(platform::SocialShare::shared().lastSheet().text.contains(server.wapUrl() + "/do/share/home?openid="));
        expectSheetCarriesNoToken();
        choose("微信好友");
    }
}

TEST_F(LeakyPageTest, NoShareOfTheHomePageHandsOnTheSessionToken)
{
    showStack(new shell::BaseScreen);
    auto *home = new TeacherHomePageScreen;
    home->teacherModel()->user_id = "10001";
    push(home);
    ASSERT_TRUE(waitLoaded(home->webView()));
    ASSERT_TRUE(QUrl(home->loadUrlStr()).query().contains(token));  // the page itself gets it
    clickLink(home->webView(), "shareSix");
    ASSERT_TRUE(kwtest::waitUntil([&] { return sheet() != nullptr; }));
    EXPECT_EQ(platform::SocialShare::shared().shareContent("qq").url, server.wapUrl() + "/do/share/home?openid=");
    expectSheetCarriesNoToken();
}

TEST_F(WebPagesTest, ShareCommandReportsToTheCallbackAndKeepsTheSharedLink)
{
    signInLocally();
    WebPageScreen *page = openPage("@do/bridge/a");
    ASSERT_TRUE(waitLoaded(page->webView()));
    clickLink(page->webView(), "share");
    ASSERT_TRUE(kwtest::waitUntil([&] { return sheet() != nullptr; }));
    const auto shown = platform::SocialShare::shared().lastSheet();
    const QString link = server.wapUrl() + "/do/share/page";
    EXPECT_EQ(shown.text, "知屿好老师:" + link + " 知屿");
    EXPECT_FALSE(shown.image.isNull());  // a snapshot of the page
    EXPECT_EQ(page->sharedLink().value_or("-"), link);

    choose("微信好友");
    const auto report = server.waitForRequest(devserver::DevServer::path('@', "/share/callback"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->method, "GET");
    // "from=page" of the callback address, then "=" and the teacher's id.
    EXPECT_EQ(report->query.toString(QUrl::FullyDecoded), "from=page=10001");
    // The shared link stays the one the page gave.
    EXPECT_EQ(page->sharedLink().value_or("-"), link);

    // A share without a callback reports to the shared link; a refused share reports nothing.
    server.clearRequests();
    platform::SocialShare::shared().setNextResultCode(510);
    clickLink(page->webView(), "share");
    choose("微信好友");
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("分享到微信好友失败"); }));
    kwtest::finishExchanges();
    kwtest::spin(300);
    EXPECT_TRUE(server.requestsTo(devserver::DevServer::path('@', "/share/callback")).isEmpty());
}

TEST_F(WebPagesTest, ShareOneNeedsTheNetworkAndLeavesThePageAsItWas)
{
    WebPageScreen *page = openPage("@do/bridge/a");
    ASSERT_TRUE(waitLoaded(page->webView()));
    platform::Reachability::setForcedOffline(true);
    clickLink(page->webView(), "shareOne");
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("当前网络不可用，请检查网络连接!"); }));
    EXPECT_EQ(page->nIndex(), 0);
    platform::Reachability::setForcedOffline(false);

    clickLink(page->webView(), "shareOne");
    choose("微信朋友圈");
    EXPECT_EQ(page->nIndex(), 1);
    // The link of "shareOne" is its last value.
    EXPECT_EQ(page->sharedLink().value_or("-"), server.wapUrl() + "/do/share/page");
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("已分享到微信朋友圈"); }));
    kwtest::finishExchanges();
    kwtest::spin(300);
    // Outside review mode there is no second address: no report, no endless overlay, the page
    // stays.
    EXPECT_TRUE(server.requestsTo(devserver::DevServer::path('@', "/share/callback")).isEmpty());
    EXPECT_EQ(page->loadingView(), nullptr);
    EXPECT_EQ(page->webView()->url(), QUrl(page->url()));
}

// As the about screen's (TheAboutScreenSlidesInBeforeItsPageStarts), a web screen's page is made
// only once the screen has slid in: the browser engine's first start holds the client, and a page
// made during the slide stopped it half way. Meanwhile the loading sign shows.
TEST_F(WebPagesTest, APageStartsOnceItsScreenHasSlidIn)
{
    signInLocally();
    struct Case
    {
        const char *what;
        std::function<platform::ViewController *()> make;
        std::function<WebView *(platform::ViewController *)> web;
        std::function<QWidget *(platform::ViewController *)> loading;
    };
    const Case cases[] = {
        {"web page",
         [&] {
             auto *page = new WebPageScreen;
             page->setUrl(server.wapUrl() + "/do/bridge/a");
             return page;
         },
         [](platform::ViewController *s) { return static_cast<WebPageScreen *>(s)->webView(); },
         [](platform::ViewController *s) -> QWidget * { return static_cast<WebPageScreen *>(s)->loadingView(); }},
        {"teacher's home page",
         [] {
             auto *page = new TeacherHomePageScreen;
             page->teacherModel()->user_id = "10001";
             return page;
         },
         [](platform::ViewController *s) { return static_cast<TeacherHomePageScreen *>(s)->webView(); },
         [](platform::ViewController *s) -> QWidget * { return static_cast<TeacherHomePageScreen *>(s)->loadingView(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        showStack(new shell::BaseScreen);
        platform::ViewController *screen = c.make();
        platform::Animation::setDurationScale(1);
        nav->pushViewController(screen, true);  // the slide runs till finishTransition()
        EXPECT_EQ(c.web(screen), nullptr) << "no page while the screen slides in";
        EXPECT_NE(c.loading(screen), nullptr);
        nav->finishTransition();
        ASSERT_TRUE(kwtest::waitUntil([&] { return c.web(screen) != nullptr; }));
        EXPECT_TRUE(waitLoaded(c.web(screen)));
    }
}

TEST_F(WebPagesTest, LoginWalletAndCloseCommands)
{
    WebPageScreen *page = openPage("@do/bridge/a");
    ASSERT_TRUE(waitLoaded(page->webView()));
    clickLink(page->webView(), "login");
    ASSERT_TRUE(kwtest::waitUntil([&] { nav->finishTransition(); return top() == "KWLoginViewController"; }));
    nav->popViewController(false);
    nav->finishTransition();

    clickLink(page->webView(), "close");
    ASSERT_TRUE(kwtest::waitUntil([&] { nav->finishTransition(); return nav->count() == 1; }));

    // "checkPurse" opens the wallet over the page (a signed-in teacher's); the wallet's back
    // returns to the page the teacher came from.
    signInDemo();
    page = openPage("@do/bridge/a");
    ASSERT_TRUE(waitLoaded(page->webView()));
    clickLink(page->webView(), "checkPurse");
    ASSERT_TRUE(kwtest::waitUntil([&] { nav->finishTransition(); return top() == "KWMyWalletViewController"; }));
    EXPECT_EQ(nav->count(), 3);
    auto *wallet = dynamic_cast<shell::BaseScreen *>(nav->topViewController());
    ASSERT_NE(wallet, nullptr);
    wallet->backToBeforeView();
    nav->finishTransition();
    EXPECT_EQ(nav->count(), 2);
    EXPECT_EQ(nav->topViewController(), page);
}

TEST_F(WebPagesTest, BackReturnsToThePageBeforeThenLeaves)
{
    WebPageScreen *page = openPage("@do/bridge/a");
    ASSERT_TRUE(waitLoaded(page->webView()));
    const QUrl first = page->webView()->url();
    QSignalSpy loaded(page->webView(), &WebView::loadFinished);
    ASSERT_TRUE(tapLink(page->webView(), "next"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !loaded.isEmpty(); }, kLoadMs));
    ASSERT_TRUE(page->webView()->url().path().endsWith("/do/page/next"));
    page->backToBeforeView();
    ASSERT_TRUE(kwtest::waitUntil([&] { return page->webView()->url() == first; }, kLoadMs))
        << page->webView()->url().toString().toStdString() << " " << first.toString().toStdString();
    nav->finishTransition();
    EXPECT_EQ(nav->topViewController(), page);
    page->backToBeforeView();
    nav->finishTransition();
    EXPECT_EQ(nav->count(), 1);
}

TEST_F(WebPagesTest, ForeignPagesGetNeitherTheTokenNorTheBridge)
{
    signInLocally();
    // The same stand-in under another host name is not one of the marketplace's addresses.
    const QString foreign = QString(server.wapUrl()).replace("127.0.0.1", "localhost");
    WebPageScreen *page = openPage(foreign + "/do/bridge/a?t=#token#");
    EXPECT_EQ(page->url(), foreign + "/do/bridge/a?t=");
    ASSERT_TRUE(waitLoaded(page->webView()));
    clickLink(page->webView(), "login");
    clickLink(page->webView(), "close");
    kwtest::spin(800);
    nav->finishTransition();
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(WebPagesTest, FailedLoadShowsTheFailurePanelExceptWhenCancelled)
{
    WebPageScreen *page = openPage("@do/bridge/a");
    ASSERT_TRUE(waitLoaded(page->webView()));
    nav->setNavigationBarHidden(true);
    emit page->webView()->loadFailed(WebView::kErrorCancelled, "cancelled");
    EXPECT_TRUE(nav->isNavigationBarHidden());
    emit page->webView()->loadFailed(WebView::kErrorCannotShowUrl, "kz");
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(page->isFailureShown());
    emit page->webView()->loadFailed(WebView::kErrorNotConnected, "offline");
    EXPECT_FALSE(nav->isNavigationBarHidden());
    ASSERT_TRUE(page->isFailureShown());
    EXPECT_EQ(page->failurePanel()->tipLabel()->text(), "网络加载失败");
    // "刷新" loads the page again.
    QSignalSpy loaded(page->webView(), &WebView::loadFinished);
    click(page->failurePanel()->reloadButton());
    EXPECT_FALSE(page->isFailureShown());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !loaded.isEmpty(); }, kLoadMs));
    EXPECT_FALSE(page->isFailureShown());
}

// A page whose server answers something that is not a page (a reply of the teachers' routes)
// is never shown as one, on either kind of web screen: the load-failure panel takes its place,
// and "刷新" loads the page again.
TEST_F(WebPagesTest, AnAnswerThatIsNotAPageGivesWayToTheFailurePanel)
{
    signInLocally();
    auto raw = std::make_shared<std::atomic<bool>>(true);
    const auto answer = [raw](const devserver::Request &) {
        return *raw ? devserver::Reply::failure(3000, QStringLiteral("登录已失效，请重新登录"))
                    : devserver::Reply::passOn();
    };
    server.routePrefix("GET", devserver::DevServer::path('@', "/do/activity/summer"), answer);
    server.routePrefix("GET", devserver::DevServer::path('@', "/do/jobteacher/teacherinfo"), answer);
    WebPageScreen *page = nullptr;
    TeacherHomePageScreen *home = nullptr;
    struct Case {
        const char *what;
        std::function<void()> open;
        std::function<WebView *()> web;  // "刷新" may build the page anew
        std::function<mine::web::LoadFailurePanel *()> panel;
    };
    const Case cases[] = {
        {"in-app page", [&] { page = openPage("@do/activity/summer"); }, [&] { return page->webView(); },
         [&] { return page->failurePanel(); }},
        {"teacher home page",
         [&] {
             showStack(new shell::BaseScreen);
             home = new TeacherHomePageScreen;
             home->teacherModel()->user_id = "10001";
             push(home);
         },
         [&] { return home->webView(); }, [&] { return home->errorView(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        *raw = true;
        c.open();
        ASSERT_TRUE(kwtest::waitUntil([&] { return c.panel() && c.panel()->isVisible(); }, kLoadMs));
        EXPECT_EQ(c.panel()->tipLabel()->text(), "网络加载失败");
        EXPECT_TRUE(c.panel()->backButton()->isVisible());

        *raw = false;
        click(c.panel()->reloadButton());
        ASSERT_TRUE(waitLoaded(c.web()));
        EXPECT_FALSE(c.panel() && c.panel()->isVisible());
    }
}

// 我的主页 runs without the bar: its pages carry their way back ("‹ 返回": the page before it,
// then out of the screen), and Esc, Alt+Left and the mouse's back button do the same.
TEST_F(WebPagesTest, TheHomePageWithoutItsBarCanAlwaysBeLeft)
{
    signInLocally();
    enum class Way { PageLink, Escape, AltLeft, MouseBack };
    for (Way way : {Way::PageLink, Way::Escape, Way::AltLeft, Way::MouseBack}) {
        SCOPED_TRACE(int(way));
        platform::Analytics::shared().reset();
        showStack(new shell::BaseScreen);
        auto *page = new TeacherHomePageScreen;
        page->teacherModel()->user_id = "10001";
        push(page);
        ASSERT_TRUE(waitLoaded(page->webView()));
        ASSERT_TRUE(nav->isNavigationBarHidden());
        const QUrl home = page->webView()->url();
        QSignalSpy loaded(page->webView(), &WebView::loadFinished);
        ASSERT_TRUE(tapLink(page->webView(), "next"));  // 查看全部评价
        ASSERT_TRUE(kwtest::waitUntil([&] { return !loaded.isEmpty(); }, kLoadMs));
        ASSERT_EQ(page->webView()->url().path(), QUrl(server.wapUrl()).path() + "/do/page/next");
        ASSERT_TRUE(nav->isNavigationBarHidden());

        const auto goBack = [&](const QString &link) {
            auto *view = page->webView()->findChild<QWebEngineView *>();
            QWidget *target = view && view->focusProxy() ? view->focusProxy() : page->webView();
            switch (way) {
            case Way::PageLink:
                ASSERT_TRUE(tapLink(page->webView(), link));
                break;
            case Way::Escape:
                QTest::keyClick(target, Qt::Key_Escape);
                break;
            case Way::AltLeft:
                QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier);
                break;
            case Way::MouseBack:
                QTest::mousePress(target, Qt::BackButton, {}, QPoint(100, 300));
                QTest::mouseRelease(target, Qt::BackButton, {}, QPoint(100, 300));
                break;
            }
        };
        QSignalSpy backAgain(page->webView(), &WebView::loadFinished);
        goBack("back");
        ASSERT_TRUE(kwtest::waitUntil([&] { return !backAgain.isEmpty() && page->webView()->url() == home; }, kLoadMs));
        nav->finishTransition();
        EXPECT_EQ(nav->topViewController(), page);
        goBack("close");
        ASSERT_TRUE(kwtest::waitUntil([&] { nav->finishTransition(); return nav->count() == 1; }, kLoadMs));
        EXPECT_FALSE(nav->isNavigationBarHidden());
        EXPECT_TRUE(events().contains("wodezhuye_back"));
    }
}

// The focus that leaves a screen as it goes out of view (the button the teacher pressed, a
// share sheet's platform) is not handed to the page as if the teacher had pressed Tab: no link
// is focused with its ring ("‹ 返回", "活动规则") and the page does not jump to its top.
TEST_F(WebPagesTest, NoLinkTakesTheFocusWhenAPageShowsOrASheetCloses)
{
    signInLocally();
    auto *root = new shell::BaseScreen;
    auto *pressed = new QPushButton("我的主页", root);
    pressed->setFocusPolicy(Qt::StrongFocus);
    showStack(root);
    window.resize(375, 400);  // a page that scrolls
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
    pressed->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(pressed->hasFocus());

    auto *page = new TeacherHomePageScreen;
    page->teacherModel()->user_id = "10001";
    push(page);
    ASSERT_TRUE(waitLoaded(page->webView()));
    const auto ask = [&](const QString &script) {
        QVariant value;
        bool answered = false;
        page->webView()->evaluateJavaScript(script, [&](const QVariant &v) {
            value = v;
            answered = true;
        });
        EXPECT_TRUE(kwtest::waitUntil([&] { return answered; }));
        return value;
    };
    // What shows the focus ring: an element focused as if by the keyboard.
    const QString ringed = QStringLiteral("(function(){var e=document.querySelector(':focus-visible');"
                                          "return e ? e.tagName + '#' + e.id : 'none';})()");
    kwtest::spin(200);
    EXPECT_EQ(ask(ringed).toString(), "none");

    // Down to the share at the foot of the page, then a share through the sheet.
    ask(QStringLiteral("window.scrollTo(0, document.body.scrollHeight); window.scrollY"));
    const int scrolled = ask(QStringLiteral("window.scrollY")).toInt();
    ASSERT_GT(scrolled, 0);
    ASSERT_TRUE(tapLink(page->webView(), "share"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return sheet() != nullptr; }));
    QAbstractButton *platformButton = sheet()->button("微信好友");
    ASSERT_NE(platformButton, nullptr);
    platformButton->setFocus(Qt::MouseFocusReason);
    click(platformButton);
    ASSERT_TRUE(kwtest::waitUntil([&] { return sheet() == nullptr; }));
    kwtest::spin(200);
    EXPECT_EQ(ask(ringed).toString(), "none");
    EXPECT_EQ(ask(QStringLiteral("window.scrollY")).toInt(), scrolled);
}

// A drag over a page scrolls it, as a drag does everywhere else in the window, and neither
// selects its text nor follows the link it began on; a tap still follows a link and focuses a
// field.
TEST_F(WebPagesTest, ADragScrollsThePageAndATapStillTaps)
{
    signInLocally();
    showStack(new shell::BaseScreen);
    window.resize(375, 400);  // a page that scrolls
    auto *page = new TeacherHomePageScreen;
    page->teacherModel()->user_id = "10001";
    push(page);
    WebView *web = page->webView();
    ASSERT_TRUE(waitLoaded(web));
    auto *view = web->findChild<QWebEngineView *>();
    ASSERT_NE(view, nullptr);
    QWidget *target = pageWidget(web);
    ASSERT_NE(target, nullptr);
    const QUrl home = web->url();
    const int room = askPage(web, "document.scrollingElement.scrollHeight - innerHeight").toInt();
    ASSERT_GT(room, 0);

    // A field in view at the top, and the link at the middle, where the drag starts.
    askPage(web,
            "var f = document.createElement('input'); f.id = 'field';"
            "f.style = 'position:fixed;top:10px;left:10px;width:200px;height:30px';"
            "document.body.appendChild(f);"
            "var a = document.getElementById('next'); a.style.position = 'fixed';"
            "a.style.top = '200px'; a.style.left = '100px'; 0");
    ASSERT_TRUE(framesDrawn(web));
    const QVariantList link = askPage(web,
                                      "(function(){var r = document.getElementById('next')"
                                      ".getBoundingClientRect();"
                                      "return [r.left + 5, r.top + r.height / 2];})()")
                                  .toList();
    ASSERT_EQ(link.size(), 2);
    const QPoint from(link[0].toInt(), link[1].toInt());
    QSignalSpy started(web, &WebView::loadStarted);
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    for (int y = from.y() - 10; y >= from.y() - 150; y -= 10)
        QTest::mouseMove(target, QPoint(from.x() + 20, y));
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(from.x() + 20, from.y() - 150));
    const int expected = std::min(150, room);
    EXPECT_TRUE(kwtest::waitUntil([&] {
        return int(view->page()->scrollPosition().y()) == expected;
    })) << view->page()->scrollPosition().y();
    EXPECT_EQ(askPage(web, "String(window.getSelection())").toString(), "");
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(web->url(), home);

    // A tap on the field focuses it; a tap on the link follows it.
    const int scrolled = int(view->page()->scrollPosition().y());
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(100, 25));
    EXPECT_TRUE(kwtest::waitUntil(
        [&] { return askPage(web, "document.activeElement.id").toString() == "field"; }));
    EXPECT_EQ(int(view->page()->scrollPosition().y()), scrolled);
    QSignalSpy loaded(web, &WebView::loadFinished);
    ASSERT_TRUE(tapLink(web, "next"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !loaded.isEmpty(); }, kLoadMs));
    EXPECT_EQ(web->url().path(), QUrl(server.wapUrl()).path() + "/do/page/next");
}

TEST_F(WebPagesTest, APageThatDoesNotLoadInTimeGivesWayToTheFailurePanel)
{
    auto clock = manualClock();
    // A server that takes the request and never answers (a paused one).
    auto silent = std::make_shared<std::atomic<bool>>(true);
    server.routePrefix("GET", devserver::DevServer::path('@', "/do/activity/"), [silent](const devserver::Request &) {
        return *silent ? devserver::Reply::html("x").after(600000) : devserver::Reply::passOn();
    });
    WebPageScreen *page = openPage("@do/activity/a");
    ASSERT_TRUE(kwtest::waitUntil([&] { return page->webView()->isLoading(); }, kLoadMs));
    clock->advance(WebPageScreen::kLoadBoundMs - 1);
    EXPECT_FALSE(page->isFailureShown());
    EXPECT_NE(page->loadingView(), nullptr);
    clock->advance(1);
    ASSERT_TRUE(page->isFailureShown());
    EXPECT_EQ(page->loadingView(), nullptr);
    EXPECT_FALSE(nav->isNavigationBarHidden());

    // "刷新" with the server answering again: the page, and no failure left.
    *silent = false;
    QSignalSpy loaded(page->webView(), &WebView::loadFinished);
    click(page->failurePanel()->reloadButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !loaded.isEmpty(); }, kLoadMs));
    clock->advance(WebPageScreen::kLoadBoundMs);
    EXPECT_FALSE(page->isFailureShown());

    // "返回" leaves.
    *silent = true;
    page->webView()->loadUrl(QUrl(page->url()));
    ASSERT_TRUE(kwtest::waitUntil([&] { return page->webView()->isLoading(); }, kLoadMs));
    clock->advance(WebPageScreen::kLoadBoundMs);
    ASSERT_TRUE(page->isFailureShown());
    click(page->failurePanel()->backButton());
    nav->finishTransition();
    EXPECT_EQ(nav->count(), 1);
}

TEST_F(WebPagesTest, TeacherHomePageAsksForTheTeacherAndTheFollowState)
{
    signInLocally();
    showStack(new shell::BaseScreen);
    auto *page = new TeacherHomePageScreen;
    auto teacher = std::make_shared<foundation::model::TeacherSummary>();
    teacher->user_id = "20001";
    page->setTeacherModel(teacher);
    push(page);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(events().contains("wodezhuye_enter"));
    const QUrl address(page->loadUrlStr());
    EXPECT_EQ(address.path(), QUrl(server.wapUrl()).path() + "do/jobteacher/teacherinfo/");
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue("teacher_id"), "20001");
    EXPECT_EQ(query.queryItemValue("lon"), "");
    EXPECT_EQ(query.queryItemValue("lat"), "");
    EXPECT_EQ(query.queryItemValue("openid"), token);
    EXPECT_TRUE(query.hasQueryItem("version"));

    const auto detail = server.waitForRequest(main("/api/teacher/profile/detail/filterPrivacy"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->data().toObject().value("userId").toString(), "20001");
    ASSERT_TRUE(kwtest::waitUntil([&] { return teacher->levelName.toString() == "高级教师"; }));
    EXPECT_EQ(teacher->level.toString(), "3");
    EXPECT_EQ(teacher->grade.toString(), "7,8,9");

    ASSERT_TRUE(waitLoaded(page->webView()));
    const auto follow = server.waitForRequest(main("/api/user/getfollowTeacher/"));
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->data().toObject(), (QJsonObject{{"userId", "20001"}, {"createUserId", "10001"}}));
    ASSERT_TRUE(kwtest::waitUntil([&] { return page->isFollowing(); }));

    // Every finished load asks again, links followed included.
    server.clearRequests();
    clickLink(page->webView(), "next");
    ASSERT_TRUE(server.waitForRequest(main("/api/user/getfollowTeacher/"), kLoadMs));
}

TEST_F(WebPagesTest, TeacherHomePageShareEventsAndReport)
{
    signInLocally();
    showStack(new shell::BaseScreen);
    auto *page = new TeacherHomePageScreen;
    page->teacherModel()->user_id = "10001";
    push(page);
    ASSERT_TRUE(waitLoaded(page->webView()));
    clickLink(page->webView(), "share");
    ASSERT_TRUE(kwtest::waitUntil([&] { return sheet() != nullptr; }));
    EXPECT_TRUE(events().contains("wodezhuye_fenxiang_click"));
    EXPECT_TRUE(events().contains("fenxiangceng_show"));
    // The picture came from the page's address on the image server.
    EXPECT_FALSE(server.requestsTo(devserver::DevServer::path('$', "/avatar/share.png")).isEmpty());
    EXPECT_EQ(platform::SocialShare::shared().lastSheet().text, "名师一对一上门");
    choose("微信朋友圈");
    ASSERT_TRUE(kwtest::waitUntil([&] { return events().contains("fenxiangceng_pengyouquan_chenggong"); }));
    EXPECT_TRUE(events().contains("fenxiangceng_pengyouquan_click"));
    ASSERT_TRUE(server.waitForRequest(devserver::DevServer::path('@', "/share/callback")));

    // "close" reports its event and leaves.
    clickLink(page->webView(), "close");
    ASSERT_TRUE(kwtest::waitUntil([&] { nav->finishTransition(); return nav->count() == 1; }));
    EXPECT_TRUE(events().contains("wodezhuye_back"));
}

TEST_F(WebPagesTest, LoadCheckShowsTheFailureViewUnlessThePageSettled)
{
    auto clock = manualClock();
    // A page that never answers.
    server.routePrefix("GET", devserver::DevServer::path('@', "/do/jobteacher/"),
                       [](const devserver::Request &) { return devserver::Reply::html("x").after(600000); });
    showStack(new shell::BaseScreen);
    auto *page = new TeacherHomePageScreen;
    page->teacherModel()->user_id = "1";
    push(page);
    clock->advance(59999);
    EXPECT_TRUE(page->errorView()->isHidden());
    clock->advance(1);
    EXPECT_FALSE(page->errorView()->isHidden());
    EXPECT_TRUE(page->webView()->isHidden());
    EXPECT_EQ(page->errorView()->tipLabel()->text(), "网络加载失败");

    // "刷新" builds again (the event again, the detail asked again).
    const auto requestsBefore = server.requestsTo(main("/api/teacher/profile/detail/filterPrivacy")).size();
    click(page->errorView()->reloadButton());
    EXPECT_EQ(events().count("wodezhuye_enter"), 2);
    EXPECT_TRUE(page->errorView()->isHidden());
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return server.requestsTo(main("/api/teacher/profile/detail/filterPrivacy")).size() == requestsBefore + 1;
    }));
    // Built once more half-way: the check of the build before cannot cover the newest page.
    clock->advance(30000);
    page->initUI();
    clock->advance(30000);
    EXPECT_TRUE(page->errorView()->isHidden());
    clock->advance(30000);
    EXPECT_FALSE(page->errorView()->isHidden());

    click(page->errorView()->backButton());
    nav->finishTransition();
    EXPECT_EQ(nav->count(), 1);
}

TEST_F(WebPagesTest, NoNetworkShowsTheFailureViewAtOnce)
{
    platform::Reachability::setForcedOffline(true);
    showStack(new shell::BaseScreen);
    auto *page = new mine::web::RecommendAndWinScreen;
    push(page);
    EXPECT_FALSE(page->errorView()->isHidden());
    EXPECT_FALSE(nav->isNavigationBarHidden());  // these pages keep their bar
    platform::Reachability::setForcedOffline(false);
}

TEST_F(WebPagesTest, RecommendationPagesAddressesTitlesAndBack)
{
    signInLocally();
    struct Case {
        std::function<mine::web::RecommendationPageScreen *()> make;
        const char *path;
        QStringList keys;
        const char *enter;
    };
    const Case cases[] = {
        {[] { return new mine::web::RecommendationRecordsScreen; }, "do/weixin/recommend/record/",
         {"fromid", "openid"}, nullptr},
        {[] { return new mine::web::PreciseRecommendationScreen; }, "do/weixin/recommend/accurate_recomment/",
         {"fromid", "openid", "areaid", "subject", "lat", "lon", "fromapp"}, "jingzhuntuijian_enter"},
        {[] { return new mine::web::RecommendAndWinScreen; }, "do/weixin/recommend/index/",
         {"fromid", "openid", "siteid", "areaid", "lot", "lat", "from_type"}, "tuijianyoujiang_enter"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        platform::Analytics::shared().reset();
        showStack(new shell::BaseScreen);
        auto *page = c.make();
        push(page);
        const QUrl address(page->loadUrlStr());
        EXPECT_TRUE(address.path().endsWith(c.path));
        QStringList keys;
        for (const auto &item : QUrlQuery(address).queryItems())
            keys << item.first;
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(QUrlQuery(address).queryItemValue("openid"), token);
        if (keys.contains("subject")) {
            EXPECT_EQ(QUrlQuery(address).queryItemValue("subject", QUrl::FullyDecoded), "2,3");
        }
        if (c.enter) {
            EXPECT_TRUE(events().contains(c.enter));
        }
        ASSERT_TRUE(waitLoaded(page->webView()));
        // The page's own title becomes the screen's.
        ASSERT_TRUE(kwtest::waitUntil([&] { return page->navigationItem()->titleView() != nullptr; }));
    }

    // Back goes back in the page first; on the first page it leaves and reports.
    platform::Analytics::shared().reset();
    showStack(new shell::BaseScreen);
    auto *gift = new mine::web::RecommendAndWinScreen;
    push(gift);
    ASSERT_TRUE(waitLoaded(gift->webView()));
    QSignalSpy loaded(gift->webView(), &WebView::loadFinished);
    ASSERT_TRUE(tapLink(gift->webView(), "next"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !loaded.isEmpty(); }, kLoadMs));
    ASSERT_TRUE(gift->webView()->url().path().endsWith("/do/page/next"));
    gift->backToBeforeView();
    ASSERT_TRUE(kwtest::waitUntil([&] { return gift->webView()->url().path().endsWith("recommend/index/"); },
                                  kLoadMs));
    EXPECT_EQ(nav->topViewController(), gift);
    EXPECT_FALSE(events().contains("tuijianyoujiang_back"));
    gift->backToBeforeView();
    nav->finishTransition();
    EXPECT_EQ(nav->count(), 1);
    EXPECT_TRUE(events().contains("tuijianyoujiang_back"));
}

TEST_F(WebPagesTest, SignedOutAddressesCarryAnEmptyOpenid)
{
    showStack(new shell::BaseScreen);
    auto *page = new mine::web::PreciseRecommendationScreen;
    push(page);
    const QUrlQuery query{QUrl(page->loadUrlStr())};
    EXPECT_TRUE(query.hasQueryItem("openid"));
    EXPECT_EQ(query.queryItemValue("openid"), "");
    EXPECT_EQ(query.queryItemValue("subject"), "");
}
