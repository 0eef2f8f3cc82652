// The achievements list (fetch on every appearance, "achievenum", deleting, "下一步") and the
// add screen (picture, description, upload) against the stand-in.
#include "ProfileFixture.h"

#include "FakeCertificationScreens.h"
#include "devserver/Multipart.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Images.h"
#include "profile/AchievementsScreen.h"
#include "profile/AddAchievementScreen.h"
#include "profile/ProfileApi.h"
#include "foundation/ui/LoadingOverlay.h"
#include "support/UploadFailures.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QPushButton>

using namespace profile;
using devserver::Reply;

namespace {

// The endpoints the screens call, built with DevServer::path and matched by the request counts
// below.
const QString kList =
    devserver::DevServer::path('~', "/api/teacher/second/teacher/teachachieveimg/byuserid/");
const QString kDelete = devserver::DevServer::path('~', "/api/user/experience/del/");
const QString kUpload =
    devserver::DevServer::path('^', "//api/teacher/second/teacher/teachachieve/uploadFile");

// Every test starts with the demo account signed in.
class AchievementsTest : public ProfileTest
{
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        signInDemo();
    }
    // The list answers with `n` achievements from now on.
    void listHas(int n)
    {
        QJsonArray rows;
        // Ids start at 700, so row 1 has id 701, which the delete test expects in the request
        // body. Row 0's title is null, and the other rows' titles are "成果".
        for (int i = 0; i < n; ++i)
            rows.append(QJsonObject{{"id", 700 + i}, {"title", i == 0 ? QJsonValue::Null : QJsonValue("成果")},
                                    {"url_new", "$/achieve/demo1.jpg"}});
        // Replaces the route on each call. rows is captured by value, so the lambda does not
        // depend on the local array.
        server.route("POST", kList, [rows](const devserver::Request &) { return Reply::envelope(rows); });
    }
    // Opens the list and returns only after one new list request and the end of loading, so the
    // rows are in place.
    AchievementsScreen *list(bool nextStep = false)
    {
        auto *s = new AchievementsScreen;
        s->setNextStep(nextStep);
        // Counting before open() makes the wait target the request caused by this appearance, not
        // an earlier one.
        const int before = int(server.requestsTo(kList).size());
        open(s);
        EXPECT_TRUE(waitForRequests(kList, before + 1));
        EXPECT_TRUE(kwtest::waitUntil([&] { return !s->model()->isLoading(); }));
        settle();
        return s;
    }
    static int achievenum()
    {
        return foundation::model::SessionManager::shared().userInfoValueForKey("achievenum").toInt();
    }
    // Clicks the centre of the delete area that the delegate computes from the row's visual rect,
    // so the tap lands where the button is drawn.
    void tapDelete(AchievementsScreen *s, int row)
    {
        const QRect rect = s->list()->visualRect(s->model()->index(row));
        QTest::mouseClick(s->list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          AchievementRowDelegate::deleteRect(rect).center());
        settle();
    }
};

}  // namespace

TEST_F(AchievementsTest, CountsAreKeptAndTheNextStepNeedsThree)
{
    struct Case
    {
        int rows;
        int stored;
        bool footer;
    };
    // Rows the server returns, the count expected to be stored, and whether the empty footer
    // shows. Five rows store 3, not 5.
    for (const Case &c : {Case{0, 0, true}, Case{2, 2, false}, Case{5, 3, false}}) {
        SCOPED_TRACE(c.rows);
        clock->advance(3000);
        listHas(c.rows);
        auto *s = list(true);
        EXPECT_EQ(s->model()->rowCount(), c.rows);
        EXPECT_EQ(achievenum(), c.stored);
        // The same count must also be in the userInfo dictionary kept in UserDefaults.
        EXPECT_EQ(platform::UserDefaults::standard().dictionaryForKey("userInfo").value("achievenum").toInt(),
                  c.stored);
        EXPECT_EQ(s->emptyFooter()->isVisible(), c.footer);
        if (c.footer) {
            // The explanation sits where the rows would start, under the add band and the
            // "at least three" line, not at the foot of the screen.
            settle();
            const QRect panel = s->emptyFooter()->geometry();
            EXPECT_LE(panel.top(), 44 + 25);
            EXPECT_LT(panel.bottom(), s->height() / 2);
        }
        click(s->nextButton());
        settle();
        // Fewer than three rows are refused with a HUD and the list stays on top; three or more
        // push the last step.
        if (c.rows < 3) {
            EXPECT_EQ(huds(), QStringList({"至少3条教学成果"}));
            // A refusal, shown as an error rather than with the success tick.
            platform::Hud *hud = platform::Hud::HUDForView(nullptr);
            ASSERT_TRUE(hud);
            EXPECT_EQ(hud->customImage().toImage(),
                      platform::Images::named("error.png").toImage());
            EXPECT_EQ(top(), s);
        } else {
            EXPECT_NE(dynamic_cast<FakeLastStep *>(top()), nullptr);
            EXPECT_TRUE(events().contains("tianjiajiaoxuechenguo_xiayibu_click"));
            // Pops the last step here, then the list below, so each case starts from the same
            // depth.
            nav->popViewController(false);
            settle();
        }
        nav->popViewController(false);
        settle();
    }
    EXPECT_TRUE(events().contains("tianjiajiaoxuechenguo_enter"));
}

