/*
 * Lays out and paints one course-card row of a list, and sorts the row's taps. The static layout
 * turns a card, the row width and an optional plan link into every rect and text the row shows, in
 * row coordinates. paintRow and editorEvent both call it with the same inputs, so what is drawn
 * and what is hit-tested agree. The card is read from the PagedListModel behind the index, and the
 * link comes from the PlanLinkFor function given at construction. A left release on the link's tap
 * area emits planTapped; any other left release on a row emits tapped.
 */
#include "orders/CourseCardRowDelegate.h"

#include "orders/RowPictures.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace orders {

namespace style = foundation::style;

namespace {

// The card sits 5 below the row top and 10 in from each side, and is 136 high. Inside a 146-high
// row this leaves 5 below it.
constexpr int kCardTop = 5;
constexpr int kCardSide = 10;
constexpr int kCardHeight = 136;
// The avatar is 72 square, the plan-link row is 30 high, and the gauge thumb is 20 square.
constexpr int kAvatar = 72;
constexpr int kPlanHeight = 30;
constexpr int kThumb = 20;

// The three screen modes 320 points wide move the right column and the gauge.
bool narrow(int width) { return width <= 320; }

}  // namespace

QFont CourseCardRowDelegate::nameFont() { return style::systemFont(15); }
QFont CourseCardRowDelegate::planFont() { return style::systemFont(11); }

// pictures is held as a raw pointer and used on every paint, so it must outlive the delegate.
CourseCardRowDelegate::CourseCardRowDelegate(RowPictures *pictures, PlanLinkFor planLink,
                                             QObject *parent)
    : RowDelegate(parent), m_pictures(pictures), m_planLink(std::move(planLink))
{}

