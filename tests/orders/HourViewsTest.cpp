// The hour grid, the legend rows and the hours ring, drawn and tapped on their own.
#include "orders/HourGrid.h"
#include "orders/HourRingChart.h"
#include "orders/LegendItem.h"
#include "orders/OrdersApi.h"
#include "foundation/ui/Style.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QtMath>

using orders::CourseHour;
using orders::HourGrid;
using orders::HourGroup;

namespace {

// Builds one hour per status, with ids from 700; only status "1" gets a confirm time, using day i
// + 1, so a confirmed hour at i = 1 reads 12-02 17:00.
QList<CourseHour> hours(const QStringList &statuses)
{
    QList<CourseHour> out;
    for (int i = 0; i < statuses.size(); ++i) {
        QVariantMap r{{"id", QString::number(700 + i)}, {"status", statuses.at(i)}};
        if (statuses.at(i) == "1")
            r.insert("confirm_time", QStringLiteral("12-0%1 17:00").arg(i + 1));
        out.append(CourseHour::fromRecord(r));
    }
    return out;
}

}  // namespace

TEST(HourViewsTest, GridRowsTagsAndHeight)
{
    struct Case
    {
        int n;
        QList<int> tags;
        int rows;
    };
    // The first tag is 123456 and each later tag is its own index, and indexForTag maps every tag
    // back to its index.
    for (const Case &c : {Case{7, {123456, 1, 2, 3, 4, 5, 6}, 2}, Case{3, {123456, 1, 2}, 1},
                          Case{4, {123456, 1, 2, 3}, 1}, Case{0, {}, 1}}) {
        SCOPED_TRACE(c.n);
        // On a 375-wide grid, four cells share the width with five 5-point gaps, so s = (375 − 25)
        // / 4 = 87.5, which hwLen truncates to 87.
        HourGrid grid(375);
        grid.setArray(hours(QStringList(c.n, "0")));
        const double s = (375 - 25) / 4.0;
        EXPECT_EQ(grid.hwLen(), int(s));
        QList<int> tags;
        for (int i = 0; i < c.n; ++i) {
            tags.append(HourGrid::tagFor(i));
            EXPECT_EQ(HourGrid::indexForTag(HourGrid::tagFor(i)), i);
            // Row r, column c at (c × (s + 5) + 5, r × (s + 5) + 5).
            EXPECT_EQ(grid.cellRect(i).topLeft(),
                      QPointF((i % 4) * (s + 5) + 5, (i / 4) * (s + 5) + 5).toPoint());
        }
        EXPECT_EQ(tags, c.tags);
        // 5 points below the last row: 2 × s + 15 for two rows, s + 10 for one, s + 5 for none.
        const double height = c.n == 0 ? s + 5 : c.rows * (s + 5) + 5;
        EXPECT_EQ(grid.height(), qCeil(height));
    }
}

TEST(HourViewsTest, GridSelectsPendingCellsAndReportsEveryChange)
{
    HourGrid grid(375);
    grid.setArray(hours({"0", "1", "0", "3", "7"}));
    QList<QStringList> reportedTags;
    QList<int> reportedCounts;
    QStringList reportedIds;
    grid.setBlock([&](const QList<CourseHour> &selected, int counts, const QStringList &tags) {
        reportedTags.append(tags);
        reportedCounts.append(counts);
        QStringList ids;
        for (const CourseHour &h : selected)
            ids.append(h.courseCardId);
        reportedIds.append(ids.join(','));
    });
    // The grid is sized to its own height and shown so the taps land on real cells.
    grid.resize(375, grid.height());
    grid.show();

    // A tap on the first cell, then on the last (a state with no look of its own is tappable).
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(0).center());
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(4).center());
    // A confirmed and a reminded hour cannot be chosen: nothing is reported.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(1).center());
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(3).center());
    // The first again: unselected, and the rest stays as it was.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(0).center());

    // Three accepted taps give three reports, each holding the whole selection after the change as
    // tags, count and joined ids.
    EXPECT_EQ(reportedTags, (QList<QStringList>{{"0"}, {"0", "4"}, {"4"}}));
    EXPECT_EQ(reportedCounts, (QList<int>{1, 2, 1}));
    EXPECT_EQ(reportedIds, (QStringList{"700", "700,704", "704"}));
    EXPECT_FALSE(grid.isSelected(0));
    EXPECT_TRUE(grid.isSelected(4));

    // What each cell says; a confirmed hour shows when it was confirmed.
    EXPECT_EQ(grid.cellText(0), QStringLiteral("1小时"));
    EXPECT_EQ(grid.cellText(1), QStringLiteral("1小时 已确认 12-02 17:00"));
    EXPECT_EQ(grid.cellText(3), QStringLiteral("1小时 已提醒"));
    EXPECT_FALSE(grid.grab().toImage().isNull());

    // A new set of hours starts with nothing chosen.
    grid.setArray(hours({"0"}));
    EXPECT_EQ(grid.counts(), 0);
    EXPECT_TRUE(grid.buttonTagArr().isEmpty());
}

