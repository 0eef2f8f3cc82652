#pragma once

// What the hours block decides, apart from its widgets: the hours in the field, the reward per
// hour that goes with them, the option cards highlighted, and the floor of the stepper. The
// order-acceptance screen and the hours screen each own one; the block's widgets only show it.
//
// The hours and the reward always belong together: a tapped option card brings its own
// reward; any other change of the hours (minus, plus, "完成", typing) looks the reward up in the
// tiers, so the pair the screen saves is never a stale reward beside new hours.

#include "orders/RegistrationOrder.h"
#include "orders/RewardTier.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace orders {

class HoursStepper
{
public:
    enum class Owner {
        Acceptance,   // floor from the tiers ("min_hour"), "完成" refused below it
        HoursScreen,  // floor 2, "完成" accepted at any hours
    };

    HoursStepper(const QList<HourOption> &options, Owner owner);

    // What an operation asks the screen to do beyond showing the new state.
    struct Outcome
    {
        QString alert;         // a HUD alert to show (the floor message), empty for none
        bool refused = false;  // "完成" refused: the field keeps the keyboard
    };

    Owner owner() const { return m_owner; }
    void setTiers(const QList<RewardTier> &tiers);
    bool hasTiers() const { return m_tiersKnown; }

    void chooseOption(int index);
    Outcome minus();
    Outcome plus();
    Outcome done();
    // The teacher typed into the field.
    void typed(const QString &text);

    QList<HourOption> options() const { return m_options; }
    QString hoursText() const { return m_hoursText; }
    // The integer value of the field's text (leading digits; 0 for none).
    int hours() const;
    int floor() const;
    QString floorMessage() const;
    // The reward that goes with the hours: null before anything set it, empty when none does,
    // else the yuan text ("20", "22.5").
    QString reward() const { return m_reward; }
    // The reward line under the stepper: "每小时奖励%@元", or empty.
    QString rewardLine() const;
    // The option card chosen last (the one a tap un-highlights next), if any.
    std::optional<int> chosen() const { return m_chosen; }
    bool isHighlighted(int index) const { return m_highlighted.contains(index); }

private:
    void lookUpTier();

    QList<HourOption> m_options;
    Owner m_owner;
    QList<RewardTier> m_tiers;
    bool m_tiersKnown = false;
    QString m_hoursText;
    QString m_reward;
    std::optional<int> m_chosen;
    QSet<int> m_highlighted;
};

}  // namespace orders
