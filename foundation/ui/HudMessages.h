#pragma once

// How the client shows a short message: on top of the progress HUD. Each message
// goes on the given view, or on the key window when none is given, never dims the screen and
// goes away by itself.
//
//   foundation::hud::showError(reply.msg, view());              // "error.png" above the text, 2.0
//   s foundation::hud::showSuccess("提交成功");                    // "success.png", 2.0 s, key
//   window foundation::hud::showAlert("当前网络不可用，请检查网络连接!", view());   // the text
//   alone, 2.0 s foundation::hud::showMessage("已向学生发送提醒");              // spinner beside
//   the text, 1.0 s foundation::hud::show("已复制", "success.png", view());      // any picture by
//   name, 2.0 s

#include <QString>

class QWidget;
namespace platform {
class Hud;
}

namespace foundation::hud {

constexpr int kMessageMs = 2000;
constexpr int kShortMessageMs = 1000;

void show(const QString &text, const QString &icon, QWidget *view = nullptr);
void showError(const QString &error, QWidget *view = nullptr);
void showSuccess(const QString &success, QWidget *view = nullptr);
void showAlert(const QString &alert, QWidget *view = nullptr);
platform::Hud *showMessage(const QString &message, QWidget *view = nullptr);

}  // namespace foundation::hud
