#pragma once

#include "foundation/net/KWPostRequest.h"

#include <QHash>
#include <QString>
#include <memory>

// A shared store of request objects keyed by text; it keeps each stored object alive.
class KWPostRequestManager final
{
public:
    static KWPostRequestManager &shareManager();

    // Stores `request` under `key` unless it is no value.
    void addRequest(std::shared_ptr<KWPostRequest> request, const QString &key);
    void removeRequestForKey(const QString &key);
    std::shared_ptr<KWPostRequest> requestForKey(const QString &key) const;
    int count() const { return int(m_requests.size()); }
    void reset() { m_requests.clear(); }

private:
    KWPostRequestManager() = default;
    QHash<QString, std::shared_ptr<KWPostRequest>> m_requests;
};
