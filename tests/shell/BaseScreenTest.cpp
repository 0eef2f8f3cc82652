#include "platform/core/Reachability.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/BaseScreen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QTimeZone>

using shell::BaseScreen;
using shell::NetworkTipsScreen;

namespace {

class FirstSampleScreen : public BaseScreen
{
    Q_OBJECT
public:
    int noNetworkCalls = 0;
    QStringList rightTaps;
    void noNetWork() override { ++noNetworkCalls; }
    void clickRightButton(QAbstractButton *button) override { rightTaps << button->text(); }
};

class SecondSampleScreen : public BaseScreen
{
    Q_OBJECT
};

class BaseScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::Animation::setDurationScale(0);
        clock = std::make_shared<platform::ManualUiClock>();
        platform::UiClock::setInstance(clock);
        platform::Analytics::shared().reset();
        first = new FirstSampleScreen;
        nav = new platform::NavigationController(first);
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        platform::Reachability::setForcedOffline(false);
        platform::UiClock::setInstance(nullptr);
        platform::Animation::setDurationScale(1.0);
    }
    QStringList pages() const
    {
        QStringList out;
        for (const auto &r : platform::Analytics::shared().records()) {
            if (r.kind.endsWith("Page"))
                out << r.kind + ":" + r.id;
        }
        return out;
    }
    std::shared_ptr<platform::ManualUiClock> clock;
    platform::Window window;
    platform::NavigationController *nav = nullptr;
    FirstSampleScreen *first = nullptr;
};

}  // namespace

TEST_F(BaseScreenTest, OfflineShowsTheNetworkMessageAndRunsTheHook)
{
    EXPECT_TRUE(first->checkNetwork());
    EXPECT_EQ(platform::Hud::HUDForView(first), nullptr);

    platform::Reachability::setForcedOffline(true);
    ASSERT_TRUE(kwtest::waitUntil([&] { return first->noNetworkCalls == 1; }));
    EXPECT_EQ(first->status(), 0);
    EXPECT_FALSE(first->checkNetwork());
    platform::Hud *hud = platform::Hud::HUDForView(first);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->labelText(), "当前网络不可用，请检查网络连接!");
    EXPECT_EQ(hud->mode(), platform::Hud::Text);
    // Long enough to read its sixteen characters: 2.6 s.
    clock->advance(2599);
    EXPECT_EQ(platform::Hud::HUDForView(first), hud);
    clock->advance(1);
    EXPECT_EQ(platform::Hud::HUDForView(first), nullptr);

    // The tips bar goes away when the network comes back; its tap explains.
    first->addNetWorkTips();
    QPointer<QPushButton> tips = first->tipsButton();
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->text(), "网络请求失败，请您检查您的网络设置！>");
    QTest::mouseClick(tips, Qt::LeftButton);
    auto *explain = qobject_cast<NetworkTipsScreen *>(nav->topViewController());
    ASSERT_NE(explain, nullptr);
    EXPECT_EQ(explain->title(), "未能连接到互联网");
    EXPECT_EQ(nav->navigationBar()->titleText(), "未能连接到互联网");
    nav->popViewController(false);
    platform::Reachability::setForcedOffline(false);
    ASSERT_TRUE(kwtest::waitUntil([&] { return first->status() != 0; }));
    kwtest::flushDeletes();
    EXPECT_TRUE(tips.isNull());
}

TEST_F(BaseScreenTest, PageTimingUsesTheNameOfTheScreenOnTopOfTheStack)
{
    EXPECT_EQ(pages(), QStringList{"beginPage:FirstSampleScreen"});
    auto *second = new SecondSampleScreen;
    nav->pushViewController(second, true);
    // The screen below ends its page view under the pushed screen's name: that one is on top
    // of the stack when the screen below disappears.
    EXPECT_EQ(pages(), (QStringList{"beginPage:FirstSampleScreen", "endPage:SecondSampleScreen",
                                    "beginPage:SecondSampleScreen"}));
    // The back button pops the screen; the popped one ends under the name of the one that is
    // on top again.
    QTest::mouseClick(second->navigationItem()->leftBarItem(), Qt::LeftButton);
    EXPECT_EQ(nav->topViewController(), first);
    EXPECT_EQ(pages().mid(3),
              (QStringList{"endPage:FirstSampleScreen", "beginPage:FirstSampleScreen"}));
}

TEST_F(BaseScreenTest, TitlesRightButtonAndBackground)
{
    first->setTitle("登录");
    EXPECT_EQ(first->title(), "登录");
    auto *label = qobject_cast<QLabel *>(first->navigationItem()->titleView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "登录");
    EXPECT_EQ(nav->navigationBar()->titleText(), "登录");

    QPushButton *right = first->setRightButton("注册", Qt::white);
    ASSERT_TRUE(right->isVisible());
    // Its fixed size is where it stands: the full bar height, 8 points in from the edge.
    EXPECT_EQ(right->geometry().top(), platform::NavigationBar::kStatusHeight);
    EXPECT_EQ(right->height(), platform::NavigationBar::kBarHeight);
    EXPECT_EQ(right->geometry().right() + 1, nav->navigationBar()->width() - 8);
    QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_EQ(first->rightTaps, QStringList{"注册"});

    auto *background = first->findChild<QLabel *>("backgroundView");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->property("tag").toInt(), 8888);
    EXPECT_EQ(first->palette().color(QPalette::Window), QColor("#f2f2f2"));
}

