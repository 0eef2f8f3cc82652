#pragma once

#include <QPixmap>
#include <QString>

namespace foundation::images {

// A picture shipped with the client, by the name the screens use ("右箭头.png",
// "pop_close@3x.png"): platform::Images::named with its one rule for a name the client lacks
// (the placeholder, and the name logged) and for the empty name (a null picture).
QPixmap imageNamed(const QString &name);

}  // namespace foundation::images
