/*
 * Reads and builds the extension dictionary that chat messages carry, with every lookup going
 * through text(), integer() or boolean(), so a value that is missing, null or of an unexpected
 * type becomes "", 0 or false instead of failing. The builders layer their maps: handedInProfile
 * makes the other party's tag keys, outgoingExtension copies that map and writes the signed-in
 * user's own sender keys over it, and extensionForChatter swaps it for a bare robot marker.
 * conversationProfile works the other way, turning a conversation's latest message back into the
 * tag-keyed map a chat is opened with. Texts that end up on screen are cut to the lengths declared
 * in the header.
 */
#include "messaging/ChatExtension.h"

#include "foundation/model/SessionManager.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/ui/EditRules.h"
#include "platform/core/NumberText.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace messaging::chatExtension {

std::optional<ReservedAccount> reservedAccount(const QString &chatter)
{
    if (chatter == kSystemAccount)
        return ReservedAccount{chatter, QStringLiteral("系统消息"), QStringLiteral("/img/xitong.png")};
    if (chatter == kCustomerServiceAccount)
        return ReservedAccount{chatter, QStringLiteral("知屿客服"), QStringLiteral("/img/kefu.png")};
    return std::nullopt;
}

bool isReservedAccount(const QString &chatter) { return reservedAccount(chatter).has_value(); }

QString text(const QVariantMap &ext, const QString &key)
{
    // QVariantMap::value gives an invalid QVariant for a missing key, so the check below turns
    // both missing and null into "".
    const QVariant value = ext.value(key);
    if (!value.isValid() || value.isNull())
        return QStringLiteral("");
    return platform::valueText(value);
}

QString text(const std::optional<QVariantMap> &ext, const QString &key)
{
    return ext ? text(*ext, key) : QStringLiteral("");
}

bool hasText(const QVariantMap &ext, const QString &key) { return !text(ext, key).isEmpty(); }

// A string such as "3" goes through leadingInt rather than toInt, and any other type that toInt
// cannot convert gives 0 instead of a partial value.
int integer(const QVariantMap &ext, const QString &key)
{
    const QVariant value = ext.value(key);
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString)
        return foundation::text::leadingInt(value.toString());
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : 0;
}

int integer(const std::optional<QVariantMap> &ext, const QString &key)
{
    return ext ? integer(*ext, key) : 0;
}

bool boolean(const std::optional<QVariantMap> &ext, const QString &key)
{
    if (!ext)
        return false;
    const QVariant value = ext->value(key);
    if (!value.isValid() || value.isNull())
        return false;
    // A text is true when its leading number is not 0 or when, trimmed, it equals "true" or "yes"
    // in any case: "2", " Yes " and "TRUE" are all true.
    if (value.typeId() == QMetaType::QString)
        return foundation::text::leadingInt(value.toString()) != 0 ||
               value.toString().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               value.toString().trimmed().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    return value.toBool();
}

QString senderPicture(const QVariantMap &ext)
{
    const QString newer = text(ext, kAvatarNew);
    return newer.isEmpty() ? text(ext, kAvatar) : newer;
}

bool isNotice(int type) { return type == 1 || type == 2 || type == 3; }

QString shownLine(const QString &text)
{
    return foundation::ui::editRules::cutToLength(text, kLineLength);
}

