#pragma once

// The client's own libraries that are loaded when first needed rather than with the program
// (the browser engine, the sound and camera library): found beside the program first (an
// installed client), then where the build put it.

#include <QString>
#include <QtGlobal>

namespace platform {

// The entry point `entry` of library `name` ("kw_media"); `builtPath` is where the build put
// it. Null when no candidate has it, with every candidate's reason in `errors`. A library that
// answers stays loaded for the rest of the run.
QFunctionPointer resolveModuleEntry(const QString &name, const QString &builtPath,
                                    const char *entry, QString *errors);

}  // namespace platform
