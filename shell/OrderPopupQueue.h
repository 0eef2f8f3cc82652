#pragma once

// The order-popup queue of the application delegate and its popup thread.
//
// A pull asks the server for the teacher's pending orders, reports back every order id it got,
// and turns each order not seen before in this run into a popup at the end of the queue: a
// reservation popup per order, and one missed-orders prompt for all orders of "flag" 1, queued
// last. A background thread with its own run loop looks at the queue on a repeating timer
// (3.0 s; the setting "popups/timerMs") and, unless a popup is showing
// (`foundation::model::UiState` `isShowBool`), has the newest popup not yet dealt with shown on the
// main thread. While the timer runs, the next popup also comes as soon as the one before has been
// answered or another full-window prompt has let the window go, not a tick later: a tap between
// two prompts would reach the screen under them. An entry dealt with stays as an empty place
// until the queue is reset, so every popup keeps its index.
//
// The popup views belong to the course orders above the shell: they are made by class name
// (ViewFactory) as `shell::OrderPopup`s, and each says what the teacher answered through its
// `answered` signal. The queue, the list of orders seen and the next index are shared with the
// popup thread under one lock, which is never held while the queue calls out (views, the
// showing flag, requests); everything but the tick runs on the main thread. The tick goes
// through the UI clock (`platform::UiClock`), with the popup thread as its context: a test
// that installs a hand-moved clock moves the queue's time with it.

#include "foundation/net/ApiRequest.h"

#include "shell/OrderPopup.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QWidget;

namespace platform {
class Window;
}

namespace shell {

class OrderPopupQueue final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimerMs = 3000;

    // `pullReason` answers the reason of the latest pull (the delegate's `nPull`): 13 after
    // start-up or a sign-in, the command type 7, 8, 9 or 11 after a command message.
    explicit OrderPopupQueue(std::function<int()> pullReason, QObject *parent = nullptr);
    ~OrderPopupQueue() override;

    // --- The pull ---------------------------------------------------------------------------
    void loadData();
    void changeReservationStatus(const QStringList &orderIds);

    // --- Building popups (main thread); each goes to the end of the queue --------------------
    void createReservationPopup(const QVariantMap &order);
    void createNoticePopup(const QVariantList &orders);
    void createRefusalPopup(const QVariantMap &order);
    // A single notice (the marketplace's type-12 command) straight onto the key window: not
    // queued, tagged with the current next index; it closes as the refusal popup does, which
    // clears the showing flag.
    QWidget *createSingleNoticePopup(const QString &text);

    // --- The popup thread -------------------------------------------------------------------
    void multiThread();
    bool isThreadRunning() const;
    // What a tick does (also called by tests): unless a popup shows, asks the main thread to
    // show the newest waiting one. Safe on any thread.
    void timerAdvanced();
    // On the main thread: shows the popup at `index` if it still waits and none shows.
    void backMainTHShow(const QString &index);
    void continueTimer();
    void pauseTimer();
    void closeTimer();

    // --- Order requests (for the current order) ---------------------------------------------
    void verifyOrderExpired();
    void rejectAcceptOrder(const QString &reason);

    // Empties the queue and the list of orders seen, sets the next index to 0 and forgets the
    // current order. A popup on screen stays until the teacher answers it.
    void resetPopDataNoty();
    // Every sign-out ("LOGOFF_SUCCESS_NOTIFICATION"): as resetPopDataNoty(), and also the
    // requests in flight are dropped and every order popup on screen is closed at once, so the
    // previous teacher's order can be neither seen nor answered.
    void signedOut();

