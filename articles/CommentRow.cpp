/*
 * Paints each comment row and works out its height and hit areas from a single static layout(), so
 * painting, sizing and tap tests agree. The avatar comes from RowPictures, whose changed signal is
 * passed on to tell the list to repaint. Rows past the model's end get zero height and are not
 * painted. A release on "删除" of the user's own comment emits deleteTapped with the row number.
 */
#include "articles/CommentRow.h"

#include "articles/ArticlePictures.h"
#include "foundation/core/Calendar.h"
#include "foundation/ui/Style.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace articles {

namespace style = foundation::style;

namespace {

// The width assumed when a row has none, which is the case when rowHeight() asks.
constexpr int kRowWidth = 375;

QFont textFont() { return style::systemFont(14); }

}  // namespace

CommentRowDelegate::CommentRowDelegate(QObject *parent)
    : RowDelegate(parent), m_pictures(new RowPictures(this))
{
    connect(m_pictures, &RowPictures::changed, this, &CommentRowDelegate::changed);
}

bool CommentRowDelegate::isOwn(const Comment &comment)
{
    // An empty commenter id never counts as own, even when api::userId() is also empty.
    return !comment.commentorId.isEmpty() && comment.commentorId == api::userId();
}

CommentRowDelegate::Layout CommentRowDelegate::layout(const Comment &comment, const QRect &row)
{
    Layout l;
    const int width = row.width() > 0 ? row.width() : kRowWidth;
    l.avatar = QRect(row.left() + style::kMargin, row.top() + 10, 31, 31);
    const int textWidth = width - 2 * style::kMargin;
    // The very tall box lets word wrapping decide the height without cutting the text off.
    const QRect bound = QFontMetrics(textFont()).boundingRect(QRect(0, 0, textWidth, 100000),
                                                             Qt::TextWordWrap, comment.content);
    l.text = QRect(row.left() + style::kMargin, l.avatar.bottom() + 1 + 10, textWidth,
                   qMax(bound.height(), QFontMetrics(textFont()).height()));
    int bottom = l.text.bottom() + 1;
    if (isOwn(comment)) {
        l.deleteButton = QRect(row.left() + width - style::kMargin - 50, bottom + 5, 50, 30);
        bottom = l.deleteButton.bottom() + 1;
    }
    l.height = bottom - row.top() + 10;
    return l;
}

int CommentRowDelegate::rowHeight(const QModelIndex &index) const
{
    const CommentListModel *model = CommentListModel::of(index);
    if (index.row() >= model->rowCount())
        return 0;
    // Height is always worked out at the fixed 375 width, whatever the view's width.
    return layout(model->row(index.row()), QRect(0, 0, kRowWidth, 0)).height;
}

void CommentRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    painter->save();
    painter->fillRect(option.rect, style::white());
    paintRow(painter, option.rect, index);
    // The separator starts at the left margin and runs to the right edge along the row's last
    // pixel line.
    painter->fillRect(QRect(option.rect.left() + style::kMargin, option.rect.bottom(),
                            option.rect.width() - style::kMargin, 1),
                      style::separator());
    painter->restore();
}

void CommentRowDelegate::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const CommentListModel *model = CommentListModel::of(index);
    if (index.row() >= model->rowCount())
        return;
    const Comment &c = model->row(index.row());
    const Layout l = layout(c, rect);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawPixmap(l.avatar, m_pictures->avatar(c.headUrl, 31));
    const QString date = foundation::calendar::dayStringFromLong(c.date);
    painter->setFont(style::systemFont(10));
    painter->setPen(style::secondary());
    const int dateW = QFontMetrics(painter->font()).horizontalAdvance(date);
    // The date is right-aligned at the right margin on the avatar's top line; the name fills from
    // 10 points right of the avatar to 10 points before the date and is elided to fit.
    const int right = rect.right() + 1 - style::kMargin;
    painter->drawText(QRect(right - dateW, l.avatar.top(), dateW + 1, 16), Qt::AlignRight | Qt::AlignTop, date);
    painter->setFont(style::systemFont(15));
    painter->setPen(style::text());
    const int nameLeft = l.avatar.right() + 1 + 10;
    painter->drawText(QRect(nameLeft, l.avatar.top(), right - dateW - 10 - nameLeft, 20),
                      Qt::AlignLeft | Qt::AlignTop,
                      elided(c.name, painter->font(), right - dateW - 10 - nameLeft));
    painter->setFont(textFont());
    painter->drawText(l.text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, c.content);
    // Only own comments have a non-empty button rect, so others show no "删除".
    if (!l.deleteButton.isEmpty()) {
        painter->setFont(style::systemFont(12));
        painter->drawText(l.deleteButton, Qt::AlignCenter, QStringLiteral("删除"));
    }
}

bool CommentRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const CommentListModel *comments = CommentListModel::of(index);
        if (mouse->button() == Qt::LeftButton && index.row() < comments->rowCount()) {
            // The layout is redone with the painted rect so the hit area matches what was drawn.
            const Layout l = layout(comments->row(index.row()), option.rect);
            if (l.deleteButton.contains(mouse->position().toPoint())) {
                emit deleteTapped(index.row());
                // Returning true consumes the release, so the base class does not also handle it
                // as a tap on the row.
                return true;
            }
        }
    }
    return RowDelegate::editorEvent(event, model, option, index);
}

}  // namespace articles
