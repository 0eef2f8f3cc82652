#pragma once

#include <QWidget>

// The way the client's popups leave: their box moves down by the height of the window that
// shows them over `ms`, then the whole popup is removed (deleted later). A second call while
// the first runs does nothing.
namespace foundation::ui::slideOut {

void slideOut(QWidget *popup, QWidget *box, int ms);
// Removes the popup from its window at once (deleted later); a pointer to it goes null.
void removeFromSuperview(QWidget *popup);
bool isLeaving(const QWidget *popup);

}  // namespace foundation::ui::slideOut
