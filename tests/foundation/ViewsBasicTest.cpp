/*
 * Drives the basic foundation row, label and button widgets through real mouse and key events and
 * checks their geometry, colours and signals. Each widget lives on the stack or under a parent
 * screen, so Qt parent ownership frees its children when the test ends. Several checks read pixels
 * from grab(), which renders the widget into a pixmap. Those checks therefore depend on the
 * border, margin and style colours written into the expectations, not on what a window shows.
 */
#include "foundation/ui/BadgeButton.h"
#include "foundation/ui/InsetLabel.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/TitledInputRow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using foundation::ui::BadgeButton;
using foundation::ui::InputRow;
using foundation::ui::InsetLabel;
using foundation::ui::TitledInputRow;

TEST(ViewsInputCellTest, ArrowRowIsTappableEditableRowTakesText)
{
    QWidget screen;
    screen.resize(375, 200);
    // The row is parented to screen, which deletes it at the end of the test. Its 44-point height
    // puts the vertical middle at y 22, which every click and pixel probe below uses.
    auto *cell = new InputRow(QRect(0, 0, 375, 44), &screen);
    screen.show();
    QSignalSpy taps(cell, &QAbstractButton::clicked);

    // A new row shows the arrow; a tap on the field reaches the row and types nothing.
    EXPECT_FALSE(cell->rightArrowHidden());
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(100, 22));
    EXPECT_EQ(taps.count(), 1);
    QTest::keyClicks(cell->cellTextField(), "abc");
    EXPECT_EQ(cell->cellTextField()->text(), "");

    // Hiding the arrow switches the row to editing. The field now takes the click and the keys,
    // and the tap count stays at 1 because the row no longer reports the press.
    cell->setRightArrowHidden(true);
    EXPECT_TRUE(cell->rightArrow()->isHidden());
    QTest::mouseClick(cell->cellTextField(), Qt::LeftButton, {}, QPoint(100, 22));
    QTest::keyClicks(cell->cellTextField(), "abc");
    EXPECT_EQ(cell->cellTextField()->text(), "abc");
    EXPECT_EQ(taps.count(), 1);

    // Showing the arrow again brings the tap back, so the switch is checked in both directions.
    cell->setRightArrowHidden(false);
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(100, 22));
    EXPECT_EQ(taps.count(), 2);

    // Parts are laid out for the row: 15-point left margin, arrow 7 × 13 at x 15 of a 37-wide
    // right view; the row has a separator-coloured border on white.
    EXPECT_EQ(cell->leftView()->width(), 15);
    EXPECT_EQ(cell->rightView()->width(), 37);
    // x 15 inside the 37-wide right view leaves 15 points on the arrow's right as well (15 + 7 +
    // 15 = 37). y 15 is (44 − 13) / 2 = 15.5 rounded down.
    EXPECT_EQ(cell->rightArrow()->geometry(), QRect(15, 15, 7, 13));
    const QImage img = cell->grab().toImage();
    // Column 0 lies on the border and column 5 inside it, so the two probes tell the border colour
    // from the fill.
    EXPECT_EQ(img.pixelColor(0, 22), foundation::style::separator());
    EXPECT_EQ(img.pixelColor(5, 22), QColor(Qt::white));

    // Only the fill changes, so the probe at x 5 now reads the style background instead of white.
    cell->setBackgroundColor(foundation::style::background());
    EXPECT_EQ(cell->grab().toImage().pixelColor(5, 22), foundation::style::background());
}

TEST(ViewsInputCellTest, TitleWidensLeftView)
{
    // The two titles differ only in length. The left view width is the title's advance plus the
    // 15-point margin, so the longer title must give the wider view.
    TitledInputRow shortCell(QRect(0, 0, 375, 44), "姓名", "请输入");
    TitledInputRow longCell(QRect(0, 0, 375, 44), "紧急联系人电话号码", "请输入");
    EXPECT_EQ(longCell.title(), "紧急联系人电话号码");
    EXPECT_EQ(longCell.subtitlePlaceHolder(), "请输入");
    const int textWidth =
        longCell.titleLabel()->fontMetrics().horizontalAdvance("紧急联系人电话号码");
    EXPECT_EQ(longCell.leftView()->width(), textWidth + 15);
    EXPECT_GT(longCell.leftView()->width(), shortCell.leftView()->width());
    // The field's left text margin equals the left view width. Typed text therefore never runs
    // under the title, even though the field aligns right.
    EXPECT_EQ(longCell.cellTextField()->textMargins().left(), textWidth + 15);
    EXPECT_TRUE(longCell.cellTextField()->alignment() & Qt::AlignRight);
    longCell.setSubtitle("13800138000");
    EXPECT_EQ(longCell.subtitle(), "13800138000");
    EXPECT_EQ(longCell.titleLabel()->palette().color(QPalette::WindowText),
              foundation::style::text());
}

