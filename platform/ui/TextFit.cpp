#include "platform/ui/TextFit.h"

#include "platform/core/TextCut.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace platform {

namespace {

// How a word-wrapped label lays out and draws its text.
constexpr int kWrapFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
constexpr int kTall = 1 << 20;

QRect wrapped(const QFontMetrics &metrics, const QString &text, int width)
{
    return metrics.boundingRect(QRect(0, 0, width, kTall), kWrapFlags, text);
}

}  // namespace

int balancedWidth(const QString &text, const QFont &font, int width)
{
    if (text.isEmpty() || width <= 1)
        return width;
    const QFontMetrics metrics(font);
    const int height = wrapped(metrics, text, width).height();
    // A narrower width never takes fewer lines; the narrowest that takes no more (and where no
    // word sticks out) is found by halving.
    const auto keepsLines = [&](int w) {
        const QRect r = wrapped(metrics, text, w);
        return r.height() <= height && r.width() <= w;
    };
    int tooNarrow = 0;
    int enough = width;
    while (enough - tooNarrow > 1) {
        const int mid = tooNarrow + (enough - tooNarrow) / 2;
        if (keepsLines(mid))
            enough = mid;
        else
            tooNarrow = mid;
    }
    return enough;
}

QString cutToFit(const QString &text, const QFont &font, QSize box)
{
    const QString shown = shownPart(text);
    if (shown.isEmpty() || box.width() <= 0 || box.height() <= 0)
        return shown;
    const QFontMetrics metrics(font);
    // The lines fit when they are taller than the box by less than a third of a line: that much
    // of a line is the room the font keeps above and below its characters (a label made for two
    // lines of characters, as the confirmation popup's, is a little lower than two lines). A
    // line is as tall as its first character makes it (a Chinese one takes a taller font).
    const QString first = shown.left(shown.at(0).isHighSurrogate() ? 2 : 1);
    const int room = box.height() + wrapped(metrics, first, box.width()).height() / 3;
    if (wrapped(metrics, shown, box.width()).height() <= room)
        return shown;
    const auto beginning = [&](qsizetype length) {
        QString part = cutToLength(shown, length);
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        return part + QChar(0x2026);
    };
    // The longest beginning that fits, by halving: `fits` fits (or is nothing), `tooLong` does not.
    qsizetype fits = 0;
    qsizetype tooLong = shown.size();
    while (tooLong - fits > 1) {
        const qsizetype mid = fits + (tooLong - fits) / 2;
        if (wrapped(metrics, beginning(mid), box.width()).height() <= room)
            fits = mid;
        else
            tooLong = mid;
    }
    return beginning(fits);
}

BalancedLabel::BalancedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
}

const BalancedLabel::Fit &BalancedLabel::fit() const
{
    const QSize size = textRect().size();
    const QString fontKey = font().key();
    if (text() != m_fitText || size != m_fitSize || fontKey != m_fitFont) {
        m_fitText = text();
        m_fitSize = size;
        m_fitFont = fontKey;
        m_fit.text = cutToFit(text(), font(), size);
        m_fit.width = balancedWidth(m_fit.text, font(), size.width());
    }
    return m_fit;
}

QRect BalancedLabel::textRect() const
{
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

QString BalancedLabel::shownText() const { return fit().text; }

void BalancedLabel::paintEvent(QPaintEvent *event)
{
    if (!wordWrap() || textFormat() == Qt::RichText || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const Fit &f = fit();
    QRect lines = textRect();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    // The lines keep their place in the label: centred lines stay centred, and so on.
    const int spare = lines.width() - f.width;
    if (align & Qt::AlignHCenter)
        lines.adjust(spare / 2, 0, -(spare - spare / 2), 0);
    else if (align & Qt::AlignRight)
        lines.setLeft(lines.left() + spare);
    else
        lines.setWidth(f.width);
    style()->drawItemText(&painter, lines, int(align) | kWrapFlags, palette(), isEnabled(), f.text,
                          foregroundRole());
}

}  // namespace platform
