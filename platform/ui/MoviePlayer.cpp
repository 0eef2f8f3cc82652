/*
 * Builds a black full-screen page with a flat white "完成" button at the top left, a centred play
 * mark and the movie file's name and formatted size. Clicking the button dismisses the screen with
 * animation. Nothing is decoded or played, and prepareToPlay only records that it was called.
 */
#include "platform/ui/MoviePlayer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

MoviePlayer::MoviePlayer(const QUrl &fileUrl, QWidget *parent)
    : ViewController(parent), m_url(fileUrl)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 20);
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
    column->addStretch();
    auto *mark = new QLabel(QStringLiteral("▶"), this);
    mark->setAlignment(Qt::AlignCenter);
    mark->setStyleSheet(QStringLiteral("color: white; font-size: 48px;"));
    column->addWidget(mark);
    // For a file that does not exist QFileInfo reports size 0, so the label then shows a zero
    // size.
    const QFileInfo file(fileUrl.toLocalFile());
    m_name = new QLabel(QStringLiteral("%1\n%2").arg(file.fileName(),
                                                     QLocale::system().formattedDataSize(file.size())),
                        this);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setStyleSheet(QStringLiteral("color: #888888; font-size: 12px;"));
    column->addWidget(m_name);
    column->addStretch();
    connect(m_done, &QPushButton::clicked, this, [this] { dismissViewController(true); });
}

// This only sets the flag read by isPrepared; the screen looks the same before and after.
void MoviePlayer::prepareToPlay() { m_prepared = true; }

}  // namespace platform
