// The configurable me page: its function list rebuilt from the server, the pushes' subtitles,
// where a tap leads, the function-list models and the header that stretches when pulled.
#include "MineFixture.h"

#include "mine/AppFunction.h"
#include "mine/ConfigurableMeScreen.h"
#include "mine/ConfigurableMenu.h"
#include "mine/MenuRow.h"
#include "mine/TeacherHeaderRow.h"
#include "shell/ScreenFactory.h"
#include "support/NetworkWait.h"

#include <QLabel>
#include <QPushButton>

using namespace mine;
using Tap = menu::Tap;

namespace {

QVariantMap function(const QString &appid, const QVariant &click, const QVariant &push, const QVariant &ui)
{
    QVariantMap f{{"appid", appid}, {"appname", "x"}, {"umeng_eventid", "ev" + appid}};
    if (click.isValid())
        f.insert("click", click);
    if (push.isValid())
        f.insert("push", push);
    if (ui.isValid())
        f.insert("ui", ui);
    return f;
}

QString configKindName(Tap::Kind k)
{
    switch (k) {
    case Tap::Kind::Nothing: return "nothing";
    case Tap::Kind::WebPage: return "web";
    case Tap::Kind::Screen: return "screen";
    case Tap::Kind::Share: return "share";
    }
    return {};
}

}  // namespace

TEST(AppFunctionTest, PartsAreMadeWhateverTheirValues)
{
    AppFunction f;
    f.setValuesForKeysWithDictionary({{"appid", "1001"},
                                      {"click", QVariantMap{{"link_mode", "html"}, {"url", "@a"}, {"extra", 1}}},
                                      {"push", ""},
                                      {"ui", QStringLiteral("not an object")},
                                      {"unknown", 5}});
    EXPECT_EQ(f.appid.toString(), "1001");
    ASSERT_TRUE(f.AFclick);
    EXPECT_EQ(f.AFclick->link_mode.toString(), "html");
    ASSERT_TRUE(f.AFpush);  // not an object: an empty part all the same
    EXPECT_FALSE(f.AFpush->push_id.isValid());
    ASSERT_TRUE(f.AFui);
    EXPECT_FALSE(f.AFui->title.isValid());

    // The dictionary fill leaves the parts out.
    const auto filled = AppFunction::initWithDataDic({{"appid", "7"}, {"click", QVariantMap{{"url", "u"}}}});
    EXPECT_EQ(filled->appid.toString(), "7");
    EXPECT_FALSE(filled->AFclick);
}

TEST(ConfigurableMenuTest, RowsFromTheFunctionListAndTheirTaps)
{
    const QVariantList records = {
        function("1001", QVariantMap{{"link_mode", "native"}, {"url", ""}}, QVariantMap{{"push_id", "p1"}},
                 QVariantMap{{"title", "钱包"}, {"imagessrc", "/i/1.png"}}),
        function("1005", QVariantMap{{"link_mode", "html"}, {"url", "@do/x"}}, "",
                 QVariantMap{{"title", "分享"}, {"subtitle", "拿奖励"}}),
        function("9999", QVariantMap{{"link_mode", "native"}, {"url", "@do/y"}}, QVariant(),
                 QVariantMap{{"title", "新功能"}}),
        function("9998", QVariantMap{{"link_mode", "html"}}, QVariant(), QVariantMap{{"title", "空"}}),
        function("1006", QVariant(), QVariant(), QVariant()),
    };
    const QList<menu::Item> rows = menu::rowsFromFunctions(records);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].controller, "KWMyWalletViewController");
    EXPECT_EQ(rows[0].eventName, "ev1001");
    EXPECT_EQ(rows[0].pushId, "p1");
    EXPECT_EQ(rows[0].imageNew, "/i/1.png");
    EXPECT_EQ(rows[0].subTitle, "");
    EXPECT_EQ(rows[1].controller, "tailFriend");
    EXPECT_EQ(rows[1].subTitle, "拿奖励");
    EXPECT_EQ(rows[1].pushId, "");  // "push" is not an object
    EXPECT_EQ(rows[2].controller, "");

    struct Expect {
        const char *kind;
        QString target;
    };
    const Expect taps[] = {
        {"screen", "KWMyWalletViewController"},
        {"web", "@do/x"},  // "html" with a link wins over "tailFriend"
        {"web", "@do/y"},  // no class name for the id: its link
        {"nothing", ""},   // "html" without a link, no class name
        {"screen", "KWRenzhengJiaoshiViewController"},
    };
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Tap t = menu::tapAction(rows[i]);
        EXPECT_EQ(configKindName(t.kind), taps[i].kind);
        EXPECT_EQ(t.target, taps[i].target);
    }

    // Built-in rows: the share row shares, the others open their screens.
    const QList<menu::Item> builtIn = menu::builtInRows();
    ASSERT_EQ(builtIn.size(), 6);
    EXPECT_EQ(configKindName(menu::tapAction(builtIn[4]).kind), "share");
    EXPECT_EQ(menu::tapAction(builtIn[2]).target, "KWMyCouponViewController");
    EXPECT_EQ(menu::tapAction(menu::headerItem(true)).target, "PersonalCenterViewController");

    // Pushes: the last record with the row's id gives its subtitle; rows without an id take the
    // last record without one.
    const QList<api::PushRecord> pushes = {{"p1", "新收入"}, {"", "无编号"}, {"p1", "最新"}};
    EXPECT_EQ(menu::subtitle(rows[0], pushes), "最新");
    EXPECT_EQ(menu::subtitle(rows[1], pushes), "无编号");
    EXPECT_EQ(menu::subtitle(builtIn[0], {}), "");
}

