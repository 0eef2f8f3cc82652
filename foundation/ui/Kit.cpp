/*
 * Makes the client's styled widgets. Each button takes a role: lookOf gives the role its colours,
 * font size and height rule, styleSheetAt turns that look into a style sheet (a few roles have
 * sheets of their own), and style applies the sheet with the matching flatness and size policy.
 * Labels are styled through palette and font, and fields through one sheet per role. Separators,
 * cards and badges come ready to place, and FormRow and ValueRow build the screens' form rows and
 * value rows from these parts. Code buttons keep their fill in a property so codeFill can read it
 * back.
 */
#include "foundation/ui/Kit.h"

#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Style.h"
#include "platform/core/TextCut.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace foundation::ui::kit {

namespace {

// The kit's badge and picture button paint themselves rather than take a style sheet: one style
// sheet on a widget puts it under the style-sheet style, whose set-up and rule look-ups showed
// in the time to the main screen's first frame, where both appear.

// A label on a pill of its palette's window colour (rounded by half its height).
class BadgeLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // The pill is painted in its own scope so that this painter has ended before
    // QLabel::paintEvent opens another on the same widget. The radius is half the smaller side, so
    // an 18-point badge has 9-point round ends.
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(palette().color(QPalette::Window));
            const qreal radius = std::min(width(), height()) / 2.0;
            p.drawRoundedRect(QRectF(rect()), radius, radius);
        }
        QLabel::paintEvent(event);
    }
};

// A button that is only its picture: no panel, pressed or not. One given a text instead (its
// picture missing) draws as a flat button does.
class IconOnlyButton final : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // A title, or no icon at all, falls back to ordinary button painting.
        if (!text().isEmpty() || icon().isNull())
            return QPushButton::paintEvent(event);
        // The icon is drawn at its icon size, shrunk to the button when the button is smaller, and
        // centred on the button.
        QRect area(QPoint(), iconSize().boundedTo(size()));
        area.moveCenter(rect().center());
        QPainter p(this);
        // A disabled button gets the icon's disabled mode, and a checked one its On state.
        icon().paint(&p, area, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                     isChecked() ? QIcon::On : QIcon::Off);
    }
};

// px(12) gives "12px", the unit the sheets below use.
QString px(int points) { return QString::number(points) + QStringLiteral("px"); }

// Round ends on the 40 points a pill is given.
constexpr int kPillRadius = 20;

// The look of one role. A null background means no fill, and style makes the button flat; a null
// border means none. fixedHeight fixes the button at the kit's button height.
struct ButtonLook
{
    const char *background;
    const char *text;
    const char *border;  // nullptr: none
    int points;
    bool fixedHeight;
};

