/*
 * Builds a form row whose title sits in a holder used as the row's left view and whose field shows
 * right-aligned text. setTitle fits the label and holder to the text and then updates the field's
 * margins, so the field starts after the title. Subtitle and its placeholder are the field's own
 * text and placeholder.
 */
#include "foundation/ui/TitledInputRow.h"

#include "foundation/ui/Style.h"

#include <QLabel>
#include <QLineEdit>

namespace foundation::ui {

TitledInputRow::TitledInputRow(const QRect &frame, const QString &title,
                               const QString &subtitlePlaceholder, QWidget *parent)
    : InputRow(frame, parent)
{
    const int h = frame.height();
    auto *titleView = new QWidget;
    // This 50-point width is only a start; setTitle below replaces it.
    titleView->resize(50, h);
    // Taps on the title pass through to the row.
    titleView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel = new QLabel(titleView);
    // The 15-point left inset is why setTitle keeps the holder 15 wider than the label.
    m_titleLabel->setGeometry(15, 0, 50, h);
    m_titleLabel->setFont(style::systemFont(15));
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette pal = m_titleLabel->palette();
    pal.setColor(QPalette::WindowText, style::text());
    m_titleLabel->setPalette(pal);
    setLeftView(titleView);

    cellTextField()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Going through the setters fits the label at construction just as at any later change.
    setTitle(title);
    setSubtitlePlaceHolder(subtitlePlaceholder);
}

QString TitledInputRow::title() const { return m_titleLabel->text(); }

void TitledInputRow::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
    m_titleLabel->setAccessibleName(title);
    setAccessibleName(title);
    // A title 60 pixels wide makes the label 60 wide and the left view 75.
    const int textWidth = m_titleLabel->fontMetrics().horizontalAdvance(title);
    m_titleLabel->resize(textWidth, m_titleLabel->height());
    leftView()->resize(m_titleLabel->width() + 15, leftView()->height());
    // Runs after the left view has its new width, so the margins follow the fitted title.
    updateFieldMargins();
}

QString TitledInputRow::subtitle() const { return cellTextField()->text(); }

void TitledInputRow::setSubtitle(const QString &subtitle) { cellTextField()->setText(subtitle); }

QString TitledInputRow::subtitlePlaceHolder() const { return cellTextField()->placeholderText(); }

void TitledInputRow::setSubtitlePlaceHolder(const QString &placeholder)
{
    cellTextField()->setPlaceholderText(placeholder);
}

}  // namespace foundation::ui