TEST_F(MineTest, ConfigurablePageLoadsItsMenuFromTheServer)
{
    signInLocally();
    auto clock = manualClock();
    showStack(new shell::BaseScreen);
    auto *page = new ConfigurableMeScreen;
    push(page);
    EXPECT_TRUE(events().contains("enter_mine_tea"));
    EXPECT_NE(page->loadingView(), nullptr);
    for (const char *p : {"api/user/pay/newaccountInfo/", "/api/teacher/profile/detail/filterPrivacy",
                          "/api/get/count", "/api/app/func/"})
        ASSERT_TRUE(server.waitForRequest(main(p))) << p;
    const QJsonObject query = lastBody(main("/api/app/func/")).value("data").toObject();
    EXPECT_EQ(query.value("appid").toString(), "my");
    EXPECT_EQ(query.value("area").toString(), "");
    EXPECT_EQ(query.value("devices").toString(), "IOS");
    EXPECT_EQ(query.value("location").toString(), ",");
    EXPECT_EQ(query.value("version").toString(), "0");
    // The pushes follow the function list, with the teacher's area.
    ASSERT_TRUE(server.waitForRequest(main("/api/app/push/")));
    EXPECT_EQ(lastBody(main("/api/app/push/")).value("data").toObject().value("area").toString(), "110105");
    ASSERT_TRUE(kwtest::waitUntil([&] { return page->pushes().size() == 1 && page->isShowRedDot(); }));

    // The table comes a second after the teacher record.
    EXPECT_EQ(page->table(), nullptr);
    clock->advance(1000);
    ASSERT_NE(page->table(), nullptr);
    EXPECT_EQ(page->loadingView(), nullptr);
    ASSERT_EQ(page->menuItems().size(), 4);
    EXPECT_EQ(page->menuRow(0)->nameTitle()->text(), "我的钱包");
    EXPECT_EQ(page->menuRow(0)->subTitleText(), "有新收入");
    EXPECT_EQ(page->menuRow(2)->subTitleText(), "推荐好友拿奖励");

    // A row opens the screen its function id names and reports its event; a row whose screen
    // is not in this build opens nothing and reports nothing; the web row opens the in-app
    // page; the share row the share sheet.
    page->rowTapped(page->menuItems().at(0));
    nav->finishTransition();
    EXPECT_EQ(top(), "KWMyWalletViewController");
    EXPECT_TRUE(events().contains("mywallet"));
    nav->popToViewController(page, false);
    nav->finishTransition();
    {
        // The students list taken out of the registry for a moment.
        const shell::ScreenFactory::Maker students = shell::ScreenFactory::maker("MyStudentsViewController");
        shell::ScreenFactory::remove("MyStudentsViewController");
        page->rowTapped(page->menuItems().at(1));
        nav->finishTransition();
        EXPECT_EQ(nav->topViewController(), page);
        EXPECT_FALSE(events().contains("mystudent"));
        if (students)
            shell::ScreenFactory::add("MyStudentsViewController", students);
    }
    page->rowTapped(page->menuItems().at(1));
    nav->finishTransition();
    EXPECT_EQ(top(), "MyStudentsViewController");
    EXPECT_TRUE(events().contains("mystudent"));
    nav->popToViewController(page, false);
    nav->finishTransition();
    page->rowTapped(page->menuItems().at(2));
    ASSERT_NE(alert(), nullptr);
    EXPECT_TRUE(platform::SocialShare::shared().lastSheet().text.startsWith("我在【知屿】找到了梦寐以求的好老师"));
    click(alert()->button("取消"));
    page->rowTapped(page->menuItems().at(3));
    nav->finishTransition();
    EXPECT_EQ(top(), "KWWodeWebViewController");
}

