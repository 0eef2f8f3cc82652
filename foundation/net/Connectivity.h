#pragma once

// The reachability test that screens make before they send a request; when it answers false
// they show "当前网络不可用，请检查网络连接!" and send nothing.
namespace foundation::net {

// False only when the fixed outside host is reported not reachable; Wi-Fi, cellular data
// or any other status gives true. Synchronous, on the calling thread.
bool isConnectionAvailable();

}  // namespace foundation::net
