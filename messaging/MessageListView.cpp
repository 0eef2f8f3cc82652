/*
 * Paints the chat list and turns touches into row events. The delegate draws every row from its
 * ChatRow, taking painting state from the view: the animation frame, the pressed text character
 * and network pictures. The view runs a frame timer only while some row plays or shows a spinner.
 * It tracks a press with a serial number so a late long-press timer or a scroll can tell the press
 * is over. A tap finished on the row it began on becomes a RowEvent, routed up the widget tree and
 * then emitted. Pictures are kept in a cache bounded in kilobytes, and each URL is asked for at
 * most once at a time.
 */
#include "messaging/MessageListView.h"

#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "messaging/MessageListModel.h"
#include "messaging/MessageRow.h"
#include "messaging/TextBubble.h"
#include "platform/services/Analytics.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/UiClock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace messaging {

namespace {

// Four pictures a second: the voice animation's 1.0 s over its four pictures.
constexpr int kFrameMs = 250;

// Only rows of a MessageListModel are drawn; any other model, or a stale index, gives null and the
// delegate paints nothing.
const ChatRow *rowAt(const QModelIndex &index)
{
    const auto *model = qobject_cast<const MessageListModel *>(index.model());
    if (!model || !index.isValid() || index.row() >= model->rowCount())
        return nullptr;
    return &model->row(index.row());
}

}  // namespace

// --- Delegate ------------------------------------------------------------------------------

MessageRowDelegate::MessageRowDelegate(MessageListView *view)
    : QStyledItemDelegate(view), m_view(view)
{}

QSize MessageRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // Rows always span the viewport's width; the height comes from the model's cached measurement.
    const int width = m_view ? m_view->viewport()->width() : option.rect.width();
    return QSize(width, index.data(MessageListModel::RowHeightRole).toInt());
}

void MessageRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const ChatRow *row = rowAt(index);
    if (!row)
        return;
    // Saved and restored on both paths so the hint does not carry over to the next row painted.
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (row->isTime()) {
        TimeRow::paint(painter, option.rect, row->time);
        painter->restore();
        return;
    }
    const std::unique_ptr<Bubble> bubble = Bubble::forItem(row->item);
    MessageRow::PaintContext context;
    // Pictures come through the view so every row shares its cache, and a picture that arrives
    // later repaints the viewport.
    context.bubble.remotePicture = [this](const QUrl &url) { return m_view->remotePicture(url); };
    context.bubble.animationFrame = m_view->animationFrame();
    context.bubble.pressedIndex = m_view->pressedIndex(index.row());
    context.spinnerStep = m_view->animationFrame();
    const MessageRow::HeadPicture head = MessageRow::headPicture(*row->item, row->profile);
    const QUrl headUrl = foundation::webImage::replaceUrl(head.address);
    // An address that gives no valid URL leaves the head picture out of the context.
    if (headUrl.isValid())
        context.head = m_view->remotePicture(headUrl);
    MessageRow::paint(painter, option.rect, *row->item, bubble.get(), row->profile, context);
    painter->restore();
}

// --- View ----------------------------------------------------------------------------------

MessageListView::MessageListView(QWidget *parent)
    : QListView(parent), m_animation(new QTimer(this))
{
    setObjectName(QStringLiteral("messageList"));
    setAccessibleName(QStringLiteral("消息列表"));
    setItemDelegate(new MessageRowDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    // Rows differ in height, so each size hint is asked for.
    setUniformItemSizes(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, foundation::style::background());
    setPalette(pal);
    m_animation->setInterval(kFrameMs);
    connect(m_animation, &QTimer::timeout, this, [this] {
        // One counter drives every playing voice row and every spinner; it advances every 250 ms
        // and wraps.
        m_frame = (m_frame + 1) % 12;
        viewport()->update();
    });
    // A press that the list moves under (a drag scrolls it) is no long press and taps nothing.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_pressedRow < 0)
            return;
        // Advancing the serial makes a pending long-press timer see a different press and do
        // nothing.
        ++m_pressSerial;
        m_pressedRow = -1;
        m_pressedIndex = -1;
        viewport()->update();
    });
}

