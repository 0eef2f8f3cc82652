#include "messaging/PartyProfile.h"

#include "foundation/ui/ImageNamed.h"
#include "messaging/ChatExtension.h"

#include <QCoreApplication>
#include <QHash>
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

// What is kept in the conversation's dictionary under "partyProfile": each value with the time
// of the message that gave it (so that a message that comes late with an earlier time changes
// nothing newer), and whether the messages stored before any was learned from were looked
// through.
const QString kKept = QStringLiteral("partyProfile");
const QString kValues = QStringLiteral("values");
const QString kTimes = QStringLiteral("times");
const QString kLookedBack = QStringLiteral("lookedBack");

struct Kept
{
    QVariantMap values;
    QVariantMap times;
    bool lookedBack = false;
    bool changed = false;
};

Kept keptIn(const std::optional<QVariantMap> &dictionary)
{
    const QVariantMap kept = dictionary ? dictionary->value(kKept).toMap() : QVariantMap();
    return {kept.value(kValues).toMap(), kept.value(kTimes).toMap(),
            kept.value(kLookedBack).toBool()};
}

void keep(im::Conversation &conversation, std::optional<QVariantMap> dictionary, const Kept &kept)
{
    if (!kept.changed)
        return;
    QVariantMap updated = dictionary.value_or(QVariantMap());
    updated.insert(
        kKept,
        QVariantMap{{kValues, kept.values}, {kTimes, kept.times}, {kLookedBack, kept.lookedBack}});
    conversation.setExt(updated);
}

// Takes what `m` gives of `party`, where nothing newer is known.
void learnFrom(Kept &kept, const im::Message &m, const QString &party)
{
    if (!m.ext)
        return;
    const bool fromParty = m.from == party;
    if (!fromParty && m.to != party)
        return;
    for (const auto &[sender, tag] : keyPairs()) {
        const QString value = ext::text(*m.ext, fromParty ? sender : tag);
        if (!gives(tag, value))
            continue;
        if (const auto time = kept.times.constFind(tag); time != kept.times.constEnd()) {
            // Something newer is known, or this very value was taken from this message already.
            const qint64 knownAt = time->toLongLong();
            if (knownAt > m.timestamp ||
                (knownAt == m.timestamp && kept.values.value(tag).toString() == value))
                continue;
        }
        kept.values.insert(tag, value);
        kept.times.insert(tag, m.timestamp);
        kept.changed = true;
    }
}

// A conversation that nothing was learned from yet (one of an earlier build, or listed anew):
// its newest messages are looked through, once.
void lookBack(const im::Conversation &conversation, Kept &kept)
{
    if (kept.lookedBack)
        return;
    for (const im::MessagePtr &m : conversation.loadNewestMessages(kLookBack)) {
        if (m)
            learnFrom(kept, *m, conversation.chatter());
    }
    kept.lookedBack = true;
    kept.changed = true;
}

// Learns from every message the client receives or sends, from the application's start.
class Learner final : public im::ChatManagerDelegate
{
public:
    void didReceiveMessage(const im::MessagePtr &message) override { learn({message}); }
    void didReceiveOfflineMessages(const QList<im::MessagePtr> &messages) override
    {
        learn(messages);
    }
    void didSendMessage(const im::MessagePtr &message, const im::OptionalError &) override
    {
        learn({message});
    }
};

void followTheClient()
{
    // Never destroyed: it follows the client for the whole run.
    static auto *learner = new Learner;
    im::Client::shared().chatManager().addDelegate(learner);
}
Q_COREAPP_STARTUP_FUNCTION(followTheClient)

}  // namespace

bool hasGender(const QString &gender) { return !foundation::images::studentGenderSign(gender).isEmpty(); }

QVariantMap known(const im::ConversationPtr &conversation)
{
    if (!conversation || conversation->conversationType() != im::ConversationType::Chat)
        return {};
    const std::optional<QVariantMap> dictionary = conversation->ext();
    Kept kept = keptIn(dictionary);
    lookBack(*conversation, kept);
    keep(*conversation, dictionary, kept);
    return kept.values;
}

void learn(const QList<im::MessagePtr> &messages)
{
    // Each conversation once, with its messages in the order they came.
    QList<QString> parties;
    QHash<QString, QList<im::MessagePtr>> byParty;
    for (const im::MessagePtr &m : messages) {
        if (!m || m->messageType != im::ConversationType::Chat || m->conversationChatter.isEmpty())
            continue;
        // The marketplace's accounts show names and pictures of their own.
        if (ext::isReservedAccount(m->conversationChatter))
            continue;
        auto it = byParty.find(m->conversationChatter);
        if (it == byParty.end()) {
            parties.append(m->conversationChatter);
            it = byParty.insert(m->conversationChatter, {});
        }
        it->append(m);
    }
    auto &chats = im::Client::shared().chatManager();
    for (const QString &party : std::as_const(parties)) {
        const im::ConversationPtr conversation =
            chats.conversationForChatter(party, im::ConversationType::Chat, false);
        if (!conversation)
            continue;
        const std::optional<QVariantMap> dictionary = conversation->ext();
        Kept kept = keptIn(dictionary);
        for (const im::MessagePtr &m : std::as_const(byParty[party]))
            learnFrom(kept, *m, party);
        lookBack(*conversation, kept);
        keep(*conversation, dictionary, kept);
    }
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