TEST_F(AchievementsTest, RowsAndModes)
{
    listHas(2);
    auto *s = list();
    EXPECT_EQ(s->title(), "教学成果");
    EXPECT_EQ(s->nextButton(), nullptr);  // only in certification mode
    EXPECT_EQ(s->addButton()->text(), "添加教学成果");
    // Row 0's null title shows as a single space, and row 1's "成果" shows with two leading spaces.
    EXPECT_EQ(s->model()->data(s->model()->index(0), Qt::DisplayRole).toString(), " ");
    EXPECT_EQ(s->model()->data(s->model()->index(1), Qt::DisplayRole).toString(), "  成果");
    // A long list scrolls with the phone's thin indicator, not a desktop bar with arrows.
    EXPECT_LE(s->list()->verticalScrollBar()->sizeHint().width(), 3);
    // The pictures come from the image server.
    EXPECT_TRUE(waitForRequest(devserver::DevServer::path('$', "/achieve/demo1.jpg")));
    // Each appearance fetches again: back from the add screen.
    const int before = int(server.requestsTo(kList).size());
    click(s->addButton());
    settle();
    ASSERT_NE(dynamic_cast<AddAchievementScreen *>(top()), nullptr);
    nav->popViewController(false);
    settle();
    // Coming back from the add screen makes one more list request.
    EXPECT_TRUE(waitForRequests(kList, before + 1));
    s->backToBeforeView();
    EXPECT_TRUE(events().contains("tianjiajiaoxuechenguo_back"));
}

TEST_F(AchievementsTest, DeletingAfterConfirmation)
{
    listHas(3);
    auto *s = list();
    tapDelete(s, 1);
    // Alerts are listed as "title|message"; this one has an empty message.
    EXPECT_EQ(alerts(), QStringList({"确认删除吗？|"}));
    answerAlert("取消");
    // Cancel keeps all three rows.
    EXPECT_EQ(s->model()->rowCount(), 3);

    // Confirmed: the row goes at once, then the list is fetched again.
    server.route("POST", kDelete, [](const devserver::Request &) { return Reply::envelope().after(300); });
    // The list fetched after deletion returns two rows.
    listHas(2);
    const int lists = int(server.requestsTo(kList).size());
    tapDelete(s, 1);
    answerAlert("确定");
    // The row is gone before the delete request is even confirmed as sent.
    EXPECT_EQ(s->model()->rowCount(), 2);
    ASSERT_TRUE(waitForRequest(kDelete));
    // data carries row 1's id, 700 + 1 = 701; objId is the literal "String".
    EXPECT_EQ(lastBody(kDelete).value("data").toInt(), 701);
    EXPECT_EQ(lastBody(kDelete).value("objId"), "String");
    ASSERT_TRUE(waitForRequests(kList, lists + 1));

    // A refusal says why.
    server.route("POST", kDelete, [](const devserver::Request &) { return Reply::failure(5001, "该成果不存在"); });
    // Waits for the refetch to finish before the next tap.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !s->model()->isLoading(); }));
    tapDelete(s, 0);
    answerAlert("确定");
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("该成果不存在"); }));
    // After the refusal the count is still 1: two rows became one, and the confirmed removal is
    // not undone.
    EXPECT_EQ(s->model()->rowCount(), 1);
}

TEST_F(AchievementsTest, WithoutAUserRecordTheCountIsStoredAlone)
{
    listHas(1);
    auto *s = list();
    ASSERT_EQ(s->model()->rowCount(), 1);
    // Clears both the session and the stored userInfo before refetching.
    foundation::model::SessionManager::shared().clearLoginInfo();
    platform::UserDefaults::standard().removeObjectForKey("userInfo");
    s->addRequest();
    ASSERT_TRUE(kwtest::waitUntil([&] { return !s->model()->isLoading(); }));
    // The count is stored in a userInfo dictionary that holds nothing else.
    ASSERT_TRUE(kwtest::waitUntil([] {
        return platform::UserDefaults::standard().dictionaryForKey("userInfo") ==
               QVariantMap({{"achievenum", 1}});
    }));
    EXPECT_EQ(platform::UserDefaults::standard().dictionaryForKey("userInfo"),
              QVariantMap({{"achievenum", 1}}));
}

