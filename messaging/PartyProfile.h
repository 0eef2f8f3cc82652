#pragma once

// What is known of the other party of a one-to-one chat: its name, pictures, gender and role,
// each the newest that its messages gave. The party's own messages describe it with the plain
// keys of their extension dictionary, the teacher's messages with the "tag_" keys. A message that
// leaves something out (a student's message with a nickname only, a call record with no
// dictionary at all) takes nothing away from what is known: the conversation row and the chat's
// head pictures keep the student's own picture.
//
// It is learned from each message as it comes or goes out, and kept in the conversation's own
// dictionary, so that it lasts as long as the conversation (a restart, the message that said it
// removed) and showing the party reads none of his history. A conversation that nothing was
// learned from yet (one of an earlier build, or one listed anew) has its newest kLookBack
// messages looked through once. A message stored without coming or going out (a call record)
// carries no dictionary to learn from.
//
//   QVariantMap profile = chatExtension::conversationProfile(…);        // tag keys
//   if (!partyProfile::hasGender(chatExtension::text(profile, kTagGender)))
//       profile = partyProfile::completed(profile, partyProfile::known(conversation));

#include "platform/im/ImClient.h"

#include <QVariantMap>

namespace messaging::partyProfile {

// How many of the newest messages of a conversation that nothing was learned from yet are
// looked through (one read of the store, once).
inline constexpr int kLookBack = 50;

// "M", "F", "男" or "女": a gender somebody gave ("U", "" and anything else are none).
bool hasGender(const QString &gender);

// The party's profile under the tag keys ("tag_nickname", "tag_avatar", "tag_avatar_new",
// "tag_gender", "tag_role"), each the newest value given, as text; a key nobody gave is absent.
QVariantMap known(const im::ConversationPtr &conversation);

// Learns from messages that came or went out (of any conversations of the signed-in account).
// Done for every message that the client receives or sends: the messaging library follows the
// client from the application's start.
void learn(const QList<im::MessagePtr> &messages);

// `profile` (tag keys) with each of those keys that it leaves empty (a gender: none given) taken
// from `known`.
QVariantMap completed(QVariantMap profile, const QVariantMap &known);
// The same for a sender's own dictionary (plain keys: "nickname", "avatar", …).
QVariantMap completedSender(QVariantMap senderExt, const QVariantMap &known);

}  // namespace messaging::partyProfile