// The share sheet does not outlive the page: leaving it, for a screen pushed over it or by
// going back, closes a sheet still open.
TEST_F(MineTest, ConfigurablePageClosesItsOpenShareSheetWhenItDisappears)
{
    signInLocally();
    auto clock = manualClock();
    showStack(new shell::BaseScreen);
    auto *page = new ConfigurableMeScreen;
    push(page);
    std::optional<menu::Item> shareRow;
    for (const menu::Item &item : page->menuItems())
        if (menu::tapAction(item).kind == menu::Tap::Kind::Share)
            shareRow = item;
    ASSERT_TRUE(shareRow.has_value());

    page->rowTapped(*shareRow);
    ASSERT_NE(alert(), nullptr);
    push(new shell::BaseScreen);
    EXPECT_EQ(alert(), nullptr);

    nav->popViewController(false);
    nav->finishTransition();
    ASSERT_EQ(nav->topViewController(), page);
    page->rowTapped(*shareRow);
    ASSERT_NE(alert(), nullptr);
    nav->popViewController(false);
    nav->finishTransition();
    kwtest::flushDeletes();
    EXPECT_EQ(alert(), nullptr);

    // A sheet closed by its own "取消" leaves nothing for the page to close.
    auto *again = new ConfigurableMeScreen;
    push(again);
    again->rowTapped(*shareRow);
    ASSERT_NE(alert(), nullptr);
    click(alert()->button("取消"));
    push(new shell::BaseScreen);
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(MineTest, ConfigurablePageKeepsItsBuiltInMenuWithoutAList)
{
    signInLocally();
    server.setValue("mine/functions", QVariantList());
    auto clock = manualClock();
    showStack(new shell::BaseScreen);
    auto *page = new ConfigurableMeScreen;
    push(page);
    ASSERT_TRUE(server.waitForRequest(main("/api/app/func/")));
    ASSERT_TRUE(server.waitForRequest(main("/api/get/count")));
    // The table's timer starts when the teacher's record has been read: time moves on only then.
    kwtest::finishExchanges();
    clock->advance(1000);
    ASSERT_NE(page->table(), nullptr);
    // An empty function list rebuilds the menu empty: only the header is left.
    EXPECT_TRUE(page->menuItems().isEmpty());
    page->pushToSetUpVc();
    nav->finishTransition();
    EXPECT_EQ(top(), "SetUpTheViewController");
    EXPECT_TRUE(events().contains("mine_click_setting"));
}

TEST(TeacherHeaderRowTest, PullingDownStretchesTheRowWhileTheArtKeepsItsPlace)
{
    TeacherHeaderRow row;
    row.resize(375, TeacherHeaderRow::rowHeight());
    row.show();
    QCoreApplication::processEvents();
    const auto place = [&](const QWidget *w) { return QRect(w->mapTo(&row, QPoint(0, 0)), w->size()); };
    const QRect avatar = place(row.iconImageview());
    // The avatar is centred across the row, a quarter of the width from the top, with the
    // buttons waiting behind it and the line of text under it.
    EXPECT_EQ(avatar.center().x(), row.width() / 2 - 1);
    EXPECT_EQ(avatar.center().y(), 375 / 4 - 1);
    for (const QWidget *button : {static_cast<QWidget *>(row.card()), static_cast<QWidget *>(row.host())})
        EXPECT_TRUE(avatar.contains(place(button)));
    EXPECT_GT(place(row.teacherTag()).top(), avatar.bottom());
    EXPECT_EQ(place(row.teacherTag()).width(), row.width());

    for (int offset : {-40, -90, 10}) {
        SCOPED_TRACE(offset);
        row.scrollViewDidScroll(offset);
        QCoreApplication::processEvents();
        EXPECT_EQ(row.height(), TeacherHeaderRow::rowHeight() + (offset < 0 ? -offset : 90));
        EXPECT_EQ(place(row.iconImageview()), avatar);
    }
}
