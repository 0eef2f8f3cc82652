#pragma once

// The two kinds of rows of the chat's message list, as geometry and painting for the list's
// delegate (no widget per row):
// - TimeRow: a time text, centred, 40 points high.
// - MessageRow: the sender's round head picture on the sender's side, the sender's name in a
//   group conversation, the message's bubble, and for the teacher's own messages a status area
//   left of the bubble (spinner while delivering, retry button when failed, read mark once the
//   receipt came). MessageRowBase holds what does not depend on the bubble: the head picture
//   and the reuse identifier.

#include "messaging/Bubble.h"

#include <QRect>
#include <QString>
#include <QVariantMap>

class QPainter;

namespace messaging {

namespace TimeRow {
constexpr int kHeight = 40;
void paint(QPainter *painter, const QRect &rect, const QString &text);
}  // namespace TimeRow

class MessageRowBase
{
public:
    // The head picture's address (empty for none: the placeholder alone) and placeholder.
    struct HeadPicture {
        QString address;
        QString placeholder;
    };

    // `profile` is the sender's extension dictionary (the newest message of theirs), or empty.
    static HeadPicture headPicture(const MessageItem &item, const QVariantMap &profile);
    // The placeholder by side and gender: the teacher's own by gender, a student's by
    // foundation::images::studentPicture (a neutral picture for a gender nobody gave).
    static QString placeHolderImage(bool own, const QString &gender);
    // Whether the item is the signed-in teacher's own message, by its sender's account.
    static bool isOwn(const MessageItem &item);
    // "MessageCell" + "Sender"/"Receiver" + the kind word ("Text", "Image", "Video",
    // "Location", "Audio"; nothing for other kinds).
    static QString cellIdentifierForMessageModel(const MessageItem &item);
    static constexpr int kBaseHeight = 48;
};

class MessageRow final : public MessageRowBase
{
public:
    // What the status area of an own message shows.
    struct Status {
        bool areaShown = false;
        bool spinner = false;
        bool retry = false;
        bool readMark = false;
    };
    struct Geometry {
        QRect head;
        QRect name;    // empty unless the name shows
        QRect bubble;  // empty for a kind without a bubble
        QRect status;  // empty unless the status area shows
    };

    static double bubbleViewHeightForMessageModel(const MessageItem &item);
    // The row's height: the bubble's height (fraction dropped) + 25, at least 60 (80 for a
    // received group message), + 8.
    static int heightForRow(const MessageItem &item);
    static Status status(const MessageItem &item);
    static bool showsName(const MessageItem &item);
    // Where everything sits in a row `width` wide.
    static Geometry geometry(const MessageItem &item, const Bubble *bubble, int width);
    static QString readMarkText();

    struct PaintContext {
        BubblePaintContext bubble;
        QPixmap head;          // the head picture, or null for the placeholder
        int spinnerStep = 0;   // the spinner's rotation step
    };
    static void paint(QPainter *painter, const QRect &rect, const MessageItem &item,
                      const Bubble *bubble, const QVariantMap &profile,
                      const PaintContext &context);
    // What a screen reader says for the row.
    static QString accessibleText(const MessageItem &item, const Bubble *bubble);
};

}  // namespace messaging
