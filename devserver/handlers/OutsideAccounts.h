#pragma once

// Sign-in with WeChat, QQ and Weibo accounts on the loopback marketplace, and the outside
// services' own HTTP APIs that the client asks on the way (WeChat's OAuth token, refresh and
// user information; Weibo's user profile), served on the same port under their own prefixes.
//
// The marketplace side: an outside account ("type" 1 WeChat, 2 QQ, 3 Weibo, and its open id) is
// bound to a teacher account or not. The check ("/api/bind/third/login/signIn" with the open id
// alone) answers a bound one with a token ("data" the token text) and an unbound one with code
// 1000. Binding: an SMS code to a phone ("/api/bind/third/login"), its check
// ("/api/bind/third/smssign", "data" 1 when right, 0 when wrong), then the same sign-in path
// with the phone and the outside profile, which binds the account to that phone's teacher (made
// anew when the phone has none) and answers with a token.
//
// Every stand-in binds the demo outside accounts to the demo teacher: "wx-bound-demo" (WeChat),
// "qq-bound-demo" (QQ) and the Weibo user 5800000001; "wx-new-demo", "qq-new-demo" and
// 5800000002 are not bound.

#include <QJsonObject>
#include <QString>

namespace devserver {

class DevServer;

// Where the outside APIs are served ("http://127.0.0.1:PORT/wechat-api", ".../weibo-api").
QString weChatApiBase(const DevServer &server);
QString weiboApiBase(const DevServer &server);

inline constexpr int kWeChatType = 1;
inline constexpr int kQQType = 2;
inline constexpr int kWeiboType = 3;

// Binds an outside account to a teacher account (replacing any earlier binding).
void bindOutsideAccount(DevServer &server, int type, const QString &openid,
                        const QString &account);
// The teacher account an outside account is bound to; empty when none.
QString boundAccount(DevServer &server, int type, const QString &openid);

// The next `count` WeChat user-information answers carry "errcode" 42001 (an expired token).
void failWeChatUserInfo(DevServer &server, int count);
// The next WeChat token answer carries "errcode" 40029 (an invalid code).
void failWeChatToken(DevServer &server);
// The profile WeChat gives for `openid` ("nickname", "sex", "headimgurl", …), replacing the
// generated one.
void setWeChatProfile(DevServer &server, const QString &openid, const QJsonObject &profile);
// The profile Weibo gives for the user `uid` ("screen_name", "gender", "profile_image_url").
void setWeiboProfile(DevServer &server, const QString &uid, const QJsonObject &profile);

}  // namespace devserver
