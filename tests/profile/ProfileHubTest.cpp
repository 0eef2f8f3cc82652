// The personal centre: its rows and dots, the record it keeps for the editors, and the avatar
// change from the picker through the crop screen to the upload; and the crop screen itself.
#include "ProfileFixture.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Hud.h"
#include "profile/BasicInfoEditorScreen.h"
#include "profile/GuaranteesEditorScreen.h"
#include "profile/PhotoCropScreen.h"
#include "profile/ProfileHubRow.h"
#include "profile/ProfileHubScreen.h"
#include "shell/ScreenFactory.h"
#include "devserver/Multipart.h"
#include "foundation/ui/Kit.h"
#include "support/UploadFailures.h"

#include <QSignalSpy>

using namespace profile;
using devserver::Reply;

namespace {

// Requests are counted and routed by these exact strings. The upload path is built with '^' as its
// first argument to DevServer::path; the other three use '~'.
const QString kHubDetail = devserver::DevServer::path('~', "api/teacher/videvez/profile/detail/");
const QString kAchievements =
    devserver::DevServer::path('~', "/api/teacher/second/teacher/teachachieveimg/byuserid/");
const QString kAvatarUpload = devserver::DevServer::path('^', "/ubus/services/uploadFile");
const QString kSignIn = devserver::DevServer::path('~', "/videvez/ubus/second/services/signIn");

// Each test starts signed in, on top of ProfileTest's setup. The helpers share `hub`, which
// openHub or a test's own open must set before reload, dots or avatarLooks are used.
class HubTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        signInDemo();
    }
    // The hub after its first two answers.
    ProfileHubScreen *openHub()
    {
        // The detail requests are counted before opening, so the wait needs one more than were
        // already logged and an earlier screen's request cannot satisfy it.
        const int details = int(server.requestsTo(kHubDetail).size());
        hub = open(new ProfileHubScreen);
        EXPECT_TRUE(waitForRequests(kHubDetail, details + 1));
        // Seeing the request is not enough. The record is read only after the answer has been
        // handled, so the wait polls teacherRecord.
        EXPECT_TRUE(kwtest::waitUntil([&] { return hub->teacherRecord() != nullptr; }));
        return hub;
    }
    // The detail and achievement answers from now on.
    void answerWith(const QJsonObject &record, int achievements = 0)
    {
        // The handlers capture the record and the list by value because they outlive this call.
        server.route("POST", kHubDetail, [record](const devserver::Request &) {
            return Reply::envelope(record);
        });
        QJsonArray list;
        // Builds `achievements` entries with ids counting up from 900, so 3 gives ids 900, 901 and
        // 902. The hub's achievementCount is compared with this count.
        for (int i = 0; i < achievements; ++i)
            list.append(QJsonObject{{"id", 900 + i}, {"title", "t"}});
        server.route("POST", kAchievements,
                     [list](const devserver::Request &) { return Reply::envelope(list); });
    }
    // Reloads and waits for both answers.
    void reload()
    {
        const int before = int(server.requestsTo(kHubDetail).size());
        hub->requestNetwork();
        // A fatal assertion inside a void helper only returns from the helper. The calling test
        // carries on after a failure here.
        ASSERT_TRUE(waitForRequests(kHubDetail, before + 1));
        ASSERT_TRUE(kwtest::waitUntil([&] { return !hub->isLoading(); }));
    }
    QList<bool> dots() const
    {
        QList<bool> out;
        // One flag per row, in row order. The tests compare the result with five-element lists.
        for (int i = 0; i < ProfileHubScreen::RowCount; ++i)
            out << hub->row(i)->isDotVisible();
        return out;
    }
    // Whether the avatar's picture is (about) of that colour near its corner.
    bool avatarLooks(const QColor &color) const
    {
        const QImage img = hub->avatarButton()->shownPicture().toImage();
        // An empty image means no picture is shown yet, so it counts as no match instead of
        // reading a pixel from nothing.
        if (img.isNull())
            return false;
        // Samples pixel (3,3) and accepts each channel within 23 of the target. A red target
        // (255,0,0) accepts (240,10,5) but not (220,0,0), since |220-255| is 35.
        const QColor c = img.pixelColor(3, 3);
        return qAbs(c.red() - color.red()) < 24 && qAbs(c.green() - color.green()) < 24 &&
               qAbs(c.blue() - color.blue()) < 24;
    }

    // Null until openHub or a test's own open sets it.
    ProfileHubScreen *hub = nullptr;
};

}  // namespace

