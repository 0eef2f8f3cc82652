#pragma once

// The call screen's pictures: its backdrop ("callBg.png"), the mute and speaker switches
// ("call_silence", "call_out" and their selected forms with "_h") and the party's head
// ("chatListCellHead"), as the client ships them.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace messaging::callPictures {

QPixmap background(QSize size);
// The switch's picture for the normal state and its "_h" form for the selected (checked) state.
QIcon switchIcon(const QString &name);
QPixmap head(int side);

}  // namespace messaging::callPictures
