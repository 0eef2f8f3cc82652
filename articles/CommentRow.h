#pragma once

// A comment, painted: the commenter's round picture, name and date on one line, the comment's
// text under them (as high as it needs), and "删除" under the text on the teacher's own
// comments. The row is as high as its last part plus 10 points. A tap on "删除" tells
// deleteTapped().

#include "articles/ArticlesApi.h"
#include "foundation/ui/PagedListModel.h"

namespace articles {

class RowPictures;

using CommentListModel = foundation::ui::PagedListModel<Comment>;

class CommentRowDelegate final : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    struct Layout
    {
        QRect avatar;
        QRect text;
        QRect deleteButton;  // empty when the comment is not the teacher's
        int height = 0;
    };
    // Where the parts of `comment` go in a row of `width` starting at the top left of `row`.
    static Layout layout(const Comment &comment, const QRect &row);
    static bool isOwn(const Comment &comment);

    explicit CommentRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void deleteTapped(int row);
    void changed();

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &index) const override;

private:
    RowPictures *m_pictures;
};

}  // namespace articles
