/*
 * Paints the chart in three layers: the average line, then the grid over it, then the values as a
 * green path on top. Every y uses one mapping: H minus the value's share of yMin..yMax times H,
 * moved down by half the y label height. Point i and vertical grid line i share x = 2m + i·w.
 */
#include "mine/StatisticsLineChart.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace mine {

namespace style = foundation::style;

StatisticsLineChart::StatisticsLineChart(QWidget *parent) : QWidget(parent) {}

// The 10 matches the 10-point inset where the horizontal lines start. The result is never
// negative.
int StatisticsLineChart::plotWidth() const { return qMax(0, width() - 2 * margin - 10); }

int StatisticsLineChart::plotHeight() const { return qMax(0, height() - 2 * margin); }

QLineF StatisticsLineChart::averageLine() const
{
    const double H = plotHeight();
    // A flat range would divide by zero, so the average line goes to mid-height instead.
    const double r = yMax == yMin ? 0.5 : (averageValue - yMin) / (yMax - yMin);
    // For example, H = 100, r = 0.25 and h = 16 give y = 100 − 25 + 8 = 83.
    const double y = std::trunc(H - r * H + yLabelHeight * 0.5);
    return QLineF(margin + 10, y, margin + 10 + plotWidth(), y);
}

QList<QLineF> StatisticsLineChart::graticule() const
{
    QList<QLineF> lines;
    const double H = plotHeight();
    for (int i = 0; i < xLabels.size(); ++i) {
        const double x = 2.0 * margin + i * xLabelWidth;
        lines.append(QLineF(x, 0, x, margin + H));
    }
    for (int i = 0; i <= yIntervals; ++i) {
        // qMax guards n = 0, which gives a single line at the bottom. With n = 5, H = 100 and h =
        // 16, the lines fall at y = 108, 88, …, 8.
        const double y = H - i * H / qMax(1, yIntervals) + yLabelHeight * 0.5;
        lines.append(QLineF(margin + 10, y, margin + 10 + plotWidth(), y));
    }
    return lines;
}

void StatisticsLineChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (showAverage) {
        p.setPen(QPen(averageColor, axisWidth));
        p.drawLine(averageLine());
    }
    if (showGraticule) {
        p.setPen(QPen(axisColor, axisWidth));
        for (const QLineF &line : graticule())
            p.drawLine(line);
    }
    // The chart itself: the values as a line over the plot.
    if (values.size() < 2 || yMax == yMin)
        return;
    const double H = plotHeight();
    QPainterPath path;
    // Values past the number of x labels run beyond the last vertical grid line.
    for (int i = 0; i < values.size(); ++i) {
        const double x = 2.0 * margin + i * xLabelWidth;
        const double y = H - (values[i] - yMin) / (yMax - yMin) * H + yLabelHeight * 0.5;
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    p.setPen(QPen(style::green(), 2));
    p.drawPath(path);
}

}  // namespace mine
