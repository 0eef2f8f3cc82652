/*
 * Draws one tappable row of the profile hub. From left to right it shows an icon, a fixed-width
 * title, a right-aligned subtitle, a small dot and an arrow, over a white ground with a bottom
 * separator. The dot is shown or hidden through setDotVisible, and a left-button release inside
 * the row emits clicked.
 */
#include "profile/ProfileHubRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace profile {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

ProfileHubRow::ProfileHubRow(const QString &icon, const QString &title, const QString &subtitle,
                             QWidget *parent)
    : QWidget(parent),
      m_title(kit::label(title, kit::TextRole::Body)),
      m_subtitle(kit::label(subtitle, kit::TextRole::Caption)),
      m_dot(new QLabel)
{
    setFixedHeight(style::kRowHeight);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
    row->setSpacing(10);
    auto *iconView = new QLabel;
    iconView->setFixedSize(28, 28);
    iconView->setScaledContents(true);
    iconView->setPixmap(platform::Images::named(icon, QSize(28, 28)));
    row->addWidget(iconView);
    m_title->setFixedWidth(80);
    row->addWidget(m_title);
    m_subtitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Stretch factor 1 lets the subtitle take all leftover width, which keeps the dot and the
    // arrow against the right margin.
    row->addWidget(m_subtitle, 1);
    m_dot->setObjectName(QStringLiteral("dot"));
    m_dot->setFixedSize(5, 5);
    m_dot->setScaledContents(true);
    m_dot->setPixmap(platform::Images::named(QStringLiteral("点.png"), QSize(5, 5)));
    m_dot->setAccessibleName(QStringLiteral("未完善"));
    row->addWidget(m_dot);
    auto *arrow = new QLabel;
    arrow->setFixedSize(7, 13);
    arrow->setScaledContents(true);
    arrow->setPixmap(platform::Images::named(QStringLiteral("右箭头.png"), QSize(7, 13)));
    row->addWidget(arrow);
}

QString ProfileHubRow::title() const { return m_title->text(); }
QString ProfileHubRow::subtitle() const { return m_subtitle->text(); }

void ProfileHubRow::setDotVisible(bool visible) { m_dot->setVisible(visible); }
// isHidden reports the dot's own flag, so the answer is right even before the row itself is shown.
bool ProfileHubRow::isDotVisible() const { return !m_dot->isHidden(); }

void ProfileHubRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A release after the pointer left the row emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void ProfileHubRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::white());
    // The separator is one pixel high on the last row, inset 10 pixels at each side.
    p.fillRect(QRect(10, height() - 1, width() - 20, 1), style::separator());
}

}  // namespace profile
