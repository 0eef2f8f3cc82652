// The statistics chart's extras (average line, grid) and the add-course panel's narrowing.
#include "mine/AddCoursePanel.h"
#include "mine/StatisticsLineChart.h"
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

using namespace mine;

namespace {

// A 300 × 240 chart: plot height H = 240 − 2 × 20 = 200, width W = 300 − 40 − 10 = 250.
void shape(StatisticsLineChart &chart)
{
    chart.resize(300, 240);
    chart.margin = 20;
    chart.yLabelHeight = 16;
    chart.yIntervals = 4;
    chart.xLabelWidth = 40;
    chart.yMin = 0;
    chart.yMax = 100;
}

QImage render(StatisticsLineChart &chart)
{
    QImage image(chart.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Only what the chart paints, on white: the window background that render() would add
    // follows whatever palette the application has.
    chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

}  // namespace

TEST(StatisticsLineChartTest, AverageLineFollowsTheRangeAndAFlatRangeCentresIt)
{
    struct Case {
        double yMin, yMax, average;
        double expectedY;  // H − r × H + h / 2, cut to whole points
    } const cases[] = {
        {0, 100, 50, 108},    // r 0.5
        {0, 100, 25, 158},    // r 0.25
        {0, 100, 33, 142},    // 200 − 66 + 8 = 142
        {0, 100, 150, 8 - 100},  // above the range: drawn outside the plot
        {40, 40, 7, 108},     // a flat range: the middle, whatever the average
        {40, 40, 1000, 108},
    };
    for (const Case &c : cases) {
        StatisticsLineChart chart;
        shape(chart);
        chart.yMin = c.yMin;
        chart.yMax = c.yMax;
        chart.averageValue = c.average;
        const QLineF line = chart.averageLine();
        EXPECT_EQ(line.y1(), c.expectedY) << c.yMin << ".." << c.yMax << " @" << c.average;
        EXPECT_EQ(line.y2(), c.expectedY);
        EXPECT_EQ(line.x1(), 30);   // m + 10
        EXPECT_EQ(line.x2(), 280);  // m + 10 + W
    }
}

TEST(StatisticsLineChartTest, GridHasOneVerticalPerXLabelAndOneHorizontalPerYLabel)
{
    StatisticsLineChart chart;
    shape(chart);
    chart.xLabels = {"1月", "2月", "3月"};
    const QList<QLineF> lines = chart.graticule();
    ASSERT_EQ(lines.size(), 3 + 5);
    EXPECT_EQ(lines[0], QLineF(40, 0, 40, 220));   // x = 2m, down to m + H
    EXPECT_EQ(lines[2], QLineF(120, 0, 120, 220));  // x = 2m + 2w
    EXPECT_EQ(lines[3].y1(), 208);                  // label 0: H + h / 2
    EXPECT_EQ(lines[7].y1(), 8);                    // label n: h / 2
    chart.xLabels.clear();
    EXPECT_EQ(chart.graticule().size(), 5);  // no x labels, no vertical lines
}

TEST(StatisticsLineChartTest, WithoutItsExtrasTheChartDrawsOnlyItsLine)
{
    StatisticsLineChart plain;
    shape(plain);
    plain.values = {10, 60, 30};
    plain.xLabels = {"a", "b", "c"};
    plain.averageValue = 10;  // y 188: on no grid line
    const QImage withExtras = render(plain);
    plain.showAverage = false;
    plain.showGraticule = false;
    const QImage bare = render(plain);
    EXPECT_NE(withExtras, bare);
    // The average line's row, away from the values' line, is blank once the extras are off.
    const int y = int(plain.averageLine().y1());
    EXPECT_EQ(y, 188);
    EXPECT_NE(withExtras.pixelColor(270, y), QColor(Qt::white));
    EXPECT_EQ(bare.pixelColor(270, y), QColor(Qt::white));
    EXPECT_EQ(bare.pixelColor(270, y - 1), QColor(Qt::white));
}

TEST(AddCoursePanelTest, EachNoticeNarrowsBothLabelsByFortyPoints)
{
    AddCoursePanel panel;
    const QRect time = panel.timeLabel()->geometry();
    const QRect over = panel.overTimeLabel()->geometry();
    auto &center = platform::NotificationCenter::defaultCenter();
    center.post(QStringLiteral("alterLabelLength"));
    center.post(QStringLiteral("alterLabelLength"));
    EXPECT_EQ(panel.timeLabel()->geometry(), time.adjusted(0, 0, -80, 0));
    EXPECT_EQ(panel.overTimeLabel()->geometry(), over.adjusted(0, 0, -80, 0));
}
