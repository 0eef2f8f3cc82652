// The main screen's prompts against the stand-in: the version check, the full-screen banner and
// the recommendation prompt.
#include "StartupTestSupport.h"
#include "support/NetworkWait.h"
#include "support/StandInSignIn.h"
#include "support/TestSupport.h"

#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/ui/ViewTag.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/BannerPopup.h"
#include "shell/BaseScreen.h"
#include "shell/PromptTurns.h"
#include "shell/ContentPopup.h"
#include "shell/MainPromptsApi.h"
#include "shell/MainScreenPrompts.h"
#include "shell/MainTabController.h"
#include "shell/UpgradePopup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

using foundation::model::UiState;
using shell::BannerPopup;
using shell::MainScreenPrompts;
using shell::MainTabController;
using shell::UpgradePopup;

namespace {

QString path(const char *p) { return devserver::DevServer::path('~', QString::fromLatin1(p)); }

QVariantMap offer(int exist, int compel, const QString &link, const QString &notes)
{
    return {{"exist", exist}, {"compel", compel}, {"path", link}, {"description", notes}};
}

QVariantMap banner(const QString &title, const QString &url, const QString &image)
{
    return {{"title", title}, {"url", url}, {"image_new", image}, {"remark", title + "!"}};
}

}  // namespace

class MainPromptsTest : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        auto &bases = foundation::net::BaseAddresses::shared();
        bases.setServerAddress(server.serverUrl());
        bases.setWapServerAddress(server.wapUrl());
        bases.setImageServerAddress(server.imageUrl());
        platform::Analytics::shared().reset();
        platform::UserDefaults::standard().setInteger(2, "times");
    }

    // A fresh main screen on a window; the old one (if any) goes first.
    MainTabController *showMain()
    {
        window.reset();
        window = std::make_unique<platform::Window>();
        auto *tabs = new MainTabController;
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        QCoreApplication::processEvents();
        return tabs;
    }
    // The demo teacher signed in, as the sign-in that is followed by LOGIN_SUCCESS leaves it.
    void signedIn()
    {
        foundation::model::SessionManager::shared().saveLoginInfo(
            QVariantMap{{"user_id", "10001"}, {"token", kwtest::standInToken(server)}});
    }
    UpgradePopup *upgradePopup() const
    {
        for (QWidget *o : window->overlays())
            if (auto *p = qobject_cast<UpgradePopup *>(o))
                return p;
        return nullptr;
    }
    int upgradePopups() const
    {
        int n = 0;
        for (QWidget *o : window->overlays())
            n += qobject_cast<UpgradePopup *>(o) ? 1 : 0;
        return n;
    }
    BannerPopup *bannerPopup() const
    {
        for (QWidget *o : window->overlays())
            if (auto *p = qobject_cast<BannerPopup *>(o); p && p->isVisible())
                return p;
        return nullptr;
    }
    QStringList huds() const
    {
        QStringList out;
        for (auto *h : platform::Hud::allHUDsForView(window.get()))
            if (!h->isFinished())
                out << h->labelText();
        return out;
    }

    std::unique_ptr<platform::Window> window;
};

TEST_F(MainPromptsTest, VersionPromptFollowsTheServersAnswer)
{
    struct Case {
        int exist, compel;
        bool prompt, ignorable;
    };
    const Case cases[] = {{0, 0, false, false}, {0, 1, false, false}, {1, 0, true, true}, {1, 1, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("exist %1 compel %2").arg(c.exist).arg(c.compel).toStdString());
        server.setValue("prompts/versions",
                        QVariantList{offer(c.exist, c.compel, "https://example.com/app", "修复问题")});
        server.clearRequests();
        UiState::shared().setIsShowCheckVersion(true);
        MainTabController *tabs = showMain();
        const auto request = server.waitForRequest(path("/api/user/app/getNewversions/"));
        ASSERT_TRUE(request);
        // The client sends its version and compares nothing itself.
        EXPECT_EQ(request->jsonObject().value("objId").toString(), "NewversionsRequest");
        EXPECT_EQ(request->data().toObject().value("type").toString(), "1");
        EXPECT_EQ(request->data().toObject().value("version").toString(), shell::AppDelegate::bundleVersion());
        ASSERT_TRUE(kwtest::waitUntil([&] { return tabs->prompts()->hasCheckedVersion(); }));
        EXPECT_EQ(upgradePopup() != nullptr, c.prompt);
        if (upgradePopup()) {
            EXPECT_EQ(upgradePopup()->textView()->toPlainText(), "修复问题");
            EXPECT_EQ(upgradePopup()->okBtn()->text(), "去升级");
            EXPECT_EQ(upgradePopup()->cancelButton() != nullptr, c.ignorable);
        }
        EXPECT_FALSE(UiState::shared().isShowCheckVersion());
    }
}