// Depends only on its arguments. For a 375-wide row the card is (10,5) with size 355×136, so o is
// (10,5), and the sections below are placed relative to it.
CourseCardRowDelegate::Layout CourseCardRowDelegate::layout(const CourseCard &card, int width,
                                                            const std::optional<PlanLink> &plan)
{
    Layout l;
    l.card = QRect(kCardSide, kCardTop, width - 2 * kCardSide, kCardHeight);
    const QPoint o = l.card.topLeft();
    const CourseCard::Gauge gauge = card.gauge();
    l.gaugeValue = gauge;
    // A spent gauge switches both the card fill and the thumb picture.
    l.cardColor = gauge.spent ? style::color(style::kCardSpent) : style::color(style::kCardFill);
    l.thumbPicture = gauge.spent ? QStringLiteral("课程_时间2") : QStringLiteral("课程_时间1");

    if (!card.tag.isEmpty()) {
        l.ribbon = QRect(o, QSize(65, 42));
        l.ribbonText = card.tag;
    }
    // For o=(10,5) the avatar spans x 25–96 and y 32–103.
    l.avatar = QRect(o + QPoint(15, 27), QSize(kAvatar, kAvatar));

    // The name: its own width, no wider than 300 nor than the screen less 240.
    const QFont font = nameFont();
    // The cap is width-240: 135 on a 375 row and 80 on a 320 row. A row narrower than 240 gives a
    // negative value, which qMax turns into 0 below.
    const int nameWidth =
        qMin(qMin(QFontMetrics(font).horizontalAdvance(card.nickname), 300), width - 240);
    // Without a link, name and grade each drop 8, so name runs y 40–63 and grade starts at 72.
    // With a link, name is at 32, grade at 56, and the link at 80–109, inside the card's bottom at
    // 140.
    const int nameTop = l.avatar.top() + (plan ? 0 : 8);
    // The +1 steps past QRect's inclusive right edge. The name starts 15 right of the avatar, at x
    // 112.
    l.name = QRect(l.avatar.right() + 1 + 15, nameTop, qMax(0, nameWidth), 24);
    l.nameText = QFontMetrics(font).elidedText(card.nickname, Qt::ElideRight, l.name.width());
    l.genderSign = QRect(l.name.right() + 1 + 5, l.name.top() + 5, 15, 15);
    l.genderPicture = foundation::images::studentGenderSign(card.gender);
    l.grade = QRect(l.name.left(), l.name.bottom() + 1 + (plan ? 0 : 8), 200, 24);
    l.gradeText = QStringLiteral("%1 %2").arg(card.grade, card.subjectName());
    if (plan) {
        l.planLink = plan;
        l.plan = QRect(l.grade.left(), l.grade.bottom() + 1, 200, kPlanHeight);
    }
    // The order number sits 25 above the card's bottom edge: y 116 for a card ending at 140,
    // starting 20 in at x 30.
    l.number = QRect(o.x() + 20, l.card.bottom() + 1 - 25, 230, 20);
    l.numberText = QStringLiteral("NO : %1").arg(card.order_id);

    // On a 375 row the card's right edge is 364, so the column starts at 365-80=285. On a 320 row
    // it is 310-80+10=240.
    const int columnLeft = l.card.right() + 1 - 80 + (narrow(width) ? 10 : 0);
    // The column stacks remaining (y 23–42), its caption (43–72), a 10 gap, total (83–102) and its
    // caption (103–132).
    l.remaining = QRect(columnLeft, o.y() + 18, 80, 20);
    // Hours left that are not a sane count show nothing, never "0".
    const std::optional<int> left = card.remainingHours();
    l.remainingText = left ? QString::number(*left) : QString();
    l.remainingCaption = QRect(columnLeft, l.remaining.bottom() + 1, 80, 30);
    l.total = QRect(columnLeft, l.remainingCaption.bottom() + 1 + 10, 80, 20);
    l.totalText = card.total_hours;
    l.totalCaption = QRect(columnLeft, l.total.bottom() + 1, 80, 30);

    // A 102 × 28 slider 150 points from the screen's right edge and 60 from the row's top,
    // turned a quarter clockwise about its centre: upright, minimum at the top.
    const QPoint centre(width - (narrow(width) ? 125 : 150) + 51, 60 + 14);
    l.gauge = QRect(0, 0, 28, 102);
    l.gauge.moveCenter(centre);
    const double t = (gauge.value - CourseCard::Gauge::kMinimum) /
                     (CourseCard::Gauge::kMaximum - CourseCard::Gauge::kMinimum);
    // The thumb can travel 102-20=82. A t of 0.5 puts its top 41 below the track's top. qBound
    // pins values outside the range to the ends.
    const int travel = l.gauge.height() - kThumb;
    // Hours left not known: the bare track, no thumb and no share.
    if (gauge.known)
        l.thumb = QRect(l.gauge.center().x() - kThumb / 2 + 1,
                        l.gauge.top() + qRound(qBound(0.0, t, 1.0) * travel), kThumb, kThumb);
    return l;
}

// save/restore undo paintRow's translate and pen, font and hint changes, so the next row starts
// with a clean painter.
void CourseCardRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // The rows lie on the screen's grey; each draws its own card.
    painter->save();
    painter->fillRect(option.rect, style::background());
    paintRow(painter, option.rect, index);
    painter->restore();
}

