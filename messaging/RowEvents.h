#pragma once

// What a tap on a chat row asks the chat screen to do. The rows are painted, so the message
// list finds what was hit and sends a named event up the widget tree: the first ancestor that
// is a RowEventHandler takes it and it goes no further (the chat screen is one). The names are
// the texts both sides compare.
//
//   class ChatScreen : public BaseScreen, public messaging::RowEventHandler {
//       void routeEvent(const messaging::RowEvent &event) override {
//           if (event.name == messaging::rowEvents::kTextUrlTap) openLink(event.url);
//       }
//   };

#include "messaging/MessageItem.h"

#include <QString>
#include <QUrl>

class QObject;

namespace messaging {

namespace rowEvents {
inline const QString kBubbleTap = QStringLiteral("kRouterEventChatCellBubbleTapEventName");
inline const QString kTextUrlTap = QStringLiteral("kRouterEventTextURLTapEventName");
inline const QString kMenuTap = QStringLiteral("kRouterEventMenuTapEventName");
inline const QString kImageBubbleTap = QStringLiteral("kRouterEventImageBubbleTapEventName");
inline const QString kLocationBubbleTap =
    QStringLiteral("kRouterEventLocationBubbleTapEventName");
inline const QString kAudioBubbleTap = QStringLiteral("kRouterEventAudioBubbleTapEventName");
inline const QString kVideoTap = QStringLiteral("kRouterEventChatCellVideoTapEventName");
inline const QString kResendTap = QStringLiteral("kResendButtonTapEventName");
}  // namespace rowEvents

struct RowEvent {
    QString name;
    MessageItemPtr message;  // every event: the row's message
    QUrl url;                // a link tap
    QString text;            // a robot menu item's text
    int row = -1;            // the row of the list (the resend event's "cell")
};

class RowEventHandler
{
public:
    virtual ~RowEventHandler() = default;
    virtual void routeEvent(const RowEvent &event) = 0;
};

// Hands `event` to the nearest ancestor of `from` (from's parent first) that handles row
// events; false when none does.
bool routeEvent(QObject *from, const RowEvent &event);

}  // namespace messaging
