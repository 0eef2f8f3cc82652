#pragma once

// A launched client (application delegate, main screen) signed in to the instant-messaging
// relay of the marketplace stand-in as "t1", with the relay's admin route to post messages and
// command messages to it, a hand-moved UI clock and stand-ins for screens that other
// subsystems build (used only when the real one is not part of this build).

#include "StartupTestSupport.h"
#include "support/TestSupport.h"
#include "platform/ImTestSupport.h"

#include "devserver/handlers/Account.h"
#include "foundation/model/UiState.h"
#include "foundation/model/SessionManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace routingtest {

// Whether the object is gone: deleted, also when its deletion was only posted.
template <class T>
bool gone(const QPointer<T> &object)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return object.isNull();
}

// A screen that another subsystem builds, standing in under its class name.
class StandInScreen final : public platform::ViewController
{
public:
    explicit StandInScreen(const QString &className) { setObjectName(className); }
};

inline void ensureScreen(const QString &className)
{
    if (!shell::ScreenFactory::contains(className))
        shell::ScreenFactory::add(className, [className] { return new StandInScreen(className); });
}

// The name a screen was made by: the registry name of a real screen (its page name), or the
// name a stand-in stands for.
inline QString classOf(const QObject *screen)
{
    if (!screen)
        return {};
    if (dynamic_cast<const StandInScreen *>(screen))
        return screen->objectName();
    if (auto *vc = qobject_cast<const platform::ViewController *>(screen))
        return vc->pageName();
    return QString::fromLatin1(screen->metaObject()->className());
}

// The delegate with the order pull recorded instead of sent.
class TestDelegate final : public shell::AppDelegate
{
public:
    QList<int> pulls;  // the pull reason at each pull

protected:
    void loadData() override { pulls.append(nPull()); }
};

// Notifications of the given names, in order.
struct Posted {
    explicit Posted(const QStringList &names)
    {
        platform::NotificationCenter::defaultCenter().addObserver(
            QString(), &owner, [this, names](const platform::Notification &n) {
                if (names.contains(n.name))
                    list.append(n);
            });
    }
    QStringList names() const
    {
        QStringList out;
        for (const auto &n : list)
            out.append(n.name);
        return out;
    }
    const platform::Notification *last(const QString &name) const
    {
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }
    QObject owner;
    QList<platform::Notification> list;
};

class RoutingFixture : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // The marketplace knows the teacher signIn() stores, and its token: a reply saying that
        // this sign-in has expired would sign the teacher out here. Its relay then lets in the
        // teacher's messaging account with that account's own password only.
        devserver::addTeacherAccount(server, QStringLiteral("13900000007"), QStringLiteral("pw-7"),
                                     QJsonObject{{"user_id", 7}, {"chatUsername", "t1"},
                                                 {"chatPassword", "pw"}});
        devserver::acceptToken(server, QStringLiteral("13900000007"), QStringLiteral("tok-7"));
        platform::Analytics::shared().reset();
        foundation::model::UiState::shared().reset();
        // Not the first launch: straight to the main screen.
        platform::UserDefaults::standard().setInteger(1, QStringLiteral("times"));
        delegate = std::make_unique<TestDelegate>();
        ASSERT_TRUE(delegate->didFinishLaunchingWithOptions());
        // The chat-manager delegate is registered right after the first frame.
        ASSERT_TRUE(kwtest::waitUntil([this] { return delegate->isLaunchFinished(); }));
        ASSERT_FALSE(imtest::login(im::Client::shared(), QStringLiteral("t1")));
        platform::UiClock::setInstance(clock);
    }
    void TearDown() override
    {
        platform::UiClock::setInstance(nullptr);
        delegate.reset();
        StartupFixture::TearDown();
    }

    static void signIn(const QVariant &status = 1)
    {
        QVariantMap user{{"user_id", "7"}, {"token", "tok-7"}, {"chatUsername", "t1"}};
        if (status.isValid())
            user.insert("status", status);
        foundation::model::SessionManager::shared().saveLoginInfo(user);
        platform::UserDefaults::standard().setBool(true, "isLogin");
    }
    static bool signedIn() { return platform::UserDefaults::standard().boolForKey("isLogin"); }

    // Posts a message through the relay's admin route, from the system account unless told.
    void postToRelay(QJsonObject message)
    {
        if (!message.contains("to"))
            message.insert("to", "t1");
        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(server.baseUrl() + "/im/admin/messages"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", server.adminAuthorization());
        QNetworkReply *reply = nam.post(request, QJsonDocument(message).toJson());
        ASSERT_TRUE(kwtest::waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200)
            << reply->readAll().toStdString();
        reply->deleteLater();
    }
    void postCommand(const QJsonObject &ext, const QString &from = {})
    {
        QJsonObject m{{"action", ""}, {"ext", ext}};
        if (!from.isEmpty())
            m.insert("from", from);
        postToRelay(m);
    }
    void postChat(const QString &text, const QJsonObject &ext, const QString &from = {})
    {
        QJsonObject m{{"text", text}, {"ext", ext}};
        if (!from.isEmpty())
            m.insert("from", from);
        postToRelay(m);
    }

    shell::MainTabController *mainTabs() const
    {
        return qobject_cast<shell::MainTabController *>(delegate->window()->rootViewController());
    }
    platform::NavigationController *nav() const
    {
        return foundation::model::UiState::shared().navAs<platform::NavigationController>();
    }
    QString topScreen() const
    {
        auto *n = nav();
        return n && !n->viewControllers().isEmpty() ? classOf(n->viewControllers().last())
                                                    : QString();
    }

    std::shared_ptr<platform::ManualUiClock> clock = std::make_shared<platform::ManualUiClock>();
    std::unique_ptr<TestDelegate> delegate;
};

}  // namespace routingtest
