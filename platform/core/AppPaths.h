#pragma once

#include <QString>

namespace platform {

// The app's folders, all under one root: $KW_HOME when set (tests give each process its own),
// else a folder in the user's data location. Folders are created owner-only on first use.
class AppPaths final
{
public:
    static QString root();
    static QString documents();    // root/Documents
    static QString caches();       // root/Library/Caches
    static QString preferences();  // root/Library/Preferences
    static QString appData();      // root/Library/Application Support
    static QString temporary();    // root/tmp

    // A shipped resource ("ZhiYuArea", "db") as a readable file path. Resources live in the
    // Qt resource tree under ":/bundle/"; those that must be files (databases) are copied out
    // once into root/Bundle. Empty when there is no such resource.
    static QString bundleFile(const QString &name, const QString &type);
    // Resource path inside the Qt resource tree (":/bundle/name.type"), empty when missing.
    static QString bundleResource(const QString &name, const QString &type);

    // Makes `path` (and its parents) exist with owner-only permissions.
    static QString ensureDir(const QString &path);
};

}  // namespace platform
