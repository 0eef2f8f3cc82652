#pragma once

// How the client shows a short message: the `Add` extension of the progress HUD. Each message
// goes on the given view, or on the key window when none is given, never dims the screen and
// goes away by itself.
//
//   HudAdd::showError(reply.msg, view());              // "error.png" above the text, 2.0 s
//   HudAdd::showSuccess("提交成功");                    // "success.png", 2.0 s, key window
//   HudAdd::showAlert("当前网络不可用，请检查网络连接!", view());   // the text alone, 2.0 s
//   HudAdd::showMessag("已向学生发送提醒");              // spinner beside the text, 1.0 s
//   HudAdd::show("已复制", "success.png", view());      // any picture by name, 2.0 s

#include <QString>

class QWidget;
namespace platform {
class Hud;
}

class HudAdd final
{
public:
    static constexpr int kMessageMs = 2000;
    static constexpr int kShortMessageMs = 1000;

    static void show(const QString &text, const QString &icon, QWidget *view = nullptr);
    static void showError(const QString &error, QWidget *view = nullptr);
    static void showSuccess(const QString &success, QWidget *view = nullptr);
    static void showAlert(const QString &alert, QWidget *view = nullptr);
    static platform::Hud *showMessag(const QString &message, QWidget *view = nullptr);
};
