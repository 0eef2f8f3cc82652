/*
 * Turns area records from the database into list rows, serves them to a list view, and paints each
 * row. fromRecord takes the "has_children" flag out of the record. setRows replaces the whole list
 * at once. data gives the name for display and accessibility, and gives showsArrow() under
 * ArrowRole. paintRow reads those two roles back to draw the elided name and, when asked, the
 * arrow at the right margin.
 */
#include "account/AreaRow.h"

#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"

#include <QPainter>

namespace account {

namespace style = foundation::style;

AreaRow AreaRow::fromRecord(QVariantMap record)
{
    AreaRow row;
    // take() removes the flag, so the stored record keeps only the database's own columns. A
    // record without the key gives false.
    row.hasChildren = record.take(QStringLiteral("has_children")).toBool();
    row.name = record.value(QStringLiteral("city")).toString();
    row.code = record.value(QStringLiteral("city_code"));
    // Moved last, after the name and code have been read from it.
    row.record = std::move(record);
    return row;
}

void AreaListModel::setRows(QList<AreaRow> rows)
{
    // A reset rather than row inserts: views re-read every row.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int AreaListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AreaListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const AreaRow &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.name;
    // True only for rows with children that are not the offered parent itself.
    case ArrowRole:
        return row.showsArrow();
    default:
        return {};
    }
}

void AreaRowDelegate::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    constexpr int kArrowWidth = 7;
    constexpr int kArrowHeight = 12;
    constexpr int kArrowTop = 19;
    const QFont font = style::systemFont(style::kBodyPoints);
    // If kMargin is 15, a 375-wide row leaves 375 − 30 − 7 − 10 = 328 for the name: both margins,
    // the arrow and a 10-point gap.
    const int textWidth = rect.width() - 2 * style::kMargin - kArrowWidth - 10;
    painter->setFont(font);
    painter->setPen(style::text());
    painter->drawText(QRect(rect.left() + style::kMargin, rect.top(), textWidth, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      elided(index.data(Qt::DisplayRole).toString(), font, textWidth));
    if (index.data(AreaListModel::ArrowRole).toBool()) {
        const QPixmap arrow =
            platform::Images::named(QStringLiteral("右箭头.png"), QSize(kArrowWidth, kArrowHeight));
        // right() + 1 is the row's outer edge, since QRect::right() is left + width − 1.
        painter->drawPixmap(QRect(rect.right() + 1 - style::kMargin - kArrowWidth,
                                  rect.top() + kArrowTop, kArrowWidth, kArrowHeight),
                            arrow);
    }
}

}  // namespace account
