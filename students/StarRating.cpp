#include "students/StarRating.h"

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
    setAccessibleName(QStringLiteral("0星"));
}

int StarRating::starsFor(double score)
{
    // A score is out of ten and a star is worth two; a half star shows as a whole one.
    if (!(score > 0))
        return 0;
    const int stars = int(qCeil(score * 0.5));
    return qBound(0, stars, 5);
}

QString StarRating::scoreText(double score)
{
    const double bounded = score > 0 ? qMin(score, 10.0) : 0.0;
    return QString::asprintf("%.1f", bounded * 0.5) + QStringLiteral("分");
}

void StarRating::setRating(double rating)
{
    m_rating = rating;
    setAccessibleName(QStringLiteral("%1星").arg(litStars()));
    update();
}

QSize StarRating::sizeHint() const { return {5 * 16, 16}; }

void StarRating::paintStars(QPainter *painter, const QPointF &origin, qreal side, qreal gap, int lit)
{
    // A five-pointed star drawn in a unit square, scaled to each cell.
    QPainterPath star;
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
        painter->setBrush(i < lit ? style::color(style::kStar) : style::color(style::kTrack));
        painter->drawPath(t.map(star));
    }
    painter->restore();
}

void StarRating::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStars(&painter, QPointF(0, 0), height(), 0, litStars());
}

}  // namespace students
