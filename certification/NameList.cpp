/*
 * Shows a plain list of names with one accessory per row (none, check or disclosure) and reports
 * taps by row index. The names live in a string model owned by the list. The accessories sit in a
 * parallel vector that is reset to the default whenever the names change. The row delegate reads
 * the list's state on every paint: in side look it fills whole rows itself and highlights the
 * selected row; otherwise it leaves the painting to its base class.
 */
#include "certification/NameList.h"

#include "foundation/ui/PagedListModel.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"

#include <QPainter>
#include <QStringListModel>

namespace certification {

namespace style = foundation::style;

namespace {

class NameRowDelegate final : public foundation::ui::RowDelegate
{
public:
    NameRowDelegate(NameList *list) : RowDelegate(list), m_list(list) {}

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Outside side look the base delegate paints; the branch below is used only in side look.
        if (!m_list->sideLook()) {
            RowDelegate::paint(p, option, index);
            return;
        }
        p->save();
        // The selected row is the one the list tracks itself, not Qt's selection, which the list
        // turns off.
        const bool selected = index.row() == m_list->selectedRow();
        p->fillRect(option.rect, selected ? style::white() : style::background());
        const QFont font = style::systemFont(style::kBodyPoints);
        p->setFont(font);
        p->setPen(selected ? style::cyan() : style::text());
        const QRect textRect = option.rect.adjusted(8, 0, -4, 0);
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                    elided(index.data().toString(), font, textRect.width()));
        // Each row gets a one-pixel separator along its bottom edge.
        p->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                    style::separator());
        p->restore();
    }

protected:
    void paintRow(QPainter *p, const QRect &rect, const QModelIndex &index) const override
    {
        const auto accessory = m_list->accessory(index.row());
        // Rows with an accessory keep 40 pixels on the right free for the tick or arrow, so elided
        // text never runs under it.
        const int right = accessory == NameList::Accessory::None ? style::kMargin : 40;
        const QFont font = style::systemFont(style::kBodyPoints);
        p->setFont(font);
        p->setPen(style::text());
        const QRect textRect = rect.adjusted(style::kMargin, 0, -right, 0);
        p->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                    elided(index.data().toString(), font, textRect.width()));
        if (accessory == NameList::Accessory::Check) {
            QPen pen(style::green(), 2);
            pen.setCapStyle(Qt::RoundCap);
            p->setPen(pen);
            p->setRenderHint(QPainter::Antialiasing);
            // The tick is centered 24 pixels in from the right edge, on the row's vertical center.
            const QPoint c(rect.right() - 24, rect.center().y());
            QPolygon tick;
            tick << c + QPoint(-6, 0) << c + QPoint(-2, 5) << c + QPoint(7, -5);
            p->drawPolyline(tick);
        } else if (accessory == NameList::Accessory::Disclosure) {
            // The 8×14 arrow sits 22 pixels in from the right, and the -7 offset centers its
            // 14-pixel height on the row.
            p->drawPixmap(QRect(rect.right() - 22, rect.center().y() - 7, 8, 14),
                          platform::Images::named(QStringLiteral("arrow-detail"), QSize(8, 14)));
        }
    }
    int rowHeight(const QModelIndex &) const override { return style::kRowHeight; }

private:
    NameList *m_list;
};

}  // namespace

// The model is a child of the list and goes away with it.
NameList::NameList(QWidget *parent) : QListView(parent), m_model(new QStringListModel(this))
{
    setModel(m_model);
    setItemDelegate(new NameRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Built-in selection is off; the selected row is kept in m_selected and drawn only by the
    // side-look painting.
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(true);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowTapped(index.row());
    });
}

void NameList::setNames(const QStringList &names)
{
    // Accessories are rebuilt to match the new names before the model changes, so a repaint never
    // finds more names than accessories.
    m_accessories = QVector<Accessory>(names.size(), m_default);
    m_selected = -1;
    m_model->setStringList(names);
}

QStringList NameList::names() const { return m_model->stringList(); }

int NameList::count() const { return m_model->rowCount(); }

void NameList::setAccessory(int row, Accessory accessory)
{
    // An out-of-range row is ignored, and only the changed row is repainted.
    if (row < 0 || row >= m_accessories.size())
        return;
    m_accessories[row] = accessory;
    update(m_model->index(row));
}

NameList::Accessory NameList::accessory(int row) const
{
    // Rows outside the vector, such as before any names are set, report the current default.
    return row >= 0 && row < m_accessories.size() ? m_accessories.at(row) : m_default;
}

void NameList::setSelectedRow(int row)
{
    // No range check is made here. The whole viewport repaints because both the old and the new
    // selected rows change.
    m_selected = row;
    viewport()->update();
}

QRect NameList::rowRect(int row) const { return visualRect(m_model->index(row)); }

}  // namespace certification