// Maps every role to its look; Quiet and Value share one. The return after the switch covers a
// value outside the listed roles.
ButtonLook lookOf(ButtonRole role)
{
    using namespace style;
    switch (role) {
    case ButtonRole::Primary:
        return {kCyan, kWhite, nullptr, kTitlePoints, true};
    case ButtonRole::Secondary:
        return {kWhite, kSecondary, kBorder, kTitlePoints, true};
    case ButtonRole::Text:
        return {nullptr, kGreen, nullptr, kBodyPoints, false};
    case ButtonRole::Plain:
        return {nullptr, kText, nullptr, kBodyPoints, false};
    case ButtonRole::Link:
        return {nullptr, kLink, nullptr, kBodyPoints, false};
    case ButtonRole::Destructive:
        return {kWarning, kWhite, nullptr, kTitlePoints, true};
    case ButtonRole::PopupLeft:
        return {kWhite, kSecondary, nullptr, kTitlePoints, true};
    case ButtonRole::PopupRight:
        return {kWhite, kGreen, nullptr, kTitlePoints, true};
    case ButtonRole::Call:
        return {kCallRed, kWhite, nullptr, kBodyPoints, true};
    case ButtonRole::Service:
        return {kServiceOrange, kWhite, kSeparator, kTitlePoints, true};
    case ButtonRole::Code:
        // The code size here feeds styleLook; style sets the code font directly.
        return {kGreen, kWhite, nullptr, kCodePoints, false};
    case ButtonRole::Ink:
        return {nullptr, kBlack, nullptr, kBodyPoints, false};
    case ButtonRole::Overlay:
        // The sheet for Overlay draws this fill translucent; the entry here still makes the button
        // unflat and of fixed height.
        return {kVeilMid, kWhite, kWhite, kTitlePoints, true};
    case ButtonRole::Confirm:
        return {kGreen, kWhite, nullptr, kTitlePoints, true};
    case ButtonRole::Highlight:
        return {kOrange, kWhite, nullptr, kTitlePoints, true};
    case ButtonRole::SignOut:
        return {kSoftRed, kWhite, nullptr, kTitlePoints, true};
    case ButtonRole::Choice:
        return {kWhite, kText, kSeparator, kBodyPoints, false};
    case ButtonRole::Row:
        return {kWhite, kPlainGrey, nullptr, kBodyPoints, false};
    case ButtonRole::PopupCyan:
        return {kWhite, kCyan, nullptr, kTitlePoints, true};
    case ButtonRole::ListRow:
        return {kWhite, kText, kSeparator, kBodyPoints, false};
    case ButtonRole::ChoiceLeft:
        return {nullptr, kText, nullptr, kBodyPoints, false};
    case ButtonRole::Option:
        return {kWhite, kText, kBorder, kBodyPoints, false};
    case ButtonRole::OptionClear:
        // The literal "transparent" is used rather than null, so the option sheet has a background
        // to print and style does not make the button flat.
        return {"transparent", kText, kBorder, kBodyPoints, false};
    case ButtonRole::Accent:
        return {nullptr, kCyan, nullptr, kBodyPoints, false};
    case ButtonRole::Pill:
        return {nullptr, kGreen, kGreen, kBodyPoints, false};
    case ButtonRole::Compact:
        return {kCyan, kWhite, nullptr, kCaptionPoints, false};
    case ButtonRole::Light:
        return {nullptr, kWhite, nullptr, kBodyPoints, false};
    case ButtonRole::WideRow:
        return {kWhite, kText, nullptr, kBodyPoints, false};
    case ButtonRole::FieldLike:
        return {kWhite, kPlaceholder, kSeparator, kBodyPoints, false};
    case ButtonRole::Quiet:
    case ButtonRole::Value:
        return {nullptr, kSecondary, nullptr, kBodyPoints, false};
    case ButtonRole::Tile:
        // Its border matches its white fill, so an unchecked tile shows no outline and only a
        // checked one is outlined.
        return {kWhite, kText, kWhite, kCaptionPoints, false};
    case ButtonRole::LabelTag:
        return {nullptr, kGreen, kGreen, kCaptionPoints, false};
    case ButtonRole::Chip:
        return {kWhite, kCyan, kCyan, 13, false};
    case ButtonRole::Dashed:
        return {kBackground, kPlaceholder, kPlaceholder, kCaptionPoints, false};
    case ButtonRole::GridChoice:
        return {kWhite, kText, kGroupedGrey, kBodyPoints, false};
    case ButtonRole::Check:
        return {nullptr, kText, nullptr, kBodyPoints, false};
    }
    return {nullptr, kText, nullptr, kBodyPoints, false};
}

}  // namespace

namespace {
// Declared ahead so styleSheet can call it before its definition below.
QString styleSheetAt(ButtonRole role, int points);
}

// Uses the role's own font size; styleLook passes a different one.
QString styleSheet(ButtonRole role) { return styleSheetAt(role, lookOf(role).points); }

