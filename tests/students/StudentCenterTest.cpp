// The student centre and its editors: loading, editing every field, saving (nothing touched,
// a failure that keeps the edits, what is sent), the pictures' upload; the editors' rules.
#include "StudentsFixture.h"

#include "platform/ui/ImagePicker.h"
#include "platform/ui/Popup.h"
#include "profile/DatePickerDialog.h"
#include "profile/PhotoCropScreen.h"
#include "students/StudentCenterScreen.h"
#include "students/StudentEditors.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

using namespace students;

namespace {

// Stored on the dev server by openCentre; its ten fields are what the centre shows and what a save
// is later checked against.
QJsonObject demoProfile()
{
    return QJsonObject{{"nickname", "李同学"}, {"gender", "M"}, {"birthdate", "2004-05-01"},
                       {"grade_name", "初中一年级"}, {"current_grade", "7"}, {"pri_mobile", "13900000011"},
                       {"geo_hash", "长安区中山东路"}, {"introduction", "喜欢数学"},
                       {"avatar_new", "/x/avater.jpg"}, {"source_uri_new", ""}};
}

}  // namespace

class StudentCenterTest : public StudentsTest
{
protected:
    // Stores the profile on the dev server, opens a plain screen and then the centre above it, and
    // returns only after the profile request was answered and the centre reports it has a profile;
    // every centre test starts here.
    StudentCenterScreen *openCentre(const QJsonObject &profile = demoProfile())
    {
        devserver::setStudentProfile(server, userId, profile);
        open(new platform::ViewController);
        auto *centre = open(new StudentCenterScreen);
        waitFor(studentsApi::kProfilePath);
        EXPECT_TRUE(kwtest::waitUntil([&] { return centre->hasProfile(); }));
        return centre;
    }
    // The data object of the most recent profile edit request, or an empty object if none was
    // sent.
    QJsonObject saved() const { return lastBody(studentsApi::kProfileEditPath).value("data").toObject(); }
};

TEST_F(StudentCenterTest, LoadsTheProfileAndSavesEveryFieldItShows)
{
    auto *centre = openCentre();
    // The profile request must ask for the signed-in user's record.
    EXPECT_EQ(lastBody(studentsApi::kProfilePath).value("data").toObject().value("user_id").toString(), userId);
    EXPECT_EQ(centre->valueOf(StudentCenterScreen::Nickname), "李同学");
    EXPECT_EQ(centre->valueOf(StudentCenterScreen::Gender), "男");
    EXPECT_EQ(centre->valueOf(StudentCenterScreen::Grade), "初中一年级");
    // The avatar button reports through a property which placeholder image it shows.
    EXPECT_EQ(centre->avatarButton()->property("placeholder").toString(), "xuesheng2.png");

    // Only the phone row touched: the whole record goes out as shown, nothing wiped.
    centre->rowTapped(StudentCenterScreen::Phone);
    // Tapping a row counts as touching the record, so this save sends a request, unlike the
    // untouched save in NothingTouchedSendsNothing.
    click(centre->saveButton());
    waitFor(studentsApi::kProfileEditPath);
    const QJsonObject data = saved();
    EXPECT_EQ(data.value("nickname").toString(), "李同学");
    EXPECT_EQ(data.value("gender").toString(), "M");
    EXPECT_EQ(data.value("birthdate").toString(), "2004-05-01");
    EXPECT_EQ(data.value("current_grade").toString(), "7");
    EXPECT_EQ(data.value("pri_mobile").toString(), "13900000011");
    EXPECT_EQ(data.value("geo_hash").toString(), "长安区中山东路");
    EXPECT_EQ(data.value("introduction").toString(), "喜欢数学");
    EXPECT_EQ(data.value("user_id").toString(), userId);
    // Exactly 16 keys go out, more than the ten fields of demoProfile, so a key dropped from or
    // added to the save body breaks this count.
    EXPECT_EQ(data.keys().size(), 16);
    // The edit request also names its object type beside the data.
    EXPECT_EQ(lastBody(studentsApi::kProfileEditPath).value("objId").toString(), "StudentProfileSVO");
    // The pop must finish before top() shows the screen under the centre.
    nav->finishTransition();
    EXPECT_NE(top(), centre);  // saved: the centre closes
}

