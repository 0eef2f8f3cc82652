#pragma once

// The two-segment switch in the messages tab's navigation bar: white outline, the chosen
// segment filled white with its title in the bar's colour, the other one with a white title.
// A tap on a segment chooses it and reports the change once.

#include <QStringList>
#include <QWidget>

namespace messaging {

class SegmentSwitch final : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentSwitch(const QStringList &titles, QWidget *parent = nullptr);

    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    QStringList titles() const { return m_titles; }
    // Where segment `index` lies, in the switch's coordinates.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override { return {100, 29}; }

signals:
    void valueChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStringList m_titles;
    int m_selected = 0;
};

}  // namespace messaging
