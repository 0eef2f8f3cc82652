#pragma once

// The QQ SDK stand-in, as far as incoming URLs go: after a sign-in the QQ application hands its
// answer back by opening the client's URL whose scheme is "tencent" followed by the QQ
// application id. HandleOpenURL answers whether a URL is QQ's and passes it to the
// authorisation that waits for it (set with setPendingAuthorization by whoever asked QQ to
// authorise).
//
//   platform::QQ::shared().HandleOpenURL(url);   // false: not QQ's

#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

class QQ final
{
public:
    static QQ &shared();

    // The application id (setting "qq/appId").
    QString appId() const;

    // The authorisation waiting for QQ's answer; it gets the URL once.
    void setPendingAuthorization(std::function<void(const QUrl &)> onAnswer);

    bool HandleOpenURL(const QUrl &url);

    void resetForTesting();

private:
    std::function<void(const QUrl &)> m_pending;
};

}  // namespace platform
