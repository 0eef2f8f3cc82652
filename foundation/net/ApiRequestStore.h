#pragma once

#include "foundation/net/ApiRequest.h"

#include <QHash>
#include <QString>
#include <memory>

namespace foundation::net {

// A shared store of request objects keyed by text; it keeps each stored object alive.
class ApiRequestStore final
{
public:
    static ApiRequestStore &shared();

    // Stores `request` under `key` unless it is no value.
    void addRequest(std::shared_ptr<ApiRequest> request, const QString &key);
    void removeRequestForKey(const QString &key);
    std::shared_ptr<ApiRequest> requestForKey(const QString &key) const;
    int count() const { return int(m_requests.size()); }
    void reset() { m_requests.clear(); }

private:
    ApiRequestStore() = default;
    QHash<QString, std::shared_ptr<ApiRequest>> m_requests;
};

}  // namespace foundation::net
