#include "messaging/SerialQueue.h"

namespace messaging {

SerialQueue::SerialQueue()
{
    // One thread and jobs of one priority: the pool runs them first in, first out.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(5000);
}

SerialQueue::~SerialQueue()
{
    m_pool.clear();
    m_pool.waitForDone();
}

void SerialQueue::async(std::function<void()> job)
{
    m_pool.start(std::move(job));
}

void SerialQueue::cancelPending() { m_pool.clear(); }

void SerialQueue::waitForDone() { m_pool.waitForDone(); }

}  // namespace messaging
