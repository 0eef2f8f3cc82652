/*
 * Sends GETs to WeChat's and Weibo's HTTP APIs and turns their JSON answers into tokens and
 * outside-account profiles. Each request function fills a query and hands it to the shared get
 * helper. That helper starts the request on the shared network manager with a transfer timeout and
 * returns a WebCall holding the reply. When the reply finishes, its handler parses the body and
 * calls the Answer with a JSON object or with nothing. WebCall reaches the reply only through a
 * QPointer: a move passes the reply on, and abort disconnects the handler first, so an aborted
 * call does not reach its Answer. The read functions sort an answer by the service's error key and
 * map each service's own gender coding onto "M", "F" or "U".
 */
#include "account/OutsideWebApi.h"

#include "foundation/net/Network.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/services/WeChat.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace account::outsideWeb {

namespace {

// 15000 ms is 15 seconds; setTransferTimeout aborts a request once no bytes have moved for that
// long, and the handler below then sees a timeout error with no HTTP status.
constexpr int kTimeoutMs = 15000;

QString weChatBase()
{
    // The setting wins when present; otherwise the public WeChat endpoint is used.
    return platform::Config::string(QStringLiteral("wechat/apiBase"),
                                    QStringLiteral("https://api.weixin.qq.com"));
}

QString weiboBase()
{
    return platform::Config::string(QStringLiteral("weibo/apiBase"),
                                    QStringLiteral("https://api.weibo.com"));
}

WebCall get(const QString &base, const QString &path, const QUrlQuery &query, Answer done)
{
    QUrl url(base + path);
    url.setQuery(query);
    // The query holds the application secret, codes and tokens: only the path is logged.
    qCInfo(lcNet).noquote() << "GET" << url.toString(QUrl::RemoveQuery);
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = foundation::net::network::manager().get(request);
    // The reply is the connection's context, so the handler goes away with the reply; the Answer
    // is moved into the handler and lives exactly as long as it does.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        // deleteLater only queues the deletion, so the reply stays readable for the rest of this
        // handler.
        reply->deleteLater();
        std::optional<QJsonObject> answer;
        // A 4xx or 5xx answer still carries the service's error object.
        const bool exchanged = reply->error() == QNetworkReply::NoError ||
                               reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        // A transport failure such as a DNS error or a timeout has no HTTP status, so it skips
        // parsing and comes out as no answer.
        if (exchanged) {
            const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
            // An empty body, text that is not JSON, or a JSON array all leave the answer empty.
            if (doc.isObject())
                answer = doc.object();
        }
        if (!answer)
            qCWarning(lcNet).noquote() << "no answer from" << reply->url().toString(QUrl::RemoveQuery)
                                       << reply->errorString();
        // An empty Answer is allowed; the request then runs only for its log lines.
        if (done)
            done(answer);
    });
    // The handle aborts its request when destroyed, so a caller must keep it until the answer
    // arrives; the [[nodiscard]] on the request functions warns when it is dropped.
    return WebCall(reply);
}

}  // namespace

WebCall &WebCall::operator=(WebCall &&other) noexcept
{
    // Without this guard, moving a handle onto itself would abort its own request and then clear
    // it.
    if (this != &other) {
        // A call this handle already held is aborted before it takes the other one, so assigning a
        // new call over a stored handle drops the older answer.
        abort();
        m_reply = other.m_reply;
        other.m_reply.clear();
    }
    return *this;
}

// False once the reply has finished, after abort, or after the reply object is deleted, because
// the QPointer then reads null.
bool WebCall::isPending() const { return m_reply && m_reply->isRunning(); }

void WebCall::abort()
{
    if (QNetworkReply *reply = m_reply.data()) {
        // The handle is emptied before the reply is touched, so isPending is already false while
        // abort runs.
        m_reply.clear();
        // Its answer is dropped: the finished handler goes with the connection.
        QObject::disconnect(reply, &QNetworkReply::finished, nullptr, nullptr);
        reply->abort();
        // The disconnected handler would have deleted the reply, so the reply is deleted here
        // instead.
        reply->deleteLater();
    }
}

WebCall weChatAccessToken(const QString &code, Answer done)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("appid"), platform::WeChat::configuredAppId());
    query.addQueryItem(QStringLiteral("secret"), platform::WeChat::configuredAppSecret());
    query.addQueryItem(QStringLiteral("code"), code);
    query.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    return get(weChatBase(), QStringLiteral("/sns/oauth2/access_token"), query, std::move(done));
}

WebCall weChatUserInfo(const QString &accessToken, const QString &openid, Answer done)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("access_token"), accessToken);
    query.addQueryItem(QStringLiteral("openid"), openid);
    return get(weChatBase(), QStringLiteral("/sns/userinfo"), query, std::move(done));
}

