#include "platform/ui/Refresh.h"

#include "platform/ui/PhoneScrolling.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace platform {

namespace {

QLabel *stripLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #888888; font-size: 13px; background: transparent;"));
    return label;
}

// QAbstractScrollArea keeps its viewport margins to itself and its subclasses; the header
// makes room for itself above the rows through them. (A member pointer taken in a subclass
// reaches the protected member of any scroll area.)
struct RefreshViewportMargins final : QAbstractScrollArea
{
    static QMargins get(const QAbstractScrollArea *area)
    {
        QMargins (QAbstractScrollArea::*getter)() const = &RefreshViewportMargins::viewportMargins;
        return (area->*getter)();
    }
    static void set(QAbstractScrollArea *area, const QMargins &margins)
    {
        void (QAbstractScrollArea::*setter)(const QMargins &) = &RefreshViewportMargins::setViewportMargins;
        (area->*setter)(margins);
    }
};

}  // namespace

RefreshHeader::RefreshHeader(QAbstractScrollArea *area, std::function<void()> action)
    : QWidget(area), m_area(area), m_action(std::move(action)), m_label(stripLabel(this))
{
    setObjectName(QStringLiteral("refreshHeader"));
    // After the drag scroller, so that the header hears a drag before the scroller takes it.
    usePhoneScrolling(area);
    area->viewport()->installEventFilter(this);
    area->installEventFilter(this);
    hide();
}

QString RefreshHeader::text() const { return m_label->text(); }

bool RefreshHeader::atTop() const
{
    return !area() || area()->verticalScrollBar()->value() <= area()->verticalScrollBar()->minimum();
}

void RefreshHeader::makeRoom(bool room)
{
    QAbstractScrollArea *scroll = area();
    if (!scroll || room == m_roomMade)
        return;
    m_roomMade = room;
    // The rows move down under the header instead of lying under it, and come back after.
    QMargins margins = RefreshViewportMargins::get(scroll);
    margins.setTop(margins.top() + (room ? kHeight : -kHeight));
    RefreshViewportMargins::set(scroll, margins);
}

void RefreshHeader::setState(State state)
{
    m_state = state;
    switch (state) {
    case Idle:
        m_label->setText(QStringLiteral("下拉可以刷新"));
        m_pulled = 0;
        hide();
        makeRoom(false);
        return;
    case Pulling:
        m_label->setText(QStringLiteral("下拉可以刷新"));
        break;
    case WillRefresh:
        m_label->setText(QStringLiteral("松开立即刷新"));
        break;
    case Refreshing:
        m_label->setText(QStringLiteral("正在刷新数据中..."));
        break;
    }
    makeRoom(true);
    if (area()) {
        // In the room above the rows.
        const QRect vp = area()->viewport()->geometry();
        setGeometry(vp.left(), vp.top() - kHeight, vp.width(), kHeight);
        m_label->setGeometry(rect());
    }
    show();
    raise();
}

void RefreshHeader::beginRefreshing()
{
    if (m_state == Refreshing)
        return;
    setState(Refreshing);
    if (m_action)
        m_action();
}

void RefreshHeader::endRefreshing()
{
    if (m_state != Idle)
        setState(Idle);
}

void RefreshHeader::pull(int distance)
{
    if (m_state == Refreshing)
        return;
    m_pulled = std::max(0, distance);
    if (m_pulled == 0)
        setState(Idle);
    else
        setState(m_pulled >= kHeight ? WillRefresh : Pulling);
}

QAbstractScrollArea *RefreshHeader::area() const
{
    return m_area;
}

