/*
 * Builds one tappable settings row: an icon, a title, a right-aligned subtitle and a fixed arrow,
 * laid out left to right with a stretch between title and subtitle. The setters only update the
 * labels. setSubTitle also keeps the full text, because the label may show it cut short. A
 * left-button release inside the row emits clicked().
 */
#include "mine/MenuRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/Images.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

MenuRow::MenuRow(QWidget *parent)
    : QWidget(parent),
      m_icon(new QLabel(this)),
      m_title(kit::label(QString(), kit::TextRole::Body, this)),
      m_subTitle(kit::label(QString(), kit::TextRole::Caption, this))
{
    // The auto-filled white Window role gives the row an opaque background of its own;
    // autoFillBackground alone would paint the inherited palette.
    setFixedHeight(style::kRowHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::white());
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);

    // Title and subtitle are each capped at half the screen width in points, not half the row's
    // own width. setSubTitle elides against this cap, so it must be set here first.
    const int half = platform::Device::screenSizePoints().width() / 2;
    m_icon->setFixedSize(28, 28);
    m_icon->setScaledContents(true);
    m_title->setMaximumWidth(half);
    m_subTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_subTitle->setMaximumWidth(half);
    auto *arrow = new QLabel(this);
    arrow->setFixedSize(7, 12);
    arrow->setScaledContents(true);
    arrow->setPixmap(platform::Images::named(QStringLiteral("右箭头.png"), QSize(7, 12)));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(style::kMargin, 0, 15, 0);
    row->setSpacing(0);
    row->addWidget(m_icon);
    row->addSpacing(10);
    row->addWidget(m_title);
    row->addStretch(1);
    row->addWidget(m_subTitle);
    row->addSpacing(5);
    row->addWidget(arrow);
}

void MenuRow::setIcon(const QPixmap &picture) { m_icon->setPixmap(picture); }

void MenuRow::setTitle(const QString &title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void MenuRow::setSubTitle(const QString &text)
{
    m_subTitleText = text;
    // A long text is cut to its half-row field, keeping its end beside the arrow.
    m_subTitle->setText(m_subTitle->fontMetrics().elidedText(text, Qt::ElideLeft,
                                                              m_subTitle->maximumWidth()));
    // The accessible name and tooltip carry the full text, so the cut part stays readable.
    m_subTitle->setAccessibleName(text);
    m_subTitle->setToolTip(text);
}

void MenuRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the row before release does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace mine
