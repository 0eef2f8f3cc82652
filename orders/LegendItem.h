#pragma once

// One row of the hours legend: a small rounded patch in the group's colour, the group's title
// and its count. Title and count each take the title's measured width plus 10 points, so a
// longer title makes a wider row.

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

namespace orders {

class LegendItem final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 30;
    static constexpr int kPatchSide = 10;

    explicit LegendItem(QWidget *parent = nullptr);

    // Colour, title and value in one go, as the detail screen fills a row.
    void updateNowView(const QColor &color, const QString &title, const QString &value);

    QColor color() const { return m_color; }
    QString title() const { return m_title; }
    QString value() const { return m_value; }
    QRect patchRect() const { return QRect(0, 10, kPatchSide, kPatchSide); }
    QRect titleRect() const { return m_titleRect; }
    QRect valueRect() const { return m_valueRect; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QString m_title;
    QString m_value;
    QRect m_titleRect{10, 0, 40, kHeight};
    QRect m_valueRect{50, 0, 40, kHeight};
};

}  // namespace orders
