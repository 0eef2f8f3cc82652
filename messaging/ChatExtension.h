#pragma once

// The extension dictionary that every chat message carries beside its bodies: both parties'
// profiles (so each side shows names and pictures without asking the server), the markers of
// the marketplace's notices and of robot chats, and, on this device only, whether a voice
// message has been played. Also the two accounts reserved for the marketplace.
//
// Keys describing the sender are plain ("nickname", "avatar" …); the same keys with "tag_" in
// front describe the receiver. A chat screen keeps one outgoing dictionary for its whole life:
//
//   QVariantMap handedIn = chatExtension::handedInProfile(student);  // by whoever opens the chat
//   QVariantMap ext = chatExtension::outgoingExtension(handedIn);   // + the teacher's own keys
//   auto toSend = chatExtension::extensionForChatter(chatter, isRobot, ext);

#include "platform/im/ImTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace messaging::chatExtension {

// Keys.
inline const QString kAvatar = QStringLiteral("avatar");
inline const QString kAvatarNew = QStringLiteral("avatar_new");
inline const QString kRole = QStringLiteral("role");
inline const QString kNickname = QStringLiteral("nickname");
inline const QString kGender = QStringLiteral("gender");
inline const QString kType = QStringLiteral("type");
inline const QString kTagAvatar = QStringLiteral("tag_avatar");
inline const QString kTagAvatarNew = QStringLiteral("tag_avatar_new");
inline const QString kTagNickname = QStringLiteral("tag_nickname");
inline const QString kTagGender = QStringLiteral("tag_gender");
inline const QString kTagRole = QStringLiteral("tag_role");
inline const QString kCode = QStringLiteral("code");
inline const QString kRobotMessage = QStringLiteral("em_robot_message");
inline const QString kRobotMenu = QStringLiteral("msgtype");
inline const QString kIsPlayed = QStringLiteral("isPlayed");

// Role codes.
constexpr int kRoleStudent = 1;
constexpr int kRoleTeacher = 2;

// --- Reserved accounts -------------------------------------------------------------------------

struct ReservedAccount {
    QString chatter;
    QString name;         // shown instead of whatever the messages carry
    QString picturePath;  // a path on the image server
};

inline const QString kSystemAccount = QStringLiteral("57");
inline const QString kCustomerServiceAccount = QStringLiteral("xiaoshi");

// "57" → "系统消息", "/img/xitong.png"; "xiaoshi" → "知屿客服", "/img/kefu.png"; else nothing.
std::optional<ReservedAccount> reservedAccount(const QString &chatter);
bool isReservedAccount(const QString &chatter);

// --- Reading -----------------------------------------------------------------------------------

// The value as text: missing or null gives "", numbers and yes/no their text form.
QString text(const QVariantMap &ext, const QString &key);
QString text(const std::optional<QVariantMap> &ext, const QString &key);
// A value that is present and not empty as text.
bool hasText(const QVariantMap &ext, const QString &key);
// The value as an integer, from a number or a text ("3"); missing, null or not a number gives 0.
int integer(const QVariantMap &ext, const QString &key);
int integer(const std::optional<QVariantMap> &ext, const QString &key);
// The value as yes/no; missing or null gives no.
bool boolean(const std::optional<QVariantMap> &ext, const QString &key);

// The sender's picture: "avatar_new" when not empty, else "avatar".
QString senderPicture(const QVariantMap &ext);

// "type" 1, 2 or 3: a notice of the marketplace, whose text body is a JSON object.
bool isNotice(int type);
// The "msg" of a notice's JSON body (line feeds read as spaces), as text; nothing when the body
// is not a JSON object.
std::optional<QString> noticeMessage(const QString &body);

// --- What shows --------------------------------------------------------------------------------
//
// A sender may put a text of any length in a message's dictionary or body beside its text (a
// name, a place, a robot menu), and laying a text out costs its whole length however little of
// it shows: what the screens show of such a text is held to what they can show. The message
// itself is stored whole.

// The most of such a text that a line is made from: more than any line shows.
inline constexpr int kLineLength = 200;
// `text` cut to kLineLength (never inside a character).
QString shownLine(const QString &text);

// A robot's menu message: "em_robot_message" and a "msgtype" dictionary holding a "choice"
// dictionary with "title" and "list". Nothing when the dictionary is not one. As it shows: the
// title cut to kMenuTitleLength ("……" where it was cut), the first kMenuItems elements of the
// list, each cut to kMenuItemLength, so that the whole menu stays within what a text bubble shows.
inline constexpr int kMenuTitleLength = 2000;
inline constexpr int kMenuItems = 30;
inline constexpr int kMenuItemLength = 100;
struct RobotMenu {
    QString title;      // "" when missing
    QStringList items;  // elements of "list" as text; none when "list" is not a list
    qsizetype listed = 0;  // the elements of "list", those that do not show included
};
std::optional<RobotMenu> robotMenu(const std::optional<QVariantMap> &ext);

// The title a chat takes from a handed-in profile's "tag_nickname": nothing when it names nobody
// (missing or empty: the chat shows the account), "" for a null name.
std::optional<QString> handedInTitle(const QVariantMap &handedIn);

// --- Building ----------------------------------------------------------------------------------

// The other party's profile as the screen that opens a chat hands it in: the four texts under
// the tag keys (missing or null as ""), the role as a number, "type" 0.
QVariantMap handedInProfile(const QVariant &avatar, const QVariant &avatarNew,
                            const QVariant &nickname, const QVariant &gender, int role);

// The outgoing dictionary: a copy of the handed-in one with the signed-in teacher's "avatar",
// "avatar_new", "nickname", "gender" and "role" ("2" when there is none) and "type" 0. Every
// other handed-in key goes out as it came, except "isPlayed": that flag belongs to one message
// on this device and is never sent.
QVariantMap outgoingExtension(const QVariantMap &handedIn);

// What goes out with a message to `chatter`: exactly {"em_robot_message": yes} to a robot,
// otherwise `ext`.
QVariantMap extensionForChatter(bool isRobot, const QVariantMap &ext);

// The profile the conversation list hands to a chat, from the conversation's latest message:
// when it came from the other party, that party's sender keys (of its latest message that
// carries a dictionary: a call record carries none) as tag keys, each as text, and its "type"; when the teacher sent it, a copy of its whole dictionary;
// otherwise empty.
QVariantMap conversationProfile(const QString &chatter, const im::MessagePtr &latest,
                                const im::MessagePtr &latestFromOthers);

}  // namespace messaging::chatExtension