TEST_F(HubTest, RowsOpenTheEditorsAndDotsFollowTheRecord)
{
    // Before any answer every dot shows.
    answerWith(QJsonObject{{"cName", "王小明"}}, 0);
    // Opened without waiting, so the title, titles and dots below are read before any answer has
    // been handled.
    hub = open(new ProfileHubScreen);
    EXPECT_EQ(hub->title(), "个人资料");
    EXPECT_EQ(dots(), QList<bool>({true, true, true, true, true}));
    const QStringList titles = {"基本资料", "个人简介", "教学特点", "教学成果", "教师保障"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(hub->row(i)->title(), titles[i]);
    EXPECT_EQ(hub->row(0)->subtitle(), "上传资料，让学生更了解你");

    // Each case serves its record and achievement count, reloads the same hub and compares the
    // five dots. The cases run in order on one hub, so the last case shows that dots come back
    // when a later record lacks parts.
    struct Case
    {
        const char *what;
        QJsonObject record;
        int achievements;
        QList<bool> dots;
    };
    const QJsonObject basics{{"cName", "王小明"}, {"nickname", "王老师"}, {"grade", "200102"},
                             {"lectureAddr", "万达广场"}};
    QJsonObject withNullLabel = basics;
    // famous_tag is present but JSON null. The second case expects row 0's dot hidden, so the key
    // being present is what counts, not a non-null value.
    withNullLabel.insert("famous_tag", QJsonValue::Null);
    QJsonObject everything = withNullLabel;
    // adContent is an empty string, yet the third case hides row 1's dot, so an empty value still
    // counts as set here.
    everything.insert("adContent", "");
    everything.insert("tag", "耐心细致");
    everything.insert("protection", "0");
    // The achievement dot (row 3) still shows with 2 achievements and hides with 3. The guarantees
    // dot (row 4) hides once protection is "0".
    const std::vector<Case> cases = {
        {"no famous_tag key", basics, 2, {true, true, true, true, true}},
        {"famous_tag null counts as set", withNullLabel, 2, {false, true, true, true, true}},
        {"every part, three achievements", everything, 3, {false, false, false, false, false}},
        {"a later record that lost parts shows their dots again", basics, 2,
         {true, true, true, true, true}},
    };
    for (const Case &c : cases) {
        // Labels any failure inside the loop with the case's text.
        SCOPED_TRACE(c.what);
        answerWith(c.record, c.achievements);
        reload();
        EXPECT_EQ(hub->achievementCount(), c.achievements);
        EXPECT_EQ(dots(), c.dots);
    }

    // Row 0 opens the basic information with the hub's record; row 4 the guarantees with its
    // "protection".
    QJsonObject record = everything;
    // The gender code "U" reads as "不限" both in the hub's record and in the editor's gender row
    // below.
    record.insert("gender", "U");
    // The guarantees editor receives "0,3" split at the comma, as {"0","3"}.
    record.insert("protection", "0,3");
    answerWith(record, 3);
    reload();
    EXPECT_EQ(api::text(hub->teacherRecord()->gender), "不限");
    // Emitting clicked directly runs the row's handler without a mouse event. settle lets the push
    // finish before top() is read.
    Q_EMIT hub->row(ProfileHubScreen::BasicInfo)->clicked();
    settle();
    auto *editor = dynamic_cast<BasicInfoEditorScreen *>(top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->row(BasicInfoEditorScreen::Gender)->valueLabel()->text(), "不限");
    // Popped without animation so the hub is on top again before row 4 is clicked.
    nav->popViewController(false);
    settle();
    Q_EMIT hub->row(ProfileHubScreen::Guarantees)->clicked();
    settle();
    auto *guarantees = dynamic_cast<GuaranteesEditorScreen *>(top());
    ASSERT_NE(guarantees, nullptr);
    EXPECT_EQ(guarantees->chosenEntries(), QStringList({"0", "3"}));
}

TEST_F(HubTest, AvatarPlaceholderAndPicture)
{
    // loadsPicture says whether the hub fetches avatar_new. gender is the text expected for the
    // record's gender code.
    struct Case
    {
        const char *what;
        QJsonObject record;
        bool loadsPicture;
        const char *gender;
    };
    // avatar_new is set in every case, but only the case whose avatar is "/avatar/1.jpg" fetches
    // it. So the choice rests on the avatar field.
    const std::vector<Case> cases = {
        {"a woman's default picture", {{"gender", "F"}, {"avatar", "/x/avater.jpg"}, {"avatar_new", "$/achieve/demo1.jpg"}}, false, "女"},
        {"no avatar at all", {{"gender", "U"}, {"avatar", ""}, {"avatar_new", "$/achieve/demo2.jpg"}}, false, "不限"},
        {"a picture of his own", {{"gender", "M"}, {"avatar", "/avatar/1.jpg"}, {"avatar_new", "$/achieve/demo3.jpg"}}, true, "男"},
    };
    hub = open(new ProfileHubScreen);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the log so an earlier case's picture fetch cannot count toward this case.
        server.clearRequests();
        answerWith(c.record);
        reload();
        EXPECT_EQ(api::text(hub->teacherRecord()->gender), c.gender);
        // Drops the leading '$' of avatar_new and rebuilds the path under '$'. For example,
        // "$/achieve/demo3.jpg" becomes path('$', "/achieve/demo3.jpg").
        const QString picture = devserver::DevServer::path('$', c.record.value("avatar_new").toString().mid(1));
        if (c.loadsPicture) {
            ASSERT_TRUE(waitForRequest(picture));
            // The stand-in draws this demo picture in blue.
            EXPECT_TRUE(kwtest::waitUntil([&] { return avatarLooks(QColor("#6a8cd6")); }));
        } else {
            // Gives any fetch 100 ms to reach the server, so the emptiness check below means
            // something.
            kwtest::spin(100);
            EXPECT_TRUE(server.requestsTo(picture).isEmpty());
        }
    }
}

