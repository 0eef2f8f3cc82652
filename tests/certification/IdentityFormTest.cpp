// The identity form against the stand-in: the prefill, the eleven checks in their order, the
// record written only when all pass, the two pictures uploaded and judged by the reply, and the
// editors that fill the rows.
#include "CertificationFixture.h"
#include "account/AreaChooserScreen.h"
#include "certification/ChoiceGrid.h"
#include "certification/GradeSubjectChooserScreen.h"
#include "certification/IdentityFormPanel.h"
#include "certification/IdentityFormScreen.h"
#include "certification/QualificationsScreen.h"
#include "certification/TeachingAgeEntryScreen.h"
#include "devserver/handlers/Profile.h"
#include "platform/core/NotificationCenter.h"
#include "profile/PhotoCropScreen.h"
#include "profile/editors/FamousLabelChooserScreen.h"
#include "profile/editors/TeachingAddressChooserScreen.h"
#include "platform/ui/Hud.h"
#include "support/UploadFailures.h"

#include <QLabel>
#include <QPushButton>

using namespace certification;

class IdentityFormTest : public CertificationTest
{
protected:
    void SetUp() override
    {
        CertificationTest::SetUp();
        signInDemo();
    }
    // The teacher's record on the marketplace: `fields` over an empty one.
    void profileHas(QJsonObject fields)
    {
        for (const char *key : {"cName", "techRangeId", "grade", "subject", "area_id", "province_id",
                                "city_id", "displayAddr", "famous_tag", "avatar_new", "backgroundImg_new",
                                "is_finish_class"})
            if (!fields.contains(key))
                fields.insert(key, QJsonValue::Null);
        devserver::setProfileFields(server, userId(), fields);
    }
    static QJsonObject complete()
    {
        return {{"cName", "王小明"},       {"techRangeId", 8},
                {"grade", "200303"},      {"subject", "SX"},
                {"province_id", "130000"}, {"area_id", "130100"},
                {"city_id", "130102"},    {"displayAddr", "万达广场3号楼"},
                {"famous_tag", "市级骨干教师"}, {"avatar_new", "$/avatar/10001.png"},
                {"backgroundImg_new", "$/background/10001.jpg"}, {"is_finish_class", "1"},
                {"gender", "M"}};
    }
    // The form over the complete record with `changes` laid over it.
    IdentityFormScreen *formWith(const QJsonObject &changes)
    {
        QJsonObject fields = complete();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            fields.insert(it.key(), it.value());
        profileHas(fields);
        return form();
    }
    IdentityFormScreen *form()
    {
        auto *s = open(new IdentityFormScreen);
        EXPECT_TRUE(kwtest::waitUntil([&] { return !s->isLoading(); }));
        settle();
        return s;
    }
    // Taps "下一步" and answers the alert it shows; returns its title, or "" when none showed.
    QString next(IdentityFormScreen *s)
    {
        click(s->nextButton());
        settle();
        const QStringList shown = alerts();
        if (shown.isEmpty())
            return {};
        EXPECT_EQ(shown.size(), 1);
        answerAlert("确定");
        return shown.first().section('|', 0, 0);
    }
    // Chooses a picture for a row through the sheet, the album and the crop screen.
    void choosePicture(IdentityFormScreen *s, QAbstractButton *row, const QImage &image)
    {
        platform::ImagePicker::injectNextPick(image);
        click(row);
        settle();
        answerAlert("相册");
        ASSERT_TRUE(kwtest::waitUntil([&] { return dynamic_cast<profile::PhotoCropScreen *>(top()); }));
        settle();
        click(qobject_cast<QAbstractButton *>(dynamic_cast<profile::PhotoCropScreen *>(top())->saveButton()));
        settle();
        EXPECT_EQ(top(), s);
    }
};

