/*
 * Defines two plain-text labels and the colour helpers for them. WrapAnywhereLabel measures and
 * paints the same cut of its text, platform::shownPart, with the same flags, so heightForWidth
 * matches what paintEvent draws. sizeHint asks for the height at the present width. ElidingLabel
 * keeps its full text but paints only what fits, and lets layouts shrink it. labelWithTitle stores
 * a title that is already cut.
 */
#include "foundation/ui/Labels.h"

#include "platform/core/TextCut.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr int kFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere;
}

foundation::ui::WrapAnywhereLabel::WrapAnywhereLabel(QWidget *parent) : QLabel(parent)
{
    // Plain text makes QLabel's own size hint measure the string as drawText paints it, with no
    // markup read.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(true);
}

int foundation::ui::WrapAnywhereLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const QRect r =
        fontMetrics().boundingRect(QRect(0, 0, qMax(1, width - m.left() - m.right()), 100000),
                                   kFlags, platform::shownPart(text()));
    return r.height() + m.top() + m.bottom();
}

QSize foundation::ui::WrapAnywhereLabel::sizeHint() const
{
    // Before the first layout width() is 0, so QLabel's preferred width is used for the height.
    const int w = width() > 0 ? width() : QLabel::sizeHint().width();
    return {w, heightForWidth(w)};
}

void foundation::ui::WrapAnywhereLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(contentsRect(), kFlags, platform::shownPart(text()));
}

foundation::ui::ElidingLabel::ElidingLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    // The accessible name is set once, from the text the constructor receives.
    setAccessibleName(text);
    // A horizontal Preferred policy lets a layout give it less than its hint, down to the zero
    // width of minimumSizeHint; the vertical policy is kept as it was.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

QString foundation::ui::ElidingLabel::shownText() const
{
    // A screenful at most: eliding a text of megabytes would lay all of it out at every paint.
    return fontMetrics().elidedText(platform::shownPart(text()), Qt::ElideRight,
                                    contentsRect().width());
}

QSize foundation::ui::ElidingLabel::minimumSizeHint() const
{
    // It may shrink to nothing: the text ends in "…" instead of pushing its neighbours.
    return {0, QLabel::minimumSizeHint().height()};
}

void foundation::ui::ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    // Uses the label's own alignment, not the wrap flags: one line, elided to the contents width.
    p.drawText(contentsRect(), int(alignment()), shownText());
}

namespace foundation::labels {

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

foundation::ui::WrapAnywhereLabel *labelWithTitle(const QString &title, const QFont &font,
                                                  const QColor &textColor,
                                                  const QColor &backgroundColor, const QRect &frame)
{
    auto *label = new foundation::ui::WrapAnywhereLabel;
    label->setGeometry(frame);
    // The label stores only the shown part of the title, so its text() is already cut.
    label->setText(platform::shownPart(title));
    label->setFont(font);
    applyColors(label, textColor, backgroundColor);
    return label;
}

}  // namespace foundation::labels
