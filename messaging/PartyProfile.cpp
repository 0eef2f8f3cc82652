#include "messaging/PartyProfile.h"

#include "foundation/ui/ImageNamed.h"
#include "messaging/ChatExtension.h"

#include <array>
#include <utility>

namespace messaging::partyProfile {

namespace ext = chatExtension;

namespace {

// Each sender key and the tag key that says the same of the receiver.
const std::array<std::pair<QString, QString>, 5> &keyPairs()
{
    static const std::array<std::pair<QString, QString>, 5> pairs{{
        {ext::kNickname, ext::kTagNickname},
        {ext::kAvatar, ext::kTagAvatar},
        {ext::kAvatarNew, ext::kTagAvatarNew},
        {ext::kGender, ext::kTagGender},
        {ext::kRole, ext::kTagRole},
    }};
    return pairs;
}

// Whether `value` under `tagKey` says something: a gender only when it is one.
bool gives(const QString &tagKey, const QString &value)
{
    return tagKey == ext::kTagGender ? hasGender(value) : !value.isEmpty();
}

QVariantMap fill(QVariantMap profile, const QVariantMap &known, bool senderKeys)
{
    for (const auto &[sender, tag] : keyPairs()) {
        const QString key = senderKeys ? sender : tag;
        if (!gives(tag, ext::text(profile, key)) && known.contains(tag))
            profile.insert(key, known.value(tag));
    }
    return profile;
}

}  // namespace

bool hasGender(const QString &gender) { return !foundation::images::studentGenderSign(gender).isEmpty(); }

QVariantMap known(const im::ConversationPtr &conversation)
{
    QVariantMap out;
    if (!conversation || conversation->conversationType() != im::ConversationType::Chat)
        return out;
    const QString party = conversation->chatter();
    const im::MessagePtr latest = conversation->latestMessage();
    if (!latest)
        return out;
    const QList<im::MessagePtr> recent = conversation->loadNumbersOfMessages(kLookBack, latest->timestamp + 1);
    for (auto it = recent.crbegin(); it != recent.crend() && out.size() < qsizetype(keyPairs().size()); ++it) {
        const im::MessagePtr &m = *it;
        if (!m || !m->ext)
            continue;
        const bool fromParty = m->from == party;
        if (!fromParty && m->to != party)
            continue;
        for (const auto &[sender, tag] : keyPairs()) {
            if (out.contains(tag))
                continue;
            const QString value = ext::text(*m->ext, fromParty ? sender : tag);
            if (gives(tag, value))
                out.insert(tag, value);
        }
    }
    return out;
}

QVariantMap completed(QVariantMap profile, const QVariantMap &known)
{
    return fill(std::move(profile), known, false);
}

QVariantMap completedSender(QVariantMap senderExt, const QVariantMap &known)
{
    return fill(std::move(senderExt), known, true);
}

}  // namespace messaging::partyProfile
