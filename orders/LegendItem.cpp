/*
 * Paints one legend row by hand. updateNowView stores the colour, title and value, measures the
 * title in the 15-point system font, and derives both text rects from that width. sizeHint and
 * paintEvent only read those rects.
 */
#include "orders/LegendItem.h"

#include "foundation/ui/Style.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace orders {

namespace style = foundation::style;

LegendItem::LegendItem(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("legendItem"));
    setFixedHeight(kHeight);
}

void LegendItem::updateNowView(const QColor &color, const QString &title, const QString &value)
{
    m_color = color;
    m_title = title;
    m_value = value;
    const int measured = QFontMetrics(style::systemFont(15)).horizontalAdvance(title);
    // Example: a title 60 points wide gives a title rect from x 20 that is 70 wide, ending at 89.
    // The value rect starts at 90 and is also 70 wide, so sizeHint is 160 wide.
    m_titleRect = QRect(kPatchSide + 10, 0, measured + 10, kHeight);
    m_valueRect = QRect(m_titleRect.right() + 1, 0, measured + 10, kHeight);
    setAccessibleName(title + QLatin1Char(' ') + value);
    // Makes layouts ask sizeHint again, since the row's width follows the title.
    updateGeometry();
    update();
}

QSize LegendItem::sizeHint() const { return QSize(m_valueRect.right() + 1, kHeight); }

void LegendItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(patchRect(), 3, 3);
    p.setFont(style::systemFont(15));
    p.setPen(style::secondary());
    p.drawText(m_titleRect, Qt::AlignLeft | Qt::AlignVCenter, m_title);
    p.setPen(foundation::style::color(foundation::style::kBlack));
    p.drawText(m_valueRect, Qt::AlignLeft | Qt::AlignVCenter, m_value);
}

}  // namespace orders