    // --- State (tests read it) --------------------------------------------------------------
    int count() const;                  // entries in the queue, waiting or dealt with
    QList<int> waitingIndexes() const;  // entries not yet dealt with
    QWidget *popupAt(int index) const;  // the view of an entry not yet dealt with
    // The queue's popups on the window now (queued ones, the refusal reasons, single notices).
    QList<OrderPopup *> onScreen() const;
    QVariantList pullArra() const;      // orders seen in this run
    int nIndex() const;
    // Pulls answered so far, whether they brought orders or failed.
    int pullsAnswered() const { return m_pullsAnswered; }
    QVariantMap pubDict() const { return m_pubDict; }
    QWidget *refuseView() const { return m_refuseView; }
    QWidget *tsetLessons() const { return m_tsetLessons; }
    int timerInterval() const { return m_timerMs; }

signals:
    // A queued popup went onto the key window (index in the queue).
    void popupShown(int index);

private:
    struct Entry
    {
        QString className;           // the popup view's class
        QVariantMap argument;        // what it was made from (an order, a prompt's fields)
        QPointer<OrderPopup> popup;  // main thread only; made again if it went without an answer
        bool waiting = true;         // false once dealt with (the empty place)
    };

    // Makes a queued popup for the entry at `index` and listens to its answers.
    OrderPopup *build(const QString &className, const QVariantMap &argument, int index);
    void append(const QString &className, const QVariantMap &argument);
    // A popup straight onto the key window (not queued): any answer but a refusal closes it.
    OrderPopup *showOnKeyWindow(const QString &className, const QVariantMap &argument);
    // What a queued popup's answer does.
    void queuedAnswer(OrderPopup *popup, int index, const QVariantMap &order, bool reservation,
                      OrderAnswer answer);
    // What an answer on a popup shown straight onto the window does.
    void singleAnswer(OrderPopup *popup, OrderAnswer answer, const QString &reason);
    // Whether the popup may still answer: a second tap while it leaves does nothing.
    static bool takeOnce(OrderPopup *popup);
    // Marks the popup's entry dealt with and slides it out; clears the flag when asked to.
    void finish(OrderPopup *popup, int index, bool endsShowing);
    void markDone(OrderPopup *popup, int index);
    void dismiss(QWidget *popup);
    void setShowing(bool showing);
    // The newest waiting popup comes now rather than at the next tick (while the timer runs).
    void showNextAtOnce();
    // Puts the popup on the key window and keeps track of it until it goes.
    void putOnWindow(platform::Window *window, OrderPopup *popup);
    void pullFinished(const foundation::net::ApiReply &request);
    void contactFinished(const foundation::net::ApiReply &request);
    void contactFailed(const foundation::net::ApiReply &request);
    void refusalFinished(const foundation::net::ApiReply &request);
    void refusalFailed(const foundation::net::ApiReply &request);
    void openOrderAcceptance();
    // Starts a run of ticks every timerInterval() on the UI clock; a newer run, a pause or the
    // end of the timer ends the older one.
    void startTicks();
    void scheduleTick(QObject *context, int run);

    std::function<int()> m_pullReason;

    mutable QMutex m_mutex;  // guards the three fields below
    QList<Entry> m_pullMutableArra;
    QVariantList m_pullArra;
    int m_nIndex = 0;

    QVariantMap m_pubDict;
    QPointer<OrderPopup> m_refuseView;
    QPointer<QWidget> m_tsetLessons;
    QList<QPointer<OrderPopup>> m_onScreen;  // main thread only
    // Popups that got one of the queue's answers, until they are gone (main thread only). The
    // answer, not the queue entry, tells: after a reset the entry may be gone or another's.
    QSet<const QObject *> m_answered;

    std::unique_ptr<foundation::net::ApiRequest> m_apFuncPullNewInfoRequest;
    int m_pullsAnswered = 0;
    std::unique_ptr<foundation::net::ApiRequest> m_changeReservationStatusRequest;
    std::unique_ptr<foundation::net::ApiRequest> m_verifyOrderExpiredRequest;
    std::unique_ptr<foundation::net::ApiRequest> m_rejectAcceptOrderRequest;

    int m_timerMs = kDefaultTimerMs;
    QThread *m_thread = nullptr;
    QPointer<QObject> m_ticker;     // lives on the popup thread: the ticks' context
    std::atomic<int> m_tickRun{0};  // the run of ticks that may go on; others stop
    bool m_ticking = false;         // a run of ticks goes on (not paused or closed)
};

}  // namespace shell
