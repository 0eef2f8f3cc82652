// The settings screen and the feedback form against the stand-in.
#include "MineFixture.h"

#include "foundation/ui/InsetLabel.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "mine/FeedbackConversationScreen.h"
#include "mine/FeedbackFormScreen.h"
#include "mine/MeTabTexts.h"
#include "mine/SettingsScreen.h"
#include "mine/web/AboutWebScreen.h"
#include "platform/core/AppPaths.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Reachability.h"
#include "platform/ui/WebView.h"
#include "shell/AppDelegate.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextCursor>

using mine::FeedbackFormScreen;
using mine::SettingsScreen;

namespace {

// Creates the parent folders so nested paths such as caches/a/one.bin can be written; the file
// then holds exactly `bytes` bytes.
void writeFile(const QString &path, int bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(bytes, 'x'));
}

}  // namespace

TEST(SettingsTextsTest, MaskedPhoneAndCacheSize)
{
    // 11 digits keep the first 3 and the last 4 digits: "13800138000" becomes "138" + "****" +
    // "8000". 7 digits keep only the first 3, and 6 or fewer are left as they are.
    const QList<QPair<QString, QString>> phones = {{"13800138000", "138****8000"},
                                                   {"1380013", "138****"},
                                                   {"138001", "138001"},  // too short to mask
                                                   {"", ""}};
    // The phone is streamed into the failure message so a failing case names its input.
    for (const auto &[phone, shown] : phones)
        EXPECT_EQ(mine::texts::maskedPhone(phone), shown) << phone.toStdString();
    // The size is shown in megabytes with one decimal: 1572864 / 1048576 = 1.5, which gives
    // "1.5M".
    EXPECT_EQ(mine::texts::cacheSizeText(0), "0.0M");
    EXPECT_EQ(mine::texts::cacheSizeText(1572864), "1.5M");
}

TEST(AboutPageTest, ThePageNamesTheClientsVersion)
{
    // The page must carry the real version after "版本:", with the "#client_version#" placeholder
    // gone.
    const QString html = mine::web::AboutWebScreen::pageHtml();
    ASSERT_FALSE(html.isEmpty());
    const QString version = shell::AppDelegate::shortVersionString();
    ASSERT_FALSE(version.isEmpty());
    EXPECT_TRUE(html.contains("版本:" + version));
    EXPECT_FALSE(html.contains("#client_version#"));
}

// The first page of a run starts the browser engine, which takes seconds: the about screen
// slides in whole, saying it is loading, and starts its page only once it is in place.
TEST_F(MineTest, TheAboutScreenSlidesInBeforeItsPageStarts)
{
    showStack(new shell::BaseScreen);
    // Turns animation back on after the fixture set it to 0, so the animated push below really
    // slides.
    platform::Animation::setDurationScale(1);
    auto *about = new mine::web::AboutWebScreen;
    nav->pushViewController(about, true);  // the slide runs till finishTransition()
    // While the slide runs there is no WebView child, only the loading overlay.
    EXPECT_EQ(about->findChild<platform::WebView *>(), nullptr) << "no page while it slides";
    EXPECT_NE(foundation::ui::loadingOverlay(about), nullptr);

    nav->finishTransition();
    // An x of 0 shows the screen is fully in place once the transition has finished.
    EXPECT_EQ(about->x(), 0);
    platform::WebView *page = about->webView();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->geometry(), about->rect());
    // The overlay is gone once the page has loaded. documentTitle answers through a callback, so
    // the title is awaited.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !foundation::ui::loadingOverlay(about); }));
    QString title;
    page->documentTitle([&](const QString &t) { title = t; });
    EXPECT_TRUE(kwtest::waitUntil([&] { return !title.isEmpty(); }));
}

