/*
 * Builds parentless Qt controls (text fields, labels, filled buttons and bar buttons) in one
 * shared look and returns each to the caller to place and own. Both text-field overloads go
 * through makeTextField, which sets the font, alignment, placeholder, palette and style sheet;
 * they differ only in left margin and corner radius. The picture variant then lays a
 * mouse-transparent QLabel child inside that margin. Both button builders style a QPushButton
 * through a style sheet and hand it to addTarget, which wires the click to the caller's action.
 */
#include "foundation/ui/WidgetFactory.h"

#include "foundation/ui/Colors.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Labels.h"
#include "foundation/ui/Style.h"
#include "platform/core/TextCut.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Gives the colour as "#AARRGGBB" text, so a translucent title colour keeps its alpha inside the
// style sheet.
QString cssColor(const QColor &c) { return c.name(QColor::HexArgb); }

QLineEdit *makeTextField(const QRect &frame, const QFont &font, const QString &text,
                         const QColor &textColor, Qt::Alignment alignment,
                         Qt::Alignment contentAlignment,
                         foundation::widgets::BorderStyle borderStyle, int leftMargin, int radius)
{
    auto *field = new QLineEdit;
    field->setGeometry(frame);
    field->setFont(font);
    // Takes only the horizontal bits of `alignment` and only the vertical bits of
    // `contentAlignment`; for example AlignRight|AlignTop with AlignVCenter gives
    // AlignRight|AlignVCenter.
    field->setAlignment((alignment & Qt::AlignHorizontal_Mask) |
                        (contentAlignment & Qt::AlignVertical_Mask));
    // An empty `text` leaves both the placeholder and the accessible name unset.
    if (!text.isEmpty()) {
        field->setPlaceholderText(text);
        field->setAccessibleName(text);
    }
    QPalette pal = field->palette();
    // An invalid colour keeps the palette's default text colour.
    if (textColor.isValid()) {
        pal.setColor(QPalette::Text, textColor);
    }
    pal.setColor(QPalette::PlaceholderText,
                 foundation::colors::fromHexRgb(QStringLiteral("c7c7c7")));
    field->setPalette(pal);
    // RoundedRect raises the radius to at least 5, so callers passing 0 or 2 get 5 corners; other
    // styles keep the radius as given.
    if (borderStyle == foundation::widgets::BorderStyle::RoundedRect) {
        radius = qMax(radius, 5);
    }
    field->setStyleSheet(QStringLiteral("QLineEdit { background-color: #ffffff; border: 1px solid "
                                        "%1; border-radius: %2px; padding: 0px; }")
                             .arg(QLatin1String(foundation::style::kSeparator))
                             .arg(radius));
    // The left text margin keeps typed text clear of the space the picture variant fills.
    field->setTextMargins(leftMargin, 0, 0, 0);
    field->setClearButtonEnabled(true);
    field->setInputMethodHints(Qt::ImhNoAutoUppercase);
    return field;
}

}  // namespace

QLineEdit *foundation::widgets::createTextFieldWithFrame(
    const QRect &frame, const QFont &font, const QString &text, const QColor &textColor,
    Qt::Alignment alignment, Qt::Alignment contentAlignment, BorderStyle borderStyle,
    const QColor &bgColor)
{
    Q_UNUSED(bgColor)  // the common look is a white field whatever the caller asks
    return makeTextField(frame, font, text, textColor, alignment, contentAlignment, borderStyle, 10,
                         0);
}

QLineEdit *foundation::widgets::createTextFieldWithFrame(
    const QRect &frame, const QFont &font, const QString &text, const QColor &textColor,
    Qt::Alignment alignment, Qt::Alignment contentAlignment, BorderStyle borderStyle,
    const QColor &bgColor, const QString &leftImage)
{
    Q_UNUSED(bgColor)
    QLineEdit *field = makeTextField(frame, font, text, textColor, alignment, contentAlignment,
                                     borderStyle, 50, 2);
    // A missing or unloadable picture yields a null pixmap, and the field is returned without an
    // icon.
    const QPixmap pic = foundation::images::imageNamed(leftImage);
    if (!pic.isNull()) {
        auto *icon = new QLabel(field);
        icon->setObjectName(QStringLiteral("leftImage"));
        // Centres the 17-high icon vertically in the frame: a frame 44 high gives y = (44 - 17) /
        // 2 = 13.
        icon->setGeometry(17, (frame.height() - 17) / 2, 16, 17);
        icon->setScaledContents(true);
        icon->setPixmap(pic);
        // Clicks pass through the icon to the field beneath, so tapping the picture still focuses
        // the field.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return field;
}

QLabel *foundation::widgets::createLabelWithFrame(const QRect &frame, const QFont &font,
                                                  const QString &text, const QColor &textColor,
                                                  Qt::Alignment textAlignment,
                                                  const QColor &backgroundColor)
{
    auto *label = new QLabel;
    // Plain text stops markup in `text` from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(platform::shownPart(text));
    label->setGeometry(frame);
    label->setFont(font);
    label->setAlignment(textAlignment);
    foundation::labels::applyColors(label, textColor, backgroundColor);
    return label;
}

QPushButton *foundation::widgets::createButtonWithType(ButtonType type, const QRect &frame,
                                                       const QString &title,
                                                       const QColor &titleColor, QObject *target,
                                                       std::function<void()> action)
{
    Q_UNUSED(type)  // both kinds carry the same filled look
    auto *button = new QPushButton(title);
    button->setGeometry(frame);
    button->setFont(foundation::style::systemFont(17));
    button->setAccessibleName(title);
    button->setCursor(Qt::PointingHandCursor);
    const QColor pressed = foundation::colors::fromHexRgb(QStringLiteral("32a1a2"));
    // The first argument is the style constant; an invalid `titleColor` falls back to white.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; "
                       "border-radius: 4px; } QPushButton:pressed { background-color: %3; }")
            .arg(QLatin1String(foundation::style::kCyan),
                 cssColor(titleColor.isValid() ? titleColor : QColor(Qt::white)),
                 cssColor(pressed)));
    // With an empty `action`, addTarget connects nothing and the button does nothing when tapped.
    addTarget(button, target, std::move(action));
    return button;
}

QPushButton *foundation::widgets::createRightBarButtonItemWithTitle(const QString &title,
                                                                    QObject *target,
                                                                    std::function<void()> action)
{
    auto *button = new QPushButton(title);
    button->setFont(foundation::style::systemFont(13));
    button->setAccessibleName(title);
    button->setFlat(true);
    // The title sits 5 points right of centre: 10 points of padding on its left only.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: #ffffff; background: transparent; "
                       "border: none; padding-left: 10px; padding-right: 0px; }"));
    // The width is measured with the font set above, so the font must be set before this line. A
    // 30-pixel title gives a button 40 wide, covering the 10 of left padding.
    const int titleWidth = button->fontMetrics().horizontalAdvance(title);
    button->setGeometry(0, 0, qMax(titleWidth + 10, 10), 44);
    addTarget(button, target, std::move(action));
    return button;
}

void foundation::widgets::addTarget(QPushButton *button, QObject *target,
                                    std::function<void()> action)
{
    // An empty std::function would throw when called, so no connection is made for it.
    if (!action) {
        return;
    }
    // The context object ends the connection when it is destroyed; without a target, the
    // connection lasts as long as the button. The lambda owns the moved action.
    QObject::connect(button, &QPushButton::clicked, target ? target : button,
                     [action = std::move(action)] { action(); });
}
