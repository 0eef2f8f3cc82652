// Outside-account sign-in and binding, and WeChat's and Weibo's HTTP APIs, on the loopback
// marketplace (see OutsideAccounts.h).
//
// State (in the server's shared state):
//   "outside/bindings"        "<type>:<openid>" → teacher account
//   "outside/verifiedPhones"  phones whose binding SMS code was checked right (one binding each)
//   "wechat/usedCodes"        authorisation codes already exchanged
//   "wechat/tokens"           access token → open id
//   "wechat/refreshTokens"    refresh token → open id
//   "wechat/failUserInfo"     how many user-information answers still fail
//   "wechat/failToken"        whether the next token answer fails
//   "wechat/profiles", "weibo/profiles"   profiles a test set
#include "devserver/handlers/OutsideAccounts.h"

#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Verification.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace devserver {

namespace {

constexpr const char *kBindingsKey = "outside/bindings";
constexpr const char *kOutsideVerifiedKey = "outside/verifiedPhones";
constexpr const char *kUsedCodesKey = "wechat/usedCodes";
constexpr const char *kOutsideTokensKey = "wechat/tokens";
constexpr const char *kRefreshKey = "wechat/refreshTokens";
constexpr const char *kFailUserInfoKey = "wechat/failUserInfo";
constexpr const char *kFailTokenKey = "wechat/failToken";
constexpr const char *kWeChatProfilesKey = "wechat/profiles";
constexpr const char *kWeiboProfilesKey = "weibo/profiles";

constexpr const char *kWeChatPrefix = "/wechat-api";
constexpr const char *kWeiboPrefix = "/weibo-api";

// Joins type and open id, so one open id can be bound once per type: bindingKey(3, "abc") gives
// "3:abc".
QString bindingKey(int type, const QString &openid)
{
    return QString::number(type) + QLatin1Char(':') + openid;
}

bool isOutsideMobile(const QString &phone)
{
    // Exactly eleven digits starting with 1: "13900000009" passes, "+8613900000009" and
    // "1390000000" fail.
    static const QRegularExpression re(QStringLiteral("^1\\d{10}$"));
    return re.match(phone).hasMatch();
}

// Access tokens and passwords sign in: from the system's random source.
QString randomOutsideHex(int bytes)
{
    // Each byte comes from QRandomGenerator::system(), and the hex text is twice as long as
    // `bytes`: 8 gives 16 characters, 16 gives 32.
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

// "type" arrives as a number or as text.
int typeOf(const QJsonObject &data)
{
    // "2" and 2 both give 2. Text that is not a number gives 0.
    const QJsonValue type = data.value("type");
    return type.isString() ? type.toString().toInt() : type.toInt();
}

// The last four characters of the id; an id shorter than four comes back whole.
QString tail(const QString &id) { return id.right(4); }

// --- The marketplace --------------------------------------------------------------------------

Reply tokenReply(DevServer &server, const QString &account)
{
    // The issued token is the data of a 2001 envelope.
    return Reply::envelope(QJsonValue(issueToken(server, account)), 2001,
                           QStringLiteral("登录成功"));
}

// The check (open id and type alone) and the binding sign-in (with the phone and the profile).
Reply handleOutsideSignIn(DevServer &server, const Request &request)
{
    const QJsonObject data = request.data().toObject();
    const int type = typeOf(data);
    const QString openid = data.value("openid").toString();
    const QString phone = data.value("user_account").toString();
    // Any type from kWeChatType to kWeiboType inclusive is accepted, together with a non-empty
    // open id.
    if (type < kWeChatType || type > kWeiboType || openid.isEmpty())
        return Reply::failure(3001, QStringLiteral("第三方账号信息不完整"));

    // With no phone the request is only a check. A bound open id signs in at once, and an unbound
    // one gets 1000 so the client asks for a phone.
    if (phone.isEmpty()) {
        const QString account = boundAccount(server, type, openid);
        if (account.isEmpty())
            return Reply::failure(1000, QStringLiteral("该账号未绑定手机号"));
        return tokenReply(server, account);
    }

    bool proven = false;
    bool hasAccount = false;
    // removeAll consumes the phone's proof, so one code check allows one binding sign-in. A second
    // attempt needs a fresh check. The account lookup is read under the same withState.
    server.withState([&](QVariantMap &state) {
        QStringList verified = state.value(kOutsideVerifiedKey).toStringList();
        proven = verified.removeAll(phone) > 0;
        state.insert(kOutsideVerifiedKey, verified);
        hasAccount = hasTeacherAccount(state, phone);
    });
    // Refused before any account is made or any binding written.
    if (!proven)
        return Reply::failure(3001, QStringLiteral("请先验证手机号"));
    if (!hasAccount) {
        // A new teacher made from the outside profile; "pwd" (when given) is the password as
        // typed, which the marketplace hashes the way the client does.
        const QString pwd = data.value("pwd").toString();
        // Without "pwd" the password is 16 random hex characters. It is hashed and never returned.
        const QString hash = saltedPasswordHash(pwd.isEmpty() ? randomOutsideHex(8) : pwd);
        QJsonObject overrides{{"nickname", data.value("nickname").toString()},
                              {"gender", data.value("gender").toString()},
                              {"avatar", data.value("avatar").toString()},
                              {"c_name", ""},
                              {"status", 0}};
        // The new account takes the outside nickname, gender and avatar, with an empty "c_name"
        // and status 0.
        addTeacherAccountWithHash(server, phone, hash, overrides);
        markNewTeacher(server, phone);
    }
    // Bound for new and existing accounts alike. A binding already held by this type and open id
    // is replaced.
    bindOutsideAccount(server, type, openid, phone);
    return tokenReply(server, phone);
}

Reply handleBindingCode(DevServer &server, const Request &request)
{
    const QString phone = request.data().toObject().value("user_account").toString();
    if (!isOutsideMobile(phone))
        return Reply::failure(3001, QStringLiteral("手机号码格式不正确"));
    // The code is issued in the shared state, and the answer carries no data.
    server.withState([&](QVariantMap &state) { issueSmsCode(state, phone); });
    return Reply::envelope(QJsonValue(QJsonValue::Undefined), 2001, QStringLiteral("发送成功"));
}

Reply handleBindingCodeCheck(DevServer &server, const Request &request)
{
    const QJsonObject data = request.data().toObject();
    const QString phone = data.value("user_account").toString();
    const QString code = data.value("content").toString();
    SmsCheck check = SmsCheck::NoneSent;
    server.withState([&](QVariantMap &state) {
        // A right check records the phone once, and only a right check does so.
        // handleOutsideSignIn then takes it off again.
        check = checkSmsCode(state, phone, code, true);
        if (check != SmsCheck::Right)
            return;
        QStringList verified = state.value(kOutsideVerifiedKey).toStringList();
        if (!verified.contains(phone))
            verified.append(phone);
        state.insert(kOutsideVerifiedKey, verified);
    });
    // Only NoneSent answers 3001. A wrong code still answers 2001, with data 0 and the check's
    // message; a right one has data 1 and "验证成功".
    if (check == SmsCheck::NoneSent)
        return Reply::failure(3001, smsCheckMessage(check));
    const bool right = check == SmsCheck::Right;
    return Reply::envelope(QJsonValue(right ? 1 : 0), 2001,
                           right ? QStringLiteral("验证成功") : smsCheckMessage(check));
}

// --- WeChat's OAuth API -------------------------------------------------------------------------

Reply weChatError(int code, const QString &message)
{
    // A bare WeChat-style error object, not the marketplace envelope.
    return Reply::json(QJsonObject{{"errcode", code}, {"errmsg", message}});
}

// Each call records a new 32-character access token for the open id, and nothing in this file
// removes one. An empty `refresh` makes and records a new refresh token. A given one is returned
// as is, so a refresh keeps the same refresh token. "expires_in" is not enforced here.
QJsonObject issueWeChatTokens(QVariantMap &state, const QString &openid, QString refresh)
{
    const QString access = randomOutsideHex(16);
    QVariantMap tokens = state.value(kOutsideTokensKey).toMap();
    tokens.insert(access, openid);
    state.insert(kOutsideTokensKey, tokens);
    if (refresh.isEmpty()) {
        refresh = randomOutsideHex(16);
        QVariantMap refreshes = state.value(kRefreshKey).toMap();
        refreshes.insert(refresh, openid);
        state.insert(kRefreshKey, refreshes);
    }
    return QJsonObject{{"access_token", access},
                       {"expires_in", 7200},
                       {"refresh_token", refresh},
                       {"openid", openid},
                       {"scope", "snsapi_userinfo"}};
}

// Only the "wx" prefix of the appid is checked.
bool weChatAppOk(const Request &request)
{
    return request.query.queryItemValue("appid").startsWith(QLatin1String("wx"));
}

// The stand-in WeChat application hands out codes "<nonce>.<openid>".
Reply handleWeChatToken(DevServer &server, const Request &request)
{
    if (!weChatAppOk(request) || request.query.queryItemValue("secret").isEmpty())
        return weChatError(40013, QStringLiteral("invalid appid"));
    if (request.query.queryItemValue("grant_type") != QLatin1String("authorization_code"))
        return weChatError(40002, QStringLiteral("invalid grant_type"));
    // section(".", 1) takes everything after the first dot: "n1.oid-7" gives "oid-7", "a.b.c"
    // gives "b.c", and a code with no dot gives an empty open id, answered 40029.
    const QString code = request.query.queryItemValue("code", QUrl::FullyDecoded);
    const QString openid = code.section(QLatin1Char('.'), 1);
    Reply reply = weChatError(40029, QStringLiteral("invalid code"));
    server.withState([&](QVariantMap &state) {
        // take() clears the fail flag on any request that got this far, whatever its code. So
        // failWeChatToken fails exactly one such request. Requests refused above leave the flag
        // set.
        if (state.take(kFailTokenKey).toBool() || openid.isEmpty())
            return;
        QStringList used = state.value(kUsedCodesKey).toStringList();
        // Each code is exchanged once; the same code again answers 40029. Used codes are kept for
        // the life of the state.
        if (used.contains(code))
            return;
        used.append(code);
        state.insert(kUsedCodesKey, used);
        reply = Reply::json(issueWeChatTokens(state, openid, {}));
    });
    return reply;
}

Reply handleWeChatRefresh(DevServer &server, const Request &request)
{
    // A bad appid answers 40002 here, not the 40013 of the token route.
    if (!weChatAppOk(request) ||
        request.query.queryItemValue("grant_type") != QLatin1String("refresh_token"))
        return weChatError(40002, QStringLiteral("invalid grant_type"));
    const QString refresh = request.query.queryItemValue("refresh_token", QUrl::FullyDecoded);
    Reply reply = weChatError(40030, QStringLiteral("invalid refresh_token"));
    server.withState([&](QVariantMap &state) {
        // An unknown refresh token leaves the default 40030. Refresh tokens are never dropped in
        // this file.
        const QString openid = state.value(kRefreshKey).toMap().value(refresh).toString();
        if (!openid.isEmpty())
            reply = Reply::json(issueWeChatTokens(state, openid, refresh));
    });
    return reply;
}

Reply handleWeChatUserInfo(DevServer &server, const Request &request)
{
    const QString token = request.query.queryItemValue("access_token", QUrl::FullyDecoded);
    const QString asked = request.query.queryItemValue("openid", QUrl::FullyDecoded);
    Reply reply = weChatError(40001, QStringLiteral("invalid credential, access_token is invalid"));
    server.withState([&](QVariantMap &state) {
        // The fail counter is checked before the token, so even a valid token gets 42001 while it
        // is above zero. After failWeChatUserInfo(server, 2), two requests fail and the third is
        // answered normally.
        const int failing = state.value(kFailUserInfoKey).toInt();
        if (failing > 0) {
            state.insert(kFailUserInfoKey, failing - 1);
            reply = weChatError(42001, QStringLiteral("access_token expired"));
            return;
        }
        const QString openid = state.value(kOutsideTokensKey).toMap().value(token).toString();
        // The token must belong to exactly the open id asked for; otherwise the default 40001
        // stands.
        if (openid.isEmpty() || openid != asked)
            return;
        QJsonObject profile{{"openid", openid},
                            {"nickname", QStringLiteral("微信用户") + tail(openid)},
                            {"sex", 1},
                            {"province", QStringLiteral("北京")},
                            {"city", QStringLiteral("朝阳")},
                            {"country", QStringLiteral("中国")},
                            {"headimgurl", QStringLiteral("/avatar/wechat/%1.png").arg(openid)},
                            {"privilege", QJsonArray()}};
        // A profile set by setWeChatProfile overrides the defaults key by key. With none set,
        // value<QJsonObject>() is empty and the defaults stand.
        const QJsonObject custom =
            state.value(kWeChatProfilesKey).toMap().value(openid).value<QJsonObject>();
        for (auto it = custom.begin(); it != custom.end(); ++it)
            profile.insert(it.key(), it.value());
        reply = Reply::json(profile);
    });
    return reply;
}

// --- Weibo's API --------------------------------------------------------------------------------

// The stand-in Weibo application hands out the token "wbtoken-<uid>".
Reply handleWeiboUser(DevServer &server, const Request &request)
{
    const QString uid = request.query.queryItemValue("uid", QUrl::FullyDecoded);
    const QString token = request.query.queryItemValue("access_token", QUrl::FullyDecoded);
    // The token must equal "wbtoken-" followed by the uid; anything else gets Weibo's error object
    // with HTTP 403.
    if (uid.isEmpty() || token != QStringLiteral("wbtoken-") + uid)
        return Reply::json(QJsonObject{{"error", "invalid_access_token"},
                                       {"error_code", 21332},
                                       {"request", "/2/users/show.json"}},
                           403);
    // "id" is the uid as a number, so a non-numeric uid gives 0 while "idstr" keeps the text.
    QJsonObject profile{{"id", uid.toLongLong()},
                        {"idstr", uid},
                        {"screen_name", QStringLiteral("微博用户") + tail(uid)},
                        {"gender", "m"},
                        {"profile_image_url", QStringLiteral("/avatar/weibo/%1.png").arg(uid)}};
    const QJsonObject custom =
        server.value(kWeiboProfilesKey).toMap().value(uid).value<QJsonObject>();
    for (auto it = custom.begin(); it != custom.end(); ++it)
        profile.insert(it.key(), it.value());
    return Reply::json(profile);
}

}  // namespace

QString weChatApiBase(const DevServer &server)
{
    return server.baseUrl() + QLatin1String(kWeChatPrefix);
}

QString weiboApiBase(const DevServer &server)
{
    return server.baseUrl() + QLatin1String(kWeiboPrefix);
}

// Written under withState. An existing binding of the same type and open id is replaced.
void bindOutsideAccount(DevServer &server, int type, const QString &openid,
                        const QString &account)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap bindings = state.value(kBindingsKey).toMap();
        bindings.insert(bindingKey(type, openid), account);
        state.insert(kBindingsKey, bindings);
    });
}

