/*
 * Keeps the hours text, the chosen and highlighted cards and the reward text that HoursBlock
 * shows. Each input sets the hours text first and then the reward. The reward comes from the
 * chosen card or, through lookUpTier, from the tiers.
 */
#include "orders/HoursStepper.h"

#include "foundation/core/LeadingNumber.h"

namespace orders {

HoursStepper::HoursStepper(const QList<HourOption> &options, Owner owner)
    : m_options(options), m_owner(owner)
{
    // Every option marked chosen is highlighted; the last of them is the chosen card. With
    // none marked, option 0 fills the field although no card is highlighted.
    for (int i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i).isselect) {
            m_highlighted.insert(i);
            m_chosen = i;
        }
    }
    const int shown = m_chosen.value_or(0);
    // With no options, nothing is filled in.
    if (shown < m_options.size()) {
        const HourOption &option = m_options.at(shown);
        m_hoursText = option.total_hours;
        if (option.hasReward())
            m_reward = yuanText(option.rewardCents());
    }
}

void HoursStepper::setTiers(const QList<RewardTier> &tiers)
{
    m_tiers = tiers;
    m_tiersKnown = true;
}

int HoursStepper::hours() const { return foundation::text::leadingInt(m_hoursText); }

int HoursStepper::floor() const
{
    if (m_owner == Owner::HoursScreen)
        return 2;
    // 0 until the tiers are known (and when the server has none).
    return m_tiers.isEmpty() ? 0 : m_tiers.first().minHour;
}

QString HoursStepper::floorMessage() const
{
    return QStringLiteral("课时数不能少于%1小时").arg(floor());
}

QString HoursStepper::rewardLine() const
{
    return m_reward.isEmpty() ? QString() : QStringLiteral("每小时奖励%1元").arg(m_reward);
}

void HoursStepper::chooseOption(int index)
{
    if (index < 0 || index >= m_options.size())
        return;
    if (m_chosen)
        m_highlighted.remove(*m_chosen);
    m_highlighted.insert(index);
    m_chosen = index;
    const HourOption &option = m_options.at(index);
    m_hoursText = option.total_hours;
    // A card keeps its own reward; no tier is consulted.
    m_reward = option.hasReward() ? yuanText(option.rewardCents()) : QString(QLatin1String(""));
}

HoursStepper::Outcome HoursStepper::minus()
{
    Outcome outcome;
    // With a floor of 2, a count of 3 goes to 2 and alerts, and 2 stays and alerts. A typed 1
    // stays and gives no alert, as it does not equal the floor.
    if (hours() > floor())
        m_hoursText = QString::number(hours() - 1);
    if (hours() == floor())
        outcome.alert = floorMessage();
    lookUpTier();
    return outcome;
}

HoursStepper::Outcome HoursStepper::plus()
{
    // There is no upper bound here.
    m_hoursText = QString::number(hours() + 1);
    lookUpTier();
    return {};
}

HoursStepper::Outcome HoursStepper::done()
{
    Outcome outcome;
    // Only the acceptance owner refuses hours below the floor; the hours screen takes any number.
    if (m_owner == Owner::Acceptance && hours() < floor()) {
        outcome.alert = floorMessage();
        outcome.refused = true;
        return outcome;
    }
    lookUpTier();
    return outcome;
}

void HoursStepper::typed(const QString &text)
{
    // An unchanged text keeps the current reward instead of looking up a tier.
    if (text == m_hoursText)
        return;
    m_hoursText = text;
    lookUpTier();
}

void HoursStepper::lookUpTier()
{
    const std::optional<RewardTier> tier = RewardTier::lookUp(m_tiers, hours());
    // A tier's reward replaces a card's, and with no tier found the line goes empty.
    m_reward = tier ? tier->unitRewardText() : QString(QLatin1String(""));
}

}  // namespace orders