bool RefreshHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (!area())
        return false;
    if (watched == area() && event->type() == QEvent::Resize && isVisible()) {
        setState(m_state);
        return false;
    }
    if (watched != area()->viewport())
        return false;
    switch (event->type()) {
    case QEvent::Wheel: {
        const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (dy > 0 && atTop() && m_state != Refreshing) {
            // A wheel turn up at the top counts as a pull; a full header's worth starts it.
            pull(m_pulled + dy / 2);
            if (m_state == WillRefresh)
                beginRefreshing();
            return true;
        }
        break;
    }
    // Measured on the screen: the rows (and the viewport with them) move while pulled.
    case QEvent::MouseButtonPress:
        if (atTop())
            m_pressY = int(static_cast<QMouseEvent *>(event)->globalPosition().y());
        break;
    case QEvent::MouseMove:
        if (m_pressY >= 0 && atTop())
            pull(int(static_cast<QMouseEvent *>(event)->globalPosition().y()) - m_pressY);
        break;
    case QEvent::MouseButtonRelease:
        if (m_pressY >= 0) {
            m_pressY = -1;
            if (m_state == WillRefresh)
                beginRefreshing();
            else if (m_state == Pulling)
                setState(Idle);
        }
        break;
    default:
        break;
    }
    return false;
}

void RefreshHeader::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(QStringLiteral("#f2f2f2")));
}

namespace {

// An item view whose model has no rows: the screen shows its own empty state there.
bool footedListIsEmpty(const QAbstractScrollArea *area)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(area);
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    return view && (!model || model->rowCount(view->rootIndex()) == 0);
}

}  // namespace

LoadMoreFooter::LoadMoreFooter(QAbstractScrollArea *area, std::function<void()> action)
    : QWidget(area), m_area(area), m_action(std::move(action)), m_label(stripLabel(this)),
      m_idleTitle(QStringLiteral("点击或上拉加载更多"))
{
    setObjectName(QStringLiteral("loadMoreFooter"));
    setCursor(Qt::PointingHandCursor);
    // The footer lies over the foot of the list; only a list that scrolls by pixel can scroll on
    // by the footer's height, so that its last row shows whole above the footer.
    if (auto *view = qobject_cast<QAbstractItemView *>(area))
        view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    area->viewport()->installEventFilter(this);
    area->installEventFilter(this);
    m_lastValue = area->verticalScrollBar()->value();
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Only a move down reaches the bottom: when the rows are replaced by fewer, the value
        // is pulled back to the new maximum, and that is no request for more.
        const bool down = value > m_lastValue;
        m_lastValue = value;
        place();
        if (down && m_state == Idle && atBottom() && this->area()->verticalScrollBar()->maximum() > 0)
            beginRefreshing();
    });
    // The area sets its range whenever its content or size changes; the footer's room is added
    // again each time.
    connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        reserveSpace();
        place();  // rows came or went: whether the list's bottom is in view may have changed
    });
    // A list's first rows, or its last ones going, may leave the range as it was; whether the
    // footer shows at all depends on there being rows.
    if (auto *view = qobject_cast<QAbstractItemView *>(area); view && view->model()) {
        QAbstractItemModel *model = view->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, &LoadMoreFooter::place);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &LoadMoreFooter::place);
        connect(model, &QAbstractItemModel::modelReset, this, &LoadMoreFooter::place);
    }
    setState(Idle);
}

QAbstractScrollArea *LoadMoreFooter::area() const
{
    return m_area;
}

int LoadMoreFooter::contentEnd() const
{
    if (!area())
        return -1;
    if (auto *view = qobject_cast<QAbstractItemView *>(area())) {
        // Only a view that scrolls by pixel has a range in pixels that room can be added to.
        QAbstractItemModel *model = view->model();
        if (view->verticalScrollMode() != QAbstractItemView::ScrollPerPixel || !model)
            return -1;
        const int rows = model->rowCount(view->rootIndex());
        if (rows == 0)
            return -1;
        const QRect last = view->visualRect(model->index(rows - 1, 0, view->rootIndex()));
        if (!last.isValid())
            return -1;
        return last.bottom() + 1 + view->verticalScrollBar()->value();
    }
    if (auto *scroll = qobject_cast<QScrollArea *>(area()))
        return scroll->widget() ? scroll->widget()->height() : -1;
    return -1;
}

int LoadMoreFooter::roomWanted() const
{
    if (!area() || (m_state == Idle && m_idleTitle.isEmpty()) || endedWithoutFooter())
        return -1;
    const int end = contentEnd();
    if (end < 0)
        return -1;
    const int wanted = end + kHeight - area()->viewport()->height();
    return wanted > area()->verticalScrollBar()->maximum() ? wanted : -1;
}