// With no row touched, saving makes no edit request but still reports success, closes the centre
// and logs the save event.
TEST_F(StudentCenterTest, NothingTouchedSendsNothing)
{
    auto *centre = openCentre();
    click(centre->saveButton());
    nav->finishTransition();
    EXPECT_EQ(requestCount(studentsApi::kProfileEditPath), 0);
    EXPECT_TRUE(huds(centre).contains("保存成功"));
    EXPECT_NE(top(), centre);
    EXPECT_TRUE(events().contains("studentCenter_save"));
}

TEST_F(StudentCenterTest, GenderAndGradeAreSentAsCodes)
{
    // Each gender code, the text genderText shows for it, and the code an edit with that text
    // sends; an unknown code is shown as it is and sends an empty code.
    struct Case {
        const char *gender;
        QString shown, sent;
    } cases[] = {{"U", "不限", "U"}, {"M", "男", "M"}, {"F", "女", "F"}, {"X", "X", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gender);
        QJsonObject profile = demoProfile();
        profile.insert("gender", c.gender);
        StudentProfileEdit edit;
        edit.genderText = c.shown;
        EXPECT_EQ(studentsApi::genderText(c.gender), c.shown);
        EXPECT_EQ(studentsApi::saveProfileBody(edit).value("data").toMap().value("gender").toString(), c.sent);
    }
    // Grade texts map to numeric codes; a text outside the picker's list and an empty one both
    // send an empty code.
    struct Grade {
        QString text, code;
    } grades[] = {{"高中三年级", "12"}, {"不限", "0"}, {"小学一年级", "1"}, {"大学", ""}, {"", ""}};
    for (const Grade &g : grades) {
        SCOPED_TRACE(g.text.toStdString());
        StudentProfileEdit edit;
        edit.gradeText = g.text;
        // saveProfileBody builds the request from the edit alone, so no screen or server is
        // involved in these cases.
        EXPECT_EQ(studentsApi::saveProfileBody(edit).value("data").toMap().value("current_grade").toString(), g.code);
    }
}

