// The main screen's prompts in the whole client, launch after launch: an offered update is
// asked about on every launch ("忽略此版本" stores nothing), and the banner of a later launch
// comes back on every "mainAppear" until its close area is tapped.
#include "StartupTestSupport.h"
#include "support/TestSupport.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/BannerPopup.h"
#include "shell/MainTabController.h"
#include "shell/UpgradePopup.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QVariantList>

using shell::AppDelegate;

namespace {

template <typename T>
T *overlay(platform::Window *window)
{
    for (QWidget *o : window->overlays())
        if (auto *p = qobject_cast<T *>(o); p && p->isVisible())
            return p;
    return nullptr;
}

}  // namespace

TEST_F(StartupFixture, UpdateIsOfferedOnEveryLaunchAndTheBannerUntilClosed)
{
    server.setValue("prompts/versions",
                    QVariantList{QVariantMap{{"exist", 1}, {"compel", 0},
                                             {"path", "https://example.com/app"},
                                             {"description", "新版本上线"}}});
    server.setValue("prompts/banners",
                    QVariantList{QVariantMap{{"title", "活动"}, {"url", "@do/activity/a"},
                                             {"image_new", "/banner/a.png"}, {"remark", "报名"}}});
    {
        // The first launch shows the guide: no main screen, no prompt yet.
        AppDelegate first;
        first.didFinishLaunchingWithOptions();
        kwtest::spin(300);
        EXPECT_EQ(overlay<shell::UpgradePopup>(first.window()), nullptr);
    }
    for (int launch = 2; launch <= 3; ++launch) {
        SCOPED_TRACE(launch);
        AppDelegate delegate;
        delegate.didFinishLaunchingWithOptions();
        platform::Window *window = delegate.window();
        ASSERT_TRUE(kwtest::waitUntil([&] { return overlay<shell::UpgradePopup>(window); }, 10000));
        auto *prompt = overlay<shell::UpgradePopup>(window);
        EXPECT_EQ(prompt->textView()->toPlainText(), "新版本上线");
        QTest::mouseClick(prompt->cancelButton(), Qt::LeftButton);
        kwtest::flushDeletes();
        EXPECT_EQ(overlay<shell::UpgradePopup>(window), nullptr);

        ASSERT_TRUE(kwtest::waitUntil([&] { return overlay<shell::BannerPopup>(window); }, 10000));
        overlay<shell::BannerPopup>(window)->hide();
        platform::NotificationCenter::defaultCenter().post("mainAppear");
        ASSERT_NE(overlay<shell::BannerPopup>(window), nullptr);
        if (launch == 3) {
            QTest::mouseClick(overlay<shell::BannerPopup>(window)->skipButton(), Qt::LeftButton);
            kwtest::flushDeletes();
            platform::NotificationCenter::defaultCenter().post("mainAppear");
            EXPECT_EQ(overlay<shell::BannerPopup>(window), nullptr);
        }
    }
}
