#pragma once

// The me tab's three counters in equal columns: lessons given, income and rating, each a value
// over its caption, with thin separators between the columns.

#include <QWidget>

class QLabel;

namespace mine {

class CountersRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 80;

    explicit CountersRow(QWidget *parent = nullptr);

    QLabel *classTimes() const { return m_classTimes; }
    QLabel *money() const { return m_money; }
    QLabel *judge() const { return m_judge; }

private:
    QLabel *m_classTimes;
    QLabel *m_money;
    QLabel *m_judge;
};

}  // namespace mine
