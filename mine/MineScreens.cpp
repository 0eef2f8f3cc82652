// The me pages in the `screens` tool. The tool runs a marketplace stand-in, so the pages show
// what its default data brings; the signed-in variants sign the demo teacher in locally for as
// long as the shown screen lives.
#include "foundation/core/DefaultsKeys.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/TeacherSummary.h"
#include "mine/AddCoursePanel.h"
#include "mine/ConfigurableMeScreen.h"
#include "mine/FeedbackFormScreen.h"
#include "mine/MePromptOverlay.h"
#include "mine/MeTabScreen.h"
#include "mine/QrCodePopup.h"
#include "mine/SettingsScreen.h"
#include "mine/StatisticsLineChart.h"
#include "mine/TutorialScreen.h"
#include "mine/web/AboutWebScreen.h"
#include "mine/web/RecommendationPageScreen.h"
#include "mine/web/TeacherHomePageScreen.h"
#include "mine/web/WebPageScreen.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "shell/MainTabController.h"
#include "shell/PreviewSession.h"
#include "shell/TabButton.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace mine {

namespace {

using foundation::model::SessionManager;

// The demo teacher signed in through the marketplace while it lives (as `role` when given: the
// certification prompt is for a teacher not yet certified), signed out again when it goes (with
// the shown screen).
class SignedIn final : public QObject
{
public:
    // Parented to `owner`, so Qt deletes this object, and with it ends the session, when the
    // owning screen or controller is destroyed.
    SignedIn(QObject *owner, platform::ScreenStage &stage, const QString &role) : QObject(owner)
    {
        shell::previewSession::signIn(stage);
        // The role is written after signIn, so it lands on the user info of the session just
        // opened; an empty role keeps whatever the sign-in stored.
        if (!role.isEmpty())
            SessionManager::shared().setUserInfoValue(QStringLiteral("role"), role);
    }
    // Signing out here ties the session's lifetime to the owner's lifetime rather than to the
    // registration lambda, which returns long before the screen goes.
    ~SignedIn() override { shell::previewSession::signOut(); }
};


// The main screen on its me tab.
MeTabScreen *openMeTab(platform::ScreenStage &stage, bool signedIn, const QString &role = QString())
{
    // Signing out first keeps a session left by an earlier preview from leaking into this one; the
    // signed-in variants then open a fresh one below.
    shell::previewSession::signOut();
    auto *main = new shell::MainTabController;
    // The SignedIn object is parented to the main controller, so the session lasts exactly as long
    // as the root shown by the stage.
    if (signedIn)
        new SignedIn(main, stage, role);
    stage.setRoot(main);
    // A short settle lets the new root lay out before the tab switch; the longer one after it lets
    // the me tab's screen load.
    stage.settle(50);
    main->changeViewController(main->tabButton(shell::MainTabController::MeTab));
    stage.settle(400);
    // Returns null when the selected tab holds no navigation controller or its root is not a
    // MeTabScreen; every caller checks the result before using it.
    auto *nav = qobject_cast<platform::NavigationController *>(main->selectedViewController());
    return nav ? qobject_cast<MeTabScreen *>(nav->rootViewController()) : nullptr;
}

// Waits for the page of `web` to load (at most 8 s), then a little for it to paint.
void waitForPage(platform::WebView *web, platform::ScreenStage &stage)
{
    // A screen without a web view returns at once, with no settle.
    if (!web)
        return;
    QEventLoop loop;
    // The loop ends on whichever comes first: a finished load, a failed load or the 8000 ms timer.
    // A page whose load already ended before these connections are made is only released by the
    // timer.
    QObject::connect(web, &platform::WebView::loadFinished, &loop, &QEventLoop::quit);
    QObject::connect(web, &platform::WebView::loadFailed, &loop, &QEventLoop::quit);
    // The loop is the timer's context, so a timer still pending when this function returns is
    // dropped with the loop and quits nothing.
    QTimer::singleShot(8000, &loop, &QEventLoop::quit);
    loop.exec();
    stage.settle(600);
}

}  // namespace

// Each registration gives a screen name, a description and a lambda that builds that scene on the
// stage it is given.
KW_REGISTER_SCREEN("MeTabScreen", "me tab, signed out (\"去登录\", counters \"-\")",
                   [](platform::ScreenStage &stage) { openMeTab(stage, false); })

KW_REGISTER_SCREEN("MeTabScreen.signedIn", "me tab of the demo teacher, records from the stand-in",
                   [](platform::ScreenStage &stage) {
                       openMeTab(stage, true);
                       // The extra 1800 gives the signed-in me tab time to fetch and show the demo
                       // teacher's records before the scene is taken.
                       stage.settle(1800);
                   })

