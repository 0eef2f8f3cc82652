/*
 * Paints the article rows of a list view and gives the texts each row shows. paint() lays a white
 * card under a gap, and paintRow reads the row's shared Article from the paged model. It then
 * draws the avatar, the author line, the title and the line with the category and counts. Avatars
 * come from RowPictures, whose changed signal is passed on so the view can repaint when a picture
 * arrives.
 */
#include "articles/ArticleRow.h"

#include "articles/ArticlePictures.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"

#include <QFontMetrics>
#include <QPainter>

namespace articles {

namespace style = foundation::style;
using foundation::images::imageNamed;

ArticleRowDelegate::ArticleRowDelegate(QObject *parent)
    : RowDelegate(parent), m_pictures(new RowPictures(this))
{
    // Passing the pictures' signal on lets whoever owns the delegate repaint the list once an
    // avatar has loaded.
    connect(m_pictures, &RowPictures::changed, this, &ArticleRowDelegate::changed);
}

QStringList ArticleRowDelegate::texts(const Article &a)
{
    // Only non-empty author parts are joined, with one space between them; e.g. a name "张三", an
    // empty school and the tag "名师" give "张三 名师".
    QStringList author;
    if (a.hasAuthor)
        for (const QString &t : {a.authorName, a.schoolName, a.famousTag})
            if (!t.isEmpty())
                author << t;
    return {author.join(QLatin1Char(' ')), a.title, a.typeName, QString::number(a.comments),
            QString::number(a.looks)};
}

void ArticleRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // A card under a gap of the list's background; a tap shows no highlight.
    painter->save();
    // Filling the whole rect with the background first leaves the top kGap (10) band as the gap;
    // option.state is never read, so selected or pressed rows paint the same.
    painter->fillRect(option.rect, style::background());
    const QRect card = option.rect.adjusted(0, kGap, 0, 0);
    painter->fillRect(card, style::white());
    paintRow(painter, card, index);
    painter->restore();
}

void ArticleRowDelegate::paintRow(QPainter *painter, const QRect &card, const QModelIndex &index) const
{
    const ArticleListModel *model = ArticleListModel::of(index);
    // Draws nothing for an index past the model's rows.
    if (index.row() >= model->rowCount())
        return;
    const Article &a = *model->row(index.row());
    const int left = card.left() + style::kMargin;
    const QRect avatar(left, card.top() + 10, 40, 40);
    painter->setRenderHint(QPainter::Antialiasing);
    // Without an author the address is empty, so the grey circle is drawn.
    painter->drawPixmap(avatar, m_pictures->avatar(a.hasAuthor ? a.headUrl : QString(), 40));

    // The avatar's right() is its last pixel (left + 39), so x starts 10 points after the avatar,
    // at left + 50.
    int x = avatar.right() + 1 + 10;
    if (a.hasAuthor) {
        const struct {
            QString text;
            int points;
            QColor color;
        } parts[] = {{a.authorName, 15, style::text()},
                     {a.schoolName, 12, style::secondary()},
                     {a.famousTag, 12, style::secondary()}};
        for (const auto &part : parts) {
            painter->setFont(style::systemFont(part.points));
            painter->setPen(part.color);
            const int w = QFontMetrics(painter->font()).horizontalAdvance(part.text);
            painter->drawText(QRect(x, avatar.top(), w + 1, avatar.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, part.text);
            // An empty part adds neither width nor the 10-point gap, so the next part is not
            // pushed right.
            x += w + (part.text.isEmpty() ? 0 : 10);
        }
    }

    const int width = card.width() - 2 * style::kMargin;
    painter->setFont(style::systemFont(15));
    painter->setPen(style::text());
    painter->drawText(QRect(left, avatar.bottom() + 6, width, 24), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(a.title, painter->font(), width));

    // The counts, laid out from the right edge.
    const QRect line(left, avatar.bottom() + 34, width, 20);
    painter->setFont(style::systemFont(12));
    painter->setPen(style::secondary());
    const QFontMetrics fm(painter->font());
    // card.right() + 1 is the card's outer edge; the counts end kMargin inside it.
    int right = card.right() + 1 - style::kMargin;
    const QString reads = QString::number(a.looks);
    const QString comments = QString::number(a.comments);
    const int readsW = fm.horizontalAdvance(reads);
    // Each count is drawn ending at `right`; e.g. a reads width of 21 fills right−21…right, and
    // then `right` moves back 21 + 14 so the 14-point icon sits just before the number.
    painter->drawText(QRect(right - readsW, line.top(), readsW + 1, line.height()), Qt::AlignVCenter, reads);
    right -= readsW + 14;
    painter->drawPixmap(QRect(right, line.top() + 3, 14, 14), imageNamed(QStringLiteral("文章_阅读数@2x")));
    // The 10 points leave a gap between the read icon and the comment count.
    right -= 10;
    const int commentsW = fm.horizontalAdvance(comments);
    painter->drawText(QRect(right - commentsW, line.top(), commentsW + 1, line.height()), Qt::AlignVCenter,
                      comments);
    right -= commentsW + 14;
    painter->drawPixmap(QRect(right, line.top() + 3, 14, 14), imageNamed(QStringLiteral("文章_评论数@2x")));
    // The category gets whatever is left from the left margin to 10 points before the comment
    // icon, elided to fit.
    painter->drawText(QRect(left, line.top(), right - left - 10, line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(a.typeName, painter->font(), right - left - 10));
}

}  // namespace articles
