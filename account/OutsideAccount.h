#pragma once

// The outside account (WeChat, QQ or Weibo) of the latest outside sign-in, as the sign-in
// screen keeps it in the user-defaults store for the binding screens that follow: "type",
// "openid", "gender", "avatar", "nickname". Every sign-out removes them.

#include <QString>

namespace account {

// The "type" the marketplace gives each outside service.
enum class OutsideService { WeChat = 1, QQ = 2, Weibo = 3 };

struct OutsideAccount
{
    int type = 0;
    QString openid;
    QString gender;  // "M", "F" or "U"
    QString avatar;
    QString nickname;

    // What the last outside sign-in stored (empty texts and type 0 where nothing is).
    static OutsideAccount stored();
    // Writes the five keys and the store to disk.
    void store() const;
    // Removes the five keys (every sign-out does): nothing of the outside account stays.
    static void forget();
};

}  // namespace account
