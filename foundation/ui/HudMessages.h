#pragma once

// How the client shows a short message that has the last word: on top of the progress HUD,
// on the given view or, when none is given, on the key window. None dims the screen, none
// shows the busy spinner (that is for work still under way), and each goes away by itself once
// there was time to read it: at least two seconds, longer for a longer text.
//
//   foundation::hud::showError(reply.msg, view());               // "error.png" above the text
//   foundation::hud::showSuccess("提交成功");                     // "success.png", key window
//   foundation::hud::showAlert("当前网络不可用，请检查网络连接!", view());   // the text alone
//   foundation::hud::showMessage("已向学生发送提醒");               // the text alone
//   foundation::hud::show("已复制", "success.png", view());       // any picture by name
//
// A check that refuses what the teacher typed or chose is an error (showError or showAlert),
// never a success.

#include <QString>

class QWidget;
namespace platform {
class Hud;
}

namespace foundation::hud {

// The shortest time a message stays, and the longest however long its text.
constexpr int kMessageMs = 2000;
constexpr int kLongestMessageMs = 5000;

// How long `text` stays on screen.
int readingMs(const QString &text);

void show(const QString &text, const QString &icon, QWidget *view = nullptr);
void showError(const QString &error, QWidget *view = nullptr);
void showSuccess(const QString &success, QWidget *view = nullptr);
void showAlert(const QString &alert, QWidget *view = nullptr);
platform::Hud *showMessage(const QString &message, QWidget *view = nullptr);

}  // namespace foundation::hud