// ---- adding

namespace {

class AddTest : public AchievementsTest
{
protected:
    // Opens an empty list first, so that closing the add screen returns to the list, whose refetch
    // the upload test counts.
    AddAchievementScreen *add()
    {
        listHas(0);
        list();
        auto *s = new AddAchievementScreen;
        return open(s);
    }
    void pick(AddAchievementScreen *s, const QImage &image)
    {
        // The injected image is what the picker returns when "相册" is chosen in the sheet that the
        // picture button opens.
        platform::ImagePicker::injectNextPick(image);
        click(s->pictureButton());
        answerAlert("相册");
        ASSERT_TRUE(kwtest::waitUntil([&] { return !s->pickedPicture().isNull(); }));
    }
};

}  // namespace

TEST_F(AddTest, UploadSendsPictureTitleAndAccountAndCloses)
{
    auto *s = add();
    EXPECT_EQ(s->title(), "教学成果");
    // Forty characters are allowed, all of them remaining at the start.
    EXPECT_EQ(s->counterLabel()->text(), "剩余40字");
    // No picture: nothing is sent.
    click(qobject_cast<QAbstractButton *>(s->doneButton()));
    EXPECT_EQ(huds(), QStringList({"您没有选取图片"}));
    // The empty description view reports a single space.
    EXPECT_EQ(s->descriptionView()->text(), " ");
    clock->advance(3000);

    // A wide picture is scaled to the full height and cut equally on both sides.
    QImage wide(3000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QPainter(&wide).fillRect(QRect(1000, 0, 1000, 1000), Qt::red);
    pick(s, wide);
    EXPECT_EQ(s->pickedPicture().size(), AddAchievementScreen::kPictureSize);
    // Scaled by 0.828 to 2484 wide, 621 cut on each side: blue, red, blue across.
    EXPECT_EQ(s->pickedPicture().pixelColor(2, 414), QColor(Qt::blue));
    EXPECT_EQ(s->pickedPicture().pixelColor(621, 414), QColor(Qt::red));
    EXPECT_EQ(s->pickedPicture().pixelColor(1239, 414), QColor(Qt::blue));
    s->descriptionView()->setText("锦旗");
    const int lists = int(server.requestsTo(kList).size());
    click(qobject_cast<QAbstractButton *>(s->doneButton()));
    // Disabled while the upload runs, so a second tap cannot send twice.
    EXPECT_FALSE(s->doneButton()->isEnabled());
    ASSERT_TRUE(waitForRequest(kUpload));
    // formParts returns the multipart parts in the order they were sent.
    const auto parts = devserver::formParts(server.requestsTo(kUpload).last());
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0].name, "title");
    EXPECT_EQ(QString::fromUtf8(parts[0].value), "锦旗");
    EXPECT_EQ(parts[1].name, "mobile");
    EXPECT_EQ(QString::fromUtf8(parts[1].value), devserver::kDemoAccount);
    // The session's token names the teacher to the server.
    EXPECT_EQ(parts[2].name, "token");
    EXPECT_EQ(QString::fromUtf8(parts[2].value),
              foundation::model::SessionManager::shared().userInfoValueForKey("token"));
    EXPECT_FALSE(parts[2].value.isEmpty());
    EXPECT_EQ(parts[3].fileName, "123.png");
    // The picture part decodes as JPEG at the crop size, 1242×828.
    EXPECT_EQ(QImage::fromData(parts[3].value, "JPG").size(), QSize(1242, 828));
    // The upload closes the screen; the list fetches again and shows the new one.
    ASSERT_TRUE(kwtest::waitUntil([&] { return depth() == 2; }));
    settle();
    EXPECT_TRUE(waitForRequests(kList, lists + 1));
}