TEST_F(IdentityFormTest, PrefillShowsTheRecordAndTestsItsPictures)
{
    profileHas(complete());
    IdentityFormScreen *s = form();
    IdentityFormPanel *p = s->listView();
    EXPECT_EQ(s->title(), "认证教师");
    EXPECT_EQ(p->nameField->text(), "王小明");
    EXPECT_EQ(p->teachingAgeLabel->text(), "8");
    EXPECT_EQ(p->stageLabel->text(), "初中");
    EXPECT_EQ(p->subjectLabel->text(), "数学");
    // The grade and the subject read together at the right end, not spread across the row.
    settle();
    const int gradeEnds = p->stageLabel->geometry().right();
    const int subjectStarts = p->subjectLabel->geometry().right() -
                              p->subjectLabel->fontMetrics().horizontalAdvance(p->subjectLabel->text());
    EXPECT_LE(subjectStarts - gradeEnds, 10);
    EXPECT_GE(subjectStarts, gradeEnds);
    EXPECT_EQ(p->cityLabel->text(), "河北省-石家庄市-长安区");
    EXPECT_EQ(p->placeLabel->text(), "万达广场3号楼");
    EXPECT_EQ(p->famousTagLabel->text(), "市级骨干教师");
    EXPECT_TRUE(s->isCanTeachLastGradeStatus());
    EXPECT_EQ(s->areaId(), "130100");
    EXPECT_EQ(s->cityId(), QString("130102"));
    EXPECT_TRUE(s->hasAvatar());
    EXPECT_TRUE(s->hasLifePhoto());
    EXPECT_TRUE(events().contains("renzhengjiaoshi_enter"));
    const QJsonObject body = lastBody(main("api/teacher/videvez/profile/detail/"));
    EXPECT_EQ(body.value("objId"), "DetailRequest");
    EXPECT_EQ(body.value("data").toObject().value("userId").toString(), userId());

    // Pictures that are not there, a placeholder avatar and an address of another kind do not
    // count; nothing but http(s) is fetched.
    struct Case
    {
        const char *avatar;
        const char *background;
    };
    for (const Case &c : {Case{"$/nothing/here.png", "file:///etc/hostname"},
                          Case{"$/avatar/10001-avater.jpg", ""}}) {
        SCOPED_TRACE(c.avatar);
        IdentityFormScreen *other = formWith({{"avatar_new", c.avatar}, {"backgroundImg_new", c.background}});
        EXPECT_FALSE(other->hasAvatar());
        EXPECT_FALSE(other->hasLifePhoto());
        EXPECT_EQ(next(other), "请上传头像!");
    }
}