TEST(HourViewsTest, GridLooksFollowTheStatusText)
{
    struct Case
    {
        const char *status;
        const char *word;
        bool tappable;
    };
    // Statuses 1, 2, 3, 5 and 6 carry a word and block taps; 0, 4 and an empty status have no word
    // and stay tappable. Only 1 shows its confirm time.
    for (const Case &c :
         {Case{"1", "已确认", false}, Case{"2", "已退款", false}, Case{"3", "已提醒", false},
          Case{"5", "退费中", false}, Case{"6", "已换课", false}, Case{"0", "", true},
          Case{"4", "", true}, Case{"", "", true}}) {
        SCOPED_TRACE(c.status);
        const HourGrid::Look look = HourGrid::lookFor(c.status);
        EXPECT_EQ(look.stateWord, QString::fromUtf8(c.word));
        EXPECT_EQ(look.tappable, c.tappable);
        EXPECT_EQ(look.showsConfirmTime, QLatin1String(c.status) == QLatin1String("1"));
    }
}

TEST(HourViewsTest, LegendRowsTakeTheirTitlesWidth)
{
    orders::LegendItem wide;
    orders::LegendItem narrow;
    wide.updateNowView(orders::groupColor(HourGroup::Refund), "退费/退费中", "3");
    narrow.updateNowView(orders::groupColor(HourGroup::Confirmed), "已确认", "12");
    EXPECT_GT(wide.sizeHint().width(), narrow.sizeHint().width());
    for (orders::LegendItem *item : {&wide, &narrow}) {
        // Title width is measured in a 15-point system font. The title and value rectangles are
        // both that width plus 10, and the value starts right after the title, which begins at x
        // 20, past the 10-square colour patch.
        const int measured =
            QFontMetrics(foundation::style::systemFont(15)).horizontalAdvance(item->title());
        EXPECT_EQ(item->titleRect(), QRect(20, 0, measured + 10, 30));
        EXPECT_EQ(item->valueRect(), QRect(20 + measured + 10, 0, measured + 10, 30));
        EXPECT_EQ(item->patchRect(), QRect(0, 10, 10, 10));
    }
    EXPECT_EQ(narrow.value(), "12");
    EXPECT_EQ(narrow.color(), QColor("#61d333"));
}

TEST(HourViewsTest, TheRingIsTurnedByItsFirstSlice)
{
    const QList<orders::RingSlice> slices{{HourGroup::Confirmed, 0.25, QColor("#61d333")},
                                          {HourGroup::Pending, 0.75, QColor("#ffbe24")}};
    orders::HourRingChart ring(slices);
    ring.resize(150, 150);
    // A quarter-sized first slice turns the ring by −0.45 radians; a ring with no slices is not
    // turned.
    EXPECT_DOUBLE_EQ(ring.rotationRadians(), -0.45);
    EXPECT_DOUBLE_EQ(orders::HourRingChart({}).rotationRadians(), 0.0);

    // The hole stays clear; the ring carries the slices' colours.
    const QImage shot = ring.grab().toImage();
    EXPECT_NE(shot.pixelColor(75, 75), QColor("#61d333"));
    EXPECT_NE(shot.pixelColor(75, 75), QColor("#ffbe24"));
    bool confirmed = false;
    bool pending = false;
    // Every third pixel in each direction is sampled; a colour showing anywhere is enough.
    for (int y = 0; y < shot.height(); y += 3) {
        for (int x = 0; x < shot.width(); x += 3) {
            const QColor c = shot.pixelColor(x, y);
            confirmed = confirmed || c == QColor("#61d333");
            pending = pending || c == QColor("#ffbe24");
        }
    }
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(pending);
}

TEST(HourViewsTest, RingSlicesComeInTheirOrderWithTheirShares)
{
    // Of the eight hours, statuses 2, 5 and 6 (indexes 1, 3 and 5) count as refund, and only the
    // status-0 hour is pending.
    const auto groups = orders::HourGroups::from(hours({"0", "2", "1", "5", "4", "6", "3", "1"}));
    EXPECT_EQ(groups.total, 8);
    EXPECT_EQ(groups.pending, (QList<int>{0}));
    EXPECT_EQ(groups.refund, (QList<int>{1, 3, 5}));
    // Slices come in the order confirmed, reminded, pending, refund. Two confirmed of eight gives
    // 0.25, and three refunds give 0.375; with no hours there are no slices.
    const auto slices = orders::ringSlices(groups);
    ASSERT_EQ(slices.size(), 4);
    EXPECT_EQ(slices[0].group, HourGroup::Confirmed);
    EXPECT_DOUBLE_EQ(slices[0].value, 0.25);
    EXPECT_EQ(slices[1].group, HourGroup::Reminded);
    EXPECT_EQ(slices[2].group, HourGroup::Pending);
    EXPECT_EQ(slices[3].group, HourGroup::Refund);
    EXPECT_DOUBLE_EQ(slices[3].value, 0.375);
    EXPECT_TRUE(orders::ringSlices(orders::HourGroups::from({})).isEmpty());
}
