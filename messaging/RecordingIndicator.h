#pragma once

// The indicator in the middle of the chat while the hold-to-talk button is held: a picture of
// the microphone level, renewed 20 times a second, over a line of text that says how to cancel
// ("message.toolBar.record.upCancel"), or, once the finger has left the button, that letting
// go cancels ("message.toolBar.record.loosenCancel", on red).

#include <QLabel>
#include <QWidget>
#include <functional>

namespace messaging {

class RecordingIndicator final : public QWidget
{
    Q_OBJECT
public:
    explicit RecordingIndicator(const QRect &frame, QWidget *parent = nullptr);

    // Where the level comes from (0 to 1); the chat's device manager by default.
    void setLevelSource(std::function<double()> source) { m_level = std::move(source); }

    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    void recordButtonTouchUpOutside();
    void recordButtonDragOutside();
    void recordButtonDragInside();
    void setVoiceImage();

    bool isMetering() const { return m_metering; }
    QString text() const { return m_text->text(); }
    bool isTextOnRed() const { return m_onRed; }
    // The level picture shown ("VoiceSearchFeedback001" …).
    QString pictureName() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setText(const QString &key, bool onRed);
    void showPicture(const QString &name);
    void stopTimer();
    void tick(quint64 generation);

    QLabel *m_levelView;
    QLabel *m_text;
    std::function<double()> m_level;
    QString m_picture;
    bool m_onRed = false;
    bool m_metering = false;
    quint64 m_generation = 0;
};

}  // namespace messaging
