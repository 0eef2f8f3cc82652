#pragma once

#include <QPixmap>
#include <QString>

namespace foundation::images {

// A picture shipped with the client, by the name the screens use ("右箭头.png",
// "pop_close@3x.png"): platform::Images::named with its one rule for a name the client lacks
// (the placeholder, and the name logged) and for the empty name (a null picture).
QPixmap imageNamed(const QString &name);

// The sign beside a student's name, one rule on every list: "我的学生_男.png" for "M" or "男",
// "我的学生_女.png" for "F" or "女", and "" (no sign) for a gender nobody gave ("U", "" or
// anything else), which is never shown as a boy's or a girl's.
QString studentGenderSign(const QString &gender);

// A student's placeholder picture, one rule on every list, row and chat: "xuesheng2.png" for
// "M" or "男", "xuesheng.png" for "F" or "女", and the neutral picture for a gender nobody gave,
// which is never drawn as a boy's or a girl's.
QString studentPicture(const QString &gender);
// The neutral picture ("xuesheng默认.png"): a party of no known gender, or one that is nobody's
// student (the marketplace's own accounts, robots) until its own picture arrives.
QString neutralPicture();

}  // namespace foundation::images
