#include "foundation/ui/ImageNamed.h"

#include "platform/ui/Images.h"

namespace foundation::images {

QPixmap imageNamed(const QString &name)
{
    // The empty name is a control made without a picture. Any other name follows the
    // platform's one rule: the picture, or its placeholder with the missing name logged, so a
    // picture the bundle lacks is seen in the log and on the screen instead of leaving a blank.
    if (name.isEmpty()) {
        return {};
    }
    return platform::Images::named(name);
}

}  // namespace foundation::images
