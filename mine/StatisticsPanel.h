#pragma once

// Three statistics of the teacher (course hours, income, comments) side by side. No screen of
// the client shows it; the configurable me page keeps one as the footer of its header section.

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace mine {

class StatisticsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit StatisticsPanel(QWidget *parent = nullptr);

    QLabel *courseCount() const { return m_courseCount; }
    QLabel *wagesAmount() const { return m_wagesAmount; }
    QLabel *commentCount() const { return m_commentCount; }

private:
    QPointer<QLabel> m_courseCount;
    QPointer<QLabel> m_wagesAmount;
    QPointer<QLabel> m_commentCount;
};

}  // namespace mine