TEST_F(HubTest, GuaranteeChangesReloadTheHub)
{
    openHub();
    const int before = int(server.requestsTo(kHubDetail).size());
    // GuaranteesTest shows the guarantees editor posts this name on a successful save. The hub
    // must answer it with a new detail request and a new achievements request.
    platform::NotificationCenter::defaultCenter().post("updateTeachingGuaranteeData");
    EXPECT_TRUE(waitForRequests(kHubDetail, before + 1));
    // Reuses the detail count as the achievements baseline. This holds while every hub load has
    // asked for both once.
    EXPECT_TRUE(waitForRequests(kAchievements, before + 1));
}

TEST_F(HubTest, AvatarFromTheAlbumIsCroppedScaledUploadedAndSignedInAgain)
{
    openHub();
    // Kept so the later wait can tell when the sign-in has replaced the stored avatar.
    const QString oldAvatar =
        foundation::model::SessionManager::shared().userInfoValueForKey("avatar_new");
    // The next pick returns an 800x600 red image. It is injected before the tap so choosing the
    // album takes it.
    platform::ImagePicker::injectNextPick(picture(QSize(800, 600), Qt::red));
    click(hub->avatarButton());
    // alerts() lists "title|message". "|" is a sheet with both empty, answered here by its "相册"
    // action.
    ASSERT_EQ(alerts(), QStringList({"|"}));
    answerAlert("相册");
    ASSERT_TRUE(kwtest::waitUntil([&] { return dynamic_cast<PhotoCropScreen *>(top()); }));
    settle();
    auto *crop = dynamic_cast<PhotoCropScreen *>(top());
    EXPECT_EQ(crop->tagSource(), PhotoCropScreen::Square);
    // Counted before saving so the later wait needs a sign-in that comes after the upload.
    const int signIns = int(server.requestsTo(kSignIn).size());
    click(qobject_cast<QAbstractButton *>(crop->saveButton()));
    settle();
    EXPECT_EQ(top(), hub);

    ASSERT_TRUE(waitForRequest(kAvatarUpload));
    // The parts come in order: the token, certType "avatar", then a file part named "123" with the
    // file name "123.png".
    const auto parts = devserver::formParts(server.requestsTo(kAvatarUpload).last());
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].name, "token");
    EXPECT_EQ(parts[1].name, "certType");
    EXPECT_EQ(QString::fromUtf8(parts[1].value), "avatar");
    EXPECT_EQ(parts[2].name, "123");
    EXPECT_EQ(parts[2].fileName, "123.png");
    // Read as JPEG despite the .png file name. The 800x600 pick, cut to the square window, reaches
    // the server at 340x340.
    const QImage sent = QImage::fromData(parts[2].value, "JPG");
    EXPECT_EQ(sent.size(), QSize(340, 340));

    // After the upload the token sign-in brings the new avatar; the button shows the picture.
    ASSERT_TRUE(waitForRequests(kSignIn, signIns + 1));
    EXPECT_TRUE(kwtest::waitUntil([&] {
        return foundation::model::SessionManager::shared().userInfoValueForKey("avatar_new") != oldAvatar;
    }));
    EXPECT_TRUE(foundation::model::SessionManager::shared()
                    .userInfoValueForKey("avatar_new")
                    .startsWith("$/avatar/10001-"));
    // The red corner shows the hub displays the uploaded picture after the sign-in. An empty HUD
    // list means no message was shown.
    EXPECT_TRUE(avatarLooks(Qt::red));
    EXPECT_TRUE(huds().isEmpty());
}