void MessageListView::setModel(QAbstractItemModel *model)
{
    QListView::setModel(model);
    // Any model other than MessageListModel leaves m_model null, so bubbleRect, retryRect and
    // eventAt return nothing. Changed data arrives through the dataChanged override rather than a
    // connection.
    m_model = qobject_cast<MessageListModel *>(model);
    if (m_model) {
        connect(m_model, &QAbstractItemModel::rowsInserted, this,
                &MessageListView::updateAnimation);
        connect(m_model, &QAbstractItemModel::modelReset, this,
                &MessageListView::updateAnimation);
    }
    updateAnimation();
}

void MessageListView::updateAnimation()
{
    // Stops at the first playing or spinning row. The timer only starts when idle, so its interval
    // is not restarted, and it stops when no row moves, so an idle list is not repainted four
    // times a second.
    bool moving = false;
    if (m_model) {
        for (const ChatRow &row : m_model->rows()) {
            if (row.isTime())
                continue;
            if (row.item->isPlaying || MessageRow::status(*row.item).spinner) {
                moving = true;
                break;
            }
        }
    }
    if (moving && !m_animation->isActive())
        m_animation->start();
    else if (!moving)
        m_animation->stop();
}

void MessageListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                  const QList<int> &roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    // A changed message may change its row's height (a robot menu, a picture's size).
    scheduleDelayedItemsLayout();
    // Play and delivery changes arrive as data changes, so the timer is checked again here.
    updateAnimation();
}

void MessageListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Rows take the viewport's width, so a new width needs a new layout.
    scheduleDelayedItemsLayout();
}

// Looks first in the view's own cache, then in ImageLoader's cache, then starts one asynchronous
// load. A null pixmap is returned until the picture is there.
QPixmap MessageListView::remotePicture(const QUrl &url) const
{
    if (!url.isValid())
        return {};
    if (const QPixmap *kept = m_pictures.object(url))
        return *kept;
    const auto keep = [this, url](const QPixmap &picture) {
        // Cost in kilobytes, at least 1: a 200×200 picture at depth 32 is 160000 bytes, which
        // costs 156 of the 24576 allowed. The cache drops pictures once the total passes that.
        const qint64 bytes = qint64(picture.width()) * picture.height() * picture.depth() / 8;
        m_pictures.insert(url, new QPixmap(picture), int(std::max<qint64>(1, bytes / 1024)));
    };
    const QPixmap cached = platform::ImageLoader::shared().cached(url);
    if (!cached.isNull()) {
        keep(cached);
        return cached;
    }
    if (!m_asked.contains(url)) {
        m_asked.insert(url);
        // The load needs a non-const receiver, while this is called from const painting code.
        auto *self = const_cast<MessageListView *>(this);
        platform::ImageLoader::shared().load(url, self, [self, url, keep](const QPixmap &pm, bool ok) {
            // A failed load leaves the URL in m_asked, so it is not requested again.
            if (!ok || pm.isNull())
                return;  // the placeholder stays
            // After a success the URL leaves m_asked, so if the cache drops the picture later, the
            // next paint asks for it again.
            self->m_asked.remove(url);
            keep(pm);
            self->viewport()->update();
        });
    }
    return {};
}

QRect MessageListView::bubbleRect(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || m_model->row(row).isTime())
        return {};
    const QRect rect = visualRect(m_model->index(row));
    const ChatRow &r = m_model->row(row);
    const std::unique_ptr<Bubble> bubble = Bubble::forItem(r.item);
    const QRect inRow = MessageRow::geometry(*r.item, bubble.get(), rect.width()).bubble;
    // Geometry is computed in row coordinates and moved by the row's place in the viewport; a row
    // without a bubble gives an empty rect.
    return inRow.isNull() ? QRect() : inRow.translated(rect.topLeft());
}