TEST_F(MineTest, SettingsRowsAndTheirScreens)
{
    signInLocally();
    // The screen is created before the stack exists and shown by push.
    auto *settings = new SettingsScreen;
    showStack(new shell::BaseScreen);
    push(settings);
    // The masked form of the priMobile that signInLocally stores.
    EXPECT_EQ(settings->row(SettingsScreen::Phone)->valueLabel()->text(), "138****8000");
    EXPECT_EQ(settings->row(SettingsScreen::Feedback)->valueLabel()->text(), "");
    EXPECT_TRUE(events().contains("shezhi_enter"));
    // The account request on every appearance; nothing of it is shown.
    ASSERT_TRUE(server.waitForRequest(main("api/user/pay/newaccountInfo/")));

    struct Row {
        SettingsScreen::Row row;
        const char *opens;
        const char *event;
    };
    // For each row: the page name it should open and the analytics event it should log. Feedback
    // and About have no event checked.
    const Row rows[] = {{SettingsScreen::Security, "AlterPasswordViewController", "shezhi_zhanghuanquan_click"},
                        {SettingsScreen::Phone, "AlterPhoneNumberViewController", "shezhi_bangdingshouji_click"},
                        {SettingsScreen::Feedback, "KWFeedBackViewController", nullptr},
                        {SettingsScreen::About, "AboutUsWebControllerViewController", nullptr}};
    // The first appearance made one account request, and each return to settings adds one: 1 + 4
    // rows = 5, checked after the loop.
    qsizetype asked = 1;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.opens);
        // Emits clicked directly instead of a mouse click, which skips hit-testing on the row.
        emit settings->row(r.row)->clicked();
        nav->finishTransition();
        EXPECT_EQ(top(), r.opens);
        if (r.event) {
            EXPECT_TRUE(events().contains(r.event));
        }
        // Returns to settings without animation, which counts as a new appearance.
        nav->popToViewController(settings, false);
        nav->finishTransition();
        // Back on the settings: the account is asked for again (a newer appearance would drop
        // a request still running, so each one is awaited here).
        ++asked;
        EXPECT_TRUE(kwtest::waitUntil(
            [&] { return server.requestsTo(main("api/user/pay/newaccountInfo/")).size() == asked; }));
    }
    EXPECT_EQ(server.requestsTo(main("api/user/pay/newaccountInfo/")).size(), 5);
    // Leaving through the back action logs "shezhi_back".
    settings->backToBeforeView();
    EXPECT_TRUE(events().contains("shezhi_back"));
}

TEST_F(MineTest, CacheClearingReportsSuccessOnlyOnceTheEntriesAreGone)
{
    // The files are written before the screen is built so its size counts them: 1048576 + 524288 =
    // 1572864.
    const QString caches = platform::AppPaths::caches();
    writeFile(caches + "/a/one.bin", 1048576);
    writeFile(caches + "/two.bin", 524288);
    auto *settings = new SettingsScreen;
    showStack(new shell::BaseScreen);
    push(settings);
    // At least this much, since the caches folder may already hold other files.
    EXPECT_GE(settings->cacheSize(), 1572864);
    EXPECT_EQ(settings->row(SettingsScreen::Cache)->valueLabel()->text(),
              mine::texts::cacheSizeText(settings->cacheSize()));

    // The click logs its event at once, but the alert only comes when the removal has ended.
    emit settings->row(SettingsScreen::Cache)->clicked();
    EXPECT_TRUE(events().contains("setting_click_cleancache"));
    // No alert before the removal has ended.
    EXPECT_TRUE(alerts().isEmpty());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !alerts().isEmpty(); }));
    EXPECT_EQ(alerts(), QStringList{"清除缓存成功|"});
    EXPECT_FALSE(QFile::exists(caches + "/two.bin"));
    EXPECT_FALSE(QFile::exists(caches + "/a/one.bin"));
    // With both files gone, the size drops below 1 MiB; other entries may remain.
    EXPECT_LT(settings->cacheSize(), 1048576);
    EXPECT_EQ(settings->row(SettingsScreen::Cache)->valueLabel()->text(),
              mine::texts::cacheSizeText(settings->cacheSize()));
}

