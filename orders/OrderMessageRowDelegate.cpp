/*
 * Paints order message rows and turns a left-button release on a row into a signal. `layout`
 * places everything in the row's own coordinates from the list width and the optional plan link,
 * and both painting and hit-testing call it. That shared geometry is what makes a tap on the link
 * land on the link the row shows. The plan link comes from the callback given at construction,
 * asked for again on each paint and each tap. The pictures object gives the avatar and must
 * outlive the delegate.
 */
#include "orders/OrderMessageRowDelegate.h"

#include "orders/OrderMessageListModel.h"
#include "orders/RowPictures.h"
#include "orders/SideWidths.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orders {

namespace style = foundation::style;

QFont OrderMessageRowDelegate::planFont() { return style::systemFont(11); }

OrderMessageRowDelegate::OrderMessageRowDelegate(RowPictures *pictures, PlanLinkFor planLink,
                                                 QObject *parent)
    : RowDelegate(parent), m_pictures(pictures), m_planLink(std::move(planLink))
{}

OrderMessageRowDelegate::Layout OrderMessageRowDelegate::layout(const OrderMessage &message,
                                                                int width,
                                                                const std::optional<PlanLink> &plan)
{
    Layout l;
    // The card is inset 10 on both sides and 5 from the top, 62 high in a 72-high row. With width
    // 375 it is (10, 5, 355, 62).
    l.card = QRect(10, 5, width - 20, 62);
    const QPoint o = l.card.topLeft();
    const int arrowWidth = sideWidths::returnTableViewRightArrowWidth(width);
    l.avatar = QRect(o + QPoint(15, 10), QSize(42, 42));
    // With the link under it the name sits at the top; alone it is centred in the card.
    const int nameLeft = l.avatar.right() + 1 + 10;
    // The name runs from 10 past the avatar (x 77) up to 185 plus the arrow width short of the
    // list's right edge. qMax keeps it from going negative on narrow lists.
    const int nameWidth = width - arrowWidth - 170 - 15;
    // Without a link the top is 5 + 16 = 21 (qRound(15.5) is 16), so the 31-high name spans 21 to
    // 51 in a card from 5 to 66. With a link it moves up to 10.
    l.name = QRect(nameLeft, o.y() + (plan ? 5 : qRound(15.5)), qMax(0, nameWidth), 31);
    l.nameText = message.title();
    if (plan) {
        l.planLink = plan;
        // The link goes right under the name, at the same left and width: y 41 to 65 when the name
        // starts at 10, just inside the card's bottom at 66.
        l.plan = QRect(l.name.left(), l.name.bottom() + 1, l.name.width(), 25);
    }
    // The state text is right-aligned in a 100-wide box that ends 30 short of the arrow width's
    // distance from the list's right edge.
    l.result = QRect(o.x() + width - arrowWidth - 130, o.y() + 15, 100, 31);
    l.resultText = message.status;
    // A 26-wide strip flush with the card's right edge, the full card height. With width 375 it
    // spans x 339 to 364.
    l.arrowStrip = QRect(l.card.right() + 1 - 26, l.card.top(), 26, l.card.height());
    // The 9 × 16 arrow sits 9 in from the strip's left and 22 down, which leaves 24 below it in
    // the 62-high strip.
    l.arrow = QRect(l.arrowStrip.topLeft() + QPoint(9, 22), QSize(9, 16));
    return l;
}

void OrderMessageRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    painter->save();
    // Filling the whole option rect first paints the 5-point gaps around the card in the
    // background colour. save and restore keep paintRow's translate and render hints from leaking
    // into the next row.
    painter->fillRect(option.rect, style::background());
    paintRow(painter, option.rect, index);
    painter->restore();
}

void OrderMessageRowDelegate::paintRow(QPainter *p, const QRect &rect,
                                       const QModelIndex &index) const
{
    using foundation::images::imageNamed;
    const OrderMessageListModel *model = OrderMessageListModel::of(index);
    // Without this model, or past its last row, nothing is painted beyond the background.
    if (!model || index.row() >= model->rowCount())
        return;
    const OrderMessage &message = model->row(index.row());
    // The same layout call as editorEvent, so the painted link and the tappable link agree.
    const Layout l = layout(message, rect.width(), m_planLink ? m_planLink(message) : std::nullopt);
    // From here on the painter works in row coordinates, which is what the layout rects are in.
    p->translate(rect.topLeft());
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);

    QPainterPath cardPath;
    cardPath.addRoundedRect(l.card, 6, 6);
    p->fillPath(cardPath, style::color(style::kCardFill));
    p->drawPixmap(l.avatar, m_pictures->avatar(message.avatar_new,
                                                QStringLiteral("xuesheng默认.png"),
                                                l.avatar.width()));
    p->setFont(style::systemFont(14));
    p->setPen(style::text());
    p->drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter,
                p->fontMetrics().elidedText(l.nameText, Qt::ElideRight, l.name.width()));
    if (l.planLink)
        plans::PlanLinkButton::paint(p, l.plan.topLeft(), l.plan.height(), planFont(), *l.planLink);
    p->setFont(style::systemFont(13));
    p->setPen(style::green());
    p->drawText(l.result, Qt::AlignRight | Qt::AlignVCenter, l.resultText);
    p->drawPixmap(l.arrowStrip, imageNamed(QStringLiteral("课程右箭头背景")));
    p->drawPixmap(l.arrow, imageNamed(QStringLiteral("arrow_detail_height")));
}

bool OrderMessageRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                          const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
{
    // Only a release counts as a tap. Presses, moves and non-left buttons return false and stay
    // with the view.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const OrderMessageListModel *model = OrderMessageListModel::of(index);
    if (mouse->button() != Qt::LeftButton || !model || index.row() >= model->rowCount())
        return false;
    const OrderMessage &message = model->row(index.row());
    const Layout l = layout(message, option.rect.width(),
                            m_planLink ? m_planLink(message) : std::nullopt);
    // The point is moved into row coordinates to match the layout.
    const QPoint at = mouse->position().toPoint() - option.rect.topLeft();
    if (l.planLink) {
        // The link's tap area comes from the button's own geometry for its title and font, placed
        // at the link's top-left. A tap just beside the text can still count as the link, or miss
        // it.
        const QRect tap = plans::PlanLinkButton::geometryFor(l.planLink->title, planFont(),
                                                            l.plan.height())
                              .tapArea.translated(l.plan.topLeft());
        if (tap.contains(at)) {
            emit planTapped(index.row());
            return true;
        }
    }
    // Any other left release on a valid row is a row tap, and the event counts as handled.
    emit tapped(index.row());
    return true;
}

}  // namespace orders
