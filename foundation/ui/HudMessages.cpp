#include "foundation/ui/HudMessages.h"

#include "platform/ui/Hud.h"
#include "platform/ui/Images.h"

void foundation::hud::show(const QString &text, const QString &icon, QWidget *view)
{
    platform::Hud::icon(text, icon.isEmpty() ? QPixmap() : platform::Images::named(icon), view,
                        kMessageMs);
}

void foundation::hud::showError(const QString &error, QWidget *view)
{
    show(error, QStringLiteral("error.png"), view);
}

void foundation::hud::showSuccess(const QString &success, QWidget *view)
{
    show(success, QStringLiteral("success.png"), view);
}

void foundation::hud::showAlert(const QString &alert, QWidget *view)
{
    show(alert, QString(), view);
}

platform::Hud *foundation::hud::showMessage(const QString &message, QWidget *view)
{
    platform::Hud *hud = platform::Hud::showHUDAddedTo(view, true);
    if (!hud)
        return nullptr;
    hud->setLabelText(message);
    hud->hide(true, kShortMessageMs);
    return hud;
}