TEST_F(MainPromptsTest, TwoOffersShowOnePromptWithItsOwnLinkAndButtonsStoreNothing)
{
    // Each prompt opens the link of the element it shows, not the last element's.
    server.setValue("prompts/versions",
                    QVariantList{offer(1, 0, "https://example.com/first", "第一版"),
                                 offer(1, 1, "https://example.com/second", "第二版")});
    UiState::shared().setIsShowCheckVersion(true);
    MainTabController *tabs = showMain();
    ASSERT_TRUE(kwtest::waitUntil([&] { return upgradePopup() != nullptr; }));
    kwtest::spin(100);
    EXPECT_EQ(upgradePopups(), 1);
    EXPECT_EQ(upgradePopup()->textView()->toPlainText(), "第一版");

    QTest::mouseClick(upgradePopup()->okBtn(), Qt::LeftButton);
    EXPECT_EQ(platform::Application::shared().lastOpenedURL(), QUrl("https://example.com/first"));
    kwtest::flushDeletes();
    EXPECT_EQ(upgradePopup(), nullptr);
    EXPECT_EQ(tabs->prompts()->upgradePopup(), nullptr);

    // A link of another scheme is never handed to the system.
    tabs->prompts()->createUpgradePopup("x", false, "file:///etc/passwd");
    QTest::mouseClick(upgradePopup()->okBtn(), Qt::LeftButton);
    EXPECT_EQ(platform::Application::shared().lastOpenedURL(), QUrl("https://example.com/first"));

    // A main screen made later in the same launch asks no more.
    server.clearRequests();
    showMain();
    kwtest::spin(300);
    EXPECT_TRUE(server.requestsTo(path("/api/user/app/getNewversions/")).isEmpty());
}

TEST_F(MainPromptsTest, VersionCheckFailuresShowTheServerErrorOrNothing)
{
    UiState::shared().setIsShowCheckVersion(true);
    server.route("POST", path("/api/user/app/getNewversions/"),
                 [](const devserver::Request &) { return devserver::Reply::drop(); });
    showMain();
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("服务器连接错误"); }));

    UiState::shared().setIsShowCheckVersion(true);
    server.route("POST", path("/api/user/app/getNewversions/"), [](const devserver::Request &) {
        return devserver::Reply::failure(5001, "版本服务异常");
    });
    server.clearRequests();
    MainTabController *tabs = showMain();
    ASSERT_TRUE(server.waitForRequest(path("/api/user/app/getNewversions/")));
    ASSERT_TRUE(kwtest::waitUntil([&] { return tabs->prompts()->hasCheckedVersion(); }));
    kwtest::spin(300);
    EXPECT_EQ(upgradePopup(), nullptr);
    EXPECT_FALSE(huds().contains("版本服务异常"));
}