void CourseCardRowDelegate::paintRow(QPainter *p, const QRect &rect, const QModelIndex &index)
    const
{
    using foundation::images::imageNamed;
    // A null model or a row past the count, as with a stale index, paints nothing beyond the
    // background.
    const auto *model = foundation::ui::PagedListModel<CourseCard>::of(index);
    if (!model || index.row() >= model->rowCount())
        return;
    const CourseCard &card = model->row(index.row());
    const Layout l = layout(card, rect.width(), m_planLink ? m_planLink(card) : std::nullopt);
    // Layout rects are row-relative, so the painter is moved to the row's corner once instead of
    // offsetting each rect.
    p->translate(rect.topLeft());
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);

    QPainterPath cardPath;
    cardPath.addRoundedRect(l.card, 6, 6);
    p->fillPath(cardPath, l.cardColor);

    p->drawPixmap(l.avatar, m_pictures->avatar(card.avatar_new,
                                                foundation::images::studentPicture(card.gender),
                                                l.avatar.width()));

    p->setFont(nameFont());
    p->setPen(style::text());
    p->drawText(l.name, Qt::AlignLeft | Qt::AlignVCenter, l.nameText);
    // An empty picture name means no gender sign is drawn.
    if (!l.genderPicture.isEmpty())
        p->drawPixmap(l.genderSign, imageNamed(l.genderPicture));
    p->setFont(style::systemFont(12.5));
    p->setPen(style::secondary());
    p->drawText(l.grade, Qt::AlignLeft | Qt::AlignVCenter, l.gradeText);
    // PlanLinkButton paints with the same font and height that editorEvent passes to geometryFor,
    // so the drawn link and its tap area line up.
    if (l.planLink)
        plans::PlanLinkButton::paint(p, l.plan.topLeft(), l.plan.height(), planFont(), *l.planLink);

    p->setFont(style::systemFont(11));
    p->setPen(style::color(style::kFaint));
    p->drawText(l.number, Qt::AlignLeft | Qt::AlignVCenter, l.numberText);

    p->setFont(style::systemFont(20));
    p->setPen(style::text());
    p->drawText(l.remaining, Qt::AlignCenter, l.remainingText);
    p->drawText(l.total, Qt::AlignCenter, l.totalText);
    p->setFont(style::systemFont(11));
    p->setPen(style::secondary());
    p->drawText(l.remainingCaption, Qt::AlignCenter, QStringLiteral("剩余"));
    p->drawText(l.totalCaption, Qt::AlignCenter, QStringLiteral("总计"));

    // The gauge's track: grey above the thumb, green below it (the hours still to teach).
    const int x = l.gauge.center().x();
    if (l.thumb.isNull()) {
        p->fillRect(QRect(x, l.gauge.top(), 2, l.gauge.height()), style::color(style::kTrack));
    } else {
        // The track splits at the thumb's centre: the track colour runs from the top down to the
        // split, and green runs from the split to the bottom.
        const int split = l.thumb.center().y();
        p->fillRect(QRect(x, l.gauge.top(), 2, split - l.gauge.top()), style::color(style::kTrack));
        p->fillRect(QRect(x, split, 2, l.gauge.bottom() - split), style::green());
        p->drawPixmap(l.thumb, imageNamed(l.thumbPicture));
    }

    // The ribbon (x 10–74, y 5–46 on a card at (10,5)) overlaps the avatar's corner. Being drawn
    // last puts it on top. Its text sits in the ribbon's top 20.
    if (!l.ribbonText.isEmpty()) {
        p->drawPixmap(l.ribbon, imageNamed(QStringLiteral("课程标签")));
        p->setFont(style::systemFont(11));
        p->setPen(style::white());
        p->drawText(QRect(l.ribbon.topLeft(), QSize(65, 20)), Qt::AlignCenter, l.ribbonText);
    }
}

bool CourseCardRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                        const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    // Only left-button releases are handled. Anything else returns false and is left to the view.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const auto *model = foundation::ui::PagedListModel<CourseCard>::of(index);
    // Same guard as paintRow: an index with no card behind it is not consumed.
    if (!model || index.row() >= model->rowCount())
        return false;
    const CourseCard &card = model->row(index.row());
    const Layout l = layout(card, option.rect.width(), m_planLink ? m_planLink(card) : std::nullopt);
    // The release point is moved into row coordinates, matching the layout and paintRow's
    // translate.
    const QPoint at = mouse->position().toPoint() - option.rect.topLeft();
    if (l.planLink) {
        // The link's tap area is computed at the origin, then moved to the plan rect's corner.
        const QRect tap = plans::PlanLinkButton::geometryFor(l.planLink->title, planFont(),
                                                            l.plan.height())
                              .tapArea.translated(l.plan.topLeft());
        if (tap.contains(at)) {
            emit planTapped(index.row());
            return true;
        }
    }
    // The gauge never takes a touch: a tap on it is a tap on the row.
    emit tapped(index.row());
    // Any left release on a valid row is consumed.
    return true;
}

}  // namespace orders
