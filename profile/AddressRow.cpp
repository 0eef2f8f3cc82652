/*
 * Holds the teaching addresses for a list view and paints each row. AddressListModel keeps the
 * rows with their picked flags and an edit flag. AddressRowDelegate reads both back from the row's
 * model to choose the mark picture, so it only works on views whose model is an AddressListModel.
 */
#include "profile/AddressRow.h"

#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"

#include <QPainter>

namespace profile {

namespace style = foundation::style;

void AddressListModel::setAddresses(const QList<api::TeachingAddress> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

// Sets every row's flag in one pass, so only `row` ends up picked; a row outside the list, such as
// -1, leaves no row picked.
void AddressListModel::pick(int row)
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].selected = i == row;
    // The whole list is reported changed because any row's mark may have flipped; an empty list
    // has no valid index to report, so nothing is emitted.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
}

void AddressListModel::setEditing(bool editing)
{
    // This is a reset rather than dataChanged because every row's mark switches to or from the
    // delete picture.
    beginResetModel();
    m_editing = editing;
    endResetModel();
}

int AddressListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AddressListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_rows.at(index.row()).text;
    return {};
}

QString AddressRowDelegate::markPicture(bool editing, bool selected)
{
    if (editing)
        return QStringLiteral("删除forAddressList@3x.png");
    return selected ? QStringLiteral("教师保障_选中@3x.png") : QStringLiteral("教师保障_未选@3x.png");
}

void AddressRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // A white strip under a 10-point gap of the list's background, without a line.
    painter->save();
    painter->fillRect(option.rect, style::background());
    paintRow(painter, option.rect, index);
    painter->restore();
}

void AddressRowDelegate::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const auto *model = static_cast<const AddressListModel *>(index.model());
    const api::TeachingAddress &a = model->addresses().at(index.row());
    // The strip starts 10 points down, so in a 100-point row it is 90 high, and the gap above
    // keeps the background that paint() filled.
    const QRect strip = rect.adjusted(0, 10, 0, 0);
    painter->fillRect(strip, style::white());
    painter->setPen(style::text());
    painter->setFont(style::systemFont(style::kBodyPoints));
    painter->drawText(QRect(strip.left() + 10, strip.top(), strip.width() - 45, strip.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, a.text);
    const QPixmap mark = platform::Images::named(markPicture(model->isEditing(), a.selected), QSize(20, 20));
    // The mark sits 34 in from the strip's right edge and is centred vertically, (90 − 20) / 2 =
    // 35 below the strip's top.
    painter->drawPixmap(QRect(strip.right() - 34, strip.top() + (strip.height() - 20) / 2, 20, 20), mark);
}

}  // namespace profile
