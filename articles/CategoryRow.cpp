/*
 * Builds one tappable row of the category choice: a white fixed-height strip holding a column
 * whose first item is a horizontal row (inset title, stretch, optional arrow) and whose second
 * item is a hairline separator. The arrow can be added and removed at any time, and a left-button
 * release inside the row emits clicked().
 */
#include "articles/CategoryRow.h"

#include "articles/ListParts.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace articles {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

CategoryRow::CategoryRow(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("categoryRow"));
    fill(this, style::white());
    setFixedHeight(kHeight);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
    m_title = kit::label(title, kit::TextRole::Body, this);
    // The title keeps 200 points however short it is, so the stretch after it takes the rest of
    // the row.
    m_title->setFixedWidth(200);
    row->addWidget(m_title);
    row->addStretch(1);
    column->addLayout(row, 1);
    column->addWidget(kit::separator(Qt::Horizontal, this));
}

QString CategoryRow::title() const { return m_title->text(); }

void CategoryRow::addRightArrow()
{
    if (m_arrow)
        return;
    m_arrow = new QLabel(this);
    m_arrow->setPixmap(foundation::images::imageNamed(QStringLiteral("右箭头.png")));
    m_arrow->setFixedSize(7, 12);
    m_arrow->setScaledContents(true);
    // The arrow goes after the stretch, at the right end: item 0 of the column set up in the
    // constructor is that inner row.
    static_cast<QHBoxLayout *>(static_cast<QVBoxLayout *>(layout())->itemAt(0)->layout())->addWidget(m_arrow);
}

void CategoryRow::removeRightArrow()
{
    // Deleting a widget also takes it out of its layout, and deleting a null arrow does nothing,
    // so this can be called repeatedly.
    delete m_arrow;
    m_arrow = nullptr;
}

bool CategoryRow::hasRightArrow() const { return m_arrow != nullptr; }

void CategoryRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the row before release does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

}  // namespace articles
