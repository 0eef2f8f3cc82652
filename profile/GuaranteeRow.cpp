/*
 * Builds one tappable row of the guarantees editor: a scaled icon, a fixed-width word label, a
 * wrapping text that takes the spare width, and a tick image. The tick's picture and accessible
 * name follow setTicked. A release of the left button inside the row emits clicked, and the owner
 * sets the new tick state, because the row never flips itself.
 */
#include "profile/GuaranteeRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace profile {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

GuaranteeRow::GuaranteeRow(const QString &icon, const QString &word, const QString &text,
                           QWidget *parent)
    : QWidget(parent), m_text(new QLabel(text)), m_tick(new QLabel)
{
    setFixedHeight(60);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(word + text);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(12);
    auto *iconView = new QLabel;
    iconView->setFixedSize(31, 38);
    iconView->setScaledContents(true);
    iconView->setPixmap(platform::Images::named(icon, QSize(31, 38)));
    row->addWidget(iconView);
    auto *wordLabel = kit::label(word, kit::TextRole::Secondary);
    wordLabel->setFixedWidth(34);
    wordLabel->setFont(style::systemFont(13));
    row->addWidget(wordLabel);
    m_text->setWordWrap(true);
    kit::style(m_text, kit::TextRole::Secondary);
    m_text->setFont(style::systemFont(13));
    // Stretch factor 1 gives the text all the width that the icon, word and tick leave over.
    row->addWidget(m_text, 1);
    m_tick->setFixedSize(30, 30);
    m_tick->setScaledContents(true);
    row->addWidget(m_tick);
    // Sets the unticked picture and name at once, so the tick shows an image before the owner
    // calls setTicked.
    setTicked(false);
}

QString GuaranteeRow::text() const { return m_text->text(); }

void GuaranteeRow::setTicked(bool ticked)
{
    m_ticked = ticked;
    m_tick->setPixmap(platform::Images::named(
        ticked ? QStringLiteral("teacherSafeguard_select.png") : QStringLiteral("订单-删除选择2.png"),
        QSize(30, 30)));
    m_tick->setAccessibleName(ticked ? QStringLiteral("已选") : QStringLiteral("未选"));
}

void GuaranteeRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Testing the release point means a press that is dragged off the row does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void GuaranteeRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::white());
    // A one-pixel separator along the bottom edge divides the stacked rows.
    p.fillRect(QRect(0, height() - 1, width(), 1), style::separator());
}

}  // namespace profile
