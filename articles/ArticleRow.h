#pragma once

// A row of the article list, painted: a white card under a gap, with the author's round
// picture and author line (name, school, famous-teacher tag, each 10 points after the one
// before), the title, the category, and on the category's line at the right the comment and
// read counts with their icons. Every row has the same height and no pressed look.

#include "articles/ArticlesApi.h"
#include "foundation/ui/PagedListModel.h"

namespace articles {

class RowPictures;

using ArticleListModel = foundation::ui::PagedListModel<ArticleRef>;

class ArticleRowDelegate final : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeight = 130;
    static constexpr int kGap = 10;

    explicit ArticleRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // What a row shows, in the order painted: the author line (empty without an author), the
    // title, the category, the comment count and the read count.
    static QStringList texts(const Article &article);

signals:
    void changed();

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &) const override { return kHeight; }

private:
    RowPictures *m_pictures;
};

}  // namespace articles
