/*
 * Tries each place a library may be, beside the program first and then the build's path, and
 * returns the first entry point found, or null with the reasons gathered.
 */
#include "platform/core/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace platform {

QFunctionPointer resolveModuleEntry(const QString &name, const QString &builtPath,
                                    const char *entry, QString *errors)
{
    QStringList candidates{QDir(QCoreApplication::applicationDirPath()).filePath(name)};
    if (!builtPath.isEmpty())
        candidates.append(builtPath);
    for (const QString &path : candidates) {
        // A QLibrary that goes out of scope leaves its library loaded, so a resolved entry stays
        // callable.
        QLibrary library(path);
        if (QFunctionPointer found = library.resolve(entry))
            return found;
        if (errors)
            *errors += QLatin1Char(' ') + library.errorString();
    }
    return nullptr;
}

}  // namespace platform