namespace {

// The dynamic property in which setCodeFill records the fill and from which codeFill reads it
// back.
constexpr const char *kCodeFillProperty = "kwCodeFill";

// The code button keeps one look whatever its state: only its fill changes, and a disabled
// (counting) button shows the fill it was given, not the disabled grey of the other roles.
QString codeStyleSheet(const char *fill)
{
    return QStringLiteral("QPushButton { background-color: %1; color: %2; font-size: %3; "
                          "border: none; border-radius: %4; }")
        .arg(QLatin1String(fill), QLatin1String(style::kWhite), px(style::kCodePoints),
             px(style::kCodeCornerRadius));
}

// The roles whose face is not the plain filled, outlined or bare one.
QString particularStyleSheet(ButtonRole role, int points)
{
    using namespace style;
    // A filled face with a white title that keeps its look while disabled or pressed unless
    // told otherwise.
    const auto filledFace = [points](const char *fill, int corners) {
        // The corners are given in points: Confirm uses the kit radius, while Highlight and
        // SignOut use 3.
        return QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                              "border-radius: %3; font-size: %4; }")
            .arg(QLatin1String(fill), QLatin1String(kWhite), px(corners), px(points));
    };
    // Appended only to Confirm and Highlight; SignOut and Overlay keep their fill when disabled.
    const QString disabledGrey =
        QStringLiteral(" QPushButton:disabled { background: %1; }").arg(QLatin1String(kPlaceholder));
    switch (role) {
    case ButtonRole::Confirm:
        return filledFace(kGreen, kCornerRadius) + disabledGrey;
    case ButtonRole::Highlight:
        return filledFace(kOrange, 3) + disabledGrey;
    case ButtonRole::SignOut:
        // A darker red while pressed, and no disabled rule.
        return filledFace(kSoftRed, 3)
               + QStringLiteral(" QPushButton:pressed { background: %1; }")
                     .arg(QLatin1String(kSoftRedPressed));
    case ButtonRole::Overlay:
        // Translucent, so the picture under it shows through.
        return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %2; "
                              "border-radius: 3px; font-size: %3; }")
            .arg(rgba(kVeilMid, kTutorialButtonAlpha), QLatin1String(kWhite), px(points));
    // %1 is reused as the checked text colour, so a checked choice reads white on orange.
    case ButtonRole::Choice:
        return QStringLiteral("QPushButton { background: %1; color: %2; border: 0.5px solid %3; "
                              "font-size: %4; } QPushButton:checked { background: %5; color: %1; }")
            .arg(QLatin1String(kWhite), QLatin1String(kText), QLatin1String(kSeparator), px(points),
                 QLatin1String(kOrange));
    case ButtonRole::Row:
        return QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                              "text-align: left; padding-left: %3; font-size: %4; }")
            .arg(QLatin1String(kWhite), QLatin1String(kPlainGrey), px(kMargin), px(points));
    case ButtonRole::ListRow:
        // Only a white fill and a bottom line; this sheet sets no text colour or size.
        return QStringLiteral("QPushButton { background: %1; border: none; border-bottom: 1px solid %2; }")
            .arg(QLatin1String(kWhite), QLatin1String(kSeparator));
    // An empty sheet tells styleSheetAt to keep looking.
    default:
        return QString();
    }
}

// An option card keeps its fill pressed or not; being checked is what its outline shows. The
// plain texts laid on the card are its captions, in the secondary colour.
QString optionStyleSheet(const ButtonLook &look, int points)
{
    // An unchecked option is outlined in the role's border colour and a checked one in cyan.
    // OptionClear differs from Option only in its transparent fill.
    return QStringLiteral("QPushButton { color: %1; font-size: %2; background: %3; "
                          "border: 1px solid %4; border-radius: 3px; }"
                          " QPushButton:checked { border-color: %5; }"
                          " QLabel { color: %6; background: transparent; border: none; }")
        .arg(QLatin1String(look.text), px(points), QLatin1String(look.background),
             QLatin1String(look.border), QLatin1String(style::kCyan),
             QLatin1String(style::kSecondary));
}

