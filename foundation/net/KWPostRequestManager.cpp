/*
 * Process-wide map from key to post request. It holds a shared reference to each stored request
 * until removal or reset, and never stores a null one.
 */
#include "foundation/net/KWPostRequestManager.h"

KWPostRequestManager &KWPostRequestManager::shareManager()
{
    static KWPostRequestManager instance;
    return instance;
}

void KWPostRequestManager::addRequest(std::shared_ptr<KWPostRequest> request, const QString &key)
{
    if (request)
        m_requests.insert(key, std::move(request));
}

void KWPostRequestManager::removeRequestForKey(const QString &key) { m_requests.remove(key); }

std::shared_ptr<KWPostRequest> KWPostRequestManager::requestForKey(const QString &key) const
{
    return m_requests.value(key);
}
