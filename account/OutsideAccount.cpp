/*
 * Reads, writes and removes the five user-defaults keys of an outside account. It also hands
 * removal to the session's sign-out clearers while the program's statics are being set up, so no
 * caller has to arrange it.
 */
#include "account/OutsideAccount.h"

#include "foundation/model/SessionManager.h"
#include "platform/core/Logging.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

namespace account {

namespace {

// The five keys that stored() reads and store() writes; forget() removes just these, so a field
// added to the struct needs its key here too.
const QLatin1String kKeys[] = {QLatin1String("type"), QLatin1String("openid"),
                               QLatin1String("gender"), QLatin1String("avatar"),
                               QLatin1String("nickname")};

// The outside account signs in on its id alone: a sign-out leaves nothing of it behind.
[[maybe_unused]] const bool kForgottenAtSignOut = [] {
    foundation::model::SessionManager::addSignOutClearer([] { OutsideAccount::forget(); });
    return true;
}();

}  // namespace

OutsideAccount OutsideAccount::stored()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    OutsideAccount account;
    // A type text that is not a number gives 0 from toInt, which is the struct's default.
    account.type = platform::valueText(defaults.objectForKey(QStringLiteral("type"))).toInt();
    account.openid = platform::valueText(defaults.objectForKey(QStringLiteral("openid")));
    account.gender = defaults.stringForKey(QStringLiteral("gender"));
    account.avatar = defaults.stringForKey(QStringLiteral("avatar"));
    account.nickname = defaults.stringForKey(QStringLiteral("nickname"));
    return account;
}

void OutsideAccount::store() const
{
    // The outside service's answers are kept in the user defaults: a field past any sane
    // length (an address, a name, an id are far shorter) is not kept.
    constexpr qsizetype kMaxLength = 2048;
    QStringList tooLong;
    // Returns the value when it has at most 2048 characters. Otherwise it records the key and
    // gives an empty text, so a 3000-character avatar is stored as empty and named in the warning.
    const auto sane = [&](const QString &value, const char *key) {
        if (value.size() <= kMaxLength)
            return value;
        tooLong.append(QLatin1String(key));
        return QString(QLatin1String(""));
    };
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setObject(sane(gender, "gender"), QStringLiteral("gender"));
    defaults.setObject(sane(openid, "openid"), QStringLiteral("openid"));
    defaults.setObject(sane(avatar, "avatar"), QStringLiteral("avatar"));
    defaults.setObject(sane(nickname, "nickname"), QStringLiteral("nickname"));
    if (!tooLong.isEmpty())
        qCWarning(lcStore).noquote() << "the outside account's fields past any sane length are "
                                        "not kept:"
                                     << tooLong.join(QStringLiteral(", "));
    // The type is an int and goes in as it is, without the length check.
    defaults.setObject(type, QStringLiteral("type"));
    defaults.synchronize();
}

void OutsideAccount::forget()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    for (const QLatin1String key : kKeys)
        defaults.removeObjectForKey(key);
    defaults.synchronize();
}

}  // namespace account
