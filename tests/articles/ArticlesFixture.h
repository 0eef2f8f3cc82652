/*
 * Gives each article test a running loopback server with the six base addresses pointed at it, URL
 * opening and the camera off, a fixed device id, cleared analytics, sharing and picker state, and
 * the demo account signed in with its user_id kept. Tests call show() to put a screen on a 375 by
 * 667 window above a plain root. They drive it with click() and tapAlert(), and read results back
 * through top(), huds(), events() and the server's request log. giveArticles() seeds the server's
 * articles before fetchArticle() reads one back through the real list call. TearDown drops any
 * injected UI clock and resets Config.
 */
#pragma once
// The article screens on a phone window, against a loopback marketplace that every base
// address points at, with the demo teacher signed in for real. Slides end at once.
#include "articles/ArticlesApi.h"
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/handlers/Articles.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/SocialShare.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

class ArticlesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // against addresses that lead nowhere.
        ASSERT_TRUE(server.start());
        auto &bases = foundation::net::BaseAddresses::shared();
        bases.setServerAddress(server.serverUrl());
        bases.setWapServerAddress(server.wapUrl());
        bases.setImageServerAddress(server.imageUrl());
        bases.setUploadImgServerAddress(server.uploadUrl());
        bases.setTeachServerAddress(server.teachUrl());
        bases.setCmsServerAddress(server.cmsUrl());
        platform::Config::set("app/openUrls", false);
        platform::Config::set("device/camera", false);
        platform::UserDefaults::standard().setObject(QStringLiteral("device-7"),
                                                     QStringLiteral("currentDeviceIdNumber"));
        platform::Animation::setDurationScale(0);
        platform::Analytics::shared().reset();
        platform::SocialShare::shared().resetForTesting();
        platform::ImagePicker::clearInjected();
        // The ASSERT inside signInDemo only leaves that helper, and a refused login also ends its
        // wait, so the empty user_id check below is what stops SetUp when sign-in did not succeed.
        signInDemo();
        userId = foundation::model::SessionManager::shared().userInfoValueForKey("user_id");
        ASSERT_FALSE(userId.isEmpty());
    }
    void TearDown() override
    {
        kwtest::flushDeletes();
        platform::UiClock::setInstance(nullptr);
        platform::Config::reset();
    }

    void signInDemo()
    {
        // Both the success and the failure callback set done, so the wait ends either way; whether
        // the login worked is judged by the caller through user_id.
        bool done = false;
        foundation::model::SessionManager::shared().loginWithUsername(
            devserver::kDemoAccount, devserver::kDemoPassword, true, [&] { done = true; },
            [&](const QString &) { done = true; });
        ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));
    }

    // A stack with a plain root, then `screen` pushed on it.
    void show(platform::ViewController *screen)
    {
        // A fresh stack on each call; the plain root gives the pushed screen somewhere to pop back
        // to, which top() then reports.
        nav = new platform::NavigationController(new platform::ViewController);
        window.setRootViewController(nav);
        window.resize(375, 667);
        window.makeKeyAndVisible();
        nav->finishTransition();
        push(screen);
    }
    void push(platform::ViewController *screen)
    {
        nav->pushViewController(screen, false);
        settleStack();
    }
    void settleStack()
    {
        nav->finishTransition();
        QCoreApplication::processEvents();
    }
    QString top() const
    {
        return nav && nav->topViewController() ? nav->topViewController()->pageName() : QString();
    }

    static void click(QAbstractButton *button)
    {
        // These ASSERTs return only from click, yet still fail the test; since a disabled button
        // is refused here, a test that expects a click to be ignored calls QTest directly.
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    platform::AlertController *alert() const
    {
        // visibleAlerts takes a non-const window, hence the cast in this const helper; the last
        // entry is taken as the one on top.
        const auto all = platform::AlertController::visibleAlerts(const_cast<platform::Window *>(&window));
        return all.isEmpty() ? nullptr : all.last();
    }
    // Taps `title` on the alert or sheet on top.
    void tapAlert(const QString &title)
    {
        platform::AlertController *a = alert();
        ASSERT_NE(a, nullptr) << title.toStdString();
        click(a->button(title));
        QCoreApplication::processEvents();
    }
    // Every message HUD on the window and the screens in it.
    QStringList huds() const
    {
        QStringList out;
        // The window itself plus every descendant widget, since a HUD may hang off the window or
        // off any screen in it; finished HUDs are skipped and each text is listed once.
        QList<QWidget *> places{const_cast<platform::Window *>(&window)};
        places += window.findChildren<QWidget *>();
        for (QWidget *w : places)
            for (auto *h : platform::Hud::allHUDsForView(w))
                if (!h->isFinished() && !out.contains(h->labelText()))
                    out << h->labelText();
        return out;
    }
    bool waitForHud(const QString &text) { return kwtest::waitUntil([&] { return huds().contains(text); }); }
    QStringList events() const
    {
        QStringList out;
        for (const auto &r : platform::Analytics::shared().records("event"))
            out << r.id;
        return out;
    }
    QList<devserver::Request> requestsTo(const char *p) const { return server.requestsTo(cms(p)); }
    QJsonObject lastData(const char *p) const
    {
        const auto all = requestsTo(p);
        return all.isEmpty() ? QJsonObject() : all.last().jsonObject().value("data").toObject();
    }
    static QString cms(const char *p) { return devserver::DevServer::path('*', QString::fromUtf8(p)); }

    // `count` articles of the signed-in teacher, "1" first; article "1" has the comments given.
    void giveArticles(int count, const QJsonArray &firstComments = {}, const QJsonObject &firstExtra = {})
    {
        QJsonArray all;
        for (int i = 1; i <= count; ++i) {
            // Article i gets id "i", title 文章i and i views, so count 3 gives ids "1", "2", "3"
            // with views 1, 2, 3; only article 1 takes firstComments, and insert below lets
            // firstExtra override any of its fields.
            QJsonObject a{{"articleId", QString::number(i)},
                          {"title", QStringLiteral("文章%1").arg(i)},
                          {"teacherId", userId},
                          {"articleTypeName", QStringLiteral("学习方法")},
                          {"articleLook", i},
                          {"articleLike", 0},
                          {"teacherInfo", QJsonObject{{"name", QStringLiteral("王老师")}}},
                          {"articleContent", QJsonArray{QJsonObject{{"type", "text"}, {"content", "正文"}}}},
                          {"comments", i == 1 ? firstComments : QJsonArray()}};
            if (i == 1)
                for (auto it = firstExtra.begin(); it != firstExtra.end(); ++it)
                    a.insert(it.key(), it.value());
            all.append(a);
        }
        devserver::setArticles(server, all);
    }
    // The signed-in teacher's article as the list would hand it over.
    articles::ArticleRef fetchArticle(int index = 0)
    {
        articles::ArticleRef out;
        bool done = false;
        foundation::net::ApiCall call = articles::api::articleList(1, [&](const foundation::net::ApiResult &r) {
            done = true;
            // out stays null when the reply cannot be read or has no row at index, e.g. index 1
            // with a single article.
            if (const auto rows = articles::api::readArticles(r); rows && rows->size() > index)
                out = rows->at(index);
        });
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function returning a value;
        // on timeout a null ref comes back.
        EXPECT_TRUE(kwtest::waitUntil([&] { return done; }));
        return out;
    }

    devserver::DevServer server;
    platform::Window window;
    platform::NavigationController *nav = nullptr;
    QString userId;
};
