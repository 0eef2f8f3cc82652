#pragma once

// The balloons of the chat's message rows, one kind per message kind: text (TextBubble.h),
// picture, video, location and voice. The rows are painted by the message list's delegate, so
// a bubble is a light object made for one message that knows its own size, the height the row
// reserves for it, how to paint itself into a rectangle, and what a tap at a point inside it
// asks for. It never acts on a tap itself: it answers the event the list sends up.
//
//   std::unique_ptr<Bubble> b = Bubble::forItem(item);   // nothing for a file or command
//   QSize s = b->sizeThatFits();
//   b->paint(painter, QRect(origin, s), context);
//   std::optional<RowEvent> e = b->tap(pointInBubble);

#include "messaging/MessageItem.h"
#include "messaging/RowEvents.h"

#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace messaging {

// What the painter needs beyond the message.
struct BubblePaintContext {
    // A picture from the network: null until it has arrived (the caller asks for it and paints
    // again when it comes).
    std::function<QPixmap(const QUrl &)> remotePicture;
    int animationFrame = 0;  // the voice animation's step, 0 to 3
    // The character pressed in a text bubble (its target shows gray), or -1.
    qsizetype pressedIndex = -1;
};

class Bubble
{
public:
    explicit Bubble(MessageItemPtr item) : m_item(std::move(item)) {}
    virtual ~Bubble() = default;
    Bubble(const Bubble &) = delete;
    Bubble &operator=(const Bubble &) = delete;

    // The bubble for the item's kind; nothing for a kind without one.
    static std::unique_ptr<Bubble> forItem(const MessageItemPtr &item);
    // The height the row reserves for the item's bubble: each kind's own, 40 for a kind
    // without a bubble.
    static double heightForItem(const MessageItem &item);

    const MessageItemPtr &item() const { return m_item; }
    bool isSender() const { return m_item && m_item->isSender; }

    virtual QSize sizeThatFits() const { return QSize(0, 30); }
    virtual void paint(QPainter *painter, const QRect &rect,
                       const BubblePaintContext &context) const;
    // The event a tap at `point` (bubble coordinates) sends, or nothing.
    virtual std::optional<RowEvent> tap(const QPoint &point) const;
    // What a screen reader says for the bubble.
    virtual QString accessibleText() const = 0;

    // Where the content sits inside a bubble of `size`: narrowed by the balloon's tail and
    // inset by 8 (x 8 for own messages, 13 for received ones).
    static QRect contentFrame(const QSize &size, bool isSender);
    // The balloon picture, stretched over `rect`.
    void paintBalloon(QPainter *painter, const QRect &rect) const;

protected:
    RowEvent event(const QString &name) const;

    MessageItemPtr m_item;
};

class ImageBubble : public Bubble
{
public:
    using Bubble::Bubble;
    static double heightFor(const MessageItem &item);
    QSize sizeThatFits() const override;
    void paint(QPainter *painter, const QRect &rect,
               const BubblePaintContext &context) const override;
    std::optional<RowEvent> tap(const QPoint &point) const override;
    QString accessibleText() const override;

    // The picture shown: own messages their picture, received ones their thumbnail, either
    // falling back to the picture; null when the remote picture must be loaded.
    QImage localPicture() const;
};

class VideoBubble final : public ImageBubble
{
public:
    using ImageBubble::ImageBubble;
    void paint(QPainter *painter, const QRect &rect,
               const BubblePaintContext &context) const override;
    std::optional<RowEvent> tap(const QPoint &point) const override;
    QString accessibleText() const override;
    // The 50 × 50 play button, centred.
    QRect playButtonRect(const QSize &bubbleSize) const;
};

class LocationBubble final : public Bubble
{
public:
    using Bubble::Bubble;
    static double heightFor(const MessageItem &) { return 111; }
    QSize sizeThatFits() const override;
    void paint(QPainter *painter, const QRect &rect,
               const BubblePaintContext &context) const override;
    std::optional<RowEvent> tap(const QPoint &point) const override;
    QString accessibleText() const override;
};

class VoiceBubble final : public Bubble
{
public:
    using Bubble::Bubble;
    static double heightFor(const MessageItem &) { return 36; }
    QSize sizeThatFits() const override { return QSize(68, 36); }
    void paint(QPainter *painter, const QRect &rect,
               const BubblePaintContext &context) const override;
    std::optional<RowEvent> tap(const QPoint &point) const override;
    QString accessibleText() const override;

    // Parts of the bubble, in bubble coordinates.
    QRect animationRect(const QSize &size) const;
    QRect timeRect(const QSize &size) const;
    // The red unplayed mark straddling the top edge; an empty rectangle when hidden.
    QRect unplayedMarkRect(const QSize &size) const;
    // "7'" for seven seconds; "" for a length of 0.
    QString timeText() const;
    // The picture shown for an animation step; the still picture when not playing.
    QString pictureName(int frame) const;
};

}  // namespace messaging