// Code, the particular roles and the special shapes return their own sheets first; every other
// role is built from its look below. The lookOf entries of the early roles still decide flatness
// and height in style.
QString styleSheetAt(ButtonRole role, int points)
{
    const ButtonLook look = lookOf(role);
    if (role == ButtonRole::Code)
        return codeStyleSheet(look.background);
    if (const QString particular = particularStyleSheet(role, points); !particular.isEmpty())
        return particular;
    if (role == ButtonRole::Option || role == ButtonRole::OptionClear)
        return optionStyleSheet(look, points);
    // Tiles keep the font their grid gives them: no size in their sheets.
    if (role == ButtonRole::Tile || role == ButtonRole::GridChoice)
        return QStringLiteral(
                   "QPushButton { background: %1; color: %2; border: 1px solid %3; "
                   "border-radius: 4px; }"
                   " QPushButton:checked { color: %4; border-color: %4; }")
            .arg(QLatin1String(look.background), QLatin1String(look.text),
                 QLatin1String(look.border),
                 QLatin1String(role == ButtonRole::Tile ? style::kGreen : style::kCyan));
    if (role == ButtonRole::LabelTag)
        return QStringLiteral(
                   "QPushButton { background: transparent; color: %1; font-size: %2; "
                   "border: 1px solid %3; }")
            .arg(QLatin1String(look.text), px(points), QLatin1String(look.border));
    if (role == ButtonRole::Check)
        return QStringLiteral(
                   "QPushButton { background: transparent; border: none; color: %1; "
                   "text-align: left; }")
            .arg(QLatin1String(look.text));
    if (role == ButtonRole::Dashed)
        return QStringLiteral("QPushButton { background: %1; border: 1px dashed %2; }")
            .arg(QLatin1String(look.background), QLatin1String(look.border));
    // The popup buttons have a white background but count as unfilled: they neither darken when
    // pressed nor get a grey fill when disabled, and their title greys instead.
    const bool filled = look.background && role != ButtonRole::PopupLeft &&
                        role != ButtonRole::PopupRight && role != ButtonRole::PopupCyan;
    // Traced for Primary: a white title on cyan with no border, the kit corner radius, padding 0
    // 12px for its fixed height, a fill 15% darker when pressed, and when disabled a kSeparator
    // title on a kPlaceholder fill.
    QString css = QStringLiteral("QPushButton { color: %1; font-size: %2; ")
                      .arg(QLatin1String(look.text), px(points));
    css += look.background ? QStringLiteral("background: %1; ").arg(QLatin1String(look.background))
                           : QStringLiteral("background: transparent; ");
    css += look.border ? QStringLiteral("border: 1px solid %1; ").arg(QLatin1String(look.border))
                       : QStringLiteral("border: none; ");
    // A wide row runs from edge to edge, so it keeps square corners.
    if (role == ButtonRole::Pill)
        css += QStringLiteral("border-radius: %1; ").arg(px(kPillRadius));
    else if ((filled || look.border) && role != ButtonRole::WideRow)
        css += QStringLiteral("border-radius: %1; ").arg(px(style::kCornerRadius));
    // Only ChoiceLeft turns left-aligned at this point; the other left-aligned roles set that in
    // their own branches.
    if (role == ButtonRole::ChoiceLeft)
        css += QStringLiteral("text-align: left; ");
    // Each branch below closes the rule. Compact drops padding and minimum height to fit small
    // places, FieldLike pads 10 and aligns left like a field's text, Value aligns right, and the
    // rest pad 12 at a fixed height or 2 otherwise.
    if (role == ButtonRole::Compact)
        css += QStringLiteral("padding: 0px; min-height: 0px; }");
    else if (role == ButtonRole::FieldLike)
        css += QStringLiteral("text-align: left; padding: 0 10px; }");
    else if (role == ButtonRole::Value)
        css += QStringLiteral("text-align: right; padding: 0; }");
    else
        css += QStringLiteral("padding: 0 %1; }").arg(px(look.fixedHeight ? 12 : 2));
    // Pressed and disabled states follow the phone: a filled button darkens, a title greys.
    if (filled)
        css += QStringLiteral(" QPushButton:pressed { background: %1; }")
                   .arg(QColor(QLatin1String(look.background)).darker(115).name());
    // Disabled titles turn kSeparator on filled buttons and kPlaceholder on bare ones. This rule
    // and the background rule below are separate blocks for the same state, and both apply.
    css += QStringLiteral(" QPushButton:disabled { color: %1; }")
               .arg(QLatin1String(filled ? style::kSeparator : style::kPlaceholder));
    if (filled)
        css += QStringLiteral(" QPushButton:disabled { background: %1; }")
                   .arg(QLatin1String(style::kPlaceholder));
    return css;
}

}  // namespace

