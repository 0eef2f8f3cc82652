#include "foundation/ui/ImageNamed.h"

#include "platform/ui/Images.h"

namespace foundation::images {

QPixmap imageNamed(const QString &name)
{
    // The platform finds the picture (with or without "@2x"/"@3x" and ".png") and gives it its
    // scale; only its drawn placeholder for a missing name is not wanted here.
    if (!platform::Images::exists(name)) {
        return {};
    }
    return platform::Images::named(name);
}

}  // namespace foundation::images
