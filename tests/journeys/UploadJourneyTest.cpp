// A picture that does not reach the server is not shown as if it had: 个人资料 → 更换头像 → a
// picture → 保存 against an upload server that answers with an error page and one that never
// answers. The hub shows that it is busy, ends with "上传失败", and goes on showing the avatar
// the server holds.
#include "JourneyFixture.h"

#include "devserver/handlers/Profile.h"
#include "mine/MeTabScreen.h"
#include "mine/MenuRow.h"
#include "platform/ui/ImagePicker.h"
#include "profile/PhotoCropScreen.h"
#include "profile/ProfileHubScreen.h"
#include "support/UploadFailures.h"

#include <QImage>

using namespace journey;

TEST_F(Journey, AFailedAvatarUploadLeavesTheStoredAvatarOnScreen)
{
    noPendingOrders();
    launchSignedIn();
    // The server holds its default picture for her: the hub shows her placeholder.
    devserver::setProfileFields(
        server, foundation::model::SessionManager::shared().userInfoValueForKey("user_id"),
        {{"avatar", "/x/avater.jpg"}});
    QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
    settle();
    auto *me = topAs<mine::MeTabScreen>();
    ASSERT_TRUE(me);
    click(me->menuRow(mine::MeTabScreen::Profile));
    auto *hub = waitForTop<profile::ProfileHubScreen>();
    ASSERT_TRUE(hub);
    ASSERT_TRUE(kwtest::waitUntil([&] { return hub->teacherRecord() != nullptr; }));
    const QImage stored = hub->avatarButton()->shownPicture().toImage();

    const QString upload = devserver::DevServer::path('^', "/ubus/services/uploadFile");
    const kwtest::UploadFailure failures[] = {
        {"500 with an HTML page", devserver::Reply::html("<html><body>500 Internal Server Error</body></html>", 500)},
        kwtest::uploadFailures().back(),  // no answer at all
    };
    for (const kwtest::UploadFailure &f : failures) {
        SCOPED_TRACE(f.what);
        const auto limit = kwtest::timeLimitFor(f);
        server.route("POST", upload, [reply = f.reply](const devserver::Request &) { return reply; });
        const int sent = int(server.requestsTo(upload).size());
        QImage red(800, 600, QImage::Format_RGB32);
        red.fill(Qt::red);
        platform::ImagePicker::injectNextPick(red);
        click(hub->avatarButton());
        platform::AlertController *sheet = waitForAlert();
        ASSERT_TRUE(sheet);
        click(sheet->button(QStringLiteral("相册")));
        auto *crop = waitForTop<profile::PhotoCropScreen>();
        ASSERT_TRUE(crop);
        click(crop->saveButton());
        ASSERT_EQ(waitForTop<profile::ProfileHubScreen>(), hub);
        // Busy while the server has not answered, then told.
        bool busy = false;
        ASSERT_TRUE(kwtest::waitUntil([&] {
            for (platform::Hud *h : platform::Hud::allHUDsForView(hub->avatarButton()))
                busy = busy || !h->isFinished();
            return showsMessage("上传失败");
        }));
        EXPECT_GT(server.requestsTo(upload).size(), sent);
        if (f.neverAnswers) {
            EXPECT_TRUE(busy);
        }
        EXPECT_EQ(hub->avatarButton()->shownPicture().toImage(), stored)
            << "the picture the server did not take is not shown";
        EXPECT_TRUE(hub->avatarButton()->isEnabled());
        clock->advance(3000);
        settle();
    }
}
