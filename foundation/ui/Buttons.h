#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QPushButton;

// Plain buttons of the kit. Pictures are looked up by name among the client's pictures; a name
// the client lacks gives the button without a picture. Fonts are applied when given; an invalid
// colour leaves the default. Actions run on a tap and are dropped once `target` dies.
namespace foundation::buttons {

QPushButton *noActionButtonWithFrame(const QRect &frame, const QString &image);
QPushButton *noActionTitleButtonWithFrame(const QRect &frame, const QString &title,
                                          const QColor &textColor,
                                          const std::optional<QFont> &fontSize,
                                          const QColor &backgroundColor);
QPushButton *imageButtonWithFrame(const QRect &frame, const QString &image, QObject *target,
                                  std::function<void()> action);
QPushButton *titleButtonWithFrame(const QRect &frame, const QString &title, const QColor &textColor,
                                  const QColor &backgroundColor, QObject *target,
                                  std::function<void()> action);
QPushButton *titleButtonWithFrame(const QRect &frame, const QString &title, const QColor &textColor,
                                  const std::optional<QFont> &fontSize,
                                  const QColor &backgroundColor, QObject *target,
                                  std::function<void()> action);
// A left-aligned row button: the picture 10 points in from the top, left and bottom edges in a
// 20-point wide slot, the title after it.
QPushButton *checkButtonWithFrame(const QRect &frame, const QString &image, const QString &title,
                                  const QColor &textColor, const std::optional<QFont> &fontSize,
                                  const QColor &backgroundColor, QObject *target,
                                  std::function<void()> action);

}  // namespace foundation::buttons

// A list-row button: picture at the left, the title 10 points after it, and the picture
// "listBtnBg.png" behind it while pressed.
namespace foundation::buttons {

QPushButton *initWithFrame(const QRect &frame, const QString &image, const QString &title,
                           const QColor &titleColor, const QFont &font);

}  // namespace foundation::buttons
