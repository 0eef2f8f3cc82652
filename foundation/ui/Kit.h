#pragma once

// The screen kit: the controls the screens keep asking for, styled by their role from one place
// (the style constants) and meant to be placed with Qt layouts. A screen builds with these and
// never writes its own style sheet or colour:
//
//   auto *column = new QVBoxLayout(view());
//   auto *phone = new kit::FormRow(QStringLiteral("login_phone"), QStringLiteral("请输入手机号"));
//   column->addWidget(phone);
//   auto *send = kit::button(QStringLiteral("登 录"), kit::ButtonRole::Primary);
//   column->addWidget(send);
//   connect(send, &QPushButton::clicked, this, &SignInScreen::signIn);
//
// Every control carries its text as its accessible name, so tab navigation and screen readers
// name it.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QPlainTextEdit;
class QTextEdit;
class QVBoxLayout;

namespace foundation::ui::kit {

enum class ButtonRole {
    Primary,      // filled with the house colour, white title: the one action of a screen
    Secondary,    // outlined, grey title: "取消" beside a primary action
    Text,         // a title alone in the house green: "忘记密码？", "切换账户"
    Plain,        // a title alone in the body colour: rows of choices
    Link,         // a title alone in the link blue: "跳过", "完成" over the keyboard
    Destructive,  // filled red: refusals and deletions
    PopupLeft,    // the left button of a popup's button row (secondary grey)
    PopupRight,   // the right (or only) button of a popup's button row (house green)
    Call,         // filled deep red: answer, reject and hang-up on the call screen
    Service,      // filled orange: the answers of the call-service tips
    Code,         // the SMS-code button: a white 14-point title on a filled, slightly rounded
                  // face whose fill (setCodeFill) tells its state: ready, counting, ready again
    Ink,          // a title alone in black: the choices of popups whose texts are black
    Overlay,      // a white title framed in white on a translucent grey face: laid on a picture
    Confirm,      // filled with the house green, white title: sending what the teacher wrote
    Highlight,    // filled orange, white title: a count of chosen things that opens them
    SignOut,      // filled soft red, white title: leaving the account
    Choice,       // a checkable box with a thin rule: white, filled orange while checked
    Row,          // a white row with its title on the left in plain grey: a row that acts
    PopupCyan,    // the right button of a popup's button row in the cyan of filled buttons
    ListRow,      // a white list row with a line under it, tapped anywhere; its labels lie on it
    ChoiceLeft,   // a title alone in the body colour from the left edge: a row among choices
    Option,       // a white card with a grey outline among options; checked, the outline turns
                  // the house cyan (setCheckable)
    OptionClear,  // the same card with no fill, on the grey page
    Accent,       // a title alone in the house cyan: a picker's "确认", an agreement link
    Pill,         // a green title in a green outline with round ends: a number to call
    Compact,      // Primary with a caption-sized title and no padding: a small action in a row
    Light,        // a title alone in white: the bar's right button, menus on dark panels
    WideRow,      // a square white face with a body-colour title: full-width choices on the page
    FieldLike,    // an empty field's look (white, outlined, a placeholder-grey title at the
                  // left): a tap that opens a writing screen
    Quiet,        // a title alone in the secondary grey: "查看更多" under a list
    Value,        // a title alone in the secondary grey at the right: a row's value that
                  // opens a chooser
    Tile,         // a tile of a grid of choices: a title on white in small rounded corners,
                  // outlined and titled in the house green while checked (the font is the tile's)
    LabelTag,     // a caption-size title in the house green inside a green outline: a label shown
    Chip,         // a chosen item as a chip: a cyan title in a cyan outline on white
    Dashed,       // an empty picture place: a dashed outline on the page's grey, a plus in it
    GridChoice,   // a choice of a grid of options: a title on white in a faint outline with small
                  // rounded corners, outlined and titled in cyan while checked (the tile's font)
    Check,        // a tick box: its picture, then its title in the body colour, from the start of
                  // the button, on clear ground (the font is the box's)
};

enum class TextRole {
    Title,      // bold, title size: popup and section titles
    Body,       // body size and colour
    Secondary,  // body size, secondary colour
    Caption,    // caption size, secondary colour
    Accent,     // body size, house green
    Warning,    // body size, red
    Amount,     // bold, orange: money and counts that matter
    OnPicture,  // caption size, white: captions laid on a picture or a dark veil
    Muted,      // body size, the muted grey: captions under counters, notes, light titles
    Hint,       // caption size, the placeholder grey: counters under text areas
    Tag,        // caption size on a light grey rounded face: marks such as a lesson's number
    TagFaint,   // caption size on the page's grey rounded face: the mark of an empty lesson
    KindTag,    // a white caption on the house green with small corners: the kind of an order
    Light,      // body size, white: titles on the coloured bar, text on dark panels and pictures
};

QPushButton *button(const QString &title, ButtonRole role = ButtonRole::Primary,
                    QWidget *parent = nullptr);
// Gives an existing button the look of a role (its size policy and height too).
void style(QPushButton *button, ButtonRole role);
// The colours of a role with titles of `points`, leaving the button's size to whoever places it:
// popups drawn to fixed measures.
void styleLook(QPushButton *button, ButtonRole role, int points);

// A button showing a bundled picture (by name, as the pictures are named); `accessibleName`
// says what it does. `size` 0 × 0 takes the picture's size.
QPushButton *iconButton(const QString &picture, const QString &accessibleName,
                        QSize size = QSize(), QWidget *parent = nullptr);

QLabel *label(const QString &text, TextRole role = TextRole::Body, QWidget *parent = nullptr);
void style(QLabel *label, TextRole role);

// Text fields, by where they stand. The field keeps its own font; the role gives it its frame,
// fill and text colour.
enum class FieldRole {
    Bare,    // no frame, transparent: inside a row or card that draws its own frame
    Filled,  // no frame, white: a field laid on the grey page
    Tinted,  // no frame, the page's light grey: a text area inside a white card
    Boxed,   // a one-pixel outline with small corners, white: a field standing alone (counts,
             // codes, complaints)
    Accent,  // Boxed with the outline in the house cyan: the one field a screen is about
    Quiet,   // no frame, white, the secondary text colour: the value side of a white form row
             // (amounts, card holders, codes)
    QuietBare, // no frame, transparent, the secondary colour: a value shown in a row, not typed
};

void style(QLineEdit *field, FieldRole role);
void style(QPlainTextEdit *field, FieldRole role);
void style(QTextEdit *field, FieldRole role);

// A one-pixel line in the separator colour.
QFrame *separator(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

// The drawn disclosure arrow (7 × 13) at the right end of a row that opens something; it lets
// touches through to the row.
QLabel *rowArrow(QWidget *parent = nullptr);

// A white panel with rounded corners and the form margins inside; lay its content out on
// `cardLayout(card)`.
QFrame *card(QWidget *parent = nullptr);
QVBoxLayout *cardLayout(QFrame *card);

// The grey caption above a group of rows.
QLabel *sectionHeader(const QString &text, QWidget *parent = nullptr);

// A red pill with white text ("3", "99+"); hidden while its text is empty.
QLabel *badge(const QString &text = QString(), QWidget *parent = nullptr);
void setBadgeText(QLabel *badge, const QString &text);

// A form row of a fixed height: an optional picture on the left, a borderless field, an
// optional trailing control (a code button, an eye), and a line under it.
class FormRow final : public QWidget
{
    Q_OBJECT
public:
    explicit FormRow(const QString &picture, const QString &placeholder,
                     QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QLabel *picture() const { return m_picture; }
    void setTrailing(QWidget *widget);
    QWidget *trailing() const { return m_trailing; }
    // Hides the line under the row (the last row of a card).
    void setLineVisible(bool visible);

private:
    QLabel *m_picture = nullptr;
    QLineEdit *m_field = nullptr;
    QWidget *m_trailing = nullptr;
    QHBoxLayout *m_row = nullptr;
    QFrame *m_line = nullptr;
};

// A titled row: a title on the left, a value (or a control) on the right, an optional
// disclosure arrow; clicked() when tapped anywhere.
class ValueRow final : public QWidget
{
    Q_OBJECT
public:
    explicit ValueRow(const QString &title, const QString &value = QString(),
                      QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *valueLabel() const { return m_value; }
    void setValue(const QString &value);
    void setArrowVisible(bool visible);
    void setLineVisible(bool visible);
    // A wrapped value is shown whole, in as many lines as it takes: the row grows with it and
    // its title stays at the top. Otherwise (the default) the row keeps one line's height.
    void setValueWrapped(bool wrapped);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_value;
    QLabel *m_arrow;
    QFrame *m_line;
};

// The fill of a Code button (a colour of the style table) and the fill it has now, as "#rrggbb".
void setCodeFill(QPushButton *button, const char *hex);
QString codeFill(const QPushButton *button);

// The style sheet text of a role, for the rare control the builders do not make.
QString styleSheet(ButtonRole role);

// Fills a panel with a colour of the style table; its children keep their own looks.
void fill(QWidget *panel, const QColor &color);

}  // namespace foundation::ui::kit