KW_REGISTER_SCREEN("MeTabScreen.notYetRead",
                   "me tab of the demo teacher before its records are read: \"--\", no zeros",
                   [](platform::ScreenStage &stage) {
                       // Signed in, with the records of the teacher forgotten as at a new start.
                       if (MeTabScreen *me = openMeTab(stage, true))
                           me->cleanDataSource();
                       // Only 50 is settled after clearing, where the other signed-in variants
                       // wait 1800 for records to arrive.
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("MeTabScreen.certificationPrompt", "me tab with the certification prompt",
                   [](platform::ScreenStage &stage) {
                       // The role is given because the certification prompt is for a teacher not
                       // yet certified; createGray is called only when the me tab was found.
                       if (MeTabScreen *me = openMeTab(stage, true, QStringLiteral("1")))
                           me->createGray(2);
                       stage.settle(1800);
                   })

KW_REGISTER_SCREEN("MePromptOverlay.experience", "first-launch prompt: the experience tutorial",
                   [](platform::ScreenStage &stage) {
                       // Signed out, and with no settle after createGray, unlike the certification
                       // variant.
                       if (MeTabScreen *me = openMeTab(stage, false))
                           me->createGray(1);
                   })

KW_REGISTER_SCREEN("QrCodePopup", "the teacher's QR code popup (a real QR code from the stand-in)",
                   [](platform::ScreenStage &stage) {
                       MeTabScreen *me = openMeTab(stage, true);
                       // The wait lets the me tab finish loading the teacher's data before the
                       // popup is opened over it.
                       stage.settle(1500);
                       if (me)
                           new QrCodePopup(me->window());
                       stage.settle(1200);
                   })

KW_REGISTER_SCREEN("SettingsScreen", "settings of the demo teacher (masked phone, cache size)",
                   [](platform::ScreenStage &stage) {
                       // Same pattern as the other signed-in pages: sign out, build the screen,
                       // then attach a SignedIn to that screen so the session ends when the screen
                       // is destroyed.
                       shell::previewSession::signOut();
                       auto *settings = new SettingsScreen;
                       new SignedIn(settings, stage, QString());
                       stage.push(settings, {new shell::BaseScreen});
                   })

KW_REGISTER_SCREEN("FeedbackFormScreen", "feedback form, empty (\"剩余200字\")",
                   [](platform::ScreenStage &stage) {
                       // No session is opened, so the form is shown as for nobody signed in.
                       stage.push(new FeedbackFormScreen, {new shell::BaseScreen});
                   })

KW_REGISTER_SCREEN("TutorialScreen", "experience tutorial, first page",
                   [](platform::ScreenStage &stage) { stage.push(new TutorialScreen, {new shell::BaseScreen}); })

KW_REGISTER_SCREEN("AboutWebScreen", "about page: the client's own HTML page",
                   [](platform::ScreenStage &stage) {
                       auto *about = new web::AboutWebScreen;
                       stage.push(about, {new shell::BaseScreen});
                       // The client's own HTML page still loads asynchronously, so the capture
                       // waits for it like the served pages.
                       waitForPage(about->webView(), stage);
                   })

KW_REGISTER_SCREEN("WebPageScreen", "in-app web page: the stand-in's summer activity page",
                   [](platform::ScreenStage &stage) {
                       auto *page = new web::WebPageScreen;
                       page->setUrl(QStringLiteral("@do/activity/summer"));
                       page->setAtitle(QStringLiteral("暑期名师活动"));
                       page->setADescription(QStringLiteral("暑期名师一对一"));
                       // Title and description are set before the push, so they are already in
                       // place when the screen is shown.
                       stage.push(page, {new shell::BaseScreen});
                       waitForPage(page->webView(), stage);
                   })

KW_REGISTER_SCREEN("WebPageScreen.failed", "in-app web page whose server cannot be reached: 网络加载失败",
                   [](platform::ScreenStage &stage) {
                       auto *page = new web::WebPageScreen;
                       // A port of this machine that nothing listens on refuses at once.
                       page->setUrl(QStringLiteral("http://127.0.0.1:9/do/activity/summer"));
                       page->setAtitle(QStringLiteral("暑期名师活动"));
                       stage.push(page, {new shell::BaseScreen});
                       // A refused connection fires loadFailed, which ends waitForPage at once
                       // rather than after the 8 s limit.
                       waitForPage(page->webView(), stage);
                   })

KW_REGISTER_SCREEN("TeacherHomePageScreen", "the teacher's home page: the public page the stand-in serves",
                   [](platform::ScreenStage &stage) {
                       shell::previewSession::signOut();
                       auto *page = new web::TeacherHomePageScreen;
                       new SignedIn(page, stage, QString());
                       // The teacher model, with its user id, is set before the push, so the page
                       // has a teacher from the moment it is shown.
                       auto teacher = std::make_shared<foundation::model::TeacherSummary>();
                       teacher->user_id = QStringLiteral("10001");
                       page->setTeacherModel(teacher);
                       stage.push(page, {new shell::BaseScreen});
                       waitForPage(page->webView(), stage);
                   })

KW_REGISTER_SCREEN("TeacherHomePageScreen.failure", "the home page replaced by the load-failure view",
                   [](platform::ScreenStage &stage) {
                       // No session and no wait: showErrorPage is called right after the push, so
                       // the scene shows the failure view without any page load.
                       auto *page = new web::TeacherHomePageScreen;
                       stage.push(page, {new shell::BaseScreen});
                       page->showErrorPage();
                   })

KW_REGISTER_SCREEN("RecommendAndWinScreen", "recommend-and-win page: the programme the stand-in serves",
                   [](platform::ScreenStage &stage) {
                       // Signed out first and then signed in for the page's lifetime, as in the
                       // settings scene.
                       shell::previewSession::signOut();
                       auto *page = new web::RecommendAndWinScreen;
                       new SignedIn(page, stage, QString());
                       stage.push(page, {new shell::BaseScreen});
                       waitForPage(page->webView(), stage);
                   })

KW_REGISTER_SCREEN("PreciseRecommendationScreen", "precise-recommendation page: the students the stand-in lists",
                   [](platform::ScreenStage &stage) {
                       shell::previewSession::signOut();
                       auto *page = new web::PreciseRecommendationScreen;
                       new SignedIn(page, stage, QString());
                       stage.push(page, {new shell::BaseScreen});
                       waitForPage(page->webView(), stage);
                   })

KW_REGISTER_SCREEN("RecommendationRecordsScreen", "recommendation records page: the records the stand-in lists",
                   [](platform::ScreenStage &stage) {
                       shell::previewSession::signOut();
                       auto *page = new web::RecommendationRecordsScreen;
                       new SignedIn(page, stage, QString());
                       stage.push(page, {new shell::BaseScreen});
                       waitForPage(page->webView(), stage);
                   })

KW_REGISTER_SCREEN("ConfigurableMeScreen", "the server-configured me page (no screen opens it)",
                   [](platform::ScreenStage &stage) {
                       shell::previewSession::signOut();
                       auto *page = new ConfigurableMeScreen;
                       new SignedIn(page, stage, QString());
                       stage.push(page, {new shell::BaseScreen});
                       stage.settle(2000);
                   })

KW_REGISTER_SCREEN("StatisticsLineChart", "statistics chart with its average line and grid",
                   [](platform::ScreenStage &stage) {
                       // The chart and panel are built on a plain BaseScreen already pushed, so
                       // they get an empty screen of their own.
                       auto *screen = new shell::BaseScreen;
                       stage.push(screen);
                       auto *chart = new StatisticsLineChart(screen);
                       // Six values with six month labels, one per value. The average line is set
                       // apart from the values: their mean is 325 / 6, about 54.17, shown as 54.
                       chart->values = {20, 45, 38, 70, 62, 90};
                       chart->xLabels = {"1月", "2月", "3月", "4月", "5月", "6月"};
                       chart->averageValue = 54;
                       chart->setFixedSize(375, 260);
                       auto *panel = new AddCoursePanel(screen);
                       // Freezing the panel at its current size keeps the layout from stretching
                       // or squeezing it.
                       panel->setFixedSize(panel->size());
                       auto *column = new QVBoxLayout(screen);
                       // Layout: a 40 top margin, the 375×260 chart, 30 of spacing, then the panel
                       // inset 20 from the left. The final stretch takes all remaining height, so
                       // both stay at the top.
                       column->setContentsMargins(0, 40, 0, 0);
                       column->setSpacing(0);
                       column->addWidget(chart);
                       column->addSpacing(30);
                       auto *inset = new QHBoxLayout;
                       inset->setContentsMargins(20, 0, 0, 0);
                       inset->addWidget(panel, 0, Qt::AlignLeft);
                       column->addLayout(inset);
                       column->addStretch(1);
                       // The screen was already shown by push, and Qt keeps children added to a
                       // visible widget hidden until they are shown explicitly.
                       chart->show();
                       panel->show();
                   })

}  // namespace mine
