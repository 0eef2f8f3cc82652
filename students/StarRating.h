#pragma once

// A row of five stars showing a score given on the ten-point scale of the evaluations in whole
// stars: half the score, rounded up to a whole star, never fewer than none nor more than five.
// The header of the evaluations and every evaluation row count their stars the same way.

#include <QWidget>

namespace students {

class StarRating final : public QWidget
{
    Q_OBJECT
public:
    explicit StarRating(QWidget *parent = nullptr);

    // The stars lit for `score` (0 … 5): 0 → 0, 1 → 1, 5 → 3, 6 → 3, 9 → 5, 10 → 5, 11 → 5.
    static int starsFor(double score);
    // The header's figure: half the score, within 0 and 10, as "%.1f分" ("4.5分").
    static QString scoreText(double score);

    void setRating(double rating);
    double rating() const { return m_rating; }
    int litStars() const { return starsFor(m_rating); }

    QSize sizeHint() const override;

    // Paints `lit` of five stars of `side` points from `origin`, `gap` apart (rows that paint
    // their own stars use this too).
    static void paintStars(QPainter *painter, const QPointF &origin, qreal side, qreal gap, int lit);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_rating = 0;
};

}  // namespace students