TEST_F(StudentCenterTest, EditorsChangeTheRowsAndAFailedSaveKeepsTheEdits)
{
    auto *centre = openCentre();

    // The gender picker writes what it shows; another edit afterwards keeps it.
    centre->rowTapped(StudentCenterScreen::Gender);
    // The popup is reached through openPopup; while it is open the avatar button is disabled, and
    // confirming both closes it and enables the button again.
    auto *gender = qobject_cast<StudentGenderDialog *>(centre->openPopup());
    ASSERT_NE(gender, nullptr);
    EXPECT_FALSE(centre->avatarButton()->isEnabled());
    // Row 2 is expected to give the same text genderText shows for F, which the save later sends
    // as F.
    gender->selectRow(2);
    click(gender->confirmButton());
    EXPECT_EQ(centre->valueOf(StudentCenterScreen::Gender), "女");
    EXPECT_EQ(centre->openPopup(), nullptr);
    EXPECT_TRUE(centre->avatarButton()->isEnabled());

    centre->rowTapped(StudentCenterScreen::Grade);
    auto *grade = qobject_cast<StudentGradeDialog *>(centre->openPopup());
    ASSERT_NE(grade, nullptr);
    // A new grade dialog starts on its first entry whatever the row shows; cancelling leaves the
    // row unchanged and confirming without moving writes that first entry, later sent as code 1.
    EXPECT_EQ(grade->accordingLabel()->text(), "小学一年级");
    click(grade->cancelButton());
    EXPECT_EQ(centre->valueOf(StudentCenterScreen::Grade), "初中一年级");
    centre->rowTapped(StudentCenterScreen::Grade);
    grade = qobject_cast<StudentGradeDialog *>(centre->openPopup());
    click(grade->confirmButton());  // unmoved: its first entry
    EXPECT_EQ(centre->valueOf(StudentCenterScreen::Grade), "小学一年级");

    centre->rowTapped(StudentCenterScreen::Birthdate);
    auto *date = qobject_cast<profile::DatePickerDialog *>(centre->openPopup());
    ASSERT_NE(date, nullptr);
    click(date->confirmButton());
    // The row shows the dialog's year, month and day labels joined with hyphens; the value is kept
    // to compare with what the save sends.
    EXPECT_EQ(centre->valueOf(StudentCenterScreen::Birthdate),
              QStringLiteral("%1-%2-%3").arg(date->yearLabel()->text(), date->monthLabel()->text(),
                                             date->dayLabel()->text()));
    const QString birthdate = centre->valueOf(StudentCenterScreen::Birthdate);

    centre->rowTapped(StudentCenterScreen::Nickname);
    auto *nickname = waitForTop<StudentNicknameEditorScreen>();
    ASSERT_NE(nickname, nullptr);
    EXPECT_EQ(nickname->field()->text(), "李同学");
    // The editor trims the padding before handing the name back, and returning from it keeps the
    // gender edited earlier.
    nickname->field()->setText("  小李同学  ");
    click(nickname->saveButton());
    nav->finishTransition();
    EXPECT_EQ(top(), centre);
    EXPECT_EQ(centre->valueOf(StudentCenterScreen::Nickname), "小李同学");
    EXPECT_EQ(centre->valueOf(StudentCenterScreen::Gender), "女");

    centre->rowTapped(StudentCenterScreen::Introduction);
    auto *intro = waitForTop<StudentIntroductionEditorScreen>();
    ASSERT_NE(intro, nullptr);
    // An empty introduction is accepted and is later sent as an empty string.
    intro->textView()->setPlainText("");
    click(intro->saveButton());
    nav->finishTransition();
    EXPECT_EQ(centre->valueOf(StudentCenterScreen::Introduction), "");

    // A refused save says so and keeps the screen and every edit; the button waits for the
    // reply.
    force(studentsApi::kProfileEditPath, devserver::Reply::failure(5001, "修改失败").after(200));
    click(centre->saveButton());
    EXPECT_TRUE(centre->isSaving());
    EXPECT_FALSE(centre->saveButton()->isEnabled());
    click(centre->saveButton());
    waitFor(studentsApi::kProfileEditPath);
    EXPECT_TRUE(kwtest::waitUntil([&] { return !centre->isSaving(); }));
    // Lets the failure reply and its HUD be handled before they are checked.
    settle(50);
    EXPECT_EQ(requestCount(studentsApi::kProfileEditPath), 1);
    EXPECT_TRUE(huds().contains("修改失败"));
    nav->finishTransition();
    EXPECT_EQ(top(), centre);
    EXPECT_EQ(centre->valueOf(StudentCenterScreen::Nickname), "小李同学");
    EXPECT_TRUE(centre->saveButton()->isEnabled());

    stop(studentsApi::kProfileEditPath);
    click(centre->saveButton());
    waitFor(studentsApi::kProfileEditPath, 2);
    const QJsonObject data = saved();
    EXPECT_EQ(data.value("nickname").toString(), "小李同学");
    EXPECT_EQ(data.value("gender").toString(), "F");
    EXPECT_EQ(data.value("current_grade").toString(), "1");
    EXPECT_EQ(data.value("birthdate").toString(), birthdate);
    EXPECT_EQ(data.value("introduction").toString(), "");
    EXPECT_EQ(data.value("pri_mobile").toString(), "13900000011");
    EXPECT_EQ(devserver::studentProfile(server, userId).value("nickname").toString(), "小李同学");
}