// The banner shows once a run: whether the teacher closes it (its close area) or reads its page
// (a tap on it), no later "mainAppear" nor a new main screen of the run brings it back.
TEST_F(MainPromptsTest, TheBannerGoesForTheRunWhetherClosedOrTapped)
{
    server.setValue("prompts/banners", QVariantList{banner("活动", "@do/activity/a", "/banner/a.png")});
    enum Way { CloseArea, PageTap };
    for (Way way : {CloseArea, PageTap}) {
        SCOPED_TRACE(way == CloseArea ? "close area" : "tap on the banner");
        shell::AppDelegate delegate;  // holds what happened in this run across main screens
        server.clearRequests();
        MainTabController *tabs = showMain();
        const auto request = server.waitForRequest(path("/api/teacherindex/banners/"));
        ASSERT_TRUE(request);
        EXPECT_EQ(request->data().toObject().value("code").toString(), "c_t_quanping");
        EXPECT_EQ(request->data().toObject().value("area_id").toString(), "110000");  // signed out
        ASSERT_TRUE(kwtest::waitUntil([&] { return bannerPopup() != nullptr; }));

        // The close area reaches from the top of the screen to the card, and from 80 points
        // left of the card's right edge to the screen's.
        {
            BannerPopup *pop = bannerPopup();
            const QRect card(pop->card()->mapTo(pop, QPoint()), pop->card()->size());
            EXPECT_EQ(pop->skipButton()->geometry(),
                      QRect(card.right() + 1 - 80, 0, pop->width() - (card.right() + 1 - 80),
                            card.top()));
            EXPECT_LE(qAbs(card.center().x() - pop->rect().center().x()), 1);
        }

        QTest::mouseClick(way == CloseArea ? bannerPopup()->skipButton()
                                           : bannerPopup()->pageButton(0),
                          Qt::LeftButton);
        kwtest::flushDeletes();
        EXPECT_EQ(bannerPopup(), nullptr);
        EXPECT_EQ(tabs->prompts()->isClosePop(), way == CloseArea);
        EXPECT_EQ(delegate.popCloseFullScrernAd(), way == CloseArea);
        // Back on a tab root (the page read, or popped), nothing comes.
        if (auto *nav = UiState::shared().navAs<platform::NavigationController>()) {
            nav->popToRootViewController(false);
            nav->finishTransition();
        }
        platform::NotificationCenter::defaultCenter().post("mainAppear");
        kwtest::flushDeletes();
        QCoreApplication::processEvents();
        EXPECT_EQ(bannerPopup(), nullptr);

        // Not even a new main screen of this run shows it again.
        showMain();
        platform::NotificationCenter::defaultCenter().post("mainAppear");
        QCoreApplication::processEvents();
        EXPECT_EQ(bannerPopup(), nullptr);
        window.reset();
    }
}

