#pragma once
// The outside-account screens: the application delegate routes the stand-in applications'
// answers (incoming URLs) as it does in the client, WeChat is registered, and WeChat's and
// Weibo's HTTP APIs are the loopback stand-in's.
#include "RegistrationFixture.h"

#include "account/OutsideAccount.h"
#include "devserver/handlers/OutsideAccounts.h"
#include "platform/services/QQ.h"
#include "platform/services/ServiceJournal.h"
#include "platform/services/WeChat.h"
#include "platform/services/Weibo.h"
#include "shell/AppDelegate.h"

#include <memory>

class OutsideTestBase : public RegistrationTestBase
{
protected:
    void SetUp() override
    {
        RegistrationTestBase::SetUp();
        platform::Config::set("wechat/apiBase", devserver::weChatApiBase(server));
        platform::Config::set("weibo/apiBase", devserver::weiboApiBase(server));
        platform::WeChat::shared().registerApp(platform::WeChat::configuredAppId(), "weixin");
        platform::ServiceJournal::clear();
        app = std::make_unique<shell::AppDelegate>();
    }
    void TearDown() override
    {
        app.reset();
        platform::WeChat::shared().resetForTesting();
        platform::QQ::shared().resetForTesting();
        platform::Weibo::shared().resetForTesting();
        platform::Config::reset();
        RegistrationTestBase::TearDown();
    }

    static void answer(const char *service, platform::AuthorizationAnswer::Outcome outcome,
                       const QString &account = {})
    {
        platform::OutsideAuthorization::setNextAnswer(QString::fromLatin1(service),
                                                      {outcome, account});
    }
    // Requests the stand-in received at "~" + the binding paths.
    QList<devserver::Request> checks() const { return sent("/api/bind/third/login/signIn"); }

    std::unique_ptr<shell::AppDelegate> app;
};
