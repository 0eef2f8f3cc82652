#pragma once

// The platform's movie player screen, presented full screen for a movie file: it plays the
// file (Qt Multimedia, when the machine can decode it) and "完成" dismisses it. Where nothing can
// be played it still shows the file's name, so a person sees which movie was asked for.
//
//   auto *player = new platform::MoviePlayer(QUrl::fromLocalFile(path));
//   player->prepareToPlay();
//   chat->presentViewController(player, true);

#include "platform/ui/ViewController.h"

#include <QUrl>

class QLabel;
class QMediaPlayer;
class QPushButton;

namespace platform {

class MoviePlayer final : public ViewController
{
    Q_OBJECT
public:
    explicit MoviePlayer(const QUrl &fileUrl, QWidget *parent = nullptr);
    ~MoviePlayer() override;

    QUrl contentUrl() const { return m_url; }
    // The source is a local file: nothing is streamed.
    bool isFileSource() const { return m_url.isLocalFile(); }
    void prepareToPlay();
    bool isPrepared() const { return m_prepared; }
    QPushButton *doneButton() const { return m_done; }

protected:
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QUrl m_url;
    bool m_prepared = false;
    QLabel *m_name;
    QPushButton *m_done;
    QMediaPlayer *m_player = nullptr;
};

}  // namespace platform
