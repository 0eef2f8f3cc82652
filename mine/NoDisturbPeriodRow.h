#pragma once

// One row of the no-disturb list: a time window (start, end), its weekdays and its switch, which
// switches every weekday of the window at once. A drag to the left shows "删除". The row only
// shows its window: the list is drawn again at any reply, so a tap's request and its answer are
// the screen's, which shows the answer on whichever row stands for the window by then.

#include "mine/NoDisturbPeriods.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace mine {

class PeriodSwitch;

class NoDisturbPeriodRow : public QWidget
{
    Q_OBJECT
public:
    explicit NoDisturbPeriodRow(QWidget *parent = nullptr);

    void setDisturbDict(const periods::Group &group);
    QString ID() const { return m_ids; }

    QLabel *startLabel() const { return m_start; }
    QLabel *finishLabel() const { return m_finish; }
    QLabel *weekLabel() const { return m_week; }
    PeriodSwitch *periodSwitch() const { return m_switch; }
    QPushButton *deleteButton() const { return m_delete; }

    void offButtonAction();
    void onButtonAction();
    // The platform's swipe: shows (or hides) the delete button.
    void showDeleteButton(bool show);

signals:
    void deleteConfirmed();
    // A tap on the switch's right half (on) or left half (off).
    void switchTapped(bool on);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QLabel *m_start;
    QLabel *m_finish;
    QLabel *m_week;
    PeriodSwitch *m_switch;
    QPushButton *m_delete;
    QString m_ids;
    int m_pressX = 0;
};

}  // namespace mine
