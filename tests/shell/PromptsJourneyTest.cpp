// The main screen's prompts in the whole client, launch after launch: an offered update is
// asked about until the teacher ignores that version ("忽略此版本"), then only a newer or a
// compulsory one; the banner of a later launch comes back on every "mainAppear" until its
// close area is tapped.
#include "StartupTestSupport.h"
#include "support/TestSupport.h"

#include "mine/MePromptOverlay.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/BannerPopup.h"
#include "shell/MainScreenPrompts.h"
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

TEST_F(StartupFixture, AnIgnoredUpdateComesBackOnlyNewerOrCompulsoryAndTheBannerOnceARun)
{
    server.setValue("prompts/banners",
                    QVariantList{QVariantMap{{"title", "活动"}, {"url", "@do/activity/a"},
                                             {"image_new", "/banner/a.png"}, {"remark", "报名"}}});
    const auto offer = [&](const QString &version, int compel, const QString &notes) {
        QVariantMap element{{"exist", 1}, {"compel", compel}, {"path", "https://example.com/app"},
                            {"description", notes}};
        if (!version.isEmpty())
            element.insert("version", version);
        server.setValue("prompts/versions", QVariantList{element});
    };
    {
        // The first launch shows the guide: no main screen, no prompt yet.
        offer("2.0.0", 0, "新版本上线");
        AppDelegate first;
        first.didFinishLaunchingWithOptions();
        kwtest::spin(300);
        EXPECT_EQ(overlay<shell::UpgradePopup>(first.window()), nullptr);
    }
    enum Tap { None, Ignore, Upgrade };
    struct Launch {
        const char *what;
        QString version;
        int compel;
        QString notes;
        bool offered;
        Tap tap;
    };
    const Launch launches[] = {
        {"2.0.0 offered", "2.0.0", 0, "新版本上线", true, Ignore},
        {"2.0.0 again, ignored", "2.0.0", 0, "新版本上线", false, None},
        {"2.0.0 made compulsory", "2.0.0", 1, "新版本上线", true, Upgrade},
        {"a newer 2.1.0", "2.1.0", 0, "2.1.0 上线", true, Ignore},
        {"an older 2.0.5 after 2.1.0 was ignored", "2.0.5", 0, "2.0.5 上线", false, None},
        {"an offer without a version", "", 0, "又一个新版本", true, Ignore},
        {"the same offer without a version", "", 0, "又一个新版本", false, None},
    };
    int launch = 1;
    for (const Launch &l : launches) {
        SCOPED_TRACE(l.what);
        ++launch;
        offer(l.version, l.compel, l.notes);
        AppDelegate delegate;
        delegate.didFinishLaunchingWithOptions();
        platform::Window *window = delegate.window();
        shell::MainScreenPrompts *prompts = nullptr;
        ASSERT_TRUE(kwtest::waitUntil([&] {
            auto *tabs = qobject_cast<shell::MainTabController *>(window->rootViewController());
            prompts = tabs ? tabs->prompts() : nullptr;
            return prompts && prompts->hasCheckedVersion();
        }));
        // The banner takes its turn after the me tab's own prompt, which the teacher puts off.
        const auto putOffMePrompt = [&] {
            if (auto *mePrompt = window->findChild<mine::MePromptOverlay *>();
                mePrompt && mePrompt->isVisible()) {
                QTest::mouseClick(mePrompt->laterButton(), Qt::LeftButton);
                kwtest::flushDeletes();
                QCoreApplication::processEvents();
            }
        };
        auto *prompt = overlay<shell::UpgradePopup>(window);
        ASSERT_EQ(prompt != nullptr, l.offered);
        if (prompt) {
            EXPECT_EQ(prompt->textView()->toPlainText(), l.notes);
            EXPECT_EQ(prompt->cancelButton() != nullptr, l.compel == 0);
            QTest::mouseClick(l.tap == Ignore ? prompt->cancelButton() : prompt->okBtn(), Qt::LeftButton);
            kwtest::flushDeletes();
            EXPECT_EQ(overlay<shell::UpgradePopup>(window), nullptr);
        }

        if (launch > 3)
            continue;
        // The banner of a later launch, once in the run: however it went (put out of sight,
        // closed), the next "mainAppear" does not bring it back.
        ASSERT_TRUE(kwtest::waitUntil([&] {
            putOffMePrompt();
            return overlay<shell::BannerPopup>(window);
        }));
        if (launch == 3)
            QTest::mouseClick(overlay<shell::BannerPopup>(window)->skipButton(), Qt::LeftButton);
        else
            overlay<shell::BannerPopup>(window)->hide();
        kwtest::flushDeletes();
        platform::NotificationCenter::defaultCenter().post("mainAppear");
        QCoreApplication::processEvents();
        EXPECT_EQ(overlay<shell::BannerPopup>(window), nullptr);
    }
}
