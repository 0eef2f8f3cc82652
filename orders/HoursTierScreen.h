#pragma once

// The hours and reward-tier screen ("设置课时"): the hours block alone, for an order whose hour
// options and reward tiers its opener hands over. "保存" puts the hours and the reward that goes
// with them into the selected lessons and closes the screen; the back button closes it without
// saving. It asks the server nothing.

#include "orders/HoursStepper.h"

#include "shell/BaseScreen.h"

#include <memory>
#include <optional>

class QScrollArea;

namespace orders {

class HoursBlock;

class HoursTierScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWSetLessonsViewController"); }

    explicit HoursTierScreen(QWidget *parent = nullptr);
    ~HoursTierScreen() override;

    // Given by the opener before the push; the tiers may be unknown.
    void setSourceArra(const QList<HourOption> &options) { m_options = options; }
    void setDiscountPriceArra(const std::optional<QList<RewardTier>> &tiers) { m_tiers = tiers; }

    HoursStepper *stepper() const { return m_stepper.get(); }
    HoursBlock *hoursBlock() const { return m_hoursBlock; }
    QPushButton *saveButton() const { return m_save; }

    // "保存".
    void clickRightButton(QAbstractButton *button) override;

protected:
    void viewDidLoad() override;

private:
    QList<HourOption> m_options;
    std::optional<QList<RewardTier>> m_tiers;
    std::unique_ptr<HoursStepper> m_stepper;
    QScrollArea *m_scrollView = nullptr;
    HoursBlock *m_hoursBlock = nullptr;
    QPushButton *m_save = nullptr;
};

}  // namespace orders
