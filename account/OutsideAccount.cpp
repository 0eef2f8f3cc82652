#include "account/OutsideAccount.h"

#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"

namespace account {

OutsideAccount OutsideAccount::stored()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    OutsideAccount account;
    account.type = platform::valueText(defaults.objectForKey(QStringLiteral("type"))).toInt();
    account.openid = platform::valueText(defaults.objectForKey(QStringLiteral("openid")));
    account.gender = defaults.stringForKey(QStringLiteral("gender"));
    account.avatar = defaults.stringForKey(QStringLiteral("avatar"));
    account.nickname = defaults.stringForKey(QStringLiteral("nickname"));
    return account;
}

void OutsideAccount::store() const
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setObject(gender, QStringLiteral("gender"));
    defaults.setObject(openid, QStringLiteral("openid"));
    defaults.setObject(avatar, QStringLiteral("avatar"));
    defaults.setObject(nickname, QStringLiteral("nickname"));
    defaults.setObject(type, QStringLiteral("type"));
    defaults.synchronize();
}

}  // namespace account
