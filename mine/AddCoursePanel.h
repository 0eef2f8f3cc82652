#pragma once

// A panel for adding a course: two time labels and a field for the cycle, framed by thin grey
// borders. Each "alterLabelLength" notification narrows both labels by 40 points. No screen of
// the client shows one yet.

#include "foundation/ui/BaseWidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace mine {

class AddCoursePanel : public foundation::ui::BaseWidget
{
    Q_OBJECT
public:
    explicit AddCoursePanel(QWidget *parent = nullptr);
    ~AddCoursePanel() override;

    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *overTimeLabel() const { return m_overTimeLabel; }
    QLineEdit *cycleTextField() const { return m_cycle; }

    void layoutViews();
    void alterLabelLengthAction();

private:
    QPointer<QLabel> m_timeLabel;
    QPointer<QLabel> m_overTimeLabel;
    QPointer<QLineEdit> m_cycle;
};

}  // namespace mine
