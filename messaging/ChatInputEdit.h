#pragma once

// The chat's input line: a text view with a placeholder, 16-point text, and a return key that
// asks to send instead of breaking the line (returnPressed; nothing while the text is empty).
// contentHeight() is the height its text needs at its current width, which the input bar
// grows to.
//
// A message holds at most kMaxLength characters (UTF-16 units), so that typing, sending and
// showing it keep the window answering: a key past it is refused, a paste (or a drop, or an
// input method's text) is cut to what fits, and lengthLimitReached() says so each time.

#include <QColor>
#include <QTextEdit>

namespace messaging {

class ChatInputEdit final : public QTextEdit
{
    Q_OBJECT
public:
    explicit ChatInputEdit(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString &text);

    QString placeHolder() const { return m_placeHolder; }
    // A placeholder longer than a line (maxCharactersPerLine) is cut to that length less 8,
    // trimmed and given "...".
    void setPlaceHolder(const QString &placeHolder);
    QColor placeHolderTextColor() const { return m_placeHolderColor; }
    void setPlaceHolderTextColor(const QColor &color);

    static constexpr int kMaxLength = 5000;
    // What the message may still take, with the selection (which what is typed replaces) gone.
    qsizetype room() const;
    // Whether `text` fits in the room left; says so (lengthLimitReached) when it does not.
    bool takes(const QString &text);
    // The notice that a message is at its limit.
    static QString limitNotice();

    static int maxCharactersPerLine() { return 33; }
    static int numberOfLinesForMessage(const QString &text);
    int numberOfLinesOfText() const { return numberOfLinesForMessage(text()); }

    // The height that fits the text at the current width, rounded up to a whole point.
    int contentHeight() const;

signals:
    void returnPressed();
    // Text was refused or cut at kMaxLength.
    void lengthLimitReached();
    // Editing is about to begin (a tap or focus), and has begun.
    void willBeginEditing();
    void didBeginEditing();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // `text` cut to the room left (never half a character outside the basic plane); says so
    // when it had to cut.
    QString fitted(const QString &text);
    // What got past the other checks (a text set in code) is cut back to kMaxLength.
    void enforceLimit();

    QString m_placeHolder;
    QColor m_placeHolderColor;
};

}  // namespace messaging
