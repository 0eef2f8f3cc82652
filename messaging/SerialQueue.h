#pragma once

// A private background queue that runs its jobs one at a time, in the order they were added:
// the chat screen's store reads, row formatting, read receipts and extension saves. Results go
// back to the main thread with platform::runOnMain. The owner's destructor waits for the job
// that is running and drops the ones not yet started, so a job may use what its owner keeps
// (but must not touch widgets or messages the main thread reads).
//
//   m_queue.async([this, guard = QPointer(this)] {
//       auto rows = formatPage(loadPage());
//       platform::runOnMain([guard, rows] { if (guard) guard->applyPage(rows); });
//   });

#include <QThreadPool>
#include <functional>

namespace messaging {

class SerialQueue final
{
public:
    SerialQueue();
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    void async(std::function<void()> job);
    // Drops the jobs that have not started.
    void cancelPending();
    // Waits until every job added so far has run (tests, and the owner's shutdown).
    void waitForDone();

private:
    QThreadPool m_pool;
};

}  // namespace messaging
