/*
 * Draws a row of five stars for a rating: each star is a track-coloured shape, partly or fully
 * overpainted in star colour. setRating stores the raw score. litStars converts it through
 * foundation::score, and both the accessible name and the painting use that converted value.
 * paintStars is static, so other rows can paint the same stars at any size and spacing without a
 * widget.
 */
#include "students/StarRating.h"

#include "foundation/core/Score.h"
#include "foundation/ui/Style.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace students {

namespace style = foundation::style;

StarRating::StarRating(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The same text setRating produces for zero lit stars, so a fresh widget reads as empty.
    setAccessibleName(QStringLiteral("0星"));
}

double StarRating::starsFor(double score) { return foundation::score::stars(score); }

QString StarRating::scoreText(double score) { return foundation::score::text(score); }

void StarRating::setRating(double rating)
{
    // The raw score is kept; only litStars halves and rounds it.
    m_rating = rating;
    setAccessibleName(QStringLiteral("%1星").arg(litStars()));
    update();
}

// Five 16-point stars side by side with no gap.
QSize StarRating::sizeHint() const { return {5 * 16, 16}; }

void StarRating::paintStars(QPainter *painter, const QPointF &origin, qreal side, qreal gap, double lit)
{
    // A five-pointed star drawn in a unit square, scaled to each cell.
    QPainterPath star;
    // Ten points alternate between an outer radius of 0.5 and an inner radius of 0.2. They step 36
    // degrees from straight up, giving five tips. The centre sits slightly below the middle of the
    // cell.
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 ? 0.2 : 0.5;
        const qreal angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF p(0.5 + radius * qCos(angle), 0.53 + radius * qSin(angle));
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.closeSubpath();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        QTransform t;
        t.translate(origin.x() + i * (side + gap), origin.y());
        t.scale(side, side);
        const QPainterPath shape = t.map(star);
        // A whole star lit, or its left half for a half star.
        const qreal part = qBound(0.0, lit - i, 1.0);
        if (part < 1) {
            painter->setBrush(style::color(style::kTrack));
            painter->drawPath(shape);
        }
        if (part <= 0)
            continue;
        painter->save();
        const QRectF cell = t.mapRect(QRectF(0, 0, 1, 1));
        // The clip covers the left `part` of the star's cell and is intersected with any clip the
        // caller already set. The nested save and restore drop the clip before the next star.
        painter->setClipRect(QRectF(cell.left(), cell.top(), cell.width() * part, cell.height()),
                             Qt::IntersectClip);
        painter->setBrush(style::color(style::kStar));
        painter->drawPath(shape);
        painter->restore();
    }
    painter->restore();
}

void StarRating::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Each star is as tall as the widget and they touch, so the stars fill a width of five times
    // the height; anything wider stays bare.
    paintStars(&painter, QPointF(0, 0), height(), 0, litStars());
}

}  // namespace students
