#pragma once

// The platform's movie player screen, presented full screen for a movie file, with "完成" to
// dismiss it. Movies are not decoded here (the machine's media back end cannot be relied on to
// start in every session): the screen shows which movie was asked for, its name and size, so a
// person sees what the phone would play.
//
//   auto *player = new platform::MoviePlayer(QUrl::fromLocalFile(path));
//   player->prepareToPlay();
//   chat->presentViewController(player, true);

#include "platform/ui/ViewController.h"

#include <QUrl>

class QLabel;
class QPushButton;

namespace platform {

class MoviePlayer final : public ViewController
{
    Q_OBJECT
public:
    explicit MoviePlayer(const QUrl &fileUrl, QWidget *parent = nullptr);

    QUrl contentUrl() const { return m_url; }
    // The source is a local file: nothing is streamed.
    bool isFileSource() const { return m_url.isLocalFile(); }
    void prepareToPlay();
    bool isPrepared() const { return m_prepared; }
    QPushButton *doneButton() const { return m_done; }
    QLabel *nameLabel() const { return m_name; }

private:
    QUrl m_url;
    bool m_prepared = false;
    QLabel *m_name;
    QPushButton *m_done;
};

}  // namespace platform
