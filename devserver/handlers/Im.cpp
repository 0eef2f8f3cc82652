// Instant messaging: the relay of devserver/im, on the stand-in's port.
#include "devserver/DevServer.h"
#include "devserver/im/ImRelay.h"

namespace devserver {

void installImHandlers(DevServer &server)
{
    installImRelay(server);
}

}  // namespace devserver