// Like style, but with the given font size written into the sheet, and it leaves height and size
// policy as they are. For Code the points are not used and the fill is not recorded, so codeFill
// keeps its old value. The accessible name copies the current text, so set the title first.
void styleLook(QPushButton *button, ButtonRole role, int points)
{
    button->setStyleSheet(styleSheetAt(role, points));
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(!lookOf(role).background);
    button->setAccessibleName(button->text());
}

// The fill is recorded first and the button restyled second, so codeFill and the face match after
// this call.
void setCodeFill(QPushButton *button, const char *hex)
{
    button->setProperty(kCodeFillProperty, QString::fromLatin1(hex));
    button->setStyleSheet(codeStyleSheet(hex));
}

QString codeFill(const QPushButton *button)
{
    // Gives an empty string for a button never given a fill through setCodeFill.
    return button->property(kCodeFillProperty).toString();
}

void style(QPushButton *button, ButtonRole role)
{
    const ButtonLook look = lookOf(role);
    if (role == ButtonRole::Code) {
        // The code branch returns before any size policy is set, so a code button keeps its own
        // sizing.
        button->setFont(style::systemFont(style::kCodePoints));
        button->setCursor(Qt::PointingHandCursor);
        setCodeFill(button, look.background);
        return;
    }
    button->setStyleSheet(styleSheet(role));
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(!look.background);
    if (look.fixedHeight) {
        // Equal minimum and maximum fix the height at kButtonHeight while the width stretches.
        button->setMinimumHeight(style::kButtonHeight);
        button->setMaximumHeight(style::kButtonHeight);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else if (role == ButtonRole::Row || role == ButtonRole::WideRow || role == ButtonRole::FieldLike ||
               role == ButtonRole::Value) {
        // They take the width they are laid in; their height is the screen's.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        // Other roles grow no wider than their size hint.
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
}

QPushButton *button(const QString &title, ButtonRole role, QWidget *parent)
{
    auto *b = new QPushButton(title, parent);
    b->setAccessibleName(title);
    style(b, role);
    return b;
}

QPushButton *iconButton(const QString &picture, const QString &accessibleName, QSize size,
                        QWidget *parent)
{
    auto *b = new IconOnlyButton(parent);
    const QPixmap pixmap = images::imageNamed(picture);
    // An empty size takes the picture's own size in device-independent points: a 66 × 66 pixmap at
    // ratio 3 gives 22 × 22.
    const QSize shown = size.isEmpty() ? pixmap.deviceIndependentSize().toSize() : size;
    b->setIcon(QIcon(pixmap));
    b->setIconSize(shown);
    // At least 1 × 1, since a missing picture has no size.
    b->setFixedSize(shown.expandedTo(QSize(1, 1)));
    b->setFlat(true);
    b->setAccessibleName(accessibleName);
    b->setToolTip(accessibleName);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void style(QLabel *label, TextRole role)
{
    using namespace style;
    // Defaults are body size, normal weight and the main text colour; each role changes only what
    // differs.
    const char *color = kText;
    int points = kBodyPoints;
    bool bold = false;
    switch (role) {
    case TextRole::Title:
        points = kTitlePoints;
        bold = true;
        break;
    case TextRole::Body:
        break;
    case TextRole::Secondary:
        color = kSecondary;
        break;
    case TextRole::Caption:
        color = kSecondary;
        points = kCaptionPoints;
        break;
    case TextRole::Accent:
        color = kGreen;
        break;
    case TextRole::Warning:
        color = kWarning;
        break;
    case TextRole::Amount:
        color = kOrange;
        bold = true;
        break;
    case TextRole::OnPicture:
        color = kWhite;
        points = kCaptionPoints;
        break;
    case TextRole::Muted:
        color = kMuted;
        break;
    case TextRole::Hint:
        color = kPlaceholder;
        points = kCaptionPoints;
        break;
    case TextRole::Tag:
    case TextRole::TagFaint:
        points = kCaptionPoints;
        // A face with corners needs a style sheet; a palette fills only rectangles.
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 3px; }")
                                 .arg(QLatin1String(kText),
                                      QLatin1String(role == TextRole::Tag ? kSeparator : kBackground)));
        break;
    case TextRole::KindTag:
        color = kWhite;
        points = kCaptionPoints;
        // The fill and its corners are the label's look, so they go with the role.
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 3px; }")
                                 .arg(QLatin1String(kWhite), QLatin1String(kGreen)));
        break;
    case TextRole::Light:
        color = kWhite;
        break;
    }
    // For every role the colour goes through the palette; Tag and KindTag also set a sheet for
    // their rounded fill.
    label->setFont(systemFont(points, bold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(QLatin1String(color)));
    label->setPalette(palette);
}

