// The qualifications step against the stand-in: the slots and their uploads, the identity
// number, the checks of "下一步" in their order, and the registration's outcomes.
#include "CertificationFixture.h"
#include "certification/CertificationApi.h"
#include "certification/CertificationOverviewScreen.h"
#include "certification/DocumentSamplePanel.h"
#include "certification/QualificationsScreen.h"
#include "foundation/ui/ConfirmPopup.h"
#include "profile/AchievementsScreen.h"
#include "platform/ui/Hud.h"
#include "support/UploadFailures.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace certification;
using Slot = QualificationsScreen::Slot;

class QualificationsTest : public CertificationTest
{
protected:
    void SetUp() override
    {
        CertificationTest::SetUp();
        signInDemo();
        IdentityFormRecord &r = IdentityFormRecord::shared();
        r.famousLabel = "特级教师";
        r.area_id = "130100";
        r.teachingAge = "8";
        r.subjectCode = "SX";
        r.teachingPlace = "万达广场";
        r.gradeCode = "200303";
        r.cname = "王小明";
        r.is_finish_class = "1";
        r.position = IdentityFormRecord::Position{38.04, 114.51};
    }
    QualificationsScreen *screen()
    {
        auto *s = open(new QualificationsScreen);
        // The notice on entry, closed with its button.
        const auto notices = window.findChildren<foundation::ui::ConfirmPopup *>();
        EXPECT_EQ(notices.size(), 1);
        if (!notices.isEmpty()) {
            EXPECT_EQ(notices.first()->contentLabel()->text(), "请放心填写您的资料，该资料仅用于身份认证");
            click(notices.first()->onlyMakeSureButton());
            settle();
        }
        return s;
    }
    // Chooses a picture for a slot through its sample panel and the album; waits for its upload.
    void choose(QualificationsScreen *s, int slot, const QColor &color = Qt::darkGreen)
    {
        click(s->slotButton(slot));
        settle();
        ASSERT_NE(s->samplePanel(), nullptr);
        EXPECT_EQ(s->samplePanel()->fujianImage()->accessibleName(), DocumentSamplePanel::sampleNameOf(slot));
        platform::ImagePicker::injectNextPick(picture(QSize(1200, 900), color));
        click(s->samplePanel()->tukuBtn());
        ASSERT_TRUE(kwtest::waitUntil([&] { return s->slotState(slot) != Slot::Empty || !huds().isEmpty(); }));
        ASSERT_TRUE(kwtest::waitUntil([&] { return s->slotState(slot) != Slot::Uploading; }));
        settle();
    }
    // Taps "下一步"; the alert it shows as "title|message" (answered), or "".
    QString next(QualificationsScreen *s)
    {
        click(s->nextButton());
        settle();
        const QStringList shown = alerts();
        if (shown.isEmpty())
            return {};
        answerAlert(shown.first().startsWith("信息提交失败") ? "知道了" : "确定");
        return shown.first();
    }
};

// The notice on entry breaks into even lines: "…该资料仅用于身份认" no longer leaves "证" alone.
TEST_F(QualificationsTest, TheNoticeOnEntryLeavesNoCharacterAloneOnItsLastLine)
{
    open(new QualificationsScreen);
    const auto notices = window.findChildren<foundation::ui::ConfirmPopup *>();
    ASSERT_EQ(notices.size(), 1);
    QLabel *label = notices.first()->contentLabel();
    const QRect text(label->mapTo(&window, QPoint()), label->size());
    const QImage painted = window.grab().toImage();
    const QList<QRect> lines =
        kwtest::textLines(painted, text, painted.pixelColor(text.left() - 6, text.center().y()));
    ASSERT_EQ(lines.size(), 2);
    // Characters of 17 points: more than one of them on the last line.
    EXPECT_GT(lines.last().width(), 26);
}