TEST_F(MineTest, SignOutFromSettingsPostsBothNoticesAndReturnsToTheRoot)
{
    // A real sign-in, so signing out runs against a server session.
    signInDemo();
    auto *root = new shell::BaseScreen;
    showStack(root);
    auto *settings = new SettingsScreen;
    push(settings);
    QStringList posted;
    // The observers are registered against this local owner.
    QObject owner;
    for (const char *name : {"cleanDataSource", "resetPopDataNoty", "LOGOFF_SUCCESS_NOTIFICATION"})
        platform::NotificationCenter::defaultCenter().addObserver(
            name, &owner, [&posted](const platform::Notification &n) { posted << n.name; });

    click(settings->signOutButton());
    // The first tap only asks for confirmation; cancelling posts nothing.
    ASSERT_EQ(alerts(), QStringList{"确认要注销吗？|"});
    click(alert()->button("取消"));
    EXPECT_TRUE(posted.isEmpty());

    click(settings->signOutButton());
    click(alert()->button("注销"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return posted.size() == 3; }));
    // The logoff notice comes first, then the two others.
    EXPECT_EQ(posted, (QStringList{"LOGOFF_SUCCESS_NOTIFICATION", "cleanDataSource", "resetPopDataNoty"}));
    nav->finishTransition();
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("isLogin"));
}

TEST_F(MineTest, SignOutFailureShowsWhyAndStays)
{
    signInDemo();
    // The dropped reply makes signing out fail.
    server.route("POST", main("/ubus/services/signOut"),
                 [](const devserver::Request &) { return devserver::Reply::drop(); });
    showStack(new shell::BaseScreen);
    auto *settings = new SettingsScreen;
    push(settings);
    click(settings->signOutButton());
    click(alert()->button("注销"));
    // The failure HUD sits on the settings view, not the window, so that view is searched.
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds(settings).contains("网络连接失败"); }));
    EXPECT_EQ(nav->topViewController(), settings);
}

TEST_F(MineTest, FeedbackLimitsAndSending)
{
    signInLocally();
    showStack(new shell::BaseScreen);
    auto *form = new FeedbackFormScreen;
    push(form);
    EXPECT_EQ(form->counter()->text(), "剩余200字");

    // A paste longer than the limit keeps its first 200 characters, never half an emoji.
    form->textView()->setPlainText(QString(199, 'a') + QString::fromUtf8("😀") + "bbb");
    EXPECT_EQ(form->textView()->toPlainText(), QString(199, 'a'));
    EXPECT_EQ(form->counter()->text(), "剩余1字");
    form->textView()->setPlainText(QString(200, 'c'));
    form->textView()->moveCursor(QTextCursor::End);
    // At 200 characters, typing is ignored.
    QTest::keyClicks(form->textView(), "d");
    EXPECT_EQ(form->textView()->toPlainText(), QString(200, 'c'));
    EXPECT_EQ(form->counter()->text(), "剩余0字");
    // The return key inserts no line break; a pasted text keeps its own.
    form->textView()->setPlainText("第一行\n第二行");
    form->textView()->setFocus();
    QTest::keyClick(form->textView(), Qt::Key_Return);
    EXPECT_EQ(form->textView()->toPlainText(), "第一行\n第二行");

    // Empty: an alert and nothing sent.
    form->textView()->setPlainText("");
    // Calls the action directly; the empty text gives an alert with an empty title and nothing is
    // sent.
    form->completeButtonAction();
    EXPECT_EQ(alerts(), QStringList{"|请填写意见或建议"});
    click(alert()->button(0));

    // A refusal keeps the text; "提交" waits for the reply.
    server.setValue("mine/feedbackCode", 5001);
    form->textView()->setPlainText("希望增加夜间模式");
    form->completeButtonAction();
    EXPECT_FALSE(form->submitButton()->isEnabled());
    // While the first request runs, a second call sends nothing, so exactly one request is
    // counted.
    form->completeButtonAction();  // a second tap while it runs sends nothing
    ASSERT_TRUE(kwtest::waitUntil([&] { return form->submitButton()->isEnabled(); }));
    EXPECT_EQ(server.requestsTo(main("/api/info/yijian")).size(), 1);
    EXPECT_TRUE(huds().contains("提交失败"));
    EXPECT_EQ(form->textView()->toPlainText(), "希望增加夜间模式");
    const QJsonObject body = lastBody(main("/api/info/yijian"));
    EXPECT_EQ(body.value("objId").toString(), "THXChatInfoVO");
    // The device id that SetUp stored.
    EXPECT_EQ(body.value("yid").toString(), "device-7");
    EXPECT_EQ(body.value("data").toObject(),
              (QJsonObject{{"user_id", "10001"}, {"content", "希望增加夜间模式"}}));

    // Success: "提交成功" and back.
    server.setValue("mine/feedbackCode", 2001);
    // Success shows its HUD and pops the form, leaving only the root.
    form->completeButtonAction();
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("提交成功"); }));
    nav->finishTransition();
    EXPECT_EQ(nav->count(), 1);
}

