#pragma once

// What the benchmark programs share: running the event loop until something is done, and the
// median of a set of timings.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace benchsupport {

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

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace benchsupport
