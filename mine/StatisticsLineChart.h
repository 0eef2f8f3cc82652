#pragma once

// A line chart of the teacher's statistics: the line of its values over x labels, with an
// average line and a grid of vertical and horizontal lines drawn under it. No screen of the
// client shows one yet.

#include "foundation/ui/Style.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace mine {

class StatisticsLineChart : public QWidget
{
    Q_OBJECT
public:
    explicit StatisticsLineChart(QWidget *parent = nullptr);

    // The chart's data and geometry (points).
    QList<double> values;
    QStringList xLabels;
    double yMin = 0;
    double yMax = 100;
    int yIntervals = 5;       // n: the chart places n + 1 y labels
    int margin = 20;          // m
    int yLabelHeight = 16;    // h
    int xLabelWidth = 40;     // w
    double axisWidth = 1;
    QColor axisColor = foundation::style::color(foundation::style::kRuleGrey);

    // The extras.
    double averageValue = 0;
    bool showGraticule = true;
    bool showAverage = true;
    QColor averageColor = foundation::style::color(foundation::style::kChartAverage);

    // The plot area: width W and height H.
    int plotWidth() const;
    int plotHeight() const;
    // The average line, when shown (its y is whole points).
    QLineF averageLine() const;
    // The grid's vertical lines (one per x label), then its horizontal ones (one per y label).
    QList<QLineF> graticule() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace mine