QLabel *label(const QString &text, TextRole role, QWidget *parent)
{
    auto *l = new QLabel(parent);
    // Labels show what they are given as written: the text may be a server's or a student's.
    l->setTextFormat(Qt::PlainText);
    // The text passes through platform::shownPart before it is set, and the accessible name copies
    // what was actually set.
    l->setText(platform::shownPart(text));
    style(l, role);
    l->setAccessibleName(l->text());
    return l;
}

namespace {

// The selector names the widget class, so the sheet styles the field itself. QuietBare replaces
// the whole rule, giving secondary text with no fill and no border.
QString fieldSheet(const char *widgetClass, FieldRole role)
{
    using namespace style;
    // Quiet differs from Filled only in this secondary text colour.
    const char *textColor = role == FieldRole::Quiet ? kSecondary : kText;
    QString css = QStringLiteral("%1 { color: %2; ")
                      .arg(QLatin1String(widgetClass), QLatin1String(textColor));
    switch (role) {
    case FieldRole::Bare:
        css += QStringLiteral("background: transparent; border: none; }");
        break;
    case FieldRole::Filled:
    case FieldRole::Quiet:
        css += QStringLiteral("background: %1; border: none; }").arg(QLatin1String(kWhite));
        break;
    case FieldRole::Tinted:
        css += QStringLiteral("background: %1; border: none; }").arg(QLatin1String(kBackground));
        break;
    case FieldRole::Boxed:
        css += QStringLiteral("background: %1; border: 1px solid %2; border-radius: 3px; }")
                   .arg(QLatin1String(kWhite), QLatin1String(kSeparator));
        break;
    case FieldRole::Accent:
        css += QStringLiteral("background: %1; border: 1px solid %2; border-radius: 3px; }")
                   .arg(QLatin1String(kWhite), QLatin1String(kCyan));
        break;
    case FieldRole::QuietBare:
        css = QStringLiteral("%1 { color: %2; background: transparent; border: none; }")
                  .arg(QLatin1String(widgetClass), QLatin1String(kSecondary));
        break;
    }
    return css;
}

}  // namespace

void style(QLineEdit *field, FieldRole role) { field->setStyleSheet(fieldSheet("QLineEdit", role)); }

void style(QPlainTextEdit *field, FieldRole role)
{
    field->setStyleSheet(fieldSheet("QPlainTextEdit", role));
}

void style(QTextEdit *field, FieldRole role) { field->setStyleSheet(fieldSheet("QTextEdit", role)); }

