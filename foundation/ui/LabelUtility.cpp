/*
 * Supplies a QLabel subclass that breaks lines at any character and reports the height its text
 * needs at a given width, plus helpers that colour a label and build one at a fixed frame.
 * heightForWidth and paintEvent use the same flags, so the measured height is the height painted.
 * sizeHint feeds the present width into heightForWidth, and labelWithTitle sets geometry, text and
 * font before applyColors.
 */
#include "foundation/ui/LabelUtility.h"

#include <QPainter>

namespace {
// Shared by measuring and drawing: if the two differed, the label would clip its text or leave
// blank lines.
constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere;
}

KWWrapAnywhereLabel::KWWrapAnywhereLabel(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(true);
}

int KWWrapAnywhereLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // The 100000 height only keeps the bound from capping the lines; the width is clamped to 1 so
    // margins wider than the label still give a measurement.
    const QRect r = fontMetrics().boundingRect(
        QRect(0, 0, qMax(1, width - m.left() - m.right()), 100000), kFlags, text());
    return r.height() + m.top() + m.bottom();
}

QSize KWWrapAnywhereLabel::sizeHint() const
{
    const int w = width() > 0 ? width() : QLabel::sizeHint().width();
    return {w, heightForWidth(w)};
}

void KWWrapAnywhereLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(contentsRect(), kFlags, text());
}

namespace LabelUtility {

void applyColors(QLabel *label, const QColor &textColor, const QColor &backgroundColor)
{
    QPalette pal = label->palette();
    if (textColor.isValid()) {
        pal.setColor(QPalette::WindowText, textColor);
    }
    if (backgroundColor.isValid() && backgroundColor.alpha() > 0) {
        pal.setColor(QPalette::Window, backgroundColor);
        label->setAutoFillBackground(true);
    }
    label->setPalette(pal);
}

KWWrapAnywhereLabel *labelWithTitle(const QString &title, const QFont &font,
                                    const QColor &textColor, const QColor &backgroundColor,
                                    const QRect &frame)
{
    // Created without a parent: the caller must put it in a widget or delete it.
    auto *label = new KWWrapAnywhereLabel;
    label->setGeometry(frame);
    label->setText(title);
    label->setFont(font);
    applyColors(label, textColor, backgroundColor);
    return label;
}

}  // namespace LabelUtility
