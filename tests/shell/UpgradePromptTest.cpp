/*
 * Checks the upgrade prompt in its optional form, with two buttons, and its compulsory form, with
 * only the upgrade button. It also checks the basic content popup with and without its buttons.
 * Each test parents the popup to a phone-sized host window and asserts exact geometry, button
 * texts and which taps, keys and callbacks change anything. Because the host window is the parent,
 * each popup is deleted with it when the test ends.
 */
#include "foundation/ui/Style.h"
#include "shell/ContentPopup.h"
#include "shell/UpgradePopup.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

using shell::ContentPopup;
using shell::UpgradePopup;

namespace {

// A shown 375 by 667 window that stands in for the screen. Popups are parented to it, so they go
// when the Host leaves scope.
struct Host
{
    QWidget window;
    Host()
    {
        window.resize(375, 667);
        window.show();
    }
};

}  // namespace

TEST(UpgradePromptTest, TwoButtonPromptLayout)
{
    Host host;
    auto *prompt = new UpgradePopup(QRect(0, 0, 375, 667), "1. 修复已知问题\n2. 优化体验", false,
                                    &host.window);
    prompt->show();
    EXPECT_EQ(prompt->titleLabel()->text(), "软件更新");
    ASSERT_NE(prompt->cancelButton(), nullptr);
    EXPECT_EQ(prompt->cancelButton()->text(), "忽略此版本");
    EXPECT_EQ(prompt->okBtn()->text(), "去升级");
    // Title 12..32, line at 40, notes at 61 for 100, line at 181, buttons 182..226.
    EXPECT_EQ(prompt->underView()->geometry(), QRect(20, (667 - 226) / 2, 335, 226));
    EXPECT_EQ(prompt->textView()->geometry(), QRect(20, 61, 295, 100));
    // The two buttons split the 335-point row into 167 + 1 + 167, so the upgrade button starts at
    // x 168.
    EXPECT_EQ(prompt->okBtn()->geometry(), QRect(168, 182, 167, 44));
    EXPECT_EQ(prompt->cancelButton()->geometry(), QRect(0, 182, 167, 44));
    EXPECT_FLOAT_EQ(prompt->underViewHeight(), 226);
    EXPECT_TRUE(prompt->textView()->isReadOnly());

    // The prompt attaches no action of its own: the owner's run, nothing closes by itself.
    int upgrades = 0;
    QObject::connect(prompt->okBtn(), &QPushButton::clicked, [&] { ++upgrades; });
    QTest::mouseClick(prompt->okBtn(), Qt::LeftButton);
    EXPECT_EQ(upgrades, 1);
    EXPECT_TRUE(prompt->isVisible());
}

TEST(UpgradePromptTest, CompulsoryPromptOnlyUpgradesAndNotesScroll)
{
    Host host;
    QString notes;
    for (int i = 1; i <= 30; ++i) {
        notes += QStringLiteral("%1. 新功能说明\n").arg(i);
    }
    // The QPointer becomes null if the popup is deleted. The later ASSERT_FALSE uses this to prove
    // that the outside tap did not destroy it.
    QPointer<UpgradePopup> prompt(
        new UpgradePopup(QRect(0, 0, 375, 667), notes, true, &host.window));
    prompt->show();
    EXPECT_EQ(prompt->cancelButton(), nullptr);
    EXPECT_EQ(prompt->okBtn()->geometry(), QRect(7, 182, 315, 44));
    EXPECT_EQ(prompt->textView()->height(), 100);  // the box does not grow
    EXPECT_GT(prompt->textView()->verticalScrollBar()->maximum(), 0);

    // Taps outside the box and on the notes change nothing; typing does not edit the notes.
    QTest::mouseClick(&host.window, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(prompt->textView(), "abc");
    // Waits 250 ms so any delayed reaction to the tap or the keys would already have run before
    // the checks.
    kwtest::spin(250);
    ASSERT_FALSE(prompt.isNull());
    EXPECT_TRUE(prompt->textView()->toPlainText().startsWith("1. 新功能说明"));
    EXPECT_FALSE(prompt->textView()->toPlainText().contains("abc"));
}

TEST(UpgradePromptTest, BasicInfoAlertButtonsRunTheirCallbacks)
{
    Host host;
    QPointer<ContentPopup> info(new ContentPopup(&host.window));
    info->setGeometry(0, 0, 375, 667);
    info->initUIFrame(QRect(), 150, "温馨提示", false, "精准推荐", "立即推荐", true, true);
    info->show();
    EXPECT_EQ(info->titleLabel()->text(), "温馨提示");
    EXPECT_EQ(info->contentView()->geometry(), QRect(0, 41, 335, 150));
    EXPECT_EQ(info->cancelButton()->text(), "精准推荐");
    EXPECT_EQ(info->okBtn()->text(), "立即推荐");
    EXPECT_EQ(info->closeBtn()->geometry(), QRect(295, 0, 40, 40));
    // Title area 41, content 150, separator 1 and button row 44, for a total of 236.
    EXPECT_EQ(info->underView()->height(), 41 + 150 + 1 + 44);

    QStringList calls;
    // Without callbacks the buttons only log; the popup stays.
    QTest::mouseClick(info->okBtn(), Qt::LeftButton);
    info->setLeftButtonBlock([&] { calls << "left"; });
    info->setRightButtonBlock([&] { calls << "right"; });
    info->setCloseButtonBlock([&] {
        calls << "close";
        info->removeFromSuperview();
    });
    QTest::mouseClick(info->cancelButton(), Qt::LeftButton);
    QTest::mouseClick(info->okBtn(), Qt::LeftButton);
    EXPECT_EQ(calls, QStringList({"left", "right"}));
    ASSERT_FALSE(info.isNull());
    QTest::mouseClick(info->closeBtn(), Qt::LeftButton);
    EXPECT_EQ(calls.last(), "close");
    // removeFromSuperview may hide the popup or schedule its deletion, and either result passes
    // here.
    EXPECT_TRUE(info->isHidden() || info.isNull());
    // Flushing DeferredDelete runs any pending deleteLater, after which the popup must be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(info.isNull());
}

TEST(UpgradePromptTest, BasicInfoAlertWithoutButtonsKeepsItsHeight)
{
    Host host;
    auto *info = new ContentPopup(QRect(0, 0, 375, 667), &host.window);
    info->initUIFrame(QRect(), 100, "提示", true, QString(), "知道了", false, false);
    info->show();
    EXPECT_EQ(info->cancelButton(), nullptr);
    EXPECT_EQ(info->closeBtn(), nullptr);
    // The cancel and close buttons are not created at all. The ok button exists but is hidden, and
    // the height still counts its 44-point row: 41 + 100 + 1 + 44 = 186.
    EXPECT_TRUE(info->okBtn()->isHidden());
    EXPECT_EQ(info->underView()->height(), 41 + 100 + 1 + 44);
    // Point (5, 5) lies left of the box, which starts at x 20, so this is a tap outside it.
    QTest::mouseClick(&host.window, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(info->isVisible());
}
