/*
 * Keeps one process-wide feedback object that holds the application key, and journals each time
 * the key is set.
 */
#include "platform/services/Feedback.h"

#include "platform/services/ServiceJournal.h"

namespace platform {

Feedback &Feedback::shared()
{
    static Feedback instance;
    return instance;
}

void Feedback::setAppkey(const QString &appKey)
{
    m_appKey = appKey;
    ServiceJournal::record(QStringLiteral("feedback.appKey"));
}

}  // namespace platform
