/*
 * Builds the kit's buttons from a few shared steps: a flat, pointing-hand base with the frame, a
 * style sheet for text and background colour, an optional picture looked up by name, and a title
 * that also becomes the accessible name. The public makers combine these steps and hook up a given
 * action through addTarget. Order matters: a title set before the picture stays the accessible
 * name, since the picture only names a button that has none.
 */
#include "foundation/ui/Buttons.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/WidgetFactory.h"
#include "platform/ui/Images.h"

#include <QPushButton>

namespace {

QPushButton *baseButton(const QRect &frame)
{
    auto *b = new QPushButton;
    b->setGeometry(frame);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Builds one style-sheet rule, and `extra` goes right after the border, so it must end in "; ". An
// invalid text colour adds no colour property and an invalid background becomes transparent; e.g.
// red text with no background gives "QPushButton { border: none; color: #ffff0000;
// background-color: transparent; }".
void setLook(QPushButton *b, const QColor &textColor, const QColor &backgroundColor,
             const QString &extra = QString())
{
    QString css = QStringLiteral("QPushButton { border: none; %1").arg(extra);
    if (textColor.isValid()) {
        css += QStringLiteral("color: %1; ").arg(textColor.name(QColor::HexArgb));
    }
    css += QStringLiteral("background-color: %1; }")
               .arg(backgroundColor.isValid() ? backgroundColor.name(QColor::HexArgb)
                                              : QStringLiteral("transparent"));
    b->setStyleSheet(css);
}

void setPicture(QPushButton *b, const QString &image)
{
    // A missing picture leaves the icon and its size untouched. A found one shows at its
    // device-independent size, so a 40x40-pixel picture with pixel ratio 2 shows at 20x20.
    const QPixmap pic = foundation::images::imageNamed(image);
    if (!pic.isNull()) {
        b->setIcon(QIcon(pic));
        b->setIconSize(pic.deviceIndependentSize().toSize());
    }
    // Falls back to the picture name only when no title has named the button yet.
    if (b->accessibleName().isEmpty()) {
        b->setAccessibleName(image);
    }
}

void setTitle(QPushButton *b, const QString &title, const std::optional<QFont> &font)
{
    b->setText(title);
    // Overwrites any accessible name, so a title wins over a picture name set earlier.
    b->setAccessibleName(title);
    if (font) {
        b->setFont(*font);
    }
}

}  // namespace

namespace foundation::buttons {

QPushButton *noActionButtonWithFrame(const QRect &frame, const QString &image)
{
    QPushButton *b = baseButton(frame);
    setLook(b, QColor(), QColor());
    setPicture(b, image);
    return b;
}

QPushButton *noActionTitleButtonWithFrame(const QRect &frame, const QString &title,
                                          const QColor &textColor,
                                          const std::optional<QFont> &fontSize,
                                          const QColor &backgroundColor)
{
    QPushButton *b = baseButton(frame);
    setTitle(b, title, fontSize);
    setLook(b, textColor, backgroundColor);
    return b;
}

QPushButton *imageButtonWithFrame(const QRect &frame, const QString &image, QObject *target,
                                  std::function<void()> action)
{
    QPushButton *b = noActionButtonWithFrame(frame, image);
    foundation::widgets::addTarget(b, target, std::move(action));
    return b;
}

QPushButton *titleButtonWithFrame(const QRect &frame, const QString &title, const QColor &textColor,
                                  const QColor &backgroundColor, QObject *target,
                                  std::function<void()> action)
{
    // The shorter form is the longer one with no font, so the button keeps its default font.
    return titleButtonWithFrame(frame, title, textColor, std::nullopt, backgroundColor, target,
                                std::move(action));
}

QPushButton *titleButtonWithFrame(const QRect &frame, const QString &title, const QColor &textColor,
                                  const std::optional<QFont> &fontSize,
                                  const QColor &backgroundColor, QObject *target,
                                  std::function<void()> action)
{
    QPushButton *b =
        noActionTitleButtonWithFrame(frame, title, textColor, fontSize, backgroundColor);
    foundation::widgets::addTarget(b, target, std::move(action));
    return b;
}

QPushButton *checkButtonWithFrame(const QRect &frame, const QString &image, const QString &title,
                                  const QColor &textColor, const std::optional<QFont> &fontSize,
                                  const QColor &backgroundColor, QObject *target,
                                  std::function<void()> action)
{
    QPushButton *b = baseButton(frame);
    setTitle(b, title, fontSize);
    setLook(b, textColor, backgroundColor,
            QStringLiteral("text-align: left; padding-left: 10px; padding-top: 10px; "
                           "padding-bottom: 10px; "));
    setPicture(b, image);
    // Only a button that has a picture gets this size: 20 wide and the frame height less 20 (the
    // top and bottom padding), never under 1; e.g. a 44-high frame gives 20x24.
    if (!b->icon().isNull()) {
        b->setIconSize(QSize(20, qMax(1, frame.height() - 20)));
    }
    foundation::widgets::addTarget(b, target, std::move(action));
    return b;
}

}  // namespace foundation::buttons

namespace foundation::buttons {

QPushButton *initWithFrame(const QRect &frame, const QString &image, const QString &title,
                           const QColor &titleColor, const QFont &font)
{
    QPushButton *b = baseButton(frame);
    setTitle(b, title, font);
    const QString pressed = platform::Images::resourcePath(QStringLiteral("listBtnBg.png"));
    setLook(b, titleColor, QColor(), QStringLiteral("text-align: left; padding-left: 10px; "));
    // The pressed background is appended as a second rule only when the resource path is found;
    // otherwise a press shows no change over the transparent background.
    if (!pressed.isEmpty()) {
        b->setStyleSheet(
            b->styleSheet() +
            QStringLiteral(" QPushButton:pressed { border-image: url(%1); }").arg(pressed));
    }
    setPicture(b, image);
    return b;
}

}  // namespace foundation::buttons