// Unlike the first token request, the refresh sends the app id but no secret.
WebCall weChatRefresh(const QString &refreshToken, Answer done)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("appid"), platform::WeChat::configuredAppId());
    query.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    query.addQueryItem(QStringLiteral("refresh_token"), refreshToken);
    return get(weChatBase(), QStringLiteral("/sns/oauth2/refresh_token"), query, std::move(done));
}

WebCall weiboUser(const QString &uid, const QString &accessToken, Answer done)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("uid"), uid);
    query.addQueryItem(QStringLiteral("access_token"), accessToken);
    return get(weiboBase(), QStringLiteral("/2/users/show.json"), query, std::move(done));
}

namespace {

// WeChat codes "sex" 1 for male and 2 for female.
QString genderOfWeChatSex(const QJsonValue &sex)
{
    // The sex may come as a number or as a string such as "2", which becomes 2 and gives "F"; any
    // text that is not a number reads as 0 and gives "U".
    const int value = sex.isString() ? sex.toString().toInt() : sex.toInt();
    return value == 1   ? QStringLiteral("M")
           : value == 2 ? QStringLiteral("F")
                        : QStringLiteral("U");
}

QString genderOfText(const QString &text, const QString &male, const QString &female)
{
    // The match is exact and case-sensitive: Weibo's "m" gives "M", while "M" or any other value
    // gives "U".
    return text == male     ? QStringLiteral("M")
           : text == female ? QStringLiteral("F")
                            : QStringLiteral("U");
}

// WeChat refuses with an object naming "errcode", Weibo with one naming "error_code".
Outcome outcomeOf(const std::optional<QJsonObject> &answer, const QString &errorKey)
{
    if (!answer)
        return Outcome::NoAnswer;
    // Only the presence of the key counts, whatever its value, so an object that holds "errcode" 0
    // is still Refused.
    return answer->contains(errorKey) ? Outcome::Refused : Outcome::Answered;
}

}  // namespace

WeChatToken readWeChatToken(const std::optional<QJsonObject> &answer)
{
    WeChatToken token;
    token.outcome = outcomeOf(answer, QStringLiteral("errcode"));
    if (token.outcome == Outcome::NoAnswer)
        return token;
    if (token.outcome == Outcome::Refused) {
        // toVariant keeps a numeric errcode readable: 40029 becomes the text "40029" instead of an
        // empty string.
        token.errorCode = answer->value(QStringLiteral("errcode")).toVariant().toString();
        token.errorMessage = answer->value(QStringLiteral("errmsg")).toString();
        return token;
    }
    // Missing keys give empty strings; nothing here checks that a token or open id actually came
    // back.
    token.accessToken = answer->value(QStringLiteral("access_token")).toString();
    token.openid = answer->value(QStringLiteral("openid")).toString();
    token.refreshToken = answer->value(QStringLiteral("refresh_token")).toString();
    return token;
}

Profile readWeChatProfile(const std::optional<QJsonObject> &answer)
{
    Profile profile;
    profile.outcome = outcomeOf(answer, QStringLiteral("errcode"));
    // A refusal and a missing answer both return the default account, whose fields stay empty.
    if (profile.outcome != Outcome::Answered)
        return profile;
    OutsideAccount &account = profile.account;
    account.type = int(OutsideService::WeChat);
    account.openid = answer->value(QStringLiteral("openid")).toString();
    account.gender = genderOfWeChatSex(answer->value(QStringLiteral("sex")));
    account.avatar = answer->value(QStringLiteral("headimgurl")).toString();
    account.nickname = answer->value(QStringLiteral("nickname")).toString();
    return profile;
}

Profile readWeiboProfile(const std::optional<QJsonObject> &answer, const QString &accessToken)
{
    Profile profile;
    // Weibo answers a refused look-up with an error object instead of a profile.
    profile.outcome = outcomeOf(answer, QStringLiteral("error_code"));
    if (profile.outcome != Outcome::Answered)
        return profile;
    OutsideAccount &account = profile.account;
    account.type = int(OutsideService::Weibo);
    // The open id field takes the access token passed in, not a value from the answer.
    account.openid = accessToken;
    account.gender = genderOfText(answer->value(QStringLiteral("gender")).toString(),
                                  QStringLiteral("m"), QStringLiteral("f"));
    account.avatar = answer->value(QStringLiteral("profile_image_url")).toString();
    account.nickname = answer->value(QStringLiteral("screen_name")).toString();
    return profile;
}

// No Outcome here: any map makes an account, and missing entries give empty text and gender "U".
OutsideAccount readQqProfile(const QVariantMap &userInfo, const QString &openid)
{
    OutsideAccount account;
    account.type = int(OutsideService::QQ);
    account.openid = openid;
    account.gender = genderOfText(userInfo.value(QStringLiteral("gender")).toString(),
                                  QStringLiteral("男"), QStringLiteral("女"));
    account.avatar = userInfo.value(QStringLiteral("figureurl_qq_1")).toString();
    account.nickname = userInfo.value(QStringLiteral("nickname")).toString();
    return account;
}

}  // namespace account::outsideWeb
