#pragma once

// The chat and location screens' own messages: a text-only hint on the window that goes by
// itself after 2.0 seconds (150 points below the middle, 200 on a 568-point screen), and a
// progress indicator with a text that a screen shows and later hides. Touches pass through a
// hint.
//
//   chatHud::showHint(QStringLiteral("录音时间太短"));
//   m_progress.showHudInView(view(), QStringLiteral("正在加载..."));   // a member of the screen
//   m_progress.hideHud();

#include "platform/ui/Hud.h"

#include <QPointer>
#include <QString>

namespace messaging::chatHud {

// The hint's distance below the middle of a screen `screenHeight` points high.
int hintOffset(int screenHeight);

platform::Hud *showHint(const QString &text);
platform::Hud *showHint(const QString &text, int yOffset);
// Puts `text` on the clipboard and says whether it is there: "已复制", or "复制失败" when the
// clipboard did not take it.
platform::Hud *copyWithHint(const QString &text);

// A screen's one progress indicator.
class ProgressHud final
{
public:
    // A new indicator with `text` in `view`, remembered in place of the one before (which is
    // not hidden).
    platform::Hud *showHudInView(QWidget *view, const QString &text);
    // Hides the remembered indicator (nothing when there is none or it went).
    void hideHud();
    platform::Hud *hud() const { return m_hud; }

private:
    QPointer<platform::Hud> m_hud;
};

}  // namespace messaging::chatHud
