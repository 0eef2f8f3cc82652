#pragma once
// The profile screens on a phone window, signed in as the stand-in's demo teacher, against a
// loopback marketplace (and its map search) that the client's addresses point at. UI time is a
// manual clock; slides end at once; the picture pickers answer what a test injects.
#include "FakeCertificationScreens.h"
#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "foundation/model/ReferenceLists.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Config.h"
#include "platform/core/Reachability.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/MapManager.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/BaseScreen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <optional>

class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        auto &addresses = foundation::net::BaseAddresses::shared();
        addresses.setServerAddress(server.serverUrl());
        addresses.setUploadImgServerAddress(server.uploadUrl());
        addresses.setImageServerAddress(server.imageUrl());
        platform::Config::set("map/server", server.baseUrl() + "/map");
        mapManager.start();
        platform::UserDefaults::standard().setObject(QStringLiteral("device-7"),
                                                     QStringLiteral("currentDeviceIdNumber"));
        platform::Animation::setDurationScale(0);
        clock = std::make_shared<platform::ManualUiClock>();
        platform::UiClock::setInstance(clock);
        platform::Analytics::shared().reset();
        platform::ImagePicker::clearInjected();
    }
    void TearDown() override
    {
        platform::ImagePicker::clearInjected();
        platform::Reachability::setForcedOffline(false);
        platform::UiClock::setInstance(nullptr);
        platform::Animation::setDurationScale(1.0);
        platform::Config::reset();
    }

    // Signs the demo teacher in and waits for the reference lists the screens read.
    void signInDemo()
    {
        bool done = false;
        foundation::model::SessionManager::shared().loginWithUsername(
            devserver::kDemoAccount, devserver::kDemoPassword, true, [&] { done = true; },
            [&](const QString &) { done = true; });
        ASSERT_TRUE(kwtest::waitUntil([&] { return done; }));
        ASSERT_EQ(userId(), "10001");
        auto *lists = foundation::model::ReferenceLists::shared();
        ASSERT_TRUE(kwtest::waitUntil([&] {
            return lists->famousTag() && lists->teacherTag() && lists->gradetype() && lists->getArea();
        }));
    }
    static QString userId()
    {
        return foundation::model::SessionManager::shared().userInfoValueForKey("user_id");
    }

    // A window whose root is a navigation stack with `root` at its bottom.
    platform::NavigationController *showStack(platform::ViewController *root)
    {
        nav = new platform::NavigationController(root);
        window.setRootViewController(nav);
        window.resize(375, 667);
        window.makeKeyAndVisible();
        // The window system activates a shown window later, through the event loop; until then
        // no field gets focus (nor the focus-in a screen reacts to).
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
        return nav;
    }
    // Pushes `screen` over a plain bottom screen.
    template <class Screen>
    Screen *open(Screen *screen)
    {
        if (!nav)
            showStack(new shell::BaseScreen);
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    void settle()
    {
        if (nav)
            nav->finishTransition();
        kwtest::flushDeletes();
    }
    platform::ViewController *top() const { return nav ? nav->topViewController() : nullptr; }
    int depth() const { return nav ? int(nav->viewControllers().size()) : 0; }

    static void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void tap(QWidget *widget, QPoint at = QPoint(-1, -1))
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                          at.x() < 0 ? widget->rect().center() : at);
    }

    // The alerts and sheets on the window as "title|message".
    QStringList alerts() const
    {
        QStringList out;
        for (auto *a : platform::AlertController::visibleAlerts(activeWindow))
            out << a->title() + QLatin1Char('|') + a->message();
        return out;
    }
    // Taps the button titled `title` of the newest alert or sheet.
    void answerAlert(const QString &title)
    {
        const auto all = platform::AlertController::visibleAlerts(activeWindow);
        ASSERT_FALSE(all.isEmpty()) << "no alert to answer with " << title.toStdString();
        click(all.last()->button(title));
        settle();
    }
    // The texts of the HUDs showing anywhere on the window, oldest first.
    QStringList huds() const
    {
        QStringList out;
        for (auto *h : activeWindow->findChildren<platform::Hud *>())
            if (!h->isFinished() && !h->labelText().isEmpty())
                out << h->labelText();
        return out;
    }
    QJsonObject lastBody(const QString &path) const
    {
        const auto list = server.requestsTo(path);
        return list.isEmpty() ? QJsonObject() : list.last().jsonObject();
    }
    QJsonObject lastData(const QString &path) const
    {
        return lastBody(path).value("data").toObject();
    }
    bool waitForRequest(const QString &path) const
    {
        return server.waitForRequest(path).has_value();
    }
    // Waits until the requests to `path` number `count`.
    bool waitForRequests(const QString &path, int count) const
    {
        return kwtest::waitUntil([&] { return server.requestsTo(path).size() >= count; });
    }
    QStringList events() const
    {
        QStringList out;
        for (const auto &r : platform::Analytics::shared().records("event"))
            out << r.id;
        return out;
    }
    static QString main(const char *path) { return devserver::DevServer::path('~', path); }

    // A picture of one colour, as a picker would deliver it.
    static QImage picture(QSize size, const QColor &color = QColor("#3fc9cb"))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    devserver::DevServer server;
    platform::MapManager mapManager;
    std::shared_ptr<platform::ManualUiClock> clock;
    mutable platform::Window window;
    // Where alerts and messages are looked for: the test's window unless a test says otherwise.
    platform::Window *activeWindow = &window;
    platform::NavigationController *nav = nullptr;
    // The certification screens that profile screens open by name are stand-ins here; a suite
    // that drives the real ones lets them go.
    std::optional<FakeCertificationScreens> certificationFakes{std::in_place};
};
