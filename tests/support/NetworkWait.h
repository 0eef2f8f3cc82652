#pragma once

#include "foundation/net/Network.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QString>

namespace kwtest {

// Waits until the client has handled the answers of every exchange it started (or of those to
// `path`): on a busy machine a reply can take longer than any fixed time.
inline void finishExchanges(const QString &path = {})
{
    waitUntil([&] { return foundation::net::network::unfinishedExchanges(path) == 0; });
    QCoreApplication::processEvents();
}

}  // namespace kwtest
