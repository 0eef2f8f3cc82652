#pragma once

// The chat's companion for the messages that need more than a bubble. Pictures: a full-screen
// photo browser over the whole app, made once and shown again with each new list. Voice: which
// message plays, the play state of the rows' items (isPlaying, isPlayed), and the "isPlayed"
// mark saved into the message's extension dictionary the first time it plays. The chat screen
// plays the file itself; the voice bubble shows the state.
//
// One instance for the app. Everything but shared() is for the main thread, where the rows
// read the items and the messages.
//
//   bool play = MessageReadManager::shared().prepareMessageAudioModel(item,
//       [](const MessageItemPtr &previous, const MessageItemPtr &current) { reloadRows(); });

#include "messaging/MessageItem.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <functional>

#include "platform/ui/PhotoBrowser.h"

namespace messaging {

class MessageReadManager final
{
public:
    using UpdateView =
        std::function<void(const MessageItemPtr &previous, const MessageItemPtr &current)>;

    static MessageReadManager &shared();

    // Pictures (QImage) or picture addresses (QUrl); an empty list shows nothing.
    void showBrowserWithImages(const QList<QVariant> &images);
    platform::PhotoBrowser *photoBrowser() const { return m_browser; }

    // A tap on a voice bubble: true when `item` is to play now, false when the tap stopped it
    // (or it is no voice message; then `updateView` is not called).
    bool prepareMessageAudioModel(const MessageItemPtr &item, const UpdateView &updateView,
                                  im::Client &client = im::Client::shared());
    // Playing ended: the item that was playing (or none), whose state goes back to stopped.
    MessageItemPtr stopMessageAudioModel();
    MessageItemPtr audioMessageModel() const { return m_audio; }

    // Forgets the playing item and the browser (tests).
    void reset();

private:
    MessageReadManager() = default;

    QPointer<platform::PhotoBrowser> m_browser;
    MessageItemPtr m_audio;
};

}  // namespace messaging