TEST_F(MineTest, FeedbackWithoutNetworkOnlyAlerts)
{
    // Without the stored device id, the body's "yid" is empty.
    platform::UserDefaults::standard().removeObjectForKey("currentDeviceIdNumber");
    EXPECT_EQ(mine::api::feedbackBody("x").value("yid").toString(), "");
    showStack(new shell::BaseScreen);
    auto *form = new FeedbackFormScreen;
    push(form);
    // Forced offline, the form only alerts and leaves the button enabled. Going back online before
    // the spin checks that no request was queued.
    platform::Reachability::setForcedOffline(true);
    form->textView()->setPlainText("意见");
    form->completeButtonAction();
    EXPECT_EQ(alerts(), QStringList{"|当前网络不可用，请检查网络连接!"});
    EXPECT_TRUE(form->submitButton()->isEnabled());
    platform::Reachability::setForcedOffline(false);
    kwtest::spin(100);
    EXPECT_EQ(server.requestsTo(main("/api/info/yijian")).size(), 0);
}

TEST_F(MineTest, FeedbackConversationKeepsTheOpinionUntilThePostWentThrough)
{
    signInLocally();
    showStack(new shell::BaseScreen);
    auto *screen = new mine::FeedbackConversationScreen;
    push(screen);
    // Question and contact are joined with " 联系方式:" even when one is empty: ("", "139") gives "
    // 联系方式:139".
    EXPECT_EQ(mine::FeedbackConversationScreen::message("", "139").value("content").toString(), " 联系方式:139");
    EXPECT_EQ(mine::FeedbackConversationScreen::message("好", "").value("content").toString(), "好 联系方式:");

    screen->questionTextView()->setPlainText("希望多一些学生");
    screen->contactField()->setText("13900000000");
    // Only the next send fails. The text stays and nothing is recorded; the second send goes
    // through.
    platform::Analytics::shared().setNextFeedbackError("service down");
    click(screen->sendButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->sendButton()->isEnabled(); }));
    EXPECT_EQ(screen->questionTextView()->toPlainText(), "希望多一些学生");
    EXPECT_TRUE(platform::Analytics::shared().feedbackMessages().isEmpty());

    click(screen->sendButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("您的意见已发送"); }));
    const QVariantMap sent = platform::Analytics::shared().feedbackMessages().last().toMap();
    EXPECT_EQ(sent.value("content").toString(), "希望多一些学生 联系方式:13900000000");
    EXPECT_EQ(sent.value("user_id").toString(), "10001");
    EXPECT_EQ(sent.value("os").toString(), "IOS");
}
