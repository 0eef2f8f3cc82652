/*
 * Draws seven vertical colour bars with a dark band sliding down them, animated by a timer that
 * runs only while the widget is shown.
 */
#include "platform/im/RemoteVideoView.h"

#include <QHideEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>

namespace im {

RemoteVideoView::RemoteVideoView(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("remote video"));
    m_timer = new QTimer(this);
    // About 15 frames a second (66 ms a tick).
    m_timer->setInterval(1000 / 15);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Moves 2 px a tick and wraps at the bottom; qMax avoids a modulo by zero while height is
        // 0.
        m_phase = (m_phase + 2) % qMax(1, height());
        update();
    });
}

void RemoteVideoView::paintEvent(QPaintEvent *)
{
    static const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green,
                                  Qt::magenta, Qt::red, Qt::blue};
    QPainter p(this);
    const int n = int(std::size(bars));
    for (int i = 0; i < n; ++i) {
        // Integer edges tile the width exactly: width 100 gives edges 0, 14, 28, 42, 57, 71, 85,
        // 100.
        const int x0 = width() * i / n;
        const int x1 = width() * (i + 1) / n;
        p.fillRect(x0, 0, x1 - x0, height(), bars[i]);
    }
    p.fillRect(0, m_phase, width(), 4, QColor(0, 0, 0, 120));
}

void RemoteVideoView::showEvent(QShowEvent *event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void RemoteVideoView::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

}  // namespace im
