#pragma once

#include <QWidget>

class QTimer;

namespace im {

// Where the other party's video would show. Call media stays on this machine, so the view
// draws moving colour bars instead.
class RemoteVideoView final : public QWidget
{
    Q_OBJECT
public:
    explicit RemoteVideoView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    int m_phase = 0;
};

}  // namespace im