// Both ways of titling a screen draw the title white on the green bar, as wide as the text while
// the bar has the room, and cut short with "…" only between buttons that leave too little.
TEST_F(BaseScreenTest, TitlesAreWhiteAndTakeTheRoomBetweenTheBarsButtons)
{
    platform::NavigationBar *bar = nav->navigationBar();
    const QString longTitle = QStringLiteral("请选择教学计划的起始内容");
    const auto titleLabel = [&] { return qobject_cast<QLabel *>(first->navigationItem()->titleView()); };
    const auto drawnColours = [&](QLabel *label) {
        QApplication::processEvents();
        const QImage shot = bar->grab().toImage();
        QSet<QRgb> colours;
        const QRect r = label->geometry();
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x)
                colours.insert(shot.pixel(x, y) & 0xFFFFFF);
        }
        return colours;
    };
    for (const bool viaSetTitle : {true, false}) {
        SCOPED_TRACE(viaSetTitle ? "setTitle" : "setNavTitle");
        if (viaSetTitle)
            first->setTitle(longTitle);
        else
            first->setNavTitle(first, longTitle);
        QLabel *label = titleLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(bar->titleText(), longTitle);
        // The whole title: as wide as its text, centred on the bar.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(longTitle));
        EXPECT_NEAR(label->geometry().center().x(), bar->width() / 2, 1);
        const QSet<QRgb> colours = drawnColours(label);
        EXPECT_TRUE(colours.contains(0xFFFFFF));
        EXPECT_FALSE(colours.contains(0x333333));
    }

    // A right button wider than the room leaves: the title keeps clear of both sides, cut short.
    QPushButton *right = first->setRightButton("保存这一份教学计划", Qt::white);
    QLabel *label = titleLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_LT(label->geometry().right(), right->geometry().left());
    EXPECT_GT(label->geometry().left(), bar->width() - right->geometry().left() - 1);
    EXPECT_LT(label->width(), label->fontMetrics().horizontalAdvance(longTitle));
    EXPECT_GT(label->width(), 0);
    // The button gone again, the title has its whole width back.
    first->navigationItem()->setRightBarItem(nullptr);
    EXPECT_GE(titleLabel()->width(), label->fontMetrics().horizontalAdvance(longTitle));
}

TEST_F(BaseScreenTest, KeyboardMovesTheViewUpAndBack)
{
    EXPECT_EQ(first->viewTop(), 64);
    const int limit = first->height() - 320;
    QLineEdit atLimit(first);
    atLimit.setGeometry(10, limit, 200, 30);
    QLineEdit below(first);
    below.setGeometry(10, limit + 30, 200, 30);
    first->adoptTextField(&atLimit);
    first->adoptTextField(&below);
    atLimit.show();
    below.show();

    first->textFieldDidBeginEditing(&atLimit);
    EXPECT_EQ(first->viewTop(), 64);
    first->textFieldDidBeginEditing(&below);
    EXPECT_EQ(first->viewTop(), -30);
    below.setFocus();
    QTest::keyClick(&below, Qt::Key_Return);
    EXPECT_EQ(first->viewTop(), 64);
    EXPECT_FALSE(below.hasFocus());
    // Return moves the view to 64 even when it had not moved.
    EXPECT_TRUE(first->textFieldShouldReturn(&atLimit));
    EXPECT_EQ(first->viewTop(), 64);
}

TEST_F(BaseScreenTest, BackgroundTapEndsEditingUntilTheScreenFirstDisappears)
{
    QScrollArea *scroll = first->bgScrollView();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget()->size(), QSize(375, 605));
    scroll->show();
    QLineEdit field(first->bgContentView());
    field.setGeometry(10, 10, 200, 30);
    field.show();
    QApplication::setActiveWindow(&window);  // focus only lives in the active window
    field.setFocus();
    ASSERT_TRUE(field.hasFocus());
    QTest::mouseClick(scroll->widget(), Qt::LeftButton, {}, QPoint(300, 400));
    EXPECT_FALSE(field.hasFocus());

    nav->pushViewController(new SecondSampleScreen, false);
    nav->popViewController(false);
    EXPECT_FALSE(first->hasTap());
    field.setFocus();
    QTest::mouseClick(scroll->widget(), Qt::LeftButton, {}, QPoint(300, 400));
    EXPECT_TRUE(field.hasFocus());
}

TEST_F(BaseScreenTest, ProgressHudEndsWithACheckMark)
{
    first->showHUD("正在提交...");
    platform::Hud *hud = first->progressHUD();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->parentWidget(), first);
    first->showHUD("正在上传...");  // the same HUD, a new text
    EXPECT_EQ(first->progressHUD(), hud);
    EXPECT_EQ(hud->labelText(), "正在上传...");
    first->comleteHUD("提交成功");
    EXPECT_EQ(hud->mode(), platform::Hud::CustomView);
    EXPECT_FALSE(hud->customImage().isNull());
    clock->advance(1499);
    EXPECT_FALSE(hud->isFinished());
    clock->advance(1);
    EXPECT_EQ(platform::Hud::HUDForView(first), nullptr);
    first->hideHUD();
    EXPECT_EQ(first->progressHUD(), nullptr);
}

TEST_F(BaseScreenTest, OldPhoneCheck)
{
    EXPECT_FALSE(BaseScreen::isiPhone4());
}

#include "BaseScreenTest.moc"