TEST_F(IdentityFormTest, TheStageAndSubjectRowShowsWhatNextChecksAndSends)
{
    // The record may hold two grade groups, as the profile's editors write them; the row shows
    // a stage and a subject only together, and what it shows is what "下一步" takes.
    struct Case
    {
        const char *grade;
        const char *finishClass;
        const char *stage;    // the row's stage ("" for an unfilled row)
        const char *subject;  // and subject
        const char *code;     // the grade code sent, or nullptr when "下一步" asks for a grade
    };
    const Case cases[] = {
        {"200102,200303", "1", "初中", "数学", "200303"},
        {"300102", "0", "高中", "数学", "300102"},
        {"100105,100606", "0", "小学", "数学", "100105"},
        {"9", "1", "", "", nullptr},
        {"", "0", "", "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grade);
        IdentityFormScreen *s = formWith({{"grade", c.grade}, {"is_finish_class", c.finishClass}});
        EXPECT_EQ(s->listView()->stageLabel->text(), QString::fromUtf8(c.stage));
        EXPECT_EQ(s->listView()->subjectLabel->text(), QString::fromUtf8(c.subject));
        if (!c.code) {
            EXPECT_EQ(next(s), "请选择年级!");
            continue;
        }
        EXPECT_EQ(next(s), "");
        ASSERT_NE(dynamic_cast<QualificationsScreen *>(top()), nullptr);
        EXPECT_EQ(IdentityFormRecord::shared().gradeCode, QString::fromLatin1(c.code));
        EXPECT_EQ(IdentityFormRecord::shared().subjectCode, "SX");
    }
}

TEST_F(IdentityFormTest, ElevenChecksInOrderAndTheRecordOnlyWhenAllPass)
{
    profileHas({{"gender", "F"}});
    IdentityFormRecord &record = IdentityFormRecord::shared();
    record.cname = "上一次的名字";
    IdentityFormScreen *s = form();
    IdentityFormPanel *p = s->listView();
    EXPECT_FALSE(s->hasAvatar());

    // 1, 2: the two pictures, each counted once its upload succeeded.
    EXPECT_EQ(next(s), "请上传头像!");
    choosePicture(s, p->avatarButton, picture(QSize(800, 600), Qt::red));
    ASSERT_TRUE(kwtest::waitUntil([&] { return s->hasAvatar(); }));
    EXPECT_EQ(next(s), "请上传生活照!");
    EXPECT_TRUE(events().contains("teacher_identify_no_lifophoto"));
    choosePicture(s, p->lifePhotoButton, picture(QSize(800, 600), Qt::blue));
    ASSERT_TRUE(kwtest::waitUntil([&] { return s->hasLifePhoto(); }));
    EXPECT_EQ(uploadedKinds(), QStringList({"avatar", "backgroundImg"}));
    const auto sent = uploads();
    EXPECT_EQ(QImage::fromData(sent[0][2].value).size(), QSize(340, 340));
    EXPECT_EQ(QImage::fromData(sent[1][2].value).size(), QSize(1242, 621));

    // 3 … 11, each fixed in turn; the record keeps what it held until all pass.
    EXPECT_EQ(next(s), "请填写真实姓名!");
    p->nameField->setText("王小明");
    EXPECT_EQ(next(s), "请填写教龄!");
    for (const auto &[age, message] : {std::pair{"0", "教龄必须大于0!"}, {"00", "教龄必须大于0!"},
                                       {"51", "教龄必须小于50!"}, {"50", "教龄必须小于50!"}}) {
        p->teachingAgeLabel->setText(age);
        EXPECT_EQ(next(s), QString::fromUtf8(message)) << age;
    }
    p->teachingAgeLabel->setText("49");
    EXPECT_EQ(next(s), "请选择年级!");
    p->stageLabel->setText("大学");
    EXPECT_EQ(next(s), "请选择年级!");
    p->stageLabel->setText("初中");
    EXPECT_EQ(next(s), "请选择课程!");
    p->subjectLabel->setText("天文");
    EXPECT_EQ(next(s), "请选择课程!");
    p->subjectLabel->setText("物理");
    EXPECT_EQ(next(s), "请选择城市!");
    EXPECT_TRUE(events().contains("teacher_identify_no_city"));
    // A city without a district: the district stays unset.
    platform::NotificationCenter::defaultCenter().post("areaChooseViewNotifation", {},
                                                       {{"title", "选择城市-北京市"}, {"area_id", "110100"}});
    EXPECT_EQ(p->cityLabel->text(), "选择城市-北京市");
    EXPECT_EQ(next(s), "请选择上课地点!");
    p->placeLabel->setText("万达广场");
    EXPECT_EQ(next(s), "请选择名师标签!");
    EXPECT_TRUE(events().contains("teacher_identify_no_label"));
    EXPECT_EQ(record.cname, "上一次的名字");
    EXPECT_TRUE(record.teachingAge.isEmpty());
    EXPECT_EQ(top(), s);

    p->famousTagLabel->setText("特级教师");
    EXPECT_EQ(next(s), "");
    EXPECT_NE(dynamic_cast<QualificationsScreen *>(top()), nullptr);
    EXPECT_TRUE(events().contains("renzhengjiaoshi_xiayibu_click"));
    EXPECT_EQ(record.teachingAge, "49");
    EXPECT_EQ(record.area_id, "110100");
    EXPECT_EQ(record.city_id, std::nullopt);
    EXPECT_EQ(record.gradeCode, "200102");
    EXPECT_EQ(record.subjectCode, "WL");
    EXPECT_EQ(record.teachingPlace, "万达广场");
    EXPECT_EQ(record.famousLabel, "特级教师");
    EXPECT_EQ(record.cname, "王小明");
    EXPECT_EQ(record.is_finish_class, "0");
    EXPECT_TRUE(record.avatarUploaded);
    EXPECT_TRUE(record.lifePhotoUploaded);
}

TEST_F(IdentityFormTest, AFailedUploadIsToldAndItsPictureDoesNotCount)
{
    profileHas({{"gender", "M"}});
    std::vector<kwtest::UploadFailure> failures = kwtest::uploadFailures();
    failures.push_back({"refused", devserver::Reply::failure(5001, "图片格式不正确")});
    IdentityFormScreen *s = form();
    const int signIns = int(server.requestsTo(main("/videvez/ubus/second/services/signIn")).size());
    // What the server holds: the pictures the rows show before any upload.
    IdentityFormPanel *p = s->listView();
    const QImage storedLifePhoto = p->lifePhotoImage->pixmap().toImage();
    const QImage storedAvatar = p->avatarImage->pixmap().toImage();
    for (const kwtest::UploadFailure &f : failures) {
        SCOPED_TRACE(f.what);
        const auto limit = kwtest::timeLimitFor(f);
        server.route("POST", uploadPath(), [reply = f.reply](const devserver::Request &) { return reply; });
        const struct {
            QAbstractButton *row;
            QLabel *view;
            const QImage &stored;
            const char *message;
        } rows[] = {{p->lifePhotoButton, p->lifePhotoImage, storedLifePhoto, "生活照设置失败请重新上传！"},
                    {p->avatarButton, p->avatarImage, storedAvatar, "头像设置失败请重新上传！"}};
        for (const auto &r : rows) {
            const int sent = int(server.requestsTo(uploadPath()).size());
            choosePicture(s, r.row, picture(QSize(600, 600)));
            ASSERT_TRUE(kwtest::waitUntil([&] { return server.requestsTo(uploadPath()).size() > sent; }));
            // Busy on the picture while the upload runs.
            EXPECT_TRUE(kwtest::waitUntil([&] {
                return huds().contains(QString::fromUtf8(r.message)) ||
                       !platform::Hud::allHUDsForView(r.view).isEmpty();
            }));
            EXPECT_TRUE(kwtest::waitUntil([&] { return huds().contains(QString::fromUtf8(r.message)); })) << r.message;
            // The picture the server did not take is not shown.
            EXPECT_EQ(r.view->pixmap().toImage(), r.stored) << r.message;
            EXPECT_TRUE(std::ranges::none_of(platform::Hud::allHUDsForView(r.view),
                                             [](platform::Hud *h) { return !h->isFinished(); }))
                << "no longer busy";
        }
        EXPECT_FALSE(s->hasAvatar());
        EXPECT_FALSE(s->hasLifePhoto());
        EXPECT_FALSE(IdentityFormRecord::shared().avatarUploaded);
        EXPECT_FALSE(IdentityFormRecord::shared().lifePhotoUploaded);
        EXPECT_EQ(server.requestsTo(main("/videvez/ubus/second/services/signIn")).size(), signIns);
        // Nothing goes on: the form still asks for the avatar and stays.
        EXPECT_EQ(next(s), "请上传头像!");
        EXPECT_EQ(top(), s);
        clock->advance(3000);
    }
}

TEST_F(IdentityFormTest, TheRowEditorsFillTheRows)
{
    profileHas({{"gender", "M"}, {"techRangeId", 12}, {"area_id", "130100"}});
    IdentityFormScreen *s = form();
    IdentityFormPanel *p = s->listView();

    // Teaching age: the entry shows the row's value and hands back what is typed.
    click(p->teachingAgeButton);
    settle();
    auto *age = dynamic_cast<TeachingAgeEntryScreen *>(top());
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(age->textField()->text(), "12");
    age->textField()->clear();
    click(age->confirmButton());
    settle();
    EXPECT_EQ(huds(), QStringList({"请输入教龄"}));
    EXPECT_EQ(top(), age);
    age->textField()->setText("99");
    click(age->confirmButton());
    settle();
    EXPECT_EQ(top(), s);
    EXPECT_EQ(p->teachingAgeLabel->text(), "99");

    // Stage and subject: the chooser starts from the rows and hands all three back.
    click(p->stageSubjectButton);
    settle();
    auto *chooser = dynamic_cast<GradeSubjectChooserScreen *>(top());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->selectGrade(), "小学");  // the empty row starts at the default
    click(chooser->stageGrid()->button("高中"));
    click(chooser->subjectGrid()->button("化学"));
    click(chooser->graduatingClassBox());
    click(chooser->saveButton());
    settle();
    EXPECT_EQ(top(), s);
    EXPECT_EQ(p->stageLabel->text(), "高中");
    EXPECT_EQ(p->subjectLabel->text(), "化学");
    EXPECT_FALSE(s->isCanTeachLastGradeStatus());  // 小学 had set it; the tap turned it off

    // The city: the area chooser's notification sets the city and the district.
    click(p->cityButton);
    settle();
    ASSERT_NE(dynamic_cast<account::AreaChooserScreen *>(top()), nullptr);
    nav->popViewController(false);
    settle();
    platform::NotificationCenter::defaultCenter().post(
        "areaChooseViewNotifation", {},
        {{"title", "河北省-石家庄市-长安区"}, {"area_id", "130100"}, {"city_id", "130102"}});
    EXPECT_EQ(s->cityId(), QString("130102"));
    platform::NotificationCenter::defaultCenter().post("areaChooseViewNotifation", {},
                                                       {{"title", "x"}, {"area_id", QVariant()}});
    EXPECT_EQ(s->areaId(), "");
    EXPECT_EQ(s->cityId(), std::nullopt);

    // The place: the suggestions search in the city chosen in this form, and the place's
    // geocoded position goes on with it.
    platform::NotificationCenter::defaultCenter().post(
        "areaChooseViewNotifation", {}, {{"title", "江苏省-苏州市"}, {"area_id", "320500"}});
    click(p->placeButton);
    settle();
    auto *place = dynamic_cast<profile::TeachingAddressChooserScreen *>(top());
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->returnCityName(), "苏州市");
    nav->popViewController(false);
    settle();

    // The label chooser.
    click(p->famousTagButton);
    settle();
    auto *labels = dynamic_cast<profile::FamousLabelChooserScreen *>(top());
    ASSERT_NE(labels, nullptr);
    click(labels->labelButtons().first());
    click(labels->confirmButton());
    settle();
    EXPECT_EQ(p->famousTagLabel->text(), "特级教师");
}