// A banner whose turn comes while the teacher has opened a screen does not cover that screen:
// it comes when a tab's root shows again.
TEST_F(MainPromptsTest, TheBannerNeverCoversAScreenTheTeacherOpened)
{
    shell::AppDelegate delegate;
    server.setValue("prompts/banners", QVariantList{banner("活动", "@do/activity/a", "/banner/a.png")});
    QWidget other;
    other.show();
    shell::PromptTurns::shared().hold(&other);
    showMain();
    ASSERT_TRUE(kwtest::waitUntil([] { return shell::PromptTurns::shared().isWaiting("banner"); }));
    auto *nav = UiState::shared().navAs<platform::NavigationController>();
    ASSERT_NE(nav, nullptr);
    nav->pushViewController(new shell::BaseScreen, false);
    nav->finishTransition();

    other.hide();
    ASSERT_TRUE(kwtest::waitUntil([] { return !shell::PromptTurns::shared().isWaiting("banner"); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bannerPopup(), nullptr) << "not over the screen the teacher opened";
    EXPECT_FALSE(delegate.bannerShown());

    nav->popViewController(false);
    nav->finishTransition();
    platform::NotificationCenter::defaultCenter().post("mainAppear");
    ASSERT_TRUE(kwtest::waitUntil([&] { return bannerPopup() != nullptr; }));
}

// A screen opened while the banner stands (a home-screen shortcut, an incoming URL push one) is
// not covered by it: the banner goes, for the run, as one put out of sight.
TEST_F(MainPromptsTest, TheBannerStepsAsideForAScreenOpenedWhileItStands)
{
    shell::AppDelegate delegate;
    server.setValue("prompts/banners",
                    QVariantList{banner("活动", "@do/activity/a", "/banner/a.png")});
    showMain();
    ASSERT_TRUE(kwtest::waitUntil([&] { return bannerPopup() != nullptr; }));
    auto *nav = UiState::shared().navAs<platform::NavigationController>();
    ASSERT_NE(nav, nullptr);
    nav->pushViewController(new shell::BaseScreen, true);
    EXPECT_EQ(bannerPopup(), nullptr) << "gone before the screen slides in";
    nav->finishTransition();
    nav->popViewController(false);
    platform::NotificationCenter::defaultCenter().post("mainAppear");
    QCoreApplication::processEvents();
    EXPECT_EQ(bannerPopup(), nullptr);
}

TEST_F(MainPromptsTest, TheBannerShowsOnceARunAndTakesItsTurnWithOtherPrompts)
{
    shell::AppDelegate delegate;  // holds "shown in this run" across main screens
    server.setValue("prompts/banners", QVariantList{banner("活动", "@do/activity/a", "/banner/a.png")});

    // Another full-window prompt stands: the banner waits for it, then comes.
    QWidget other;
    other.show();
    shell::PromptTurns::shared().hold(&other);
    showMain();
    ASSERT_TRUE(kwtest::waitUntil([] { return shell::PromptTurns::shared().isWaiting("banner"); }));
    EXPECT_EQ(bannerPopup(), nullptr);
    other.hide();
    ASSERT_TRUE(kwtest::waitUntil([&] { return bannerPopup() != nullptr; }));
    // While it stands, the window is not free for another.
    EXPECT_FALSE(shell::PromptTurns::shared().isFree());

    // Taken away without being closed (a tap on it), then a sign-in builds a new main screen:
    // it is not asked for nor shown again in this run.
    QTest::mouseClick(bannerPopup()->pageButton(0), Qt::LeftButton);
    kwtest::flushDeletes();
    EXPECT_EQ(bannerPopup(), nullptr);
    EXPECT_TRUE(shell::PromptTurns::shared().isFree());
    EXPECT_FALSE(delegate.popCloseFullScrernAd());
    server.clearRequests();
    showMain();
    platform::NotificationCenter::defaultCenter().post("mainAppear");
    kwtest::spin(300);
    EXPECT_EQ(bannerPopup(), nullptr);
    EXPECT_TRUE(server.requestsTo(path("/api/teacherindex/banners/")).isEmpty());
}

// A reply of thousands of banners (what a hostile server's 10 MB list is): the popup shows the
// first few, each a page with its own picture, instead of a page and a picture request for every
// one, which held the main screen for minutes.
TEST_F(MainPromptsTest, AReplyOfThousandsOfBannersShowsTheFirstFew)
{
    QVariantList many;
    for (int i = 0; i < 5000; ++i)
        many << banner(QStringLiteral("活动%1").arg(i), "@do/activity/a", "/banner/a.png");
    server.setValue("prompts/banners", many);
    showMain();
    ASSERT_TRUE(kwtest::waitUntil([&] { return bannerPopup() != nullptr; }));
    BannerPopup *pop = bannerPopup();
    EXPECT_TRUE(pop->pageButton(shell::mainPromptsApi::kMaxBanners - 1));
    EXPECT_FALSE(pop->pageButton(shell::mainPromptsApi::kMaxBanners));
    EXPECT_EQ(pop->pageButton(0)->accessibleName(), QStringLiteral("活动0"));
}

TEST_F(MainPromptsTest, FirstLaunchAsksForNoBanner)
{
    platform::UserDefaults::standard().setInteger(1, "times");
    server.setValue("prompts/banners", QVariantList{banner("活动", "@do/a", "/banner/a.png")});
    showMain();
    kwtest::spin(400);
    EXPECT_TRUE(server.requestsTo(path("/api/teacherindex/banners/")).isEmpty());
    platform::NotificationCenter::defaultCenter().post("mainAppear");
    EXPECT_EQ(bannerPopup(), nullptr);
}

TEST_F(MainPromptsTest, BannerCarouselAdvancesEveryThreeSecondsAndHoldsWhileDragged)
{
    auto clock = std::make_shared<platform::ManualUiClock>();
    platform::UiClock::setInstance(clock);
    server.setValue("prompts/banners", QVariantList{banner("一", "", "/banner/1.png"),
                                                    banner("二", "@do/b", "/banner/2.png"),
                                                    banner("三", "@do/c", "/banner/3.png")});
    showMain();
    ASSERT_TRUE(kwtest::waitUntil([&] { return bannerPopup() != nullptr; }));
    BannerPopup *pop = bannerPopup();
    EXPECT_TRUE(pop->hasTimer());
    QList<int> pages;
    for (int i = 0; i < 4; ++i) {
        clock->advance(2999);
        clock->advance(1);
        pages << pop->currentPage();
    }
    EXPECT_EQ(pages, (QList<int>{1, 2, 0, 1}));
    EXPECT_EQ(pop->currentDot(), 1);

    // A drag holds the advance; the next tick comes three seconds after it ends.
    QWidget *button = pop->pageButton(1);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseMove(button, QPoint(120, 100));
    clock->advance(5000);
    EXPECT_EQ(pop->currentPage(), 1);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(150, 100));
    clock->advance(2999);
    EXPECT_EQ(pop->currentPage(), 1);
    clock->advance(1);
    EXPECT_EQ(pop->currentPage(), 2);

    // The banner without a link ignores taps.
    pop->bannerButtonClicked(0);
    EXPECT_NE(bannerPopup(), nullptr);
    platform::UiClock::setInstance(nullptr);
}

TEST_F(MainPromptsTest, OnePictureHasNoTimerAndATapOpensTheBannersPage)
{
    server.setValue("prompts/banners", QVariantList{banner("活动", "@do/activity/a", "/banner/a.png")});
    showMain();
    ASSERT_TRUE(kwtest::waitUntil([&] { return bannerPopup() != nullptr; }));
    EXPECT_FALSE(bannerPopup()->hasTimer());
    auto *nav = UiState::shared().navAs<platform::NavigationController>();
    ASSERT_NE(nav, nullptr);
    const int before = nav->count();
    QTest::mouseClick(bannerPopup()->pageButton(0), Qt::LeftButton);
    nav->finishTransition();
    // The in-app web page opens with the banner's link, title and remark.
    ASSERT_EQ(nav->count(), before + 1);
    EXPECT_EQ(nav->topViewController()->pageName(), "KWWodeWebViewController");
    EXPECT_TRUE(UiState::shared().mydelegateAs<MainTabController>()->isCustomTabBarHidden());
}

TEST_F(MainPromptsTest, RecommendationPromptAfterSignInAndItsTwoRequests)
{
    server.setValue("prompts/recommendation",
                    QVariantMap{{"style", "1"}, {"content", "<p>推荐好老师</p>"}, {"id", QVariant()}});
    showMain();
    signedIn();
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post("LOGIN_SUCCESS_NOTIFICATION");
    const auto lists = server.waitForRequest(path("easemob/msg/lists"));
    ASSERT_TRUE(lists);
    // Both paths go out as written, with nothing between the base and "easemob".
    EXPECT_EQ(lists->rawPath, "/maineasemob/msg/lists");
    EXPECT_EQ(lists->jsonObject().value("from_id").toString(), "ios");
    EXPECT_EQ(lists->jsonObject().value("objId").toString(), "String");
    EXPECT_EQ(QString(shell::mainPromptsApi::kRecommendationListPath), "~easemob/msg/lists");
    ASSERT_TRUE(kwtest::waitUntil([&] { return MainScreenPrompts::recommendationPopup() != nullptr; }));
    shell::ContentPopup *popup = MainScreenPrompts::recommendationPopup();
    EXPECT_EQ(popup->titleLabel()->text(), "温馨提示");
    EXPECT_EQ(popup->cancelButton()->text(), "精准推荐");
    EXPECT_EQ(popup->okBtn()->text(), "立即推荐");
    EXPECT_EQ(platform::Analytics::shared().records("event").last().id, "tuijianlaoshiceng_show");
    // Its HTML shows without scripts, once the popup has been painted.
    platform::WebView *html = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        html = popup->findChild<platform::WebView *>("recommendationHtml");
        return html != nullptr;
    }));
    // The rules have their own 80-point box right under the page, inside the white content,
    // and all four lines show in it with nothing to scroll.
    auto *rules = popup->findChild<QTextEdit *>("recommendationRules");
    ASSERT_NE(rules, nullptr);
    ASSERT_TRUE(kwtest::waitUntil([&] { return rules->isVisible(); }));
    const auto boxIn = [popup](const QWidget *w) {
        return QRect(w->mapTo(popup, QPoint(0, 0)), w->size());
    };
    EXPECT_EQ(rules->height(), 80);
    EXPECT_EQ(boxIn(rules).top(), boxIn(html).bottom() + 1);
    EXPECT_EQ(html->height(), 75);
    EXPECT_TRUE(boxIn(popup->contentView()).contains(boxIn(rules)));
    EXPECT_EQ(rules->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(rules->toPlainText().split(QLatin1Char('\n')).size(), 4);

    // A second sign-in while it shows adds no second popup.
    server.clearRequests();
    center.post("LOGIN_SUCCESS_NOTIFICATION");
    ASSERT_TRUE(server.waitForRequest(path("easemob/msg/lists")));
    kwtest::finishExchanges(path("easemob/msg/lists"));
    kwtest::spin(300);
    int popups = 0;
    for (QWidget *o : window->overlays())
        popups += foundation::ui::viewTag::tag(o) == MainScreenPrompts::kRecommendationTag ? 1 : 0;
    EXPECT_EQ(popups, 1);

    // "立即推荐": a null id goes out as "".
    QTest::mouseClick(popup->okBtn(), Qt::LeftButton);
    const auto update = server.waitForRequest(path("easemob/msg/update"));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->rawPath, "/maineasemob/msg/update");
    EXPECT_EQ(update->data().toObject(),
              (QJsonObject{{"isrecommend", "1"}, {"status", "0"}, {"id", ""}}));
    EXPECT_EQ(update->jsonObject().value("objId").toString(), "SendSMSMsgVO");
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("立即推荐成功"); }));
    kwtest::flushDeletes();
    EXPECT_EQ(MainScreenPrompts::recommendationPopup(), nullptr);
}

