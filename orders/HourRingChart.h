#pragma once

// The ring of a course card's hours: one slice per group with hours, clockwise from the top in
// the order given, around a hole of the inner radius. Once drawn the whole ring is turned by
// −1.8 × v radians, v the first slice's value (counter-clockwise on screen), as the card's
// ring has always been turned.

#include "orders/HourStates.h"

#include <QList>
#include <QWidget>

namespace orders {

class HourRingChart final : public QWidget
{
    Q_OBJECT
public:
    HourRingChart(const QList<RingSlice> &items, QWidget *parent = nullptr);

    const QList<RingSlice> &items() const { return m_items; }
    void setInnerCircleRadius(int radius);
    int innerCircleRadius() const { return m_innerRadius; }
    // The turn applied after drawing, in radians; 0 with no slices.
    double rotationRadians() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<RingSlice> m_items;
    int m_innerRadius = 50;
};

}  // namespace orders
