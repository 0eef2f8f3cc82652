#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QObject;
class QPushButton;

// The controls every screen makes, in the common look. Each call returns a new control without
// a parent; the caller puts it into its view and owns it from then on. Actions run on a tap
// (press and release inside) and are dropped once `target` is destroyed.
namespace foundation::widgets {

enum class BorderStyle { None, Line, Bezel, RoundedRect };
enum class ButtonType { Custom, System };

// A text field: `text`, when given, is the placeholder (drawn in "c7c7c7"); white
// background whatever `bgColor` says; a blank 10-point left margin; a 1-pixel "#eaeaea"
// border; the clear button while there is text; no automatic capitals.
QLineEdit *createTextFieldWithFrame(const QRect &frame, const QFont &font, const QString &text,
                                    const QColor &textColor, Qt::Alignment alignment,
                                    Qt::Alignment contentAlignment, BorderStyle borderStyle,
                                    const QColor &bgColor);
// The same with a 50-point left margin holding the named 16 × 17 picture 17 points from
// the left edge, and corners rounded by 2.
QLineEdit *createTextFieldWithFrame(const QRect &frame, const QFont &font, const QString &text,
                                    const QColor &textColor, Qt::Alignment alignment,
                                    Qt::Alignment contentAlignment, BorderStyle borderStyle,
                                    const QColor &bgColor, const QString &leftImage);

QLabel *createLabelWithFrame(const QRect &frame, const QFont &font, const QString &text,
                             const QColor &textColor, Qt::Alignment textAlignment,
                             const QColor &backgroundColor);

// A filled button: 17-point title, "#3fc9cb" background ("32a1a2" while pressed), corners
// rounded by 4.
QPushButton *createButtonWithType(ButtonType type, const QRect &frame, const QString &title,
                                  const QColor &titleColor, QObject *target,
                                  std::function<void()> action);

// The custom view of a right bar button: white 13-point title, 44 high, as wide as its
// title needs, the title shifted 5 points to the right.
QPushButton *createRightBarButtonItemWithTitle(const QString &title, QObject *target,
                                               std::function<void()> action);

// Connects a tap of `button` to `action`, dropped once `target` dies (no target: the
// button itself is the context).
void addTarget(QPushButton *button, QObject *target, std::function<void()> action);

}  // namespace foundation::widgets
