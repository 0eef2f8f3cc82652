#pragma once

// The more panel under the chat's input bar: picture buttons for a photo from the library,
// the current location and a camera picture, and in a one-to-one chat (type 0) a voice call
// and a video call. Four 50-point columns with five equal gaps; type 0 is 150 points high with
// the video call in a second row, type 1 80 points with one row; another type keeps its
// height. It only reports which button was pressed.

#include <QPushButton>

class QGridLayout;
#include <QWidget>

namespace messaging {

class MorePanel final : public QWidget
{
    Q_OBJECT
public:
    enum Type { WithCalls = 0, WithoutCalls = 1 };

    MorePanel(const QRect &frame, int type, QWidget *parent = nullptr);

    int type() const { return m_type; }
    QPushButton *photoButton() const { return m_photo; }
    QPushButton *locationButton() const { return m_location; }
    QPushButton *takePicButton() const { return m_takePic; }
    // Null in a panel without calls.
    QPushButton *audioCallButton() const { return m_audioCall; }
    QPushButton *videoCallButton() const { return m_videoCall; }

signals:
    void takePicAction();
    void photoAction();
    void locationAction();
    void audioCallAction();
    void videoCallAction();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *makeButton(const QString &picture, const QString &name, int row, int column);

    int m_type;
    QGridLayout *m_grid = nullptr;
    QPushButton *m_photo = nullptr;
    QPushButton *m_location = nullptr;
    QPushButton *m_takePic = nullptr;
    QPushButton *m_audioCall = nullptr;
    QPushButton *m_videoCall = nullptr;
};

}  // namespace messaging
