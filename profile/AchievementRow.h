#pragma once

// A row of the achievements list: the picture, the title over its lower edge and the delete
// button in the top right corner, painted from the list model. A tap on the delete button
// reports deleteTapped(row).

#include "foundation/ui/PagedListModel.h"
#include "profile/Achievement.h"

namespace profile {

// The achievements, all in one page.
class AchievementListModel final : public foundation::ui::PagedListModel<Achievement>
{
public:
    using PagedListModel::PagedListModel;
    // Shows the rows of an answer as a fetched page would (the screens tool).
    bool showReply(const foundation::net::ApiResult &result)
    {
        int rows = 0;
        return takePage(result, true, &rows);
    }
};

class AchievementRowDelegate : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;

    // Where the delete button of a row drawn in `rowRect` lies.
    static QRect deleteRect(const QRect &rowRect);
    // The title as the row shows it: two blanks and the title, or one blank without a title.
    static QString shownTitle(const Achievement &achievement);
    static int height();

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void deleteTapped(int row);

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &) const override { return height(); }
    int separatorInset() const override { return 0; }
};

}  // namespace profile
