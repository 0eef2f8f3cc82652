/*
 * Caps the message at kMaxLength UTF-16 units at several points. keyPressEvent refuses a printable
 * key that would not fit, and inputMethodEvent and insertFromMimeData replace committed or pasted
 * text with the part that fits, using fitted(). enforceLimit, run on every textChanged, cuts back
 * whatever came in some other way. room() is what every check measures against: the text already
 * there, less the selection that new text replaces. Return and a pasted lone line feed emit
 * returnPressed instead of inserting text. The placeholder is painted over the empty viewport.
 */
#include "messaging/ChatInputEdit.h"

#include "foundation/ui/EditRules.h"
#include "foundation/ui/Style.h"
#include "messaging/TextBubble.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <cmath>

namespace messaging {

namespace style = foundation::style;

ChatInputEdit::ChatInputEdit(QWidget *parent)
    : QTextEdit(parent), m_placeHolderColor(style::placeholder())
{
    setObjectName(QStringLiteral("chatInput"));
    setAcceptRichText(false);
    setFont(TextBubble::withColorEmoji(style::systemFont(16)));
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // paintEvent offsets the placeholder by this same margin, so it lines up with typed text.
    document()->setDocumentMargin(6);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, style::white());
    pal.setColor(QPalette::Text, style::color(style::kBlack));
    setPalette(pal);
    // Repaints on every change so the placeholder appears and disappears as the text empties and
    // fills.
    connect(this, &QTextEdit::textChanged, viewport(), qOverload<>(&QWidget::update));
    connect(this, &QTextEdit::textChanged, this, &ChatInputEdit::enforceLimit);
}

qsizetype ChatInputEdit::room() const
{
    const QTextCursor cursor = textCursor();
    const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
    // characterCount() includes the document's closing paragraph separator, hence the minus 1. For
    // example, with "abc" and "bc" selected: 4 - 1 - 2 = 1 unit in use, so room is 4999. The
    // result is clamped at 0 when the text is already over the limit.
    return std::max<qsizetype>(0, kMaxLength - (document()->characterCount() - 1 - selected));
}

bool ChatInputEdit::takes(const QString &text)
{
    // Sizes are in UTF-16 units, so an emoji outside the basic plane needs a room of 2.
    if (text.size() <= room())
        return true;
    emit lengthLimitReached();
    return false;
}

QString ChatInputEdit::limitNotice()
{
    return QStringLiteral("消息最多输入%1个字").arg(kMaxLength);
}

QString ChatInputEdit::fitted(const QString &text)
{
    const qsizetype room = this->room();
    if (text.size() <= room)
        return text;
    emit lengthLimitReached();
    // room() never returns less than 0, and the kept text is at most kMaxLength, so the int cast
    // cannot overflow.
    return foundation::ui::editRules::cutToLength(text, int(room));
}

void ChatInputEdit::enforceLimit()
{
    const QString all = text();
    // Text within the limit, the usual case, leaves this slot at once.
    if (all.size() <= kMaxLength)
        return;
    // Replacing the text raises textChanged again, and that would run this slot again; the blocker
    // holds this widget's signals while it is replaced.
    const QSignalBlocker block(this);
    setText(foundation::ui::editRules::cutToLength(all, kMaxLength));
    emit textChanged();
    emit lengthLimitReached();
}

void ChatInputEdit::setText(const QString &text)
{
    setPlainText(text);
    // Puts the caret after the new text so typing continues at its end.
    moveCursor(QTextCursor::End);
    viewport()->update();
}

void ChatInputEdit::setPlaceHolder(const QString &placeHolder)
{
    if (placeHolder == m_placeHolder)
        return;
    QString shown = placeHolder;
    const int max = maxCharactersPerLine();
    if (shown.size() > max) {
        // For example, with 33 per line a 40-unit placeholder keeps 25 units, is trimmed, and
        // "..." is added.
        qsizetype cut = max - 8;
        // Never half of a character outside the basic plane.
        if (cut > 0 && shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown = shown.left(cut).trimmed() + QStringLiteral("...");
    }
    m_placeHolder = shown;
    setAccessibleDescription(shown);
    viewport()->update();
}

void ChatInputEdit::setPlaceHolderTextColor(const QColor &color)
{
    if (color == m_placeHolderColor)
        return;
    m_placeHolderColor = color;
    viewport()->update();
}

int ChatInputEdit::numberOfLinesForMessage(const QString &text)
{
    // An estimate from the count of units, not from layout: 32 units give 1 line, 33 give 2.
    return int(text.size() / maxCharactersPerLine()) + 1;
}

int ChatInputEdit::contentHeight() const
{
    // The text edit keeps its document laid out at the viewport's width; setting that width
    // again would lay the whole text out again, on every key.
    return int(std::ceil(document()->size().height())) + 2 * frameWidth();
}

void ChatInputEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The return key sends; it never breaks the line, and does nothing without text.
        if (!text().isEmpty())
            emit returnPressed();
        // Accepted here so the key goes no further up the widget tree.
        event->accept();
        return;
    }
    // A character past the limit is refused, not taken and cut again.
    const QString typed = event->text();
    // Only keys whose text starts with a printable character are checked, so Backspace, arrows and
    // shortcuts always pass. At a room of 1, a key that produces an emoji (2 units) is refused.
    if (!typed.isEmpty() && typed.at(0).isPrint() && typed.size() > room()) {
        emit lengthLimitReached();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ChatInputEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // What an input method commits is cut to what fits; what it is still composing is not.
    if (event->commitString().size() > room()) {
        // Keeps the preedit text and its attributes, so the composition stays shown while only the
        // commit is cut.
        QInputMethodEvent fitting(event->preeditString(), event->attributes());
        fitting.setCommitString(fitted(event->commitString()), event->replacementStart(),
                                event->replacementLength());
        QTextEdit::inputMethodEvent(&fitting);
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void ChatInputEdit::insertFromMimeData(const QMimeData *source)
{
    // A pasted line feed alone is the return key's text.
    if (source && source->hasText() && source->text() == QStringLiteral("\n")) {
        if (!text().isEmpty())
            emit returnPressed();
        return;
    }
    // Only what fits is put in: a long text would be laid out whole before it is cut.
    if (source && source->hasText() && source->text().size() > room()) {
        // The substitute carries only the cut plain text.
        QMimeData fitting;
        fitting.setText(fitted(source->text()));
        QTextEdit::insertFromMimeData(&fitting);
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

void ChatInputEdit::focusInEvent(QFocusEvent *event)
{
    // willBeginEditing fires before the base class takes focus and didBeginEditing after it.
    emit willBeginEditing();
    QTextEdit::focusInEvent(event);
    emit didBeginEditing();
}

void ChatInputEdit::mousePressEvent(QMouseEvent *event)
{
    // A tap on an already focused line gets no focusInEvent, so it reports willBeginEditing here
    // instead.
    if (hasFocus())
        emit willBeginEditing();
    QTextEdit::mousePressEvent(event);
}

void ChatInputEdit::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    if (!text().isEmpty() || m_placeHolder.isEmpty())
        return;
    QPainter p(viewport());
    p.setPen(m_placeHolderColor);
    p.setFont(font());
    // Inset by the document margin so the placeholder sits where the first typed character would.
    const QRect area = viewport()->rect().adjusted(int(document()->documentMargin()),
                                                   int(document()->documentMargin()), 0, 0);
    const QString shown =
        QFontMetrics(font()).elidedText(m_placeHolder, Qt::ElideRight, area.width());
    p.drawText(area, int(alignment()) | Qt::AlignTop, shown);
}

}  // namespace messaging
