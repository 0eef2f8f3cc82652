// The profile in the whole client: launched against the stand-in, signed in, from the me tab to
// the personal centre; a new avatar from a picture file, the basic information edited and still
// there after a relaunch, and the contact phone changed through the SMS-checked popup.
#include "ProfileFixture.h"

#include "account/PhoneChangeDialog.h"
#include "devserver/handlers/Verification.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "profile/BasicInfoEditorScreen.h"
#include "profile/PhotoCropScreen.h"
#include "profile/ProfileHubRow.h"
#include "profile/ProfileHubScreen.h"
#include "profile/editors/FormOfAddressEditorScreen.h"
#include "shell/AppDelegate.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace profile;

namespace {

const QString kJourneyDetail = devserver::DevServer::path('~', "api/teacher/videvez/profile/detail/");
const QString kJourneyEdit = devserver::DevServer::path('~', "/api/teacher/profile/edit");
const QString kJourneyAvatarUpload = devserver::DevServer::path('^', "/ubus/services/uploadFile");

class ProfileJourneyTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        platform::Config::set("server/directoryHost", server.baseUrl());
        platform::Config::set("server/teachBase", server.teachUrl());
        platform::Config::set("server/cmsBase", server.cmsUrl());
        platform::Config::set("im/server", QStringLiteral("ws://127.0.0.1:%1/im").arg(server.port()));
        platform::Config::set("app/openUrls", false);
        // Not the first launch: the main screen, not the guide.
        platform::UserDefaults::standard().setInteger(1, "times");
        // The password was remembered at the last sign-in: the launch signs in by token.
        signInDemo();
    }
    void TearDown() override
    {
        app.reset();
        ProfileTest::TearDown();
    }

    // Launches the client and opens the personal centre from the me tab.
    ProfileHubScreen *launchToProfile()
    {
        app = std::make_unique<shell::AppDelegate>();
        EXPECT_TRUE(app->didFinishLaunchingWithOptions());
        activeWindow = app->window();
        auto *tabs = qobject_cast<shell::MainTabController *>(app->window()->rootViewController());
        EXPECT_NE(tabs, nullptr);
        if (!tabs)
            return nullptr;
        QTest::mousePress(tabs->tabButton(2), Qt::LeftButton);
        nav = qobject_cast<platform::NavigationController *>(tabs->selectedViewController());
        EXPECT_EQ(nav->rootViewController()->pageName(), "KWTeacherMineViewController");
        // The me tab's profile row opens the screen registered under this name.
        const int details = int(server.requestsTo(kJourneyDetail).size());
        platform::ViewController *screen = shell::ScreenFactory::make("PersonalCenterViewController");
        auto *hub = dynamic_cast<ProfileHubScreen *>(screen);
        EXPECT_NE(hub, nullptr);
        if (!hub)
            return nullptr;
        screen->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(screen, false);
        settle();
        EXPECT_TRUE(waitForRequests(kJourneyDetail, details + 1));
        EXPECT_TRUE(kwtest::waitUntil([&] { return hub->teacherRecord() && !hub->isLoading(); }));
        return hub;
    }

    // The demo teacher's profile of the run script.
    void loadDemoProfile()
    {
        const QString demo = kwtest::testRoot() + "/demo";
        ASSERT_TRUE(QDir().mkpath(demo));
        ASSERT_TRUE(QFile::copy(kwtest::fixturePath("../../devserver/demo/profile.json"),
                                demo + "/profile.json"));
        ASSERT_GT(server.loadFixtures(demo), 0);
    }
    // The phone change popup over the window, once it is there.
    account::PhoneChangeDialog *phonePopup() const
    {
        account::PhoneChangeDialog *found = nullptr;
        kwtest::waitUntil([&] {
            found = activeWindow->findChild<account::PhoneChangeDialog *>();
            return found && found->isVisible();
        });
        return found;
    }

    std::unique_ptr<shell::AppDelegate> app;
};

}  // namespace

TEST_F(ProfileJourneyTest, NewAvatarFromAPictureFile)
{
    ProfileHubScreen *hub = launchToProfile();
    ASSERT_NE(hub, nullptr);

    // The teacher picks a picture file in the album.
    const QString file = kwtest::testRoot() + "/portrait.png";
    ASSERT_TRUE(picture(QSize(900, 1200), QColor("#f39800")).save(file));
    platform::ImagePicker::injectNextPick(QImage(file));
    click(hub->avatarButton());
    answerAlert("相册");
    ASSERT_TRUE(kwtest::waitUntil([&] { return dynamic_cast<PhotoCropScreen *>(top()); }));
    settle();
    click(qobject_cast<QAbstractButton *>(dynamic_cast<PhotoCropScreen *>(top())->saveButton()));
    settle();
    ASSERT_EQ(top(), hub);

    // Uploaded, then the teacher signed in again with the new avatar, shown in the hub.
    ASSERT_TRUE(waitForRequest(kJourneyAvatarUpload));
    auto &session = foundation::model::SessionManager::shared();
    ASSERT_TRUE(kwtest::waitUntil(
        [&] { return session.userInfoValueForKey("avatar_new").startsWith("$/avatar/10001-"); }));
    const QImage shown = hub->avatarButton()->shownPicture().toImage();
    ASSERT_FALSE(shown.isNull());
    const QColor corner = shown.pixelColor(3, 3);
    EXPECT_NEAR(corner.red(), 0xf3, 20);
    EXPECT_NEAR(corner.green(), 0x98, 20);
    // The personal centre, opened again, shows the uploaded avatar from the server.
    hub->requestNetwork();
    ASSERT_TRUE(kwtest::waitUntil([&] { return !hub->isLoading(); }));
    EXPECT_EQ(api::text(hub->teacherRecord()->avatar_new), session.userInfoValueForKey("avatar_new"));
}

