/*
 * Backs the namespaced reachability check with one synchronous platform status query.
 */
#include "foundation/net/Connectivity.h"

#include "platform/core/Reachability.h"

#include <QString>

bool foundation::net::isConnectionAvailable()
{
    return platform::Reachability::statusForHost(QStringLiteral("www.baidu.com")) !=
           platform::Reachability::NotReachable;
}
