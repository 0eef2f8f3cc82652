#pragma once

// Pull-to-refresh header and load-more footer for list screens (a QListView, a QScrollArea —
// any QAbstractScrollArea).
//
//   auto *header = new platform::RefreshHeader(list, [this] { loadFirstPage(); });
//   auto *footer = new platform::LoadMoreFooter(list, [this] { loadNextPage(); });
//   footer->setIdleTitle("");               // a footer that shows nothing while idle
//   header->endRefreshing();                // when the reply (or failure) is in
//   footer->endRefreshingWithNoMoreData();  // "已经全部加载完毕" until resetNoMoreData()
//
// While it shows, the header pushes the rows down by its height (the area's top viewport
// margin) rather than lying over the first row. Pulling down at the top (wheel or drag) by the
// header's height starts the header; reaching
// the bottom (or a tap on the footer) starts the footer. Each runs its action once per start.
// While the footer has words to show, the list (made to scroll by pixel) or scroll area scrolls
// on by the footer's height past its content, so that its last row shows whole above the footer.

#include "platform/core/LivePointer.h"

#include <QWidget>
#include <functional>

class QAbstractScrollArea;
class QLabel;

namespace platform {

class RefreshHeader final : public QWidget
{
    Q_OBJECT
public:
    enum State { Idle, Pulling, WillRefresh, Refreshing };
    static constexpr int kHeight = 54;

    RefreshHeader(QAbstractScrollArea *area, std::function<void()> action);

    void beginRefreshing();
    void endRefreshing();
    bool isRefreshing() const { return m_state == Refreshing; }
    State state() const { return m_state; }
    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setState(State state);
    void pull(int distance);
    bool atTop() const;
    void makeRoom(bool room);

    // The area as a scroll area, or null once it is gone or while it is destroyed: its widget
    // destructor still sends events here after its scroll-area part has ended.
    QAbstractScrollArea *area() const;
    LivePointer<QAbstractScrollArea> m_area;
    std::function<void()> m_action;
    QLabel *m_label;
    State m_state = Idle;
    int m_pulled = 0;
    int m_pressY = -1;
    bool m_roomMade = false;
};

class LoadMoreFooter final : public QWidget
{
    Q_OBJECT
public:
    enum State { Idle, Refreshing, NoMoreData };
    static constexpr int kHeight = 44;

    LoadMoreFooter(QAbstractScrollArea *area, std::function<void()> action);

    void setIdleTitle(const QString &title);
    // For a list that takes its footer away once it has ended: at the end there are no words
    // and no room for them, and a pull up at the bottom calls `action` (which may say so)
    // instead of loading anything.
    void setEndedAction(std::function<void()> action);
    void beginRefreshing();
    void endRefreshing();
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();
    bool isRefreshing() const { return m_state == Refreshing; }
    State state() const { return m_state; }
    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setState(State state);
    void place();
    bool atBottom() const;
    bool endedWithoutFooter() const;
    // Where the content ends, in content coordinates; -1 when the area does not say.
    int contentEnd() const;
    // The range the area needs for the footer's room; -1 when it has it or needs none.
    int roomWanted() const;
    void reserveSpace();

    // The area as a scroll area, or null once it is gone or while it is destroyed: its widget
    // destructor still sends events here after its scroll-area part has ended.
    QAbstractScrollArea *area() const;
    LivePointer<QAbstractScrollArea> m_area;
    std::function<void()> m_action;
    std::function<void()> m_endedAction;
    QLabel *m_label;
    QString m_idleTitle;
    State m_state = Idle;
    int m_lastValue = 0;
    bool m_reserving = false;
};

}  // namespace platform
