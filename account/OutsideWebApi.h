#pragma once

// The outside services' own HTTP APIs that the outside sign-in asks on the way: WeChat's OAuth
// token, its refresh and the user information, and Weibo's user profile. Plain GETs whose base
// addresses are settings ("wechat/apiBase", "weibo/apiBase"; the run script and the tests point
// them at the loopback stand-in). They never block: the answer comes later on the main thread,
// and a handle that is destroyed first drops it.
//
//   m_get = outsideWeb::weChatAccessToken(code, [this](const std::optional<QJsonObject> &a) {…});

#include "account/OutsideAccount.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include <QNetworkReply>

namespace account::outsideWeb {

// A GET in flight; destroying the handle aborts it and drops its answer.
class WebCall
{
public:
    WebCall() = default;
    explicit WebCall(QNetworkReply *reply) : m_reply(reply) {}
    ~WebCall() { abort(); }
    WebCall(WebCall &&other) noexcept : m_reply(other.m_reply) { other.m_reply.clear(); }
    WebCall &operator=(WebCall &&other) noexcept;
    WebCall(const WebCall &) = delete;
    WebCall &operator=(const WebCall &) = delete;

    bool isPending() const;
    void abort();

private:
    QPointer<QNetworkReply> m_reply;
};

// The answer as a JSON object; nothing when no answer came or it is not a JSON object.
using Answer = std::function<void(const std::optional<QJsonObject> &)>;

// "/sns/oauth2/access_token": the code of an allowed WeChat sign-in for a token and open id.
[[nodiscard]] WebCall weChatAccessToken(const QString &code, Answer done);
// "/sns/userinfo": the WeChat user's profile.
[[nodiscard]] WebCall weChatUserInfo(const QString &accessToken, const QString &openid,
                                     Answer done);
// "/sns/oauth2/refresh_token": a fresh access token for the refresh token of the first answer.
[[nodiscard]] WebCall weChatRefresh(const QString &refreshToken, Answer done);
// "/2/users/show.json": the Weibo user's profile.
[[nodiscard]] WebCall weiboUser(const QString &uid, const QString &accessToken, Answer done);

// --- What the answers say ----------------------------------------------------------------------

// How an answer of a service came back.
enum class Outcome {
    Answered,  // the object asked for
    Refused,   // an error object ("errcode" of WeChat, "error_code" of Weibo)
    NoAnswer,  // nothing, or not a JSON object
};

// A WeChat token answer (the first one or a refresh).
struct WeChatToken
{
    Outcome outcome = Outcome::NoAnswer;
    QString accessToken;
    QString openid;  // empty when the answer names none (a refresh may not)
    QString refreshToken;
    QString errorCode;  // a refusal's "errcode" and "errmsg", for the log
    QString errorMessage;
};
WeChatToken readWeChatToken(const std::optional<QJsonObject> &answer);

// A profile of one of the three services, as the outside account it makes ("M", "F" or "U" for
// the gender each service writes its own way).
struct Profile
{
    Outcome outcome = Outcome::NoAnswer;
    OutsideAccount account;  // Answered only
};
Profile readWeChatProfile(const std::optional<QJsonObject> &answer);
// Weibo knows no open id: the marketplace knows a Weibo account by its access token.
Profile readWeiboProfile(const std::optional<QJsonObject> &answer, const QString &accessToken);
// The QQ stand-in hands its user information over as a map; the open id comes with the sign-in.
OutsideAccount readQqProfile(const QVariantMap &userInfo, const QString &openid);

}  // namespace account::outsideWeb
