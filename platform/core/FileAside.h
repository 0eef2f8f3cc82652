#pragma once

#include <QString>

namespace platform {

// A file of ours that cannot be read (cut short, overwritten, of another kind, a folder in its
// place) is moved out of the way rather than deleted, so that nothing is lost without a trace
// and the next write starts afresh. It is renamed "<path>.unreadable-<UTC time>" (a number
// added when that name is taken) with one log line naming `why`. Answers the new path, or
// empty when nothing could be moved (no such file, or the rename failed: logged too).
QString keepFileAside(const QString &path, const QString &why);

}  // namespace platform
