#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

namespace shell {

// The server directory: at start-up the client asks it for four of its six base addresses and
// keeps the last good answer in "host.plist" in the documents folder. The other two are fixed.
// Settings (config file / environment):
//   "server/directoryHost"       host of the directory (its path is fixed)
//   "server/teachBase"           the teaching-plan API base address ("#")
//   "server/cmsBase"             the certification and article API base address ("*")
//   "server/directoryTimeoutMs"  time-out of the look-up itself, default 10000
//   "server/directoryWaitMs"     how long a launch without a cache waits for it, default 3000
class ServerDirectory final
{
public:
    static constexpr const char *kDirectoryPath = "/api/ubus/second/services/userinfo/url";

    // Sets the six base addresses for this launch, on the main thread.
    // - With a well-formed "host.plist" the cached addresses are set at once and the look-up
    //   refreshes them in the background: a well-formed answer serves the requests that follow
    //   and replaces the file; any other answer changes nothing.
    // - Without one, `beforeWaiting` runs (the launch paints its launch screen there) and the
    //   look-up is awaited for at most waitBoundMs() while the event loop runs, user input
    //   excluded. A non-empty answer sets the addresses (a null or missing value gives "", any
    //   other value its text), even when it comes after the bound; the file is replaced only by
    //   a well-formed answer. Past the bound (or on a failure) the addresses are those of
    //   whatever "host.plist" holds, else empty.
    // The look-up never holds the main thread: a directory that accepts and never answers
    // costs the bound, not the time-out. "host.plist" is written off the main thread.
    // With Refresh::WhenAsked the refresh of cached addresses waits for
    // refreshCachedAddresses() (the launch asks right after its first frame).
    // `launchAgeMs`: how long the launch has already run (the process's age on a cold start);
    // the bound counts from the launch's start, so that a silent directory costs a cold start
    // the bound and not the bound on top of what came before the look-up.
    enum class Refresh { AtOnce, WhenAsked };
    static void getServerUrl(const std::function<void()> &beforeWaiting = {},
                             Refresh refresh = Refresh::AtOnce, qint64 launchAgeMs = 0);
    // How long this process has run (Linux: from its start time; 0 where that is unknown).
    static qint64 processAgeMs();
    // Starts the refresh that a launch on cached addresses left for later; nothing otherwise.
    static void refreshCachedAddresses();

    // An answer worth caching: its four addresses are all http or https texts with a host.
    static bool isWellFormed(const QVariantMap &answer);

    static QString directoryUrl();
    static QString teachServerBase();
    static QString cmsServerBase();
    static int timeoutMs();
    static int waitBoundMs();
    static QString cacheFilePath();  // documents/host.plist

    // True while a look-up has not ended (a refresh in the background, or an answer still
    // awaited after the bound), its answer included in "host.plist".
    static bool isLookingUp();

    // How the last look-up went (tests, diagnostics); updated again when a look-up that went
    // on in the background ends.
    struct Outcome {
        bool fromCache = false;     // the cached addresses were set
        bool fromNetwork = false;   // the directory's answer set the addresses
        bool cacheWritten = false;  // and "host.plist" is being replaced by it
        bool waited = false;        // a launch without a cache waited for the answer
        QString failure;            // why the directory's answer was not used (or not cached)
    };
    static Outcome lastOutcome();
};

}  // namespace shell