TEST_F(HubTest, AvatarUploadRefusedOrFailedSaysSo)
{
    openHub();
    struct Case
    {
        const char *what;
        Reply reply;
        const char *message;
        // Cases whose reply never comes get a 400 ms upload limit below, so their failure comes
        // from the limit.
        bool neverAnswers = false;
    };
    std::vector<Case> cases = {
        {"refused with a message", Reply::failure(5001, "图片过大"), "图片过大"},
    };
    // Every shared upload failure is expected to show "上传失败". Only the server's own refusal shows
    // its message.
    for (const kwtest::UploadFailure &f : kwtest::uploadFailures())
        cases.push_back({f.what, f.reply, "上传失败", f.neverAnswers});
    // What the server holds: the avatar shown before the upload.
    const QImage stored = hub->avatarButton()->shownPicture().toImage();
    ASSERT_FALSE(stored.isNull());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The limit is made only for cases that never answer, and lives for this loop pass alone.
        const auto limit = c.neverAnswers ? std::make_unique<kwtest::UploadTimeLimit>(400) : nullptr;
        server.route("POST", kAvatarUpload, [reply = c.reply](const devserver::Request &) { return reply; });
        const int signIns = int(server.requestsTo(kSignIn).size());
        const int uploads = int(server.requestsTo(kAvatarUpload).size());
        // Calls the hub's upload entry directly with a 340x340 blue picture, skipping the picker
        // and the crop screen.
        hub->sendSelectedImageToForward(picture(QSize(340, 340), Qt::blue));
        EXPECT_FALSE(hub->avatarButton()->isEnabled());  // no second upload meanwhile
        // Busy while it runs.
        EXPECT_FALSE(platform::Hud::allHUDsForView(hub->avatarButton()).isEmpty());
        // The wait for the upload is made only after the disabled button and the busy HUD have
        // been checked while the exchange is open.
        ASSERT_TRUE(waitForRequests(kAvatarUpload, uploads + 1));
        ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains(c.message); }));
        EXPECT_TRUE(hub->avatarButton()->isEnabled());
        // After the failure, every HUD attached to the avatar button must report finished.
        EXPECT_TRUE(std::ranges::none_of(platform::Hud::allHUDsForView(hub->avatarButton()),
                                         [](platform::Hud *h) { return !h->isFinished(); }))
            << "no longer busy";
        // The picture the server did not take is not shown: the avatar is the stored one.
        EXPECT_EQ(hub->avatarButton()->shownPicture().toImage(), stored);
        // Spins 100 ms and then checks that no sign-in followed, since only a taken upload leads
        // to one.
        kwtest::spin(100);
        EXPECT_EQ(server.requestsTo(kSignIn).size(), signIns);
        // Moves the fixture clock on 3000 ms before the next case. Several cases expect the same
        // message, so a HUD still up from this one could satisfy the next wait.
        clock->advance(3000);
    }
}

