/*
 * Draws the held placeholder over an empty plain-text editor. Each text change, each setText and
 * each new placeholder recompute one flag, and only a change of that flag asks the viewport to
 * repaint; paintEvent then lays the placeholder over the editor's own drawing.
 */
#include "foundation/ui/PlaceholderTextEdit.h"

#include <QPainter>

namespace foundation::ui {

PlaceholderTextEdit::PlaceholderTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    configureBase();
}

void PlaceholderTextEdit::configureBase()
{
    connect(this, &QPlainTextEdit::textChanged, this, &PlaceholderTextEdit::drawPlaceholder);
    m_placeholderColor = QColor::fromRgbF(0.716f, 0.716f, 0.716f, 1.0f);
    m_shouldDrawPlaceholder = false;
}

void PlaceholderTextEdit::setText(const QString &text)
{
    // setPlainText announces the change itself when the text differs.
    setPlainText(text);
    // When the new text equals the old one no textChanged arrives, so the flag is refreshed here
    // too, picking up a colour set since the last check.
    drawPlaceholder();
}

void PlaceholderTextEdit::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    drawPlaceholder();
}

void PlaceholderTextEdit::drawPlaceholder()
{
    const bool was = m_shouldDrawPlaceholder;
    // A null placeholder or an invalid colour keeps the placeholder hidden whatever the text.
    m_shouldDrawPlaceholder =
        !m_placeholder.isNull() && m_placeholderColor.isValid() && toPlainText().isEmpty();
    // Repainting only when the flag flips spares ordinary typing; a second letter typed leaves the
    // flag false and adds no redraw.
    if (was != m_shouldDrawPlaceholder) {
        ++m_redraws;
        viewport()->update();
    }
}

void PlaceholderTextEdit::paintEvent(QPaintEvent *event)
{
    // The editor paints first so the placeholder lies on top of its background.
    QPlainTextEdit::paintEvent(event);
    if (!m_shouldDrawPlaceholder)
        return;
    QPainter p(viewport());
    p.setFont(font());
    p.setPen(m_placeholderColor);
    // The text box starts at the offsets and is 16 pixels narrower and shorter than the widget;
    // word wrap keeps a long placeholder inside it.
    const QRectF r(m_xOffest, m_yOffest, width() - 16, height() - 16);
    p.drawText(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_placeholder);
}

}  // namespace foundation::ui