TEST_F(StudentCenterTest, HeaderPicturesFillTheirButtonsWhateverTheirOwnSize)
{
    // A picture smaller than its button (a placeholder, a small photo) still fills it: the
    // background to its corners, the avatar to the edge of its circle and no further.
    auto *centre = openCentre();
    // A 20x10 pixmap is far smaller than either button, so red found near the edges shows it was
    // stretched to fill.
    QPixmap small(20, 10);
    small.fill(Qt::red);
    struct Case {
        QPushButton *button;
        bool round;
    } cases[] = {{centre->backgroundButton(), false}, {centre->avatarButton(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.round ? "avatar" : "background");
        c.button->setIcon(QIcon(small));
        const QImage painted = c.button->grab().toImage();
        // Logical points are scaled to device pixels; at ratio 2 the point (3, 10) is read from
        // pixel (6, 20).
        const qreal ratio = painted.devicePixelRatio();
        const auto colourAt = [&](int x, int y) {
            return painted.pixelColor(int(x * ratio), int(y * ratio));
        };
        const int w = c.button->width();
        const int h = c.button->height();
        EXPECT_EQ(colourAt(w / 2, h / 2), QColor(Qt::red));
        EXPECT_EQ(colourAt(w / 2, 3), QColor(Qt::red));
        EXPECT_EQ(colourAt(3, h / 2), QColor(Qt::red));
        EXPECT_EQ(colourAt(w - 4, h / 2), QColor(Qt::red));
        // Near the top-left corner the round avatar is clipped away, while the background reaches
        // even its bottom-right corner.
        if (c.round)
            EXPECT_NE(colourAt(2, 2), QColor(Qt::red));
        else
            EXPECT_EQ(colourAt(w - 3, h - 3), QColor(Qt::red));
    }
}

TEST_F(StudentCenterTest, PicturesAreUploadedAndAFailedUploadSaysSo)
{
    auto *centre = openCentre();
    struct Case {
        QPushButton *button;
        QString certType;
    } cases[] = {{centre->backgroundButton(), "backgroundImg"}, {centre->avatarButton(), "avatar"}};
    // Counts the upload requests seen so far, so each pass waits for one more rather than for any.
    int uploads = 0;
    const QString uploadPath = devserver::DevServer::path('^', "/ubus/services/uploadFile");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.certType.toStdString());
        click(c.button);
        // The pick is injected before the alert is answered, so choosing the album option gets
        // this picture and opens the crop screen.
        platform::ImagePicker::injectNextPick(QImage(kwtest::pngOf(Qt::red, 400).isEmpty() ? QImage() :
                                                     QImage::fromData(kwtest::pngOf(Qt::red, 400))));
        answerAlert("相册");
        auto *crop = waitForTop<profile::PhotoCropScreen>();
        ASSERT_NE(crop, nullptr);
        click(crop->saveButton());
        ASSERT_TRUE(kwtest::waitUntil([&] { return int(server.requestsTo(uploadPath).size()) > uploads; }));
        ++uploads;
        // The button's uploaded property is expected to turn true once the upload is accepted.
        EXPECT_TRUE(kwtest::waitUntil([&] { return c.button->property("uploaded").toBool(); }));
        const QByteArray body = server.requestsTo(uploadPath).last().body;
        // The multipart body carries a certType field telling which picture this is; in multipart
        // form data a blank line separates a field's headers from its value.
        EXPECT_TRUE(body.contains("name=\"certType\"\r\n\r\n" + c.certType.toUtf8()));
        nav->finishTransition();
        EXPECT_EQ(top(), centre);
    }

    // A refusal of the upload server: "上传失败"-like message, the picture stays as it was.
    server.route("POST", uploadPath, [](const devserver::Request &) {
        return devserver::Reply::failure(5001, "上传失败");
    });
    // Reset so that a failed upload leaving it false can be told apart from the earlier success.
    centre->avatarButton()->setProperty("uploaded", false);
    click(centre->avatarButton());
    platform::ImagePicker::injectNextPick(QImage::fromData(kwtest::pngOf(Qt::blue, 400)));
    answerAlert("相册");
    auto *crop = waitForTop<profile::PhotoCropScreen>();
    ASSERT_NE(crop, nullptr);
    click(crop->saveButton());
    // Waits for both the new request and the end of the upload, so the HUD and the property are
    // read after the reply was handled.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !centre->isUploading() && int(server.requestsTo(uploadPath).size()) > uploads; }));
    settle(50);
    EXPECT_TRUE(huds().contains("上传失败"));
    EXPECT_FALSE(centre->avatarButton()->property("uploaded").toBool());
    // Cancelling the menu uploads nothing.
    const int before = int(server.requestsTo(uploadPath).size());
    click(centre->backgroundButton());
    answerAlert("取消");
    settle(50);
    EXPECT_EQ(int(server.requestsTo(uploadPath).size()), before);
}

class StudentEditorsTest : public StudentsTest
{
};

