#pragma once

// How a sign-in at an outside application (WeChat, QQ, Weibo) ends, for their stand-ins. On the
// phone the client switches to that application, the person allows or refuses there, and the
// application switches back with an answer. Here the answer is chosen:
//  - by a test, queued ahead for the service (setNextAnswer);
//  - else, when the setting "services/askUser" is on (the run script sets it), by the person at
//    the window, on a sheet listing the outside accounts to allow with, "取消" and "失败";
//  - else allowed with the first of the service's accounts (setting "<service>/accounts", a
//    comma-separated list).
// The answer always comes later than the call that asked, on the main thread.
//
//   platform::OutsideAuthorization::ask("wechat", "微信", [](const AuthorizationAnswer &a) {…});
//   platform::OutsideAuthorization::setNextAnswer("qq", {AuthorizationAnswer::Outcome::Cancel});

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace platform {

struct AuthorizationAnswer {
    enum class Outcome { Allow, Cancel, Fail };
    Outcome outcome = Outcome::Allow;
    // The outside account that allowed (Allow); empty takes the service's first account.
    QString account;
};

class OutsideAuthorization final
{
public:
    // `service` is the settings group ("wechat", "qq", "weibo"), `displayName` what the sheet
    // calls it ("微信").
    static void ask(const QString &service, const QString &displayName,
                    std::function<void(const AuthorizationAnswer &)> done);

    // The outside accounts a person can allow with: the setting "<service>/accounts", else
    // `fallback`.
    static QStringList accounts(const QString &service, const QStringList &fallback);

    // The next ask() for `service` answers this (tests). Answers queue in order.
    static void setNextAnswer(const QString &service, const AuthorizationAnswer &answer);
    static void resetForTesting();

    // The outside application switches back to the client with `url` (the application
    // delegate's incoming-URL path).
    static void returnToClient(const QUrl &url, const QString &sourceApplication);

    // A fresh random text for tokens and codes of the stand-ins.
    static QString nonce(int bytes = 8);
};

}  // namespace platform
