/*
 * A plain-text editor that draws a placeholder while it is empty. A flag is recomputed on every
 * text change, new text or new placeholder, the viewport is repainted only when it flips, and
 * paintEvent draws the placeholder over the editor's own painting.
 */
#include "foundation/ui/TextVewWithSpaceHolder.h"

#include <QPainter>

TextVewWithSpaceHolder::TextVewWithSpaceHolder(QWidget *parent) : QPlainTextEdit(parent)
{
    configureBase();
}

void TextVewWithSpaceHolder::configureBase()
{
    connect(this, &QPlainTextEdit::textChanged, this, &TextVewWithSpaceHolder::drawPlaceholder);
    m_placeholderColor = QColor::fromRgbF(0.716f, 0.716f, 0.716f, 1.0f);
    m_shouldDrawPlaceholder = false;
}

void TextVewWithSpaceHolder::setText(const QString &text)
{
    // setPlainText announces the change itself when the text differs.
    setPlainText(text);
    // Equal text emits no textChanged, so the flag is rechecked here, catching a colour changed
    // since.
    drawPlaceholder();
}

void TextVewWithSpaceHolder::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    drawPlaceholder();
}

void TextVewWithSpaceHolder::drawPlaceholder()
{
    const bool was = m_shouldDrawPlaceholder;
    // The flag needs a non-null placeholder, a valid colour and an empty editor, all three.
    m_shouldDrawPlaceholder =
        !m_placeholder.isNull() && m_placeholderColor.isValid() && toPlainText().isEmpty();
    // Only a flip of the flag counts as a redraw; typing more letters into non-empty text adds
    // none.
    if (was != m_shouldDrawPlaceholder) {
        ++m_redraws;
        viewport()->update();
    }
}

void TextVewWithSpaceHolder::paintEvent(QPaintEvent *event)
{
    // Painted after the base so the placeholder is not covered by the editor's background.
    QPlainTextEdit::paintEvent(event);
    if (!m_shouldDrawPlaceholder)
        return;
    QPainter p(viewport());
    p.setFont(font());
    p.setPen(m_placeholderColor);
    // The placeholder box begins at the offsets and is 16 pixels smaller than the widget each way;
    // long text wraps within it.
    const QRectF r(m_xOffest, m_yOffest, width() - 16, height() - 16);
    p.drawText(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_placeholder);
}
