#pragma once

// The SMS-code button of the phone screens: a white 14-point title on a filled, slightly
// rounded background whose colour tells its state (green ready, grey counting, cyan ready again).

#include <QSize>
#include <QString>

class QPushButton;

namespace account::smsCodeButton {

QPushButton *make(const QString &title, const QSize &size);
void setColor(QPushButton *button, const char *hex);
// The background colour last set, as "#rrggbb".
QString color(const QPushButton *button);

}  // namespace account::smsCodeButton
