#pragma once

// The bubble of a text message: the text wrapped within 200 points (at any character when a
// word is longer), its web links blue and underlined, and, for a robot's menu message, the
// menu's text with every item tappable like a link. A tap on a link sends
// kRouterEventTextURLTapEventName with its URL; a tap on a menu item
// kRouterEventMenuTapEventName with the item's text; a tap on plain text sends nothing.
//
// Which character a tap hit is the character under the finger, so the first character of a
// link counts and a menu item of one character can be hit; each menu item is looked for after
// the menu's title and after the item before it, so an item whose words also appear in the
// title is still found on its own line.

#include "messaging/Bubble.h"

#include <QFont>
#include <QList>
#include <QTextLayout>
#include <memory>

namespace messaging {

class TextBubble final : public Bubble
{
public:
    struct Target {
        qsizetype start = 0;
        qsizetype length = 0;
        bool isLink = true;  // a web link; otherwise a robot menu item
        QUrl url;
        QString text;  // the menu item's text
    };

    explicit TextBubble(MessageItemPtr item);

    static QFont textFont();
    // `font` with the colour emoji font tried right after its own family, so emoji show in
    // colour rather than as a monochrome outline of another fallback font.
    static QFont withColorEmoji(QFont font);
    // The bubble font for `text`: with the colour emoji font only where the text may hold an
    // emoji. Qt does not cache the colour font's glyphs, so naming it costs every layout about
    // a millisecond, even for text it never draws; plain text keeps to the plain font.
    static QFont fontFor(const QString &text);
    static bool mayHoldEmoji(const QString &text);
    static double heightFor(const MessageItem &item);
    // The text the bubble shows for the item: the robot menu's text or the item's content; of a
    // content longer than kMaxShownLength (a message from elsewhere: ours stop at the input's
    // limit), its start and a line that says so, so that showing it keeps the window
    // answering. The row menu copies the whole content.
    static QString displayText(const MessageItem &item);
    static constexpr int kMaxShownLength = 5000;

    QString text() const { return m_text; }
    const QList<Target> &targets() const { return m_targets; }

    QSize sizeThatFits() const override;
    void paint(QPainter *painter, const QRect &rect,
               const BubblePaintContext &context) const override;
    std::optional<RowEvent> tap(const QPoint &point) const override;
    QString accessibleText() const override;

    // The index of the character under `point` (bubble coordinates), or -1 when the point is
    // outside the text, between lines or past the end of a line.
    qsizetype characterIndexAtPoint(const QPoint &point) const;
    // The target holding the character at `index`, or -1.
    int targetAt(qsizetype index) const;
    static bool isIndexInRange(qsizetype index, qsizetype start, qsizetype length)
    {
        return index >= start && index < start + length;
    }

private:
    QRect labelFrame() const;

    QString m_text;
    QList<Target> m_targets;
    QSizeF m_measured;
};

}  // namespace messaging
