#pragma once

#include <QPixmap>
#include <QString>

namespace foundation::images {

// A picture shipped with the client, by the name the screens use ("右箭头.png",
// "pop_close@3x.png"); a null picture when the client has none of that name, so that the
// control is made without it.
QPixmap imageNamed(const QString &name);

}  // namespace foundation::images