TEST_F(QualificationsTest, ChecksInOrderThenTheRegistration)
{
    QualificationsScreen *s = screen();
    EXPECT_EQ(s->title(), "上传资质");
    EXPECT_EQ(next(s), "|身份证照片不能为空");
    EXPECT_TRUE(events().contains("upload_qualification_no_id"));
    choose(s, 2);  // an optional slot does not stand in for a required one
    EXPECT_EQ(next(s), "|身份证照片不能为空");
    choose(s, 0);
    EXPECT_EQ(s->slotState(0), Slot::Chosen);
    EXPECT_FALSE(s->slotCaption(0)->isVisible());
    EXPECT_EQ(next(s), "|教师资格证照片不能为空");
    EXPECT_TRUE(events().contains("upload_qualification_no_qualification"));
    choose(s, 1);
    EXPECT_EQ(next(s), "身份证号不能为空！|");
    for (const char *bad : {"1301021990030745", "130102199002304517", "160102900307451"}) {
        s->idCardField()->setText(bad);
        EXPECT_EQ(next(s), "身份证号格式不正确,请输入正确的身份证号！|") << bad;
    }
    EXPECT_TRUE(server.requestsTo(registrationPath()).isEmpty());

    // Slot by slot, each picture went out once with its kind, at 600 × 300.
    EXPECT_EQ(uploadedKinds(), QStringList({"titlecertpicpath", "idpicpath", "teachercertpicpath"}));
    EXPECT_EQ(QImage::fromData(uploads().first()[2].value).size(), QSize(600, 300));

    // A 15-digit number passes and goes out as typed; the button waits for the reply.
    s->idCardField()->setText("130102900307451");
    server.route("POST", registrationPath(), [](const devserver::Request &) {
        return devserver::Reply::json(QJsonObject{{"status", "ok"}}).after(300);
    });
    click(s->nextButton());
    settle();
    EXPECT_FALSE(s->nextButton()->isEnabled());
    EXPECT_TRUE(events().contains("shangchuanzizhi_xiayibu_click"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return dynamic_cast<profile::AchievementsScreen *>(top()); }));
    settle();
    const QJsonObject body = lastBody(registrationPath());
    EXPECT_EQ(body.value("id_card"), "130102900307451");
    EXPECT_EQ(body.value("province_id"), "130000");
    EXPECT_DOUBLE_EQ(body.value("latitude").toDouble(), 38.04);
    EXPECT_EQ(server.requestsTo(registrationPath()).size(), 1);
    auto *achievements = dynamic_cast<profile::AchievementsScreen *>(top());
    EXPECT_NE(achievements->nextButton(), nullptr);  // the certification form of the list
    // The step stays beneath it.
    EXPECT_EQ(nav->viewControllers().at(nav->viewControllers().size() - 2), s);

    // Once granted, the overview ticks the title certificate that went with the registration,
    // and not the education certificate that did not.
    using O = certification::CertificationOverviewScreen;
    auto *overview = new O;
    overview->setIsAuthSuccess(1);
    overview->setAuthResult("not_auth");
    open(overview);
    EXPECT_EQ(overview->partMark(O::Qualification)->accessibleName(), "已完成");
    EXPECT_EQ(overview->partMark(O::TitleCertificate)->accessibleName(), "已完成");
    EXPECT_EQ(overview->partMark(O::Education)->accessibleName(), "未完成");
}

TEST_F(QualificationsTest, AFailedUploadIsToldAndItsSlotShowsWhatTheServerHolds)
{
    QualificationsScreen *s = screen();
    const auto shown = [s](int slot) { return s->slotButton(slot)->icon().pixmap(QSize(60, 30)).toImage(); };
    // The identity card is stored first; the qualification certificate never is.
    const QImage emptySlot = shown(1);
    choose(s, 0, Qt::darkBlue);
    ASSERT_EQ(s->slotState(0), Slot::Chosen);
    const QImage storedCard = shown(0);
    ASSERT_NE(storedCard, emptySlot);
    std::vector<kwtest::UploadFailure> failures = kwtest::uploadFailures();
    failures.push_back({"refused", devserver::Reply::failure(5001, "图片格式不正确")});
    for (const kwtest::UploadFailure &f : failures) {
        SCOPED_TRACE(f.what);
        const auto limit = kwtest::timeLimitFor(f);
        server.route("POST", uploadPath(), [reply = f.reply](const devserver::Request &) { return reply; });
        const bool refused = QByteArray(f.what) == "refused";
        for (const auto &[slot, name] : {std::pair{0, "身份证"}, {1, "教师资格证"}}) {
            const QString said = refused ? QStringLiteral("图片格式不正确")
                                         : QString::fromUtf8(name) + QStringLiteral("上传失败，请重新上传");
            choose(s, slot);
            ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains(said); }))
                << huds().join(",").toStdString();
            // The picture the server did not take is not shown: the stored card, or the empty
            // slot that asks for a picture.
            if (slot == 0) {
                EXPECT_EQ(s->slotState(slot), Slot::Chosen);
                EXPECT_EQ(shown(slot), storedCard);
                EXPECT_FALSE(s->slotCaption(slot)->isVisible());
            } else {
                EXPECT_EQ(s->slotState(slot), Slot::Empty);
                EXPECT_EQ(shown(slot), emptySlot);
                EXPECT_TRUE(s->slotCaption(slot)->isVisible());
            }
            EXPECT_TRUE(std::ranges::none_of(platform::Hud::allHUDsForView(s->slotButton(slot)),
                                             [](platform::Hud *h) { return !h->isFinished(); }))
                << "no longer busy";
            clock->advance(3000);
        }
        // Nothing goes on to the registration without the certificate.
        EXPECT_EQ(next(s), "|教师资格证照片不能为空");
        EXPECT_TRUE(server.requestsTo(registrationPath()).isEmpty());
    }
}

