#pragma once

// The platform's alert and action sheet: a popup on the window with one callback per button.
// It never blocks: show() returns at once and the callback runs when a button is tapped.
//
//   auto *alert = new platform::AlertController("提示", "确定要退出吗？");
//   alert->addButton("取消", platform::AlertController::Cancel);
//   alert->addButton("确定", platform::AlertController::Default, [] { signOut(); });
//   alert->show();                                   // on the key window
//   platform::AlertController::showMessage("", "请输入手机号");   // one "确定" button
//
//   auto *sheet = new platform::AlertController({}, {}, platform::AlertController::ActionSheet);
//   sheet->addButton("拍照", platform::AlertController::Default, [] { ... });
//   sheet->addButton("删除", platform::AlertController::Destructive, [] { ... });   // red
//
// Button indexes are the order of addButton; onButton(index) hears every tap.

#include "platform/ui/Popup.h"

#include <QString>
#include <functional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace platform {

class AlertController final : public PopupView
{
    Q_OBJECT
public:
    enum Style { Alert, ActionSheet };
    enum Role { Default, Cancel, Destructive };

    AlertController(const QString &title, const QString &message, Style style = Alert,
                    QWidget *parent = nullptr);

    // Returns the index of the new button.
    int addButton(const QString &title, Role role = Default, std::function<void()> action = {});
    // Runs for every tap, after the popup is gone, with the index of the button.
    void onButton(std::function<void(int index)> handler) { m_onButton = std::move(handler); }

    void show(QWidget *host = nullptr);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    Style style() const { return m_style; }
    int buttonCount() const { return int(m_buttons.size()); }
    QAbstractButton *button(int index) const;
    QAbstractButton *button(const QString &title) const;

    // One-button alert ("确定" unless told), the form the platform's simple alerts take.
    static AlertController *showMessage(const QString &title, const QString &message,
                                        const QString &buttonTitle = QStringLiteral("确定"),
                                        std::function<void()> action = {});
    // The alerts and sheets now on `host` (nullptr: the key window), oldest first.
    static QList<AlertController *> visibleAlerts(QWidget *host = nullptr);

private:
    struct Button {
        QString title;
        Role role;
        std::function<void()> action;
        QAbstractButton *widget = nullptr;
    };
    void build();
    // The message cut to what `host` leaves room for beside the rest of the alert.
    void fitMessage(QWidget *host);
    void tapped(int index);

    QString m_title;
    QString m_message;
    Style m_style;
    QList<Button> m_buttons;
    std::function<void(int)> m_onButton;
    bool m_done = false;
    QLabel *m_messageLabel = nullptr;
};

}  // namespace platform
