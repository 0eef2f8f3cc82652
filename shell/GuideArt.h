#pragma once

// The drawn views of the guide pages (the order card, the ticks, the coins and the wallet they
// fall into, the swinging bell, the teacher's certificate, the hand): a widget that paints itself with a function, optionally turned about its
// centre by `angle` radians.

#include <QWidget>
#include <functional>

namespace shell {

class GuideArt final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double angle READ angle WRITE setAngle)
public:
    using Painter = std::function<void(QPainter &, const QRectF &)>;
    GuideArt(Painter painter, QWidget *parent);

    double angle() const { return m_angle; }
    void setAngle(double radians);

    // The pictures of the guide.
    static Painter orderCard();
    static Painter tick();
    static Painter coin();
    static Painter wallet();
    static Painter bell();
    static Painter certificate();
    static Painter hand();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Painter m_painter;
    double m_angle = 0;
};

}  // namespace shell
