/*
 * Shows a level picture over a caption while the record button is held, driven by the button
 * handlers. Touch-down starts a self-renewing 50 ms single shot on the UI clock that reads the
 * level source and picks a picture. Touch-up inside or outside stops it by bumping a generation
 * counter, so a shot still pending finds another generation and ends without scheduling again.
 * Dragging out or back only changes the caption and its red backing, never the metering.
 */
#include "messaging/RecordingIndicator.h"

#include "foundation/ui/Style.h"
#include "messaging/ChatDeviceManager.h"
#include "messaging/RecordingLevel.h"
#include "platform/ui/Images.h"
#include "platform/ui/UiClock.h"
#include "shell/LocalizedString.h"

#include <QPaintEvent>
#include <QPainter>

namespace messaging {

namespace style = foundation::style;

namespace {
constexpr int kMeterMs = 50;
}

RecordingIndicator::RecordingIndicator(const QRect &frame, QWidget *parent)
    : QWidget(parent), m_levelView(new QLabel(this)), m_text(new QLabel(this)),
      m_level([] { return ChatDeviceManager::shared().peekRecorderVoiceMeter(); })
{
    setObjectName(QStringLiteral("recordingIndicator"));
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();
    // The caption lies over the bottom of the level picture, which a layout would not overlap.
    m_levelView->setGeometry(10, 0, w - 20, h - 10);
    m_levelView->setAlignment(Qt::AlignCenter);
    m_text->setGeometry(5, h - 30, w - 10, 25);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setFont(style::systemFont(13));
    showPicture(QStringLiteral("VoiceSearchFeedback001"));
    setText(QStringLiteral("message.toolBar.record.upCancel"), false);
}

void RecordingIndicator::paintEvent(QPaintEvent *)
{
    // Dark and nearly opaque, as the phone's HUD: the messages under it must not run into the
    // caption.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(style::color(style::kDark, style::kHudAlpha));
    p.drawRoundedRect(QRectF(rect()), 3, 3);
}

void RecordingIndicator::setText(const QString &key, bool onRed)
{
    m_onRed = onRed;
    const QString text = shell::localizedString(key);
    m_text->setText(text);
    m_text->setAccessibleName(text);
    QPalette pal = m_text->palette();
    pal.setColor(QPalette::WindowText, style::white());
    // Only the red backing fills; otherwise the caption is drawn on the indicator's own grey.
    if (onRed)
        pal.setColor(QPalette::Window, style::warning());
    m_text->setPalette(pal);
    m_text->setAutoFillBackground(onRed);
    setAccessibleName(text);
}

void RecordingIndicator::showPicture(const QString &name)
{
    m_picture = name;
    const QPixmap pm = platform::Images::named(name, QSize(60, 100));
    // Scaled to the label's size times the pixmap's device pixel ratio, keeping the aspect, so the
    // picture fills the label at the screen's density.
    m_levelView->setPixmap(pm.scaled(m_levelView->size() * pm.devicePixelRatio(),
                                     Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void RecordingIndicator::recordButtonTouchDown()
{
    setText(QStringLiteral("message.toolBar.record.upCancel"), false);
    // Any run still pending from an earlier press is ended first, so two touch-downs never leave
    // two chains of ticks.
    stopTimer();
    m_metering = true;
    // Captured now; stopTimer bumps the counter, which is how a later stop cancels this chain.
    const quint64 generation = m_generation;
    platform::UiClock::instance().singleShot(kMeterMs, this,
                                             [this, generation] { tick(generation); });
}

void RecordingIndicator::tick(quint64 generation)
{
    // A shot from a stopped or replaced run returns here without scheduling another, which ends
    // its chain.
    if (generation != m_generation || !m_metering)
        return;
    setVoiceImage();
    platform::UiClock::instance().singleShot(kMeterMs, this,
                                             [this, generation] { tick(generation); });
}

void RecordingIndicator::stopTimer()
{
    m_metering = false;
    ++m_generation;
}

void RecordingIndicator::recordButtonTouchUpInside() { stopTimer(); }

void RecordingIndicator::recordButtonTouchUpOutside() { stopTimer(); }

void RecordingIndicator::recordButtonDragOutside()
{
    setText(QStringLiteral("message.toolBar.record.loosenCancel"), true);
}

void RecordingIndicator::recordButtonDragInside()
{
    setText(QStringLiteral("message.toolBar.record.upCancel"), false);
}

void RecordingIndicator::setVoiceImage()
{
    showPicture(QStringLiteral("VoiceSearchFeedback001"));
    // Without a level source the level counts as 0, which picks the silence picture.
    const double level = m_level ? m_level() : 0.0;
    showPicture(recordingLevel::pictureName(level));
}

}  // namespace messaging
