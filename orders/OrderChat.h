#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {
class ViewController;
}

// Screens that the order popups open on the navigation stack of the tab shown last
// (`foundation::model::UiState` `nav`), with the custom tab bar hidden first; when the screen is
// not part of this build nothing changes on screen (shell::tabPush).
namespace orders {

// Whether openChat() would open the chat now.
bool canOpenChat();

// The chat with `chatter` (single chat), given the other party's profile for its messages.
void openChat(const QString &chatter, const QVariantMap &extDict);

// The chat screen made by its class name and handed its partner and profile, for a screen that
// pushes it on its own stack; nullptr (and a log line) when this build has no chat screen.
platform::ViewController *makeChat(const QString &chatter, const QVariantMap &extDict);

}  // namespace orders