// An empty string for an unbound open id; handleOutsideSignIn treats that as "not bound".
QString boundAccount(DevServer &server, int type, const QString &openid)
{
    return server.value(kBindingsKey).toMap().value(bindingKey(type, openid)).toString();
}

// Sets the counter rather than adding to it.
void failWeChatUserInfo(DevServer &server, int count) { server.setValue(kFailUserInfoKey, count); }

void failWeChatToken(DevServer &server) { server.setValue(kFailTokenKey, true); }

// Replaces the whole custom profile for that open id; setWeiboProfile does the same for a uid.
void setWeChatProfile(DevServer &server, const QString &openid, const QJsonObject &profile)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap profiles = state.value(kWeChatProfilesKey).toMap();
        profiles.insert(openid, QVariant::fromValue(profile));
        state.insert(kWeChatProfilesKey, profiles);
    });
}

void setWeiboProfile(DevServer &server, const QString &uid, const QJsonObject &profile)
{
    server.withState([&](QVariantMap &state) {
        QVariantMap profiles = state.value(kWeiboProfilesKey).toMap();
        profiles.insert(uid, QVariant::fromValue(profile));
        state.insert(kWeiboProfilesKey, profiles);
    });
}

void installOutsideAccountsHandlers(DevServer &server)
{
    const QString demo = QString::fromLatin1(kDemoAccount);
    // The demo account is bound for three outside types before any route is served.
    bindOutsideAccount(server, kWeChatType, QStringLiteral("wx-bound-demo"), demo);
    bindOutsideAccount(server, kQQType, QStringLiteral("qq-bound-demo"), demo);
    bindOutsideAccount(server, kWeiboType, QStringLiteral("wbtoken-5800000001"), demo);

    // The route lambdas capture the server by pointer, so they hold no copy of it.
    DevServer *s = &server;
    server.route("POST", DevServer::path('~', "/api/bind/third/login/signIn"),
                 [s](const Request &r) { return handleOutsideSignIn(*s, r); });
    server.route("POST", DevServer::path('~', "/api/bind/third/login"),
                 [s](const Request &r) { return handleBindingCode(*s, r); });
    server.route("POST", DevServer::path('~', "/api/bind/third/smssign"),
                 [s](const Request &r) { return handleBindingCodeCheck(*s, r); });
    server.route("GET", QLatin1String(kWeChatPrefix) + QStringLiteral("/sns/oauth2/access_token"),
                 [s](const Request &r) { return handleWeChatToken(*s, r); });
    server.route("GET", QLatin1String(kWeChatPrefix) + QStringLiteral("/sns/oauth2/refresh_token"),
                 [s](const Request &r) { return handleWeChatRefresh(*s, r); });
    server.route("GET", QLatin1String(kWeChatPrefix) + QStringLiteral("/sns/userinfo"),
                 [s](const Request &r) { return handleWeChatUserInfo(*s, r); });
    server.route("GET", QLatin1String(kWeiboPrefix) + QStringLiteral("/2/users/show.json"),
                 [s](const Request &r) { return handleWeiboUser(*s, r); });
}

}  // namespace devserver
