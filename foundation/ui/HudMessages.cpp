/*
 * Every message's time on screen comes from readingMs, which grows with the length of the text
 * between the shortest and the longest time. show and its three named forms hand that time and a
 * picture to platform::Hud; showMessage shows the text alone.
 */
#include "foundation/ui/HudMessages.h"

#include "platform/ui/Hud.h"
#include "platform/ui/Images.h"

#include <algorithm>

int foundation::hud::readingMs(const QString &text)
{
    // About ten characters a second on top of a second to notice the message.
    constexpr int kNoticeMs = 1000;
    constexpr int kPerCharacterMs = 100;
    // The count is capped so the product below stays small. Forty characters already reach the
    // longest time: 3 characters give 1300 ms, raised to 2000; 25 give 3500; 40 or more give 5000.
    const qsizetype characters = std::min<qsizetype>(text.size(), kLongestMessageMs);
    return std::clamp(kNoticeMs + kPerCharacterMs * int(characters), kMessageMs, kLongestMessageMs);
}

void foundation::hud::show(const QString &text, const QString &icon, QWidget *view)
{
    platform::Hud::icon(text, icon.isEmpty() ? QPixmap() : platform::Images::named(icon), view,
                        readingMs(text));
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
    return platform::Hud::text(message, view, readingMs(message));
}