QRect MessageListView::retryRect(int row) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || m_model->row(row).isTime())
        return {};
    const ChatRow &r = m_model->row(row);
    if (!MessageRow::status(*r.item).retry)
        return {};
    const QRect rect = visualRect(m_model->index(row));
    const std::unique_ptr<Bubble> bubble = Bubble::forItem(r.item);
    const QRect area = MessageRow::geometry(*r.item, bubble.get(), rect.width()).status;
    // A fixed 20×20 square at the top-left of the row's status area.
    return QRect(area.topLeft(), QSize(20, 20)).translated(rect.topLeft());
}

void MessageListView::scrollToBottom(bool animated)
{
    Q_UNUSED(animated);
    // Carries out any pending delayed layout first, so the maximum includes rows just inserted.
    // The animated argument is ignored, so the list always jumps.
    doItemsLayout();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

std::optional<RowEvent> MessageListView::eventAt(int row, const QPoint &point) const
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || m_model->row(row).isTime())
        return std::nullopt;
    const ChatRow &r = m_model->row(row);
    // The retry button is checked before the bubble, and the analytics event is logged each time a
    // point falls on it.
    if (retryRect(row).contains(point)) {
        platform::Analytics::shared().event(QStringLiteral("chat_resend_message"));
        RowEvent e;
        e.name = rowEvents::kResendTap;
        e.message = r.item;
        e.row = row;
        return e;
    }
    const QRect bubbleArea = bubbleRect(row);
    if (!bubbleArea.contains(point))
        return std::nullopt;
    const std::unique_ptr<Bubble> bubble = Bubble::forItem(r.item);
    // The point is passed in the bubble's own coordinates: a bubble at (60, 10) tapped at (75, 30)
    // receives (15, 20).
    std::optional<RowEvent> e = bubble->tap(point - bubbleArea.topLeft());
    if (e)
        e->row = row;
    return e;
}

void MessageListView::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    m_pressPoint = p;
    // A new serial is taken for each press, and the long-press timer below compares against it.
    m_pressedRow = indexAt(p).row();
    m_pressedIndex = -1;
    m_longPressed = false;
    const quint64 serial = ++m_pressSerial;
    if (m_pressedRow >= 0 && event->button() == Qt::LeftButton) {
        const int row = m_pressedRow;
        // The timer only fires its event if no release, scroll or new press has changed the serial
        // or the pressed row meanwhile.
        platform::UiClock::instance().singleShot(kLongPressMs, this, [this, serial, row] {
            if (serial != m_pressSerial || m_pressedRow != row)
                return;  // released or pressed again meanwhile
            m_longPressed = true;
            m_pressedIndex = -1;
            viewport()->update();
            emit longPressed(row);
        });
    }
    // On a text bubble, the pressed character is remembered only when it lies on a tappable
    // target, so that target can be drawn pressed.
    if (m_model && m_pressedRow >= 0 && !m_model->row(m_pressedRow).isTime()
        && m_model->row(m_pressedRow).item->type == 1) {
        const QRect area = bubbleRect(m_pressedRow);
        if (area.contains(p)) {
            const TextBubble bubble(m_model->row(m_pressedRow).item);
            const qsizetype index = bubble.characterIndexAtPoint(p - area.topLeft());
            if (bubble.targetAt(index) >= 0)
                m_pressedIndex = index;
        }
    }
    viewport()->update();
}

void MessageListView::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
}

void MessageListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    const int row = m_pressedRow;
    // Reading and clearing together; advancing the serial cancels a long-press timer still
    // waiting.
    const bool longPressed = std::exchange(m_longPressed, false);
    ++m_pressSerial;
    // A target never stays gray: the highlight goes before the event is sent.
    m_pressedRow = -1;
    m_pressedIndex = -1;
    viewport()->update();
    // A tap counts only if no long press fired, the release is on the row that was pressed, and
    // the left button was used.
    if (longPressed || row < 0 || indexAt(p).row() != row || event->button() != Qt::LeftButton)
        return;
    const std::optional<RowEvent> e = eventAt(row, p);
    if (!e)
        return;
    // A handler reached by routeEvent may delete the view, so the signal is emitted only if it
    // still exists.
    const QPointer<MessageListView> self = this;
    routeEvent(this, *e);
    if (self)
        emit rowEvent(*e);
}

}  // namespace messaging
