#pragma once

#include <QColor>
#include <QWidget>

namespace foundation::ui {

// The white box of the client's popups: a filled rounded rectangle that clips its content to
// its corners. A touch on it that no control takes passes on to the popup behind it.
class PopupBox : public QWidget
{
    Q_OBJECT
public:
    explicit PopupBox(QWidget *parent = nullptr, qreal radius = 3,
                      const QColor &fill = QColor(Qt::white));

    void setRadius(qreal radius);
    void setFill(const QColor &fill);
    void setBorder(const QColor &color, qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMask();

    qreal m_radius;
    QColor m_fill;
    QColor m_border;
    qreal m_borderWidth = 0;
};

// A full-width or full-height line of one colour (the separators of popups and rows).
class SeparatorLine : public QWidget
{
    Q_OBJECT
public:
    SeparatorLine(const QColor &color, QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

// The dimmed layer behind a popup's box.
void paintDim(QWidget *view, const QColor &dim);

}  // namespace foundation::ui
