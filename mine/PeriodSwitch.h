#pragma once

// The two-state switch of the no-disturb screens: a 90 × 25 track of two halves; the left half
// asks for "off", the right half for "on". It only shows a look: the owner sets it once the
// server has agreed.

#include <QWidget>

class QLabel;
class QPushButton;

namespace mine {

class PeriodSwitch : public QWidget
{
    Q_OBJECT
public:
    explicit PeriodSwitch(QWidget *parent = nullptr);

    void setOnLook(bool on);
    bool isOnLook() const { return m_on; }
    QPushButton *offButton() const { return m_off; }
    QPushButton *onButton() const { return m_onButton; }

signals:
    void offTapped();
    void onTapped();

private:
    QLabel *m_track;
    QPushButton *m_off;
    QPushButton *m_onButton;
    bool m_on = false;
};

}  // namespace mine