TEST_F(HubTest, AnyTapOnTheHeaderOffersANewPicture)
{
    openHub();
    QWidget *header = hub->header();
    const QRect r = header->rect();
    struct Case
    {
        const char *what;
        QPoint at;  // in the header
    };
    // The avatar's centre, the header's centre, and points 3 px in from the bottom-right and
    // bottom-left corners, all in header coordinates.
    const std::vector<Case> cases = {
        {"the avatar", hub->avatarButton()->geometry().center()},
        {"the words beside it", QPoint(r.center().x(), r.center().y())},
        {"the far end, low down", QPoint(r.right() - 3, r.bottom() - 3)},
        {"the start, low down", QPoint(3, r.bottom() - 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The touch goes where a finger's would: to the topmost control that takes touches there.
        QWidget *target = header->childAt(c.at);
        ASSERT_NE(target, nullptr);
        // mapFrom turns the header point into the target's own coordinates for the click.
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(header, c.at));
        EXPECT_EQ(alerts(), QStringList({"|"}));
        // Answers only when a sheet is open, so the next case starts without one.
        if (!alerts().isEmpty())
            answerAlert("取消");
    }
}

TEST_F(HubTest, CameraAndPermissionRoads)
{
    openHub();
    struct Case
    {
        const char *what;
        // QVariant lets one field hold either a bool or a permission word such as "denied" or
        // "restricted".
        QVariant camera;
        QVariant cameraAllowed;
        QVariant photosAllowed;
        QString alert;
    };
    // Each case breaks one condition and chooses "拍照". It expects one "提示" alert and no picker
    // shown.
    const std::vector<Case> cases = {
        {"no camera", false, true, true, "提示|此设备没有摄像头"},
        {"camera refused", true, "denied", true, "提示|请在设备的设置-隐私-相机中允许访问相机。"},
        {"photos refused", true, true, "restricted", "提示|请在设备的设置-隐私-照片中允许访问照片。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        platform::Config::set("device/camera", c.camera);
        platform::Config::set("permissions/camera", c.cameraAllowed);
        platform::Config::set("permissions/photos", c.photosAllowed);
        const int presented = platform::ImagePicker::presentedCount();
        click(hub->avatarButton());
        answerAlert("拍照");
        EXPECT_EQ(alerts(), QStringList({c.alert}));
        answerAlert("确定");
        EXPECT_EQ(platform::ImagePicker::presentedCount(), presented);
    }
    // With the photos refused the album still opens; cancelling it changes nothing.
    platform::ImagePicker::injectNextCancel();
    const int presented = platform::ImagePicker::presentedCount();
    click(hub->avatarButton());
    answerAlert("相册");
    EXPECT_EQ(platform::ImagePicker::presentedCount(), presented + 1);
    // Spins 50 ms so a cancelled pick would have had time to push a crop screen or start an
    // upload.
    kwtest::spin(50);
    EXPECT_EQ(top(), hub);
    EXPECT_TRUE(server.requestsTo(kAvatarUpload).isEmpty());
}

// ---- the crop screen

class CropTest : public ProfileTest
{
protected:
    // The image and the shape are both set before open, so the screen is shown with both already
    // known.
    PhotoCropScreen *crop(const QImage &image, int shape)
    {
        auto *screen = new PhotoCropScreen;
        screen->setBaseImage(image);
        screen->setTagSource(shape);
        return open(screen);
    }
};

TEST_F(CropTest, WindowsAndWhatSaveHandsBack)
{
    struct Case
    {
        int shape;
        QSize window;
    };
    // The Wide frame is 375 by 187.5, but the image handed back is 375x188.
    for (const Case &c : {Case{PhotoCropScreen::Square, QSize(375, 375)},
                          Case{PhotoCropScreen::Wide, QSize(375, 188)}}) {
        SCOPED_TRACE(c.shape);
        auto *screen = crop(picture(QSize(1200, 900), Qt::green), c.shape);
        EXPECT_EQ(screen->title(), "剪切图片");
        const QRectF frame = screen->cropFrame();
        EXPECT_DOUBLE_EQ(frame.width(), 375);
        EXPECT_DOUBLE_EQ(frame.height(), c.shape == PhotoCropScreen::Square ? 375 : 187.5);
        // Checks that the frame is centred vertically on the screen, whatever its shape.
        EXPECT_DOUBLE_EQ(frame.center().y(), screen->height() / 2.0);
        QSignalSpy cropped(screen, &PhotoCropScreen::cropped);
        click(qobject_cast<QAbstractButton *>(screen->saveButton()));
        click(qobject_cast<QAbstractButton *>(screen->saveButton()));  // once only
        ASSERT_EQ(cropped.size(), 1);
        // The spy's first entry is the first emission's argument list, and its first argument is
        // the QImage.
        const QImage cut = cropped.first().first().value<QImage>();
        EXPECT_EQ(cut.size(), c.window);
        settle();
        // Saving closes the crop screen, so something else is on top after settling.
        EXPECT_NE(top(), screen);
    }
    // An unknown shape masks everything and hands back no picture.
    auto *screen = crop(picture(QSize(100, 100)), 3);
    QSignalSpy cropped(screen, &PhotoCropScreen::cropped);
    click(qobject_cast<QAbstractButton *>(screen->saveButton()));
    ASSERT_EQ(cropped.size(), 1);
    EXPECT_TRUE(cropped.first().first().value<QImage>().isNull());
}

// The picture starts at the zoom that makes its shorter side span the screen's width, centred
// on the window in the middle of the screen, so that it covers the window: a landscape or a
// portrait picture leaves no black band in the square (it used to start at the top of the
// screen, and "保存" handed back the band).
TEST_F(CropTest, ThePictureStartsCentredAndCoversTheWindow)
{
    struct Case
    {
        QSize picture;
        double zoom;
        int shape;
    };
    // The starting zoom is 375 over the shorter side: 375/3000 = 0.125 for 4000x3000 and
    // 3000x4000, 375/750 = 0.5, and 375/900 for both wide cases.
    for (const Case &c : {Case{QSize(4000, 3000), 0.125, PhotoCropScreen::Square},
                          Case{QSize(3000, 4000), 0.125, PhotoCropScreen::Square},
                          Case{QSize(750, 750), 0.5, PhotoCropScreen::Square},
                          Case{QSize(1600, 900), 375.0 / 900, PhotoCropScreen::Wide},
                          Case{QSize(900, 1600), 375.0 / 900, PhotoCropScreen::Wide}}) {
        SCOPED_TRACE(QStringLiteral("%1x%2 shape %3").arg(c.picture.width()).arg(c.picture.height())
                         .arg(c.shape).toStdString());
        auto *screen = crop(picture(c.picture, Qt::green), c.shape);
        // The limits follow the start: at 0.125 the minimum is 0.0625 and the maximum 0.375.
        EXPECT_DOUBLE_EQ(screen->zoomScale(), c.zoom);
        EXPECT_DOUBLE_EQ(screen->minimumZoomScale(), c.zoom / 2);
        EXPECT_DOUBLE_EQ(screen->maximumZoomScale(), c.zoom * 3);
        // Where the picture lies on the screen: centred on the window and covering it.
        const QRectF shown(-screen->contentOffset(), QSizeF(c.picture) * c.zoom);
        const QRectF window = screen->cropFrame();
        EXPECT_NEAR(shown.center().x(), window.center().x(), 0.5);
        EXPECT_NEAR(shown.center().y(), window.center().y(), 0.5);
        // Allows half a pixel on each side for rounding before requiring the picture to cover the
        // window.
        EXPECT_TRUE(shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(window));

        // What "保存" hands back is the picture throughout, inside the frame line.
        QSignalSpy cropped(screen, &PhotoCropScreen::cropped);
        click(qobject_cast<QAbstractButton *>(screen->saveButton()));
        ASSERT_EQ(cropped.size(), 1);
        const QImage cut = cropped.first().first().value<QImage>();
        ASSERT_FALSE(cut.isNull());
        // Counts pixels whose green is below 200, skipping a 2-pixel border where the frame line
        // lies. Any such pixel would be area outside the green picture.
        int dark = 0;
        for (int y = 2; y < cut.height() - 2; ++y)
            for (int x = 2; x < cut.width() - 2; ++x)
                if (cut.pixelColor(x, y).green() < 200)
                    ++dark;
        EXPECT_EQ(dark, 0);
        settle();
    }
}

TEST_F(CropTest, BackHandsNothingBack)
{
    auto *screen = crop(picture(QSize(400, 400)), PhotoCropScreen::Square);
    QSignalSpy cropped(screen, &PhotoCropScreen::cropped);
    // Leaving this way must not emit cropped.
    screen->backToBeforeView();
    settle();
    EXPECT_EQ(cropped.size(), 0);
    // Only the root screen is left after the crop screen goes.
    EXPECT_EQ(depth(), 1);
}

// Other subsystems open these screens by their old class names.
TEST_F(ProfileTest, ScreensMadeByTheirOldNames)
{
    for (const char *name :
         {"PersonalCenterViewController", "ResultsAddViewController", "personalLntroductionViewController",
          "AssessmentViewController", "TeacherCareViewController", "ChooseTeacherAddressViewController",
          "KWMyPhotoCropViewController", "TeacherLabelViewController", "KWAdressListViewController"}) {
        SCOPED_TRACE(name);
        // Each name must build a screen whose pageName is that same name. It is never pushed, so
        // unique_ptr deletes it.
        std::unique_ptr<platform::ViewController> screen(shell::ScreenFactory::make(QString::fromLatin1(name)));
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->pageName(), QLatin1String(name));
    }
}
