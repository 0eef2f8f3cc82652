// The plan link: its look by plan state, where title, arrow and tap area sit as the title
// changes, and what a tap hands over.
#include "plans/PlanLinkButton.h"
#include "plans/PlanScreens.h"
#include "support/ScopedScreen.h"
#include "support/TestSupport.h"

#include "foundation/ui/Style.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using plans::PlanLinkButton;

namespace {

QFont font11() { return foundation::style::systemFont(11); }

}  // namespace

TEST(PlanLinkButtonTest, TapHandsTheOrderToTheBlockAndTheOwnersOwnHandlerRunsToo)
{
    PlanLinkButton link(QRect(0, 0, 200, 30), font11(), foundation::style::green(),
                        QStringLiteral("查看教学计划"));
    link.show();
    int ownHandler = 0;
    QObject::connect(link.checkTeachPlan(), &QPushButton::clicked, [&] { ++ownHandler; });
    // Without a block a tap does nothing here, but the owner's handler still runs.
    QTest::mouseClick(link.checkTeachPlan(), Qt::LeftButton);
    EXPECT_EQ(ownHandler, 1);

    QStringList handed;
    link.setBlock([&](const QString &id) { handed.append(id); });
    QTest::mouseClick(link.checkTeachPlan(), Qt::LeftButton);
    link.setOrderID("8001");
    QTest::mouseClick(link.checkTeachPlan(), Qt::LeftButton);
    EXPECT_EQ(handed, (QStringList{QString(), "8001"}));
    EXPECT_TRUE(handed.first().isNull());
    EXPECT_EQ(ownHandler, 3);
}

TEST(PlanLinkButtonTest, TheArrowAndTheTapAreaFollowTheTitle)
{
    PlanLinkButton link(QRect(0, 0, 200, 30), font11(), foundation::style::green(),
                        QStringLiteral("设置教学计划"));
    // A new link shows the green arrow the bundle has, by its name spelled as the code spells it.
    EXPECT_EQ(link.arrowPicture(), QStringLiteral("新查看教学计划详情_green"));
    const QFontMetrics fm(font11());
    const auto check = [&](const QString &title, int arrowSide) {
        SCOPED_TRACE(title.toStdString());
        const int w = fm.horizontalAdvance(title);
        EXPECT_EQ(link.buttonTextLabel()->width(), w);
        EXPECT_EQ(link.rightArrow()->geometry().center().x(), w + 10);
        EXPECT_EQ(link.checkTeachPlan()->width(), w + arrowSide + 5);
        EXPECT_EQ(link.checkTeachPlan()->height(), 30);
    };
    check(QStringLiteral("设置教学计划"), 10);
    link.applyLook(PlanLinkButton::lookForState(QStringLiteral("sended")));
    check(QStringLiteral("查看教学计划(已发送)"), 10);
    EXPECT_EQ(link.titleColor(), foundation::style::green());
    EXPECT_EQ(link.arrowPicture(), QStringLiteral("新查看教学计划详情_green"));

    // A larger arrow grows around its centre and widens the tap area by as much.
    const QPoint centre = link.rightArrow()->geometry().center();
    const int before = link.checkTeachPlan()->width();
    link.changeBtnImageFrame(QRect(0, 0, 13, 13));
    EXPECT_EQ(link.rightArrow()->size(), QSize(13, 13));
    EXPECT_LE((link.rightArrow()->geometry().center() - centre).manhattanLength(), 1);
    EXPECT_EQ(link.checkTeachPlan()->width(), before + 3);

    // A title wider than 300 points is measured at 300.
    const QString longTitle(80, QChar(0x8BA1));
    link.changeBtnTitle(longTitle);
    EXPECT_EQ(link.buttonTextLabel()->width(), PlanLinkButton::kMaxTitleWidth);

    // The painted link of a list row uses the same measures.
    const auto g = PlanLinkButton::geometryFor(QStringLiteral("设置教学计划"), font11(), 30);
    EXPECT_EQ(g.tapArea.width(), fm.horizontalAdvance(QStringLiteral("设置教学计划")) + 15);
    EXPECT_EQ(g.arrow.center().x(), g.title.width() + 10);
}

TEST(PlanLinkButtonTest, PlanScreensThatAreNotThereOpenNothing)
{
    // Names that make nothing (the plan screens of this library are taken out for the test).
    const kwtest::ScopedScreen noSetup(plans::kPlanSetupScreen, []() -> platform::ViewController * { return nullptr; });
    const kwtest::ScopedScreen noEditor(plans::kPlanEditorScreen, []() -> platform::ViewController * { return nullptr; });
    platform::NavigationController nav(new platform::ViewController);
    bool hid = false;
    EXPECT_FALSE(plans::openPlanSetup(&nav, "6", "20001", "9001", [&] { hid = true; }));
    EXPECT_FALSE(plans::openPlanEditor(&nav, "7001", [&] { hid = true; }));
    EXPECT_FALSE(hid);  // nothing hidden before a screen that never comes
    EXPECT_EQ(nav.viewControllers().size(), 1);
}
