#pragma once

// What the benchmark programs share: a headless run on a home of its own, running the event loop
// until something is done, the median of a set of timings, and the longest stall of the main
// thread.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace benchsupport {

// Made before the QApplication: the run is headless, on a temporary home that lasts as long as
// this object, with the client's routine logging quiet (`moreRules` quiets more).
struct HeadlessRunOnFreshHome
{
    explicit HeadlessRunOnFreshHome(const QByteArray &moreRules = {})
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QByteArray rules = "kw.*.debug=false;kw.*.info=false";
        if (!moreRules.isEmpty())
            rules += ';' + moreRules;
        qputenv("QT_LOGGING_RULES", rules);
        qputenv("KW_HOME", home.path().toUtf8());
    }
    QTemporaryDir home;
};

// Runs events until `done` answers true or `ms` pass; answers whether it was done.
inline bool spinUntil(const std::function<bool()> &done, int ms = 20000, int slice = 5)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, slice);
    }
    return true;
}

// The same, sleeping while no event is due: spinUntil never sleeps, which a measure of how busy
// the main thread is would count as its work. `done` is asked every `checkMs`.
inline bool waitUntil(const std::function<bool()> &done, int ms, int checkMs = 20)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (done())
        return true;
    check.start(checkMs);
    loop.exec();
    return done();
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The stall of the main thread that the eye notices: a frame late by more than this.
inline constexpr double kStallBudgetMs = 50.0;

// The longest gap between two ticks of a timer on the main thread. KW_BENCH_STALLS=1 in the
// environment lists every gap over 20 ms as it happens.
class Heartbeat final : public QObject
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0) {
                m_longest = std::max(m_longest, now - m_last);
                if (now - m_last > qint64(kStallBudgetMs * 1e6))
                    ++m_over;
                if (qEnvironmentVariableIsSet("KW_BENCH_STALLS") && now - m_last > 20'000'000)
                    std::fprintf(stderr, "stall %.1f ms at %.2f s\n", double(now - m_last) / 1e6,
                                 double(now) / 1e9);
            }
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_over = 0;
        m_clock.start();
        m_last = 0;  // what runs before the first tick counts too
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return double(m_longest) / 1e6; }
    bool withinBudget() const { return longestMs() <= kStallBudgetMs; }
    // "longest main-thread stall <what>: … ms, … x the 50 ms budget (within); …"
    void print(const char *what) const
    {
        std::printf("longest main-thread stall %s: %.1f ms, %.2f x the %.0f ms budget (%s); "
                    "stalls over the budget: %d\n",
                    what, longestMs(), longestMs() / kStallBudgetMs, kStallBudgetMs,
                    withinBudget() ? "within" : "over", m_over);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_longest = 0;
    int m_over = 0;
};

}  // namespace benchsupport