TEST_F(MainPromptsTest, RecommendationRefusedOrNotAskedFor)
{
    showMain();
    signedIn();
    auto &center = platform::NotificationCenter::defaultCenter();
    // Default: the server does not ask; nothing shows.
    center.post("LOGIN_SUCCESS_NOTIFICATION");
    ASSERT_TRUE(server.waitForRequest(path("easemob/msg/lists")));
    kwtest::finishExchanges(path("easemob/msg/lists"));
    kwtest::spin(300);
    EXPECT_EQ(MainScreenPrompts::recommendationPopup(), nullptr);

    // The prompt outlives the main screen that asked (a sign-in rebuilds it).
    server.setValue("prompts/recommendation", QVariantMap{{"style", "1"}, {"content", "x"}, {"id", 42}});
    server.setValue("prompts/recommendNowCode", 5001);
    center.post("LOGIN_SUCCESS_NOTIFICATION");
    showMain();
    ASSERT_TRUE(kwtest::waitUntil([&] { return MainScreenPrompts::recommendationPopup() != nullptr; }));
    QTest::mouseClick(MainScreenPrompts::recommendationPopup()->okBtn(), Qt::LeftButton);
    const auto update = server.waitForRequest(path("easemob/msg/update"));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->data().toObject().value("id").toString(), "42");
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("立即推荐失败:推荐失败，请稍后再试"); }));
}