QFrame *separator(Qt::Orientation orientation, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    // The line is its palette's window colour, filled in, one point thick and stretched along its
    // length.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, style::separator());
    line->setPalette(palette);
    if (orientation == Qt::Horizontal) {
        line->setFixedHeight(1);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        line->setFixedWidth(1);
        line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    return line;
}

QFrame *card(QWidget *parent)
{
    auto *c = new QFrame(parent);
    // The object-name selector keeps the white fill and corners off child QFrames, such as the
    // separators made here, which a plain QFrame rule would restyle too.
    c->setObjectName(QStringLiteral("kitCard"));
    c->setStyleSheet(QStringLiteral("QFrame#kitCard { background: %1; border-radius: %2; }")
                         .arg(QLatin1String(style::kWhite), px(style::kCornerRadius)));
    // A card is as tall as its rows: spare room in the screen's column goes below it, not
    // between the rows.
    c->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *layout = new QVBoxLayout(c);
    // Margins of kMargin at the sides and 10 above and below, with no spacing, so the rows stack
    // directly.
    layout->setContentsMargins(style::kMargin, 10, style::kMargin, 10);
    layout->setSpacing(0);
    return c;
}

// Null for a frame whose layout is not a QVBoxLayout, such as a frame not made by card.
QVBoxLayout *cardLayout(QFrame *card) { return qobject_cast<QVBoxLayout *>(card->layout()); }

QLabel *sectionHeader(const QString &text, QWidget *parent)
{
    auto *l = label(text, TextRole::Caption, parent);
    // 12 points above and 6 below set the header apart from the card it heads.
    l->setContentsMargins(style::kMargin, 12, style::kMargin, 6);
    return l;
}

void setBadgeText(QLabel *badge, const QString &text)
{
    badge->setText(text);
    badge->setAccessibleName(text);
    // Empty text hides the badge.
    badge->setVisible(!text.isEmpty());
    const int height = 18;
    badge->setFixedHeight(height);
    // A minimum width equal to the height keeps a one-digit badge round. adjustSize then widens
    // the badge for longer text, within the 5-point side margins that badge sets.
    badge->setMinimumWidth(height);
    badge->adjustSize();
}

QLabel *badge(const QString &text, QWidget *parent)
{
    auto *b = new BadgeLabel(parent);
    b->setAlignment(Qt::AlignCenter);
    b->setFont(style::systemFont(style::kCaptionPoints));
    b->setContentsMargins(5, 0, 5, 0);
    QPalette pal = b->palette();
    // White text on the warning colour; BadgeLabel paints the Window colour as its pill.
    pal.setColor(QPalette::WindowText, style::color(style::kWhite));
    pal.setColor(QPalette::Window, style::color(style::kWarning));
    b->setPalette(pal);
    // Its own roles, not ones taken from a parent (a button's would make the text button-black).
    b->setForegroundRole(QPalette::WindowText);
    b->setBackgroundRole(QPalette::Window);
    setBadgeText(b, text);
    return b;
}

// ---- FormRow --------------------------------------------------------------------------------

FormRow::FormRow(const QString &picture, const QString &placeholder, QWidget *parent)
    : QWidget(parent)
{
    // Fixed at kRowHeight, with the separator line at its bottom.
    setFixedHeight(style::kRowHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The row's fields all have fixed heights, which would cap a bare inner layout below the
    // row's height and leave the line floating above the bottom: a plain widget takes the room.
    auto *content = new QWidget(this);
    // Kept so setTrailing can add to the same row later.
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
    m_row->setSpacing(10);
    // An empty picture name makes no picture label, and the field starts at the margin.
    if (!picture.isEmpty()) {
        m_picture = new QLabel(content);
        const QPixmap pixmap = images::imageNamed(picture);
        m_picture->setPixmap(pixmap);
        // Fixed at the picture's own size, at least 1 × 1.
        m_picture->setFixedSize(pixmap.deviceIndependentSize().toSize().expandedTo(QSize(1, 1)));
        m_row->addWidget(m_picture);
    }
    m_field = new QLineEdit(content);
    m_field->setPlaceholderText(placeholder);
    m_field->setAccessibleName(placeholder);
    m_field->setFrame(false);
    m_field->setFont(style::systemFont(style::kBodyPoints));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; }")
                               .arg(QLatin1String(style::kText)));
    // The field takes all the width that the picture and any trailing widget leave.
    m_row->addWidget(m_field, 1);
    column->addWidget(content, 1);
    m_line = separator(Qt::Horizontal, this);
    column->addWidget(m_line);
}