TEST(ViewsInsetLabelTest, TextDrawnInsideMargins)
{
    InsetLabel label;
    label.resize(100, 40);
    label.setInsets({5, 10, 5, 10});
    // The result puts the left inset at 10 and the top at 5, so the braces read top, left, bottom,
    // right. A 100 × 40 rect shrinks by 20 in width and 10 in height.
    EXPECT_EQ(label.drawTextInRect(QRectF(0, 0, 100, 40)), QRectF(10, 5, 80, 30));
    EXPECT_EQ(label.contentsRect(), QRect(10, 5, 80, 30));

    // Nothing is drawn in the margins.
    label.setText("WWWWWWWWWWWWWWWWWWWW");
    label.setStyleSheet("background: white; color: black;");
    // Left alignment starts the text at the edge of the content rect, so any dark pixel left of x
    // 10 would mean the inset was ignored.
    label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label.show();
    const QImage img = label.grab().toImage();
    // ASSERT stops at the first bad pixel instead of reporting up to 10 × 40 = 400 failures.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 10; ++x) {
            ASSERT_EQ(img.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
        }
    }
}

// A row shows a value from the server as written, tags and all, and of a value of megabytes a
// screenful: the row lays out at once.
TEST(ViewsValueRowTest, AServersValueIsShownAsWrittenAndCutToAScreenful)
{
    foundation::ui::kit::ValueRow row("姓名");
    // The value carries markup. A plain-text label shows the tags as characters, so the server's
    // string cannot restyle the row.
    row.setValue("<b style='font-size:40px'>王</b>同学");
    EXPECT_EQ(row.valueLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.valueLabel()->text(), "<b style='font-size:40px'>王</b>同学");

    row.setValueWrapped(true);
    // Five characters repeated 1024 × 1024 times give 5,242,880 characters. The elapsed-time bound
    // and the 2001-character cap below check that this much text is cut before layout.
    row.setValue(QString("很长的名字").repeated(1024 * 1024));
    QElapsedTimer laidOut;
    laidOut.start();
    row.resize(375, row.heightForWidth(375));
    row.grab();
    EXPECT_LT(laidOut.elapsed(), 1000);
    EXPECT_LE(row.valueLabel()->text().size(), 2001);
}

TEST(ViewsBasicButtonTest, BadgeFollowsCount)
{
    BadgeButton button(QRect(0, 0, 90, 90));
    EXPECT_EQ(button.sWidth(), 90);
    button.setInfoCount(4);  // before the parts exist: only kept
    EXPECT_EQ(button.infoCount(), 4);
    // The badge label does not exist until the image and title are set, so the kept count has
    // nowhere to show yet.
    EXPECT_EQ(button.badgeLabel(), nullptr);

    QPixmap pic(10, 10);
    pic.fill(Qt::red);
    button.setBasicButtonLeftImv(pic, "订单", 0);
    button.show();
    // The count 4 kept earlier does not show once the parts are built. Only the later setInfoCount
    // calls change the badge.
    EXPECT_TRUE(button.badgeLabel()->isHidden());
    EXPECT_EQ(button.textLabel()->text(), "订单");
    // In the 90 × 90 button the 30-point image is centred ((90 − 30) / 2 = 30) and the title spans
    // the full width below it. The badge starts at x 60, the image's right edge.
    EXPECT_EQ(button.imageView()->geometry(), QRect(30, 18, 30, 30));
    EXPECT_EQ(button.textLabel()->geometry(), QRect(0, 55, 90, 23));
    EXPECT_EQ(button.badgeLabel()->geometry(), QRect(60, 5, 15, 15));

    button.setInfoCount(3);
    EXPECT_TRUE(button.badgeLabel()->isVisible());
    EXPECT_EQ(button.badgeLabel()->text(), "3");
    // A count of zero hides the badge instead of showing "0".
    button.setInfoCount(0);
    EXPECT_TRUE(button.badgeLabel()->isHidden());
    EXPECT_EQ(button.infoCount(), 0);

    QSignalSpy taps(&button, &QAbstractButton::clicked);
    // The click lands on the image's centre and still counts as a tap, so the child image does not
    // take the press meant for the button.
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.imageView()->geometry().center());
    EXPECT_EQ(taps.count(), 1);
}
