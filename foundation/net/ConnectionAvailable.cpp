/*
 * Reports a connection unless a fixed outside host is NotReachable, asked synchronously.
 */
#include "foundation/net/ConnectionAvailable.h"

#include "platform/core/Reachability.h"

#include <QString>

bool ConnectionAvailable::isConnectionAvailable()
{
    return platform::Reachability::statusForHost(QStringLiteral("www.baidu.com"))
           != platform::Reachability::NotReachable;
}