void LoadMoreFooter::reserveSpace()
{
    // The footer lies over the foot of the view; for the last row to show whole above it, the
    // content must scroll on by the footer's height.
    if (m_reserving)
        return;
    const int wanted = roomWanted();
    if (wanted < 0)
        return;
    m_reserving = true;
    area()->verticalScrollBar()->setMaximum(wanted);
    m_reserving = false;
    place();
}

QString LoadMoreFooter::text() const { return m_label->text(); }

bool LoadMoreFooter::atBottom() const
{
    return area() && area()->verticalScrollBar()->value() >= area()->verticalScrollBar()->maximum();
}

void LoadMoreFooter::setEndedAction(std::function<void()> action)
{
    m_endedAction = std::move(action);
    place();
}

bool LoadMoreFooter::endedWithoutFooter() const { return m_state == NoMoreData && m_endedAction; }

void LoadMoreFooter::setIdleTitle(const QString &title)
{
    m_idleTitle = title;
    if (m_state == Idle)
        m_label->setText(title);
}

void LoadMoreFooter::setState(State state)
{
    m_state = state;
    switch (state) {
    case Idle:
        m_label->setText(m_idleTitle);
        break;
    case Refreshing:
        m_label->setText(QStringLiteral("正在加载更多的数据..."));
        break;
    case NoMoreData:
        m_label->setText(QStringLiteral("已经全部加载完毕"));
        break;
    }
    reserveSpace();
    place();
}

void LoadMoreFooter::place()
{
    if (!area())
        return;
    const QRect vp = area()->viewport()->geometry();
    setGeometry(vp.left(), vp.bottom() + 1 - kHeight, vp.width(), kHeight);
    m_label->setGeometry(rect());
    // Seen while it loads; its idle and all-loaded words only at the bottom of the list, so
    // that they never lie over rows further up, and never under a list with no rows, where
    // the screen shows its own empty state instead.
    setVisible(m_state == Refreshing ||
               (atBottom() && !footedListIsEmpty(area()) && !endedWithoutFooter() &&
                (m_state == NoMoreData || !m_idleTitle.isEmpty())));
    raise();
}

void LoadMoreFooter::beginRefreshing()
{
    if (m_state != Idle)
        return;
    setState(Refreshing);
    if (m_action)
        m_action();
}

void LoadMoreFooter::endRefreshing()
{
    if (m_state == Refreshing)
        setState(Idle);
}

void LoadMoreFooter::endRefreshingWithNoMoreData() { setState(NoMoreData); }

void LoadMoreFooter::resetNoMoreData()
{
    if (m_state == NoMoreData)
        setState(Idle);
}

bool LoadMoreFooter::eventFilter(QObject *watched, QEvent *event)
{
    // Only these reach a list that is whole: the list's own destructor sends others (focus,
    // hiding) from its QWidget part, when reading the pointer as a scroll area is undefined.
    const QEvent::Type type = event->type();
    if (type != QEvent::Resize && type != QEvent::Paint && type != QEvent::Wheel)
        return false;
    if (!area())
        return false;
    if (watched == area() && event->type() == QEvent::Resize) {
        reserveSpace();
        place();
        return false;
    }
    // The area lays its viewport out after its own size is known (and again when its scroll
    // bars come and go): the footer follows the viewport, or it stays where it was first put.
    if (watched == area()->viewport() && event->type() == QEvent::Resize) {
        place();
        return false;
    }
    // A new range that happens to equal the one with the room already added changes nothing
    // that the footer hears of: the paint after it is where the room is checked again.
    if (watched == area()->viewport() && event->type() == QEvent::Paint && roomWanted() >= 0)
        QMetaObject::invokeMethod(this, &LoadMoreFooter::reserveSpace, Qt::QueuedConnection);
    if (watched == area()->viewport() && event->type() == QEvent::Wheel) {
        const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
        // A list shorter than its view never scrolls: a turn down at the bottom loads more.
        if (dy < 0 && atBottom() && m_state == Idle)
            beginRefreshing();
        else if (dy < 0 && atBottom() && endedWithoutFooter())
            m_endedAction();
    }
    return false;
}

void LoadMoreFooter::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        beginRefreshing();
}

void LoadMoreFooter::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(QStringLiteral("#f2f2f2")));
}

}  // namespace platform