void FormRow::setTrailing(QWidget *widget)
{
    // The previous trailing widget is removed and deleted later; passing null only removes it.
    if (m_trailing) {
        m_row->removeWidget(m_trailing);
        m_trailing->deleteLater();
    }
    m_trailing = widget;
    // Appended after the field, so it sits at the row's right end.
    if (widget)
        m_row->addWidget(widget);
}

void FormRow::setLineVisible(bool visible) { m_line->setVisible(visible); }

// ---- ValueRow -------------------------------------------------------------------------------

namespace {
constexpr QSize kValueRowArrowSize(7, 13);
constexpr int kValueRowArrowGap = 10;
}  // namespace

QLabel *rowArrow(QWidget *parent)
{
    auto *arrow = new QLabel(parent);
    arrow->setObjectName(QStringLiteral("rowArrow"));
    // Fixed at 7 × 13 points and scaled to that size, whatever the picture's pixel size.
    arrow->setFixedSize(kValueRowArrowSize);
    arrow->setScaledContents(true);
    arrow->setPixmap(images::imageNamed(QStringLiteral("右箭头.png")));
    // Presses pass through to the row under the arrow.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    return arrow;
}

// The parts are made without a parent; the layouts below reparent them to the row.
ValueRow::ValueRow(const QString &title, const QString &value, QWidget *parent)
    : QWidget(parent),
      m_title(label(title, TextRole::Body)),
      m_value(label(value, TextRole::Secondary)),
      m_arrow(rowArrow()),
      m_line(separator())
{
    setFixedHeight(style::kRowHeight);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
    // The value ends 10 points before the arrow; a hidden arrow takes its gap with it.
    row->setSpacing(kValueRowArrowGap);
    // Title, stretch, right-aligned value, then arrow, at indices 0 to 3, which setValueWrapped
    // relies on.
    row->addWidget(m_title);
    row->addStretch(1);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_value);
    row->addWidget(m_arrow, 0, Qt::AlignVCenter);
    column->addLayout(row, 1);
    column->addWidget(m_line);
}

void ValueRow::setValue(const QString &value)
{
    // The value is cut the same way label() cuts it, and the accessible name follows the shown
    // text.
    m_value->setText(platform::shownPart(value));
    m_value->setAccessibleName(m_value->text());
}

void ValueRow::setArrowVisible(bool visible) { m_arrow->setVisible(visible); }

void ValueRow::setValueWrapped(bool wrapped)
{
    // The first line of a wrapped value sits where the single line would.
    const int pad = wrapped ? (style::kRowHeight - m_value->fontMetrics().height()) / 2 : 0;
    // The title gets the same top pad, so it stays level with the value's first line.
    const int titlePad = wrapped ? (style::kRowHeight - m_title->fontMetrics().height()) / 2 : 0;
    m_value->setWordWrap(wrapped);
    m_value->setContentsMargins(0, pad, 0, pad);
    m_value->setAlignment(wrapped ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignRight | Qt::AlignVCenter);
    // A wrapped value takes all the width it may have, so it breaks only where it must.
    if (auto *row = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout())) {
        row->setStretch(1, wrapped ? 0 : 1);  // the gap after the title
        // When wrapped, the stretch gives up its room and the value takes it. When unwrapped, the
        // stretch takes the room back and the value keeps its natural width.
        row->setStretchFactor(m_value, wrapped ? 1 : 0);
    }
    m_title->setContentsMargins(0, titlePad, 0, 0);
    m_title->setAlignment(wrapped ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
    if (wrapped) {
        // A wrapped row may grow with its lines but never shrinks below the single-line height;
        // unwrapping fixes the height again.
        setMinimumHeight(style::kRowHeight);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        setFixedHeight(style::kRowHeight);
    }
}

void ValueRow::setLineVisible(bool visible) { m_line->setVisible(visible); }

void ValueRow::mouseReleaseEvent(QMouseEvent *event)
{
    // clicked is emitted only for a left-button release inside the row, so dragging off before
    // letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void fill(QWidget *panel, const QColor &color)
{
    // Without autofill the palette colour would not be painted.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
}

}  // namespace foundation::ui::kit
