/*
 * Keeps app-wide state for reading rich messages: one photo browser reused across image lists, and
 * the single voice item that is playing now. showBrowserWithImages turns the given variants into
 * photos and presents the browser on the key window's root controller, unless it is already
 * presented. prepareMessageAudioModel switches an item between playing and stopped, turns off the
 * item that was playing before, marks a first play in the stored message's extension, and reports
 * the old and new items through the callback. stopMessageAudioModel clears the playing item when
 * playback ends, and reset drops both pieces of state.
 */
#include "messaging/MessageReadManager.h"

#include "messaging/ChatDeviceManager.h"
#include "messaging/ChatExtension.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/Window.h"

namespace messaging {

namespace ext = chatExtension;

MessageReadManager &MessageReadManager::shared()
{
    // A function-local static is made once under the language's own lock.
    static MessageReadManager instance;
    return instance;
}

void MessageReadManager::reset()
{
    m_audio.reset();
    // The browser is deleted only when it has no parent, because a parent would delete it itself.
    // The QPointer is already null if the browser was destroyed somewhere else.
    if (m_browser && !m_browser->parent())
        delete m_browser.data();
    m_browser = nullptr;
}

void MessageReadManager::showBrowserWithImages(const QList<QVariant> &images)
{
    if (images.isEmpty())
        return;
    QList<platform::PhotoBrowser::Photo> photos;
    for (const QVariant &v : images) {
        // Only a variant whose stored type is exactly QImage or QUrl becomes a photo. Any other
        // value, such as an address held as a string, is dropped without notice.
        if (v.canConvert<QImage>() && v.typeId() == QMetaType::QImage)
            photos << platform::PhotoBrowser::Photo::fromImage(v.value<QImage>());
        else if (v.typeId() == QMetaType::QUrl)
            photos << platform::PhotoBrowser::Photo::fromUrl(v.toUrl());
    }
    if (photos.isEmpty())
        return;
    // If there is no key window or no root controller, nothing is shown and no browser is created.
    platform::Window *window = platform::Window::keyWindow();
    platform::ViewController *root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    if (!m_browser)
        m_browser = new platform::PhotoBrowser;
    m_browser->setPhotos(photos);
    m_browser->reloadData();
    if (m_browser->presentingViewController())
        return;  // already on screen: it shows the new list
    root->presentViewController(m_browser, true);
}

bool MessageReadManager::prepareMessageAudioModel(const MessageItemPtr &item,
                                                  const UpdateView &updateView,
                                                  im::Client &client)
{
    // Only items of type 5 are handled, the kind the row code names "Audio". For any other item
    // the callback is never called.
    if (!item || item->type != 5)
        return false;
    // The old item is kept so the callback can redraw both rows, and so a different earlier item
    // can be switched off.
    const MessageItemPtr previous = m_audio;
    m_audio = item;
    bool play = false;
    // A tap on the playing item stops it. m_audio ends empty and the device manager stops, so the
    // callback receives (previous, null).
    if (item->isPlaying) {
        item->isPlaying = false;
        m_audio.reset();
        ChatDeviceManager::shared().stopPlaying();
    } else {
        item->isPlaying = true;
        if (previous && previous != item)
            previous->isPlaying = false;
        if (!item->isPlayed) {
            item->isPlayed = true;
            const im::MessagePtr &message = item->message;
            // The extension is written only when the message has one and its isPlayed flag is not
            // yet true. The map is copied, changed, assigned back and then saved through the chat
            // manager.
            if (message && message->ext && !ext::boolean(message->ext, ext::kIsPlayed)) {
                QVariantMap changed = *message->ext;
                changed.insert(ext::kIsPlayed, true);
                message->ext = changed;
                client.chatManager().updateMessageExt(message);
            }
        }
        play = true;
    }
    if (updateView)
        updateView(previous, m_audio);
    return play;
}

MessageItemPtr MessageReadManager::stopMessageAudioModel()
{
    if (!m_audio || m_audio->type != 5)
        return nullptr;
    // The item is returned only if it was still marked as playing, so the caller knows which row
    // to refresh. The state is cleared in every case.
    MessageItemPtr playing = m_audio->isPlaying ? m_audio : nullptr;
    m_audio->isPlaying = false;
    m_audio.reset();
    return playing;
}

}  // namespace messaging
