/*
 * A full-window screen that paints white and then the launch picture stretched over its whole
 * area; it is registered by name with a builder that sets a new one as the stage's root.
 */
#include "shell/LaunchScreen.h"

#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"
#include "platform/ui/ScreenRegistry.h"

#include <QPaintEvent>
#include <QPainter>

namespace shell {

LaunchScreen::LaunchScreen(QWidget *parent)
    : platform::ViewController(parent),
      m_picture(platform::Images::named(QStringLiteral("launchSreen.png"), QSize(375, 667)))
{
    setObjectName(QStringLiteral("launchScreen"));
}

void LaunchScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The white fill is what remains on screen when the picture could not be loaded.
    painter.fillRect(rect(), foundation::style::white());
    if (!m_picture.isNull())
        painter.drawPixmap(rect(), m_picture);
}

KW_REGISTER_SCREEN("LaunchScreen",
                   "launch picture, shown while a launch without a cached directory waits",
                   [](platform::ScreenStage &stage) { stage.setRoot(new LaunchScreen); })

}  // namespace shell
