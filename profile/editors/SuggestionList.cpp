/*
 * Implements the suggestion list. The model swaps in each new answer through a reset, the delegate
 * paints each row in two lines from the model's Suggestion entries, and the view turns every mouse
 * press into rowPressed or emptyAreaPressed before the usual press handling.
 */
#include "profile/editors/SuggestionList.h"

#include "foundation/ui/Style.h"

#include <QMouseEvent>
#include <QPainter>

namespace profile {

namespace style = foundation::style;

void SuggestionListModel::setSuggestions(const QList<Suggestion> &suggestions)
{
    // A full reset, because each answer replaces the previous list as a whole, and views drop
    // their old indexes.
    beginResetModel();
    m_rows = suggestions;
    endResetModel();
}

int SuggestionListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent asks for children, and this flat list has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SuggestionListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Suggestion &s = m_rows.at(index.row());
    // Name, a space, then city and district with no gap between them.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return s.name + QLatin1Char(' ') + s.city + s.district;
    return {};
}

void SuggestionRowDelegate::paintRow(QPainter *painter, const QRect &rect,
                                     const QModelIndex &index) const
{
    // The cast holds only while this delegate is set on a view whose model is a
    // SuggestionListModel.
    const auto *model = static_cast<const SuggestionListModel *>(index.model());
    const Suggestion &s = model->suggestions().at(index.row());
    // With 8 points of padding, the name line is 24 high and the city line starts 26 down and is
    // 18 high, so 8 + 26 + 18 = 52 fits in the 60-point row.
    const QRect text = rect.adjusted(style::kMargin, 8, -style::kMargin, -8);
    painter->setPen(style::text());
    painter->setFont(style::systemFont(style::kBodyPoints));
    painter->drawText(QRect(text.left(), text.top(), text.width(), 24), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(s.name, painter->font(), text.width()));
    painter->setPen(style::secondary());
    painter->setFont(style::systemFont(style::kCaptionPoints));
    // The city and the district run together, as the map service names them.
    painter->drawText(QRect(text.left(), text.top() + 26, text.width(), 18),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      elided(s.city + s.district, painter->font(), text.width()));
}

SuggestionList::SuggestionList(QWidget *parent) : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setItemDelegate(new SuggestionRowDelegate(this));
}

void SuggestionList::mousePressEvent(QMouseEvent *event)
{
    // Emitted before QListView sees the press, so every press reports even though selection is
    // off.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit rowPressed(index.row());
    else
        emit emptyAreaPressed();
    QListView::mousePressEvent(event);
}

}  // namespace profile
