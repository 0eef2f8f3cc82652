/*
 * Shows short-lived text hints on the key window, copies text to the clipboard with a hint that
 * reports whether the copy took, and tracks a single progress indicator for each screen. The
 * hint's vertical place comes from hintOffset plus the caller's extra offset.
 */
#include "messaging/ChatHud.h"

#include "platform/core/Device.h"
#include "platform/ui/Window.h"

#include <QClipboard>
#include <QGuiApplication>

namespace messaging::chatHud {

namespace {
constexpr int kHintMs = 2000;
}

// Example: a screen 568 points high gives 200, and a screen 667 points high gives 150.
int hintOffset(int screenHeight) { return screenHeight == 568 ? 200 : 150; }

platform::Hud *showHint(const QString &text) { return showHint(text, 0); }

platform::Hud *showHint(const QString &text, int yOffset)
{
    platform::Window *window = platform::Window::keyWindow();
    // With no key window there is nowhere to show the hint, so nothing is shown and nullptr is
    // returned.
    if (!window)
        return nullptr;
    auto *hud = new platform::Hud(window);
    hud->setAttribute(Qt::WA_TransparentForMouseEvents);
    hud->setMode(platform::Hud::Text);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->setYOffset(hintOffset(platform::Device::screenSizePoints().height()) + yOffset);
    hud->show(true);
    hud->hide(true, kHintMs);
    return hud;
}

platform::Hud *copyWithHint(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    // The clipboard is read back, and the result is compared with the text, to decide which of the
    // two hints to show.
    return showHint(clipboard->text() == text ? QStringLiteral("已复制")
                                              : QStringLiteral("复制失败"));
}

platform::Hud *ProgressHud::showHudInView(QWidget *view, const QString &text)
{
    auto *hud = new platform::Hud(view);
    hud->setLabelText(text);
    hud->show(true);
    // m_hud is a QPointer, so if the indicator is destroyed elsewhere, hideHud sees null and does
    // nothing.
    m_hud = hud;
    return hud;
}

void ProgressHud::hideHud()
{
    if (m_hud)
        m_hud->hide(true);
}

}  // namespace messaging::chatHud
