#include "platform/ui/MoviePlayer.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {

MoviePlayer::MoviePlayer(const QUrl &fileUrl, QWidget *parent)
    : ViewController(parent), m_url(fileUrl)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    auto *top = new QHBoxLayout;
    m_done = new QPushButton(QStringLiteral("完成"), this);
    m_done->setAccessibleName(m_done->text());
    m_done->setFlat(true);
    m_done->setFixedHeight(44);
    m_done->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; "
                                         "border: none; font-size: 16px; padding: 0 12px; }"));
    top->addWidget(m_done);
    top->addStretch();
    column->addLayout(top);
    auto *video = new QLabel(this);
    video->setAlignment(Qt::AlignCenter);
    column->addWidget(video, 1);
    auto *sink = new QVideoSink(this);
    connect(sink, &QVideoSink::videoFrameChanged, this, [video](const QVideoFrame &frame) {
        const QImage image = frame.toImage();
        if (!image.isNull())
            video->setPixmap(QPixmap::fromImage(image).scaled(video->size(), Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation));
    });
    m_name = new QLabel(QFileInfo(fileUrl.toLocalFile()).fileName(), this);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setStyleSheet(QStringLiteral("color: #888888; font-size: 12px;"));
    column->addWidget(m_name);
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(new QAudioOutput(this));
    m_player->setVideoOutput(sink);
    connect(m_done, &QPushButton::clicked, this, [this] { dismissViewController(true); });
}

MoviePlayer::~MoviePlayer() = default;

void MoviePlayer::prepareToPlay()
{
    m_prepared = true;
    m_player->setSource(m_url);
}

void MoviePlayer::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    if (m_prepared)
        m_player->play();
}

void MoviePlayer::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    m_player->stop();
}

}  // namespace platform
