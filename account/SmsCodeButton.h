#pragma once

// The SMS-code button of the phone screens, in the kit's Code look: a white title on a filled,
// slightly rounded face whose colour tells its state (green ready, grey counting, cyan ready
// again). Each screen keeps its own size and its own colours for the states.

#include <QSize>
#include <QString>

class QPushButton;

namespace account::smsCodeButton {

QPushButton *make(const QString &title, const QSize &size);
void setColor(QPushButton *button, const char *hex);
// The background colour last set, as "#rrggbb".
QString color(const QPushButton *button);

}  // namespace account::smsCodeButton