TEST_F(ProfileJourneyTest, BasicInformationEditedAndStillThereAfterARelaunch)
{
    loadDemoProfile();
    ProfileHubScreen *hub = launchToProfile();
    ASSERT_NE(hub, nullptr);
    tap(hub->row(ProfileHubScreen::BasicInfo));
    settle();
    auto *editor = dynamic_cast<BasicInfoEditorScreen *>(top());
    ASSERT_NE(editor, nullptr);
    tap(editor->row(BasicInfoEditorScreen::FormOfAddress));
    settle();
    auto *form = dynamic_cast<FormOfAddressEditorScreen *>(top());
    ASSERT_NE(form, nullptr);
    form->textField()->clear();
    form->textField()->setFocus();
    kwtest::typeText(form->textField(), "李老师");
    click(form->confirmButton());
    settle();
    ASSERT_EQ(top(), editor);
    EXPECT_EQ(editor->row(BasicInfoEditorScreen::FormOfAddress)->valueLabel()->text(), "李老师");

    // Leaving saves; the hub hears it and reloads.
    const int details = int(server.requestsTo(kJourneyDetail).size());
    editor->backToBeforeView();
    ASSERT_TRUE(waitForRequest(kJourneyEdit));
    EXPECT_EQ(lastData(kJourneyEdit).value("nickname"), "李老师");
    ASSERT_TRUE(kwtest::waitUntil([&] { return top() == hub; }));
    ASSERT_TRUE(waitForRequests(kJourneyDetail, details + 1));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !hub->isLoading(); }));
    EXPECT_EQ(api::text(hub->teacherRecord()->nickname), "李老师");

    // A relaunch shows it again.
    app.reset();
    nav = nullptr;
    hub = launchToProfile();
    ASSERT_NE(hub, nullptr);
    tap(hub->row(ProfileHubScreen::BasicInfo));
    settle();
    editor = dynamic_cast<BasicInfoEditorScreen *>(top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->row(BasicInfoEditorScreen::FormOfAddress)->valueLabel()->text(), "李老师");
    EXPECT_EQ(editor->row(BasicInfoEditorScreen::FamousLabel)->valueLabel()->text(), "市级骨干教师");
}

TEST_F(ProfileJourneyTest, ContactPhoneChangedThroughTheSmsCheckedPopup)
{
    const QString number = QStringLiteral("13911112222");
    loadDemoProfile();
    ProfileHubScreen *hub = launchToProfile();
    ASSERT_NE(hub, nullptr);
    tap(hub->row(ProfileHubScreen::BasicInfo));
    settle();
    auto *editor = dynamic_cast<BasicInfoEditorScreen *>(top());
    ASSERT_NE(editor, nullptr);
    auto phoneRow = [&] { return editor->row(BasicInfoEditorScreen::Phone)->valueLabel()->text(); };
    EXPECT_EQ(phoneRow(), devserver::kDemoAccount);

    // "取消" takes the popup away and changes nothing.
    tap(editor->row(BasicInfoEditorScreen::Phone));
    settle();
    EXPECT_TRUE(events().contains("baseInfo_phone"));
    QPointer<account::PhoneChangeDialog> popup = phonePopup();
    ASSERT_NE(popup, nullptr);
    click(popup->cancelButton());
    ASSERT_TRUE(kwtest::waitUntil([&] {
        settle();  // the popup goes with a deferred deletion
        return popup.isNull();
    }));
    EXPECT_EQ(phoneRow(), devserver::kDemoAccount);
    EXPECT_EQ(top(), editor);

    // A new number with the code the stand-in "sent" to it comes back into the row.
    tap(editor->row(BasicInfoEditorScreen::Phone));
    settle();
    popup = phonePopup();
    ASSERT_NE(popup, nullptr);
    popup->phoneTextView()->setFocus();
    kwtest::typeText(popup->phoneTextView(), number);
    click(popup->codeButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !devserver::lastSmsCode(server, number).isEmpty(); }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return !popup->codeButton()->isEnabled(); }));
    popup->codeTextView()->setFocus();
    kwtest::typeText(popup->codeTextView(), devserver::lastSmsCode(server, number));
    click(popup->determineButton());
    ASSERT_TRUE(kwtest::waitUntil([&] {
        settle();  // the popup goes with a deferred deletion
        return popup.isNull();
    }));
    EXPECT_EQ(phoneRow(), number);

    // Leaving sends it with the form, says so, and the marketplace keeps it in the teacher's
    // record.
    editor->backToBeforeView();
    ASSERT_TRUE(waitForRequest(kJourneyEdit)) << huds().join(", ").toStdString();
    EXPECT_EQ(lastData(kJourneyEdit).value("priMobile"), number);
    ASSERT_TRUE(kwtest::waitUntil([&] { return top() == hub; }));
    EXPECT_TRUE(huds().contains("手机号更换成功")) << huds().join(", ").toStdString();
    ASSERT_TRUE(kwtest::waitUntil([&] { return !hub->isLoading(); }));
    EXPECT_EQ(api::text(hub->teacherRecord()->priMobile), number);

    // Opened again, the editor shows the number it was changed to.
    tap(hub->row(ProfileHubScreen::BasicInfo));
    settle();
    editor = dynamic_cast<BasicInfoEditorScreen *>(top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(phoneRow(), number);
}
