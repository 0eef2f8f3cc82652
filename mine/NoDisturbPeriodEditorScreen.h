#pragma once

// "免打扰时段": a new no-disturb period. The teacher picks a start and an end time on two
// wheels, one or more weekdays and the period's switch, and saves; the period goes to the
// server as one entry per weekday and the editor closes once the server has taken it. "保存"
// stays disabled while a save is on its way.

#include "foundation/net/Api.h"
#include "mine/NoDisturbPeriod.h"
#include "shell/BaseScreen.h"

#include <memory>

class QLabel;
class QPushButton;

namespace foundation::ui {
class WheelPicker;
}

namespace mine {

class PeriodSwitch;

class NoDisturbPeriodEditorScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("DisturbPeriodViewController"); }

    explicit NoDisturbPeriodEditorScreen(QWidget *parent = nullptr);

    static QStringList startTimes();
    // The end times offered for each start time ("SetTime.plist").
    static QList<QStringList> endTimeTable();

    QLabel *startLabel() const { return m_lmyview; }
    QLabel *endLabel() const { return m_rmyview; }
    QPushButton *weekdayButton(int tag) const;  // 101 Monday … 107 Sunday
    PeriodSwitch *periodSwitch() const { return m_switch; }
    QPushButton *saveButton() const { return m_save; }
    foundation::ui::WheelPicker *picker() const { return m_picker; }
    QString periodStatus() const { return m_status; }
    std::shared_ptr<NoDisturbPeriod> lastSaved() const { return m_saved; }

    void pickStart(int row);
    void pickEnd(int row);
    void offButtonAction();
    void onButtonAction();
    void saveButtonAction();
    // The titles of the selected weekday buttons, Monday first.
    QStringList getSelectedButtonNameArray() const;

protected:
    void viewDidLoad() override;

private:
    QStringList m_starts;
    QList<QStringList> m_ends;
    int m_indexRow = 0;
    QString m_status;
    QLabel *m_lmyview = nullptr;
    QLabel *m_rmyview = nullptr;
    QList<QPushButton *> m_weekdays;
    PeriodSwitch *m_switch = nullptr;
    QPushButton *m_save = nullptr;
    foundation::ui::WheelPicker *m_picker = nullptr;
    std::shared_ptr<NoDisturbPeriod> m_saved;
    foundation::net::ApiCall m_saveCall;
};

}  // namespace mine
