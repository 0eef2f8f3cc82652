#pragma once

// The hours block of the two hours screens: the order's hour options as cards two to a row,
// a stepper (minus, the hours field, plus) and the reward line. It shows a HoursStepper and
// hands it the teacher's taps; the owning screen keeps the stepper and reads the result from it.
// While the hours field is being edited a "完成" bar stands at the bottom of `barHost`.

#include "orders/HoursStepper.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orders {

class HoursBlock final : public QWidget
{
    Q_OBJECT
public:
    // `stepper` must outlive the block.
    HoursBlock(HoursStepper *stepper, int width, QWidget *barHost, QWidget *parent = nullptr);

    static int heightFor(int optionCount) { return 80 * ((optionCount + 1) / 2) + 110; }

    QPushButton *optionCard(int index) const { return m_cards.value(index); }
    int optionCount() const { return int(m_cards.size()); }
    QPushButton *minusButton() const { return m_minus; }
    QPushButton *plusButton() const { return m_plus; }
    QLineEdit *hoursField() const { return m_field; }
    QLabel *rewardLabel() const { return m_reward; }
    QPushButton *doneButton() const { return m_done; }
    QWidget *doneBar() const { return m_bar; }

    // Shows the stepper's state again (the tiers may have changed it from outside).
    void refresh();
    // "完成": the stepper's answer, the keyboard away unless it was refused.
    void dismissKeyBoard();

signals:
    // The hours field took the focus or gave it up (the owner moves its content).
    void editingBegan();
    void editingEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void present(const HoursStepper::Outcome &outcome);

    HoursStepper *m_stepper;
    QList<QPushButton *> m_cards;
    QPushButton *m_minus = nullptr;
    QPushButton *m_plus = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_reward = nullptr;
    QPointer<QWidget> m_bar;
    QPushButton *m_done = nullptr;
};

}  // namespace orders
