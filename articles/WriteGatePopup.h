#pragma once

// The complete-your-profile overlay of the article list: the window dimmed in black at 50 %
// with a white box "完善资料", its message and the buttons "稍后完善" and "立即完善". A tap
// outside the buttons does nothing; either button closes the overlay first.

#include <QWidget>
#include <functional>

class QPushButton;

namespace articles {

class WriteGatePopup final : public QWidget
{
    Q_OBJECT
public:
    explicit WriteGatePopup(QWidget *parent = nullptr);

    QPushButton *laterButton() const { return m_later; }
    QPushButton *nowButton() const { return m_now; }
    QWidget *box() const { return m_box; }

signals:
    // The overlay has left the window; `completeNow` for "立即完善".
    void closed(bool completeNow);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *m_box;
    QPushButton *m_later;
    QPushButton *m_now;
};

}  // namespace articles