TEST_F(QualificationsTest, TouchesOnTheSamplePanelKeepItAndTheVeilAroundItClosesIt)
{
    QualificationsScreen *s = screen();
    // Points in the screen.
    struct Case
    {
        const char *what;
        std::function<QPoint(QualificationsScreen *s, DocumentSamplePanel *panel)> where;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"the panel's heading",
         [](QualificationsScreen *s, DocumentSamplePanel *panel) {
             return panel->mapTo(s, QPoint(panel->width() / 2, 10));
         },
         false},
        {"the sample picture",
         [](QualificationsScreen *s, DocumentSamplePanel *panel) {
             return panel->fujianImage()->mapTo(s, panel->fujianImage()->rect().center());
         },
         false},
        {"the veil under the panel",
         [](QualificationsScreen *s, DocumentSamplePanel *) {
             return QPoint(s->width() / 2, s->height() - 5);
         },
         true},
        {"the veil beside the panel",
         [](QualificationsScreen *s, DocumentSamplePanel *panel) {
             return QPoint(5, panel->mapTo(s, QPoint(0, 30)).y());
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        click(s->slotButton(1));
        settle();
        ASSERT_NE(s->samplePanel(), nullptr);
        ASSERT_NE(s->overlay(), nullptr);
        const QPoint at = c.where(s, s->samplePanel());
        // The touch goes where a finger's would: to the topmost widget there.
        QWidget *target = s->childAt(at);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(s, at));
        settle();
        EXPECT_EQ(s->samplePanel() == nullptr, c.closes);
        EXPECT_EQ(s->slotState(1), Slot::Empty);
        s->closeSamplePanel();
        settle();
    }
}

TEST_F(QualificationsTest, TheNumberFieldTakesLettersAndDigitsUpToEighteen)
{
    QualificationsScreen *s = screen();
    QLineEdit *field = s->idCardField();
    field->setFocus();
    kwtest::typeText(field, "13010219900307451");
    kwtest::typeText(field, "-");
    EXPECT_EQ(field->text(), "13010219900307451");
    kwtest::typeText(field, "4");
    kwtest::typeText(field, "9");  // a nineteenth character is cut away at once
    EXPECT_EQ(field->text(), "130102199003074514");
}

TEST_F(QualificationsTest, OutcomesOtherThanOk)
{
    QualificationsScreen *s = screen();
    choose(s, 0);
    choose(s, 1);
    s->idCardField()->setText("11010519491231002x");

    server.setValue("certification/answer", QString("refused"));
    click(s->nextButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return !alerts().isEmpty(); }));
    EXPECT_EQ(alerts(), QStringList({"信息提交失败|信息提交失败，请检查当前网络是否可用。"}));
    answerAlert("知道了");
    EXPECT_EQ(top(), s);

    server.setValue("certification/answer", QString("missing"));
    click(s->nextButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return s->nextButton()->isEnabled(); }));
    settle();
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(top(), s);

    server.route("POST", registrationPath(), [](const devserver::Request &) { return devserver::Reply::drop(); });
    click(s->nextButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return huds().contains("注册失败"); }));
    EXPECT_EQ(top(), s);
    // (The network layer may send a request again once over a connection the server dropped.)
    EXPECT_GE(server.requestsTo(registrationPath()).size(), 3);
}
