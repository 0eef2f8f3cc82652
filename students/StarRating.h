#pragma once

// A row of five stars showing a score of the marketplace's ten-point scale by the one rule of
// foundation::score: half the score to the nearest half star, within none and five. The header
// of the evaluations and every evaluation row count and draw their stars this way, and say the
// score in figures by the same rule (scoreText), so the figure and its stars agree.

#include <QWidget>

namespace students {

class StarRating final : public QWidget
{
    Q_OBJECT
public:
    explicit StarRating(QWidget *parent = nullptr);

    // The stars lit for `score` (out of ten), in halves: 0 → 0, 1 → 0.5, 5 → 2.5, 9 → 4.5,
    // 10 → 5, 11 → 5.
    static double starsFor(double score);
    // The score out of five with one decimal and its unit: 9 → "4.5分".
    static QString scoreText(double score);

    void setRating(double rating);
    double rating() const { return m_rating; }
    double litStars() const { return starsFor(m_rating); }

    QSize sizeHint() const override;

    // Paints five stars of `side` points from `origin`, `gap` apart, `lit` of them (a half lights
    // the left half of a star). Rows that paint their own stars use this too.
    static void paintStars(QPainter *painter, const QPointF &origin, qreal side, qreal gap, double lit);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_rating = 0;
};

}  // namespace students