std::optional<RobotMenu> robotMenu(const std::optional<QVariantMap> &ext)
{
    // Both markers have to be present; a "msgtype" with no "em_robot_message" beside it is not
    // treated as a menu.
    if (!ext || !ext->contains(kRobotMessage) || !ext->contains(kRobotMenu))
        return std::nullopt;
    const QVariant menu = ext->value(kRobotMenu);
    if (menu.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant choice = menu.toMap().value(QStringLiteral("choice"));
    if (choice.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap fields = choice.toMap();
    RobotMenu out;
    out.title = text(fields, QStringLiteral("title"));
    // The "……" is added only when the title is over 2000 units, so a title of exactly 2000 shows
    // whole and without it.
    if (out.title.size() > kMenuTitleLength)
        out.title = foundation::ui::editRules::cutToLength(out.title, kMenuTitleLength) +
                    QStringLiteral("……");
    const QVariant list = fields.value(QStringLiteral("list"));
    // A list can arrive as a QStringList or as a QVariantList, for example one parsed from JSON,
    // and both are read. listed counts every element: with 45 elements, listed is 45 and items
    // holds the first 30.
    if (list.typeId() == QMetaType::QStringList) {
        const QStringList all = list.toStringList();
        out.listed = all.size();
        for (const QString &item : all.mid(0, kMenuItems))
            out.items << foundation::ui::editRules::cutToLength(item, kMenuItemLength);
    } else if (list.typeId() == QMetaType::QVariantList) {
        const QVariantList all = list.toList();
        out.listed = all.size();
        for (const QVariant &item : all.mid(0, kMenuItems))
            out.items << foundation::ui::editRules::cutToLength(platform::valueText(item),
                                                                kMenuItemLength);
    }
    return out;
}

std::optional<QString> handedInTitle(const QVariantMap &handedIn)
{
    if (!handedIn.contains(kTagNickname))
        return std::nullopt;
    const QVariant v = handedIn.value(kTagNickname);
    // A null name gives an empty title that is present, while an empty string gives nothing, so
    // only the second case falls back to showing the account.
    if (v.isNull())
        return QString();
    const QString name = v.toString();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> noticeMessage(const QString &body)
{
    QString flat = body;
    // JSON does not allow raw line feeds inside strings, so a body with line breaks in its "msg"
    // would fail to parse unless they are turned into spaces first.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QJsonDocument doc = QJsonDocument::fromJson(flat.toUtf8());
    if (!doc.isObject())
        return std::nullopt;
    return platform::valueText(doc.object().value(QStringLiteral("msg")));
}

QVariantMap handedInProfile(const QVariant &avatar, const QVariant &avatarNew,
                            const QVariant &nickname, const QVariant &gender, int role)
{
    auto asText = [](const QVariant &v) {
        return !v.isValid() || v.isNull() ? QStringLiteral("") : platform::valueText(v);
    };
    return {
        {kTagAvatar, asText(avatar)},
        {kTagAvatarNew, asText(avatarNew)},
        {kTagNickname, asText(nickname)},
        {kTagGender, asText(gender)},
        {kTagRole, role},
        {kType, 0},
    };
}

QVariantMap outgoingExtension(const QVariantMap &handedIn)
{
    QVariantMap ext = handedIn;
    // Played marks are written into this device's copy of a message; a dictionary taken from
    // such a message must not carry one to the other party.
    ext.remove(kIsPlayed);
    // Each insert below replaces any key of the same name that was handed in, so the sender keys
    // always describe the signed-in user.
    const auto &session = foundation::model::SessionManager::shared();
    ext.insert(kAvatar, session.userInfoValueForKey(kAvatar));
    ext.insert(kAvatarNew, session.userInfoValueForKey(kAvatarNew));
    const QString role = session.userInfoValueForKey(kRole);
    // With no stored role the number 2 (kRoleTeacher) is sent as text, "2", which matches how a
    // stored role arrives.
    ext.insert(kRole, role.isEmpty() ? QString::number(kRoleTeacher) : role);
    ext.insert(kNickname, session.userInfoValueForKey(kNickname));
    ext.insert(kGender, session.userInfoValueForKey(kGender));
    ext.insert(kType, 0);
    return ext;
}

QVariantMap extensionForChatter(bool isRobot, const QVariantMap &ext)
{
    if (isRobot)
        return {{kRobotMessage, true}};
    return ext;
}

QVariantMap conversationProfile(const QString &chatter, const im::MessagePtr &latest,
                                const im::MessagePtr &latestFromOthers)
{
    // A conversation with no messages gives an empty profile.
    if (!latest)
        return {};
    if (latest->from == chatter) {
        // The record of the party's call carries no dictionary: then the party's latest message
        // that carries one names them.
        const im::MessagePtr source = latestFromOthers && latestFromOthers->ext ? latestFromOthers
                                                                                : latest;
        const QVariantMap ext = source->ext.value_or(QVariantMap());
        return {
            {kTagNickname, shownLine(text(ext, kNickname))},
            {kTagAvatar, text(ext, kAvatar)},
            {kTagAvatarNew, text(ext, kAvatarNew)},
            {kTagGender, text(ext, kGender)},
            {kTagRole, text(ext, kRole)},
            {kType, text(ext, kType)},
        };
    }
    // The teacher's own message already carries the other party under its tag keys, so its
    // dictionary is returned as it is, including any other keys it holds.
    if (latest->to == chatter)
        return latest->ext.value_or(QVariantMap());
    return {};
}

}  // namespace messaging::chatExtension
