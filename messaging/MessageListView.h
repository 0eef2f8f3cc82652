#pragma once

// The chat's message list: a list view over a MessageListModel whose delegate paints every row
// (time rows, head pictures, names, bubbles, status areas); no widget per message. A tap on a
// bubble, a link, a robot menu item or the retry button becomes a RowEvent, sent up the widget
// tree to the nearest RowEventHandler (routeEvent) and also emitted as rowEvent().
//
//   auto *list = new MessageListView(screen);
//   list->setModel(model);
//   connect(list, &MessageListView::rowEvent, screen, &ChatScreen::rowEvent);

#include "messaging/RowEvents.h"

#include <QCache>
#include <QHash>
#include <QSet>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QUrl>

class QTimer;

namespace messaging {

class MessageListModel;
class MessageListView;

class MessageRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit MessageRowDelegate(MessageListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    MessageListView *m_view;
};

class MessageListView final : public QListView
{
    Q_OBJECT
public:
    explicit MessageListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    MessageListModel *messageModel() const { return m_model; }

    // A message row's bubble, in viewport coordinates (empty for a time row or no bubble): the
    // chat screen places its row menu over it.
    QRect bubbleRect(int row) const;
    // The retry button of an own message that failed, in viewport coordinates, or empty.
    QRect retryRect(int row) const;
    void scrollToBottom(bool animated = false);

    // Painting state the delegate reads.
    int animationFrame() const { return m_frame; }
    qsizetype pressedIndex(int row) const { return row == m_pressedRow ? m_pressedIndex : -1; }
    // A picture from the network: null until it arrived; asks for it once and repaints then.
    // The pictures kept for painting are bounded (kPictureKilobytes): one that went is asked for
    // again when a row shows it (from the web image cache, mostly).
    QPixmap remotePicture(const QUrl &url) const;
    static constexpr int kPictureKilobytes = 24 * 1024;

    // How long a finger rests on a row before it counts as a long press (the row menu).
    static constexpr int kLongPressMs = 500;

signals:
    void rowEvent(const messaging::RowEvent &event);
    // A finger rested on `row` for kLongPressMs (the UI clock's time); no tap follows.
    void longPressed(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    // What the point (viewport coordinates) of a row would send when tapped.
    std::optional<RowEvent> eventAt(int row, const QPoint &point) const;
    void updateAnimation();

    QPointer<MessageListModel> m_model;
    QTimer *m_animation;
    int m_frame = 0;
    int m_pressedRow = -1;
    qsizetype m_pressedIndex = -1;
    QPoint m_pressPoint;
    quint64 m_pressSerial = 0;
    bool m_longPressed = false;
    mutable QCache<QUrl, QPixmap> m_pictures{kPictureKilobytes};
    mutable QSet<QUrl> m_asked;  // on their way, or refused
};

}  // namespace messaging
