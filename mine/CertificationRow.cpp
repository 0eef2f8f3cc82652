/*
 * Builds a white, fixed-height row that emits clicked on a left-button release inside it. The
 * title, the right-aligned detail and the arrow each get their own horizontal layout, and all
 * three layouts are stacked in one grid cell. Their margins, not their order, keep them apart.
 */
#include "mine/CertificationRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

CertificationRow::CertificationRow(QWidget *parent)
    : QWidget(parent),
      m_text(kit::label(QString(), kit::TextRole::Body, this)),
      m_detail(kit::label(QString(), kit::TextRole::Caption, this))
{
    setFixedHeight(style::kRowHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::white());
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);

    // The title spans the row, so that a centred title is centred across it; the detail and
    // the arrow lie over its right end. All three keep above the row's last four points.
    auto *layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    auto *title = new QHBoxLayout;
    title->setContentsMargins(15, 0, 5, 4);
    title->addWidget(m_text);
    layers->addLayout(title, 0, 0);
    m_detail->setFont(style::systemFont(10));
    m_detail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *trailing = new QHBoxLayout;
    // The 80-point left margin keeps the detail clear of the title. The 30-point right margin
    // leaves room for the 7-point arrow and its 15-point inset (7 + 15 = 22).
    trailing->setContentsMargins(80, 0, 30, 4);
    trailing->addWidget(m_detail);
    layers->addLayout(trailing, 0, 0);
    auto *arrow = new QLabel(this);
    arrow->setFixedSize(7, 12);
    arrow->setScaledContents(true);
    arrow->setPixmap(platform::Images::named(QStringLiteral("右箭头.png"), QSize(7, 12)));
    auto *end = new QHBoxLayout;
    end->setContentsMargins(0, 0, 15, 0);
    end->addWidget(arrow, 0, Qt::AlignRight | Qt::AlignVCenter);
    // All three layouts go into cell 0,0, so they overlap instead of sitting side by side.
    layers->addLayout(end, 0, 0);
}

void CertificationRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the row, as when the press is dragged off, is not a tap. The base handler
    // runs either way.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace mine
