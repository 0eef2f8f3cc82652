#include "messaging/TextBubble.h"

#include "foundation/ui/EditRules.h"
#include "foundation/ui/Style.h"
#include "messaging/DirectionControls.h"
#include "messaging/RobotRegistry.h"
#include "messaging/TextLinks.h"
#include "platform/core/MainThread.h"

#include <QCache>
#include <QCoreApplication>
#include <QPainter>
#include <QTextLine>
#include <cmath>

namespace messaging {

namespace style = foundation::style;

namespace {

constexpr double kMaxTextWidth = 200;

// The layout engine wants line separators where the text has line feeds, and the sender's
// direction controls take no effect (both keep the length, so indices stay those of the text).
QString layoutText(const QString &text)
{
    QString s = withoutDirectionControls(text);
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return s;
}

// Lays `text` out within `width`; answers the widest line and the total height.
QSizeF lay(QTextLayout &layout, const QString &text, double width)
{
    layout.setText(layoutText(text));
    layout.setFont(TextBubble::fontFor(text));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    double widest = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(std::ceil(widest), std::ceil(y));
}

// A text laid out in a width, as the bubbles painted lately laid theirs out: a bubble is made
// anew for every paint of its row, and shaping its text again on every repaint (a spinner in
// the list repaints it several times a second) would hold the main thread for as long as the
// text is long. Kept for the main thread only, and let go of before the fonts are.
struct Laid {
    QTextLayout layout;
    QSizeF size;
};
using LaidPtr = std::shared_ptr<const Laid>;

// What a laid-out text holds, roughly, in bytes (as measured): the layout's own structures,
// about 900 bytes for a short message, and some 16 bytes for each character's glyph.
int heldBytes(const QString &text) { return 900 + 16 * int(text.size()); }

QCache<QString, LaidPtr> &laidTexts()
{
    // Bounded by what the layouts hold: thousands of short messages (a long chat paged through
    // lays out every one), or some fifty of the longest texts a bubble shows; either is far more
    // than a screen shows at once.
    static QCache<QString, LaidPtr> cache(4 * 1024 * 1024);
    static const bool cleared = [] {
        qAddPostRoutine([] { laidTexts().clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return cache;
}

LaidPtr laidOut(const QString &text, double width)
{
    const bool main = platform::isMainThread();
    const QString key = QString::number(width) + QLatin1Char('|') + text;
    if (main) {
        if (const LaidPtr *laid = laidTexts().object(key))
            return *laid;
    }
    auto laid = std::make_shared<Laid>();
    laid->size = lay(laid->layout, text, width);
    if (main)
        laidTexts().insert(key, new LaidPtr(laid), heldBytes(text));
    return laid;
}

QSizeF measure(const QString &text)
{
    return laidOut(text, kMaxTextWidth)->size;
}

bool isMenu(const MessageItem &item)
{
    return RobotRegistry::isRobotMenuMessage(item.message);
}

}  // namespace

QFont TextBubble::withColorEmoji(QFont font)
{
    font.setFamilies({font.family(), QStringLiteral("Noto Color Emoji"),
                      QStringLiteral("Apple Color Emoji")});
    return font;
}

QFont TextBubble::textFont() { return withColorEmoji(style::systemFont(14)); }

bool TextBubble::mayHoldEmoji(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        // Pictographs and flags, the symbol and dingbat blocks, and the joiner, variation
        // selector and keycap marks that build emoji out of plain characters.
        if (c >= 0x1F000 || (c >= 0x2100 && c <= 0x2BFF) || c == 0x203C || c == 0x2049 ||
            c == 0x200D || c == 0xFE0F || c == 0x20E3 || c == 0x3030 || c == 0x303D ||
            c == 0x3297 || c == 0x3299 || c == 0xA9 || c == 0xAE)
            return true;
    }
    return false;
}

QFont TextBubble::fontFor(const QString &text)
{
    return mayHoldEmoji(text) ? textFont() : style::systemFont(14);
}

namespace {

QString shownPart(const QString &content)
{
    if (content.size() <= TextBubble::kMaxShownLength)
        return content;
    return foundation::ui::editRules::cutToLength(content, TextBubble::kMaxShownLength) +
           QStringLiteral("……\n（全文共%1字，长按可复制全文）").arg(content.size());
}

}  // namespace

QString TextBubble::displayText(const MessageItem &item)
{
    return isMenu(item) ? RobotRegistry::getRobotMenuMessageContent(item.message)
                        : shownPart(item.content);
}

double TextBubble::heightFor(const MessageItem &item)
{
    return measure(displayText(item)).height() + 16;
}

TextBubble::TextBubble(MessageItemPtr item) : Bubble(std::move(item))
{
    if (isMenu(*m_item)) {
        m_text = RobotRegistry::getRobotMenuMessageContent(m_item->message);
        // The screen reads the menu's text as the message's content from now on.
        m_item->content = m_text;
        qsizetype from = RobotRegistry::getRobotMenuMessageDigest(m_item->message).size();
        for (const QString &entry : RobotRegistry::getRobotMenuMessageItems(m_item->message)) {
            if (entry.isEmpty())
                continue;
            const qsizetype at = m_text.indexOf(entry, from);
            if (at < 0)
                continue;
            Target t;
            t.start = at;
            t.length = entry.size();
            t.isLink = false;
            t.text = entry;
            m_targets.append(t);
            from = at + entry.size();
        }
    } else {
        m_text = shownPart(m_item->content);
        for (const textLinks::Link &link : textLinks::find(m_text)) {
            Target t;
            t.start = link.start;
            t.length = link.length;
            t.url = link.url;
            m_targets.append(t);
        }
    }
    m_measured = measure(m_text);
}

QSize TextBubble::sizeThatFits() const
{
    return QSize(int(m_measured.width()) + 24, std::max(40, int(m_measured.height()) + 16));
}

QRect TextBubble::labelFrame() const { return contentFrame(sizeThatFits(), isSender()); }

qsizetype TextBubble::characterIndexAtPoint(const QPoint &point) const
{
    const QRect label = labelFrame();
    if (!QRect(QPoint(0, 0), sizeThatFits()).contains(point) || !label.contains(point))
        return -1;
    const LaidPtr laid = laidOut(m_text, label.width());
    const QTextLayout &layout = laid->layout;
    const double x = point.x() - label.x();
    const double y = point.y() - label.y();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (y < std::floor(line.y()))
            return -1;  // above this line: between lines or above the text
        if (x >= line.x() && x <= line.x() + line.naturalTextWidth()
            && y <= std::ceil(line.y() + line.height())) {
            const int index = line.xToCursor(x - line.x(), QTextLine::CursorOnCharacter);
            if (index >= line.textStart() + line.textLength())
                return -1;
            return index;
        }
    }
    return -1;
}

int TextBubble::targetAt(qsizetype index) const
{
    if (index < 0)
        return -1;
    for (int i = 0; i < m_targets.size(); ++i)
        if (isIndexInRange(index, m_targets[i].start, m_targets[i].length))
            return i;
    return -1;
}

void TextBubble::paint(QPainter *painter, const QRect &rect,
                       const BubblePaintContext &context) const
{
    paintBalloon(painter, rect);
    const QRect label = contentFrame(rect.size(), isSender()).translated(rect.topLeft());
    const int pressed = targetAt(context.pressedIndex);
    QList<QTextLayout::FormatRange> formats;
    for (int i = 0; i < m_targets.size(); ++i) {
        QTextLayout::FormatRange range;
        range.start = int(m_targets[i].start);
        range.length = int(m_targets[i].length);
        range.format.setForeground(i == pressed ? style::linkPressed() : style::link());
        range.format.setFontUnderline(true);
        formats.append(range);
    }
    painter->save();
    painter->setPen(style::text());
    laidOut(m_text, label.width())->layout.draw(painter, label.topLeft(), formats);
    painter->restore();
}

std::optional<RowEvent> TextBubble::tap(const QPoint &point) const
{
    const int hit = targetAt(characterIndexAtPoint(point));
    if (hit < 0)
        return std::nullopt;
    const Target &target = m_targets[hit];
    if (target.isLink) {
        RowEvent e = event(rowEvents::kTextUrlTap);
        e.url = target.url;
        return e;
    }
    RowEvent e = event(rowEvents::kMenuTap);
    e.text = target.text;
    return e;
}

QString TextBubble::accessibleText() const { return m_text; }

}  // namespace messaging