// Lengths count after trimming: under 3 or over 16 is refused with a HUD; 3 to 16 hands back the
// trimmed name and closes the editor, so the padded 16-letter case passes while 17 letters fail.
TEST_F(StudentEditorsTest, NicknameLengthsAfterTrimming)
{
    struct Case {
        QString typed;
        QString error;  // empty: accepted
    } cases[] = {
        {"ab", "昵称长度不能小于3"},
        {"", "昵称长度不能小于3"},
        {"   ab   ", "昵称长度不能小于3"},
        {"abcdefghijklmnopq", "昵称长度不能超过16"},
        {"王小明", ""},
        {"  abcdefghijklmnop  ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Stays a null QString unless onSaved is called, which tells a refusal apart from an
        // accepted empty name.
        QString handed;
        auto *editor = new StudentNicknameEditorScreen;
        editor->setOnSaved([&](const QString &name) { handed = name; });
        open(editor);
        editor->field()->setText(c.typed);
        click(editor->saveButton());
        nav->finishTransition();
        if (c.error.isEmpty()) {
            EXPECT_EQ(handed, c.typed.trimmed());
            EXPECT_NE(top(), editor);
        } else {
            EXPECT_TRUE(handed.isNull());
            EXPECT_TRUE(huds(editor).contains(c.error));
            EXPECT_EQ(top(), editor);
            // A refusing editor stays open, so it is popped without animation to leave the stack
            // ready for the next case.
            nav->popViewController(false);
            nav->finishTransition();
        }
    }
}

TEST_F(StudentEditorsTest, IntroductionKeepsAtMost255CharactersWithoutSplittingAnEmoji)
{
    QString handed = "unset";
    int height = 0;
    auto *editor = new StudentIntroductionEditorScreen;
    editor->setOriginalDescription("原来的简介");
    editor->setOnSaved([&](const QString &text, int h) { handed = text, height = h; });
    open(editor);
    // The counter shows characters left: 255 minus the 5 of the original description gives 250.
    EXPECT_EQ(editor->counter()->text(), QStringLiteral("%1字").arg(255 - 5));
    // The counter lies inside the text box, in its bottom right corner.
    const QRect box = editor->textView()->rect();
    const QRect counter(editor->counter()->mapTo(editor->textView(), QPoint(0, 0)), editor->counter()->size());
    EXPECT_TRUE(box.contains(counter));
    EXPECT_LE(box.right() - counter.right(), 15);
    EXPECT_LE(box.bottom() - counter.bottom(), 15);
    EXPECT_TRUE(editor->counter()->isVisibleTo(editor->textView()));
    // Text beyond 255 characters is cut back on entry: 300 x become 255 and the counter reaches 0.
    editor->textView()->setPlainText(QString(300, QLatin1Char('x')));
    EXPECT_EQ(editor->textView()->toPlainText(), QString(255, QLatin1Char('x')));
    EXPECT_EQ(editor->counter()->text(), "0字");
    // An emoji across the limit is left out whole.
    editor->textView()->setPlainText(QString(254, QLatin1Char('y')) + QStringLiteral("😀z"));
    // 254 y plus the emoji's two UTF-16 units would make 256, so the emoji and everything after it
    // are dropped, leaving one character free.
    EXPECT_EQ(editor->textView()->toPlainText(), QString(254, QLatin1Char('y')));
    EXPECT_EQ(editor->counter()->text(), "1字");
    editor->textView()->setPlainText("");
    click(editor->saveButton());
    EXPECT_EQ(handed, "");
    // onSaved also receives a height, at least 30 even for empty text.
    EXPECT_GE(height, 30);
    EXPECT_TRUE(events().contains("studentDescribe_true"));
}

TEST_F(StudentEditorsTest, ChoiceDialogsDimTheScreenAroundTheirBox)
{
    // Like every picker popup, the gender and grade dialogs lay a dimmed layer over the screen.
    StudentGenderDialog gender;
    StudentGradeDialog grade;
    // Both dialogs share ChoiceDialog, so one loop checks the painting of each.
    for (ChoiceDialog *dialog : {static_cast<ChoiceDialog *>(&gender), static_cast<ChoiceDialog *>(&grade)}) {
        SCOPED_TRACE(dialog->pageName().toStdString());
        dialog->resize(375, 667);
        const QImage painted = dialog->grab().toImage();
        // A pixel near the bottom-left corner lies outside the dialog box, on the dim layer.
        const QColor corner = painted.pixelColor(2, painted.height() - 3);
        EXPECT_EQ(corner.alpha(), foundation::style::dim().alpha());
        // rgb() carries alpha in its top byte; masking it off leaves the colour, which must be
        // black.
        EXPECT_EQ(corner.rgb() & 0xffffff, 0u);
    }
}