TEST_F(AddTest, EmptyDescriptionIsSentAsABlankAndRefusalsSayWhy)
{
    auto *s = add();
    pick(s, picture(QSize(600, 400)));
    server.route("POST", kUpload, [](const devserver::Request &) { return Reply::failure(5001, "用户不存在"); });
    click(qobject_cast<QAbstractButton *>(s->doneButton()));
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("用户不存在"); }));
    // An empty description is sent as a single space in the title part.
    EXPECT_EQ(QString::fromUtf8(devserver::formParts(server.requestsTo(kUpload).last())[0].value), " ");
    EXPECT_EQ(top(), s);
    EXPECT_FALSE(s->pickedPicture().isNull());
    // After a refusal the button is usable again.
    EXPECT_TRUE(s->doneButton()->isEnabled());

    // An answer that stored nothing keeps the screen, its picture and its text for another try.
    const QImage picked = s->pickedPicture();
    for (const kwtest::UploadFailure &f : kwtest::uploadFailures()) {
        SCOPED_TRACE(f.what);
        const auto limit = kwtest::timeLimitFor(f);
        clock->advance(3000);
        server.route("POST", kUpload, [reply = f.reply](const devserver::Request &) { return reply; });
        click(qobject_cast<QAbstractButton *>(s->doneButton()));
        // Busy while it runs, and not after.
        EXPECT_TRUE(foundation::ui::loadingOverlay(&window) || huds().contains("上传失败"));
        ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("上传失败"); }));
        // The overlay is gone once the failure HUD appears.
        EXPECT_EQ(foundation::ui::loadingOverlay(&window), nullptr);
        EXPECT_EQ(top(), s);
        EXPECT_EQ(s->pickedPicture(), picked) << "the teacher's picture, for another try";
        EXPECT_TRUE(s->doneButton()->isEnabled());
    }
}

TEST_F(AddTest, DescriptionStopsAtFortyAndTheAccountFallsBack)
{
    auto *s = add();
    // 45 characters are cut to 40, and the counter reaches 0.
    s->descriptionView()->setText(QString(45, QChar(u'字')));
    EXPECT_EQ(s->descriptionView()->text(), QString(40, QChar(u'字')));
    EXPECT_EQ(s->counterLabel()->text(), "剩余0字");

    // A teacher whose "userAccount" is empty sends "user_account".
    QVariantMap user = foundation::model::SessionManager::shared().userInfoDict();
    QVariantMap detail = user.value("teacherDetail").toMap();
    detail.remove("userAccount");
    user.insert("teacherDetail", detail);
    user.insert("user_account", "13900000000");
    foundation::model::SessionManager::shared().saveLoginInfo(user);
    // Builds the parts directly, without the screen; part 1 is the account.
    const auto parts = api::achievementUploadParts("t", "x");
    EXPECT_EQ(QString::fromUtf8(parts[1].value), "13900000000");
}

// "拍照" is a choice like "相册", not an action that destroys something: the sheet shows it in
// the same colour, first.
TEST_F(AddTest, TheSheetOffersTheCameraLikeTheAlbum)
{
    auto *s = add();
    click(s->pictureButton());
    const auto sheets = platform::AlertController::visibleAlerts(activeWindow);
    ASSERT_EQ(sheets.size(), 1);
    // The camera choice is the first button of the sheet.
    ASSERT_EQ(sheets.last()->button(0), sheets.last()->button("拍照"));
    // The colour of a button's title: the pixel of its face that differs most from the face.
    const auto titleColour = [](QAbstractButton *button) {
        const QImage face = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The pixel at (2, 2) is taken as the button's face colour.
        const QRgb ground = face.pixel(2, 2);
        QRgb title = ground;
        int farthest = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QRgb p = face.pixel(x, y);
                // Sum of the per-channel RGB differences; the pixel farthest from the face is
                // taken as the title colour.
                const int d = std::abs(qRed(p) - qRed(ground)) + std::abs(qGreen(p) - qGreen(ground)) +
                              std::abs(qBlue(p) - qBlue(ground));
                if (d > farthest) {
                    farthest = d;
                    title = p;
                }
            }
        return QColor(title);
    };
    // The same title colour means 拍照 is not drawn in a different colour from 相册.
    EXPECT_EQ(titleColour(sheets.last()->button("拍照")), titleColour(sheets.last()->button("相册")));
    answerAlert("取消");
}

TEST_F(AddTest, CameraWithThePhotosRefusedOpensNothing)
{
    auto *s = add();
    // A camera is present, but access to photos is denied.
    platform::Config::set("device/camera", true);
    platform::Config::set("permissions/photos", "denied");
    const int presented = platform::ImagePicker::presentedCount();
    click(s->pictureButton());
    answerAlert("拍照");
    EXPECT_EQ(alerts(), QStringList({"提示|请在设备的设置-隐私-照片中允许访问照片。"}));
    // The unchanged count shows that no picker was presented.
    EXPECT_EQ(platform::ImagePicker::presentedCount(), presented);
}
