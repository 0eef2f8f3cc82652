#pragma once

#include <QString>
#include <QVariantMap>

namespace shell {

// The server directory: at start-up the client asks it for four of its six base addresses and
// keeps the last good answer in "host.plist" in the documents folder. The other two are fixed.
// Settings (config file / environment):
//   "server/directoryHost"       host of the directory (its path is fixed)
//   "server/teachBase"           the teaching-plan API base address ("#")
//   "server/cmsBase"             the certification and article API base address ("*")
//   "server/directoryTimeoutMs"  time-out of the look-up, default 10000
class ServerDirectory final
{
public:
    static constexpr const char *kDirectoryPath = "/api/ubus/second/services/userinfo/url";

    // Looks the directory up synchronously (the caller's thread waits, its event loop does not
    // run meanwhile), falls back to "host.plist", and sets the six base addresses of
    // foundation::net::BaseAddresses. Safe to call from the main thread at launch.
    static void getServerUrl();

    static QString directoryUrl();
    static QString teachServerBase();
    static QString cmsServerBase();
    static int timeoutMs();
    static QString cacheFilePath();  // documents/host.plist

    // The source dictionary that getServerUrl() chose on its last run (tests, diagnostics).
    struct Outcome {
        bool fromNetwork = false;   // the directory's answer was used
        bool cacheWritten = false;  // and "host.plist" was replaced by it
        QString failure;            // why the directory's answer was not used
    };
    static Outcome lastOutcome();
};

}  // namespace shell
