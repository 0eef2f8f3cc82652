/*
 * Process-wide registry that holds a shared reference to each request under its key until removed.
 * A reset hook, registered during static initialisation, empties it whenever the foundation
 * layer's shared state is reset.
 */
#include "foundation/net/ApiRequestStore.h"

#include "platform/core/SharedState.h"

namespace foundation::net {

namespace {
const bool g_requestStoreReset = platform::sharedState::registerReset(
    platform::sharedState::Layer::Foundation, [] { ApiRequestStore::shared().reset(); });
}  // namespace

ApiRequestStore &ApiRequestStore::shared()
{
    static ApiRequestStore instance;
    return instance;
}

void ApiRequestStore::addRequest(std::shared_ptr<ApiRequest> request, const QString &key)
{
    // A null request is ignored; a non-null one replaces whatever the key held.
    if (request)
        m_requests.insert(key, std::move(request));
}

void ApiRequestStore::removeRequestForKey(const QString &key) { m_requests.remove(key); }

std::shared_ptr<ApiRequest> ApiRequestStore::requestForKey(const QString &key) const
{
    // An unknown key yields an empty pointer.
    return m_requests.value(key);
}

}  // namespace foundation::net
