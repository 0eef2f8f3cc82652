// Identity certification in the whole client, as a teacher who is not yet certified goes
// through it: me tab → certification → identity form (pictures) → qualifications →
// registration → achievements → last step → back on the me tab, whose next overview shows
// the certification under review.
#include "JourneyFixture.h"

#include "account/AreaChooserScreen.h"
#include "account/AreaRow.h"
#include "certification/CertificationOverviewScreen.h"
#include "certification/ChoiceGrid.h"
#include "certification/DocumentSamplePanel.h"
#include "certification/GradeSubjectChooserScreen.h"
#include "certification/IdentityFormPanel.h"
#include "certification/IdentityFormScreen.h"
#include "certification/IdentityLastStepScreen.h"
#include "certification/QualificationsScreen.h"
#include "devserver/Multipart.h"
#include "devserver/handlers/Profile.h"
#include "foundation/ui/ConfirmPopup.h"
#include "mine/CertificationRow.h"
#include "mine/MeTabScreen.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImagePicker.h"
#include "profile/AchievementsScreen.h"
#include "profile/PhotoCropScreen.h"
#include "profile/editors/AddressSearchBar.h"
#include "profile/editors/SuggestionList.h"
#include "profile/editors/TeachingAddressChooserScreen.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

using namespace journey;
using namespace certification;

namespace {

QImage certificatePicture(const QColor &color, QSize size = QSize(900, 700))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

}  // namespace

class CertificationJourney : public Journey
{
protected:
    void SetUp() override
    {
        Journey::SetUp();
        platform::Config::set("map/server", server.baseUrl() + "/map");
        platform::ImagePicker::clearInjected();
    }
    void TearDown() override
    {
        platform::ImagePicker::clearInjected();
        Journey::TearDown();
    }
    QString userId() const
    {
        return QString::number(devserver::teacherRecord(const_cast<devserver::DevServer &>(server), kDemoPhone)
                                   .value("user_id")
                                   .toInteger());
    }
    void answerAlert(const QString &title)
    {
        const auto all = platform::AlertController::visibleAlerts(window());
        ASSERT_FALSE(all.isEmpty());
        click(all.last()->button(title));
        settle();
    }
    // The album's picture through the crop screen, for a row of the identity form.
    void pictureForRow(QAbstractButton *row, const QColor &color)
    {
        platform::ImagePicker::injectNextPick(certificatePicture(color));
        click(row);
        settle();
        answerAlert("相册");
        auto *crop = waitForTop<profile::PhotoCropScreen>();
        ASSERT_TRUE(crop);
        click(crop->saveButton());
        settle();
    }
    mine::MeTabScreen *meTab()
    {
        QTest::mousePress(mainScreen()->tabButton(shell::MainTabController::MeTab), Qt::LeftButton);
        settle();
        return topAs<mine::MeTabScreen>();
    }
    // The badge of the identity row of a newly opened overview.
    QString identityBadgeOfNewOverview()
    {
        mine::MeTabScreen *me = topAs<mine::MeTabScreen>();
        if (!me)
            return "no me tab";
        click(me->certificationRow());
        auto *overview = waitForTop<CertificationOverviewScreen>();
        if (!overview)
            return "no overview";
        const QString text = overview->identityStateButton()->text();
        tapBack(overview);
        return text;
    }
};

TEST_F(CertificationJourney, MeTabToLastStepAndBack)
{
    launchSignedIn();
    // The teacher is not certified yet; the marketplace has two achievements and no guarantees.
    devserver::setProfileFields(server, userId(), {{"status", 0}, {"protection", QJsonValue::Null}});
    mine::MeTabScreen *me = meTab();
    ASSERT_TRUE(me);
    ASSERT_TRUE(kwtest::waitUntil([&] { return identityBadgeOfNewOverview() == "未认证"; }));

    // Me tab → overview → identity form.
    click(me->certificationRow());
    auto *overview = waitForTop<CertificationOverviewScreen>();
    ASSERT_TRUE(overview);
    expectBarWithBack(overview, "认证");
    click(overview->identityRow());
    auto *form = waitForTop<IdentityFormScreen>();
    ASSERT_TRUE(form);
    expectBarWithBack(form, "认证教师");
    ASSERT_TRUE(kwtest::waitUntil([&] { return !form->isLoading(); }));
    IdentityFormPanel *p = form->listView();
    EXPECT_EQ(p->nameField->text(), "王小明");
    EXPECT_EQ(p->famousTagLabel->text(), "市级骨干教师");

    // Pictures: both uploaded as they are chosen.
    pictureForRow(p->avatarButton, Qt::red);
    pictureForRow(p->lifePhotoButton, Qt::blue);
    ASSERT_TRUE(kwtest::waitUntil([&] { return form->hasAvatar() && form->hasLifePhoto(); }));

    // Stage and subject, city (the area chooser down to a district) and teaching place.
    click(p->stageSubjectButton);
    auto *chooser = waitForTop<GradeSubjectChooserScreen>();
    ASSERT_TRUE(chooser);
    click(chooser->stageGrid()->button("初中"));
    click(chooser->subjectGrid()->button("数学"));
    click(chooser->saveButton());
    settle();
    click(p->cityButton);
    for (const char *name : {"河北省", "石家庄市", "长安区"}) {
        auto *areas = waitForTop<account::AreaChooserScreen>();
        ASSERT_TRUE(areas) << name;
        int index = -1;
        for (int i = 0; i < areas->model()->rowCount(); ++i)
            if (areas->model()->row(i).name == QString::fromUtf8(name) && !areas->model()->row(i).isParent)
                index = i;
        ASSERT_GE(index, 0) << name;
        areas->chooseRow(index);
        settle();
    }
    ASSERT_EQ(top(), form);
    EXPECT_EQ(form->areaId(), "130100");
    EXPECT_EQ(form->cityId(), QString("130102"));
    click(p->placeButton);
    auto *place = waitForTop<profile::TeachingAddressChooserScreen>();
    ASSERT_TRUE(place);
    // The place is picked from the map search's suggestions, which finds its position.
    type(place->searchBar()->placeField(), "万达广场");
    ASSERT_TRUE(kwtest::waitUntil([&] {
        const auto &found = place->suggestions()->suggestions();
        return !found.isEmpty() && found.first().name == QStringLiteral("万达广场");
    }));
    const QRect firstSuggestion = place->suggestionList()->visualRect(place->suggestions()->index(0));
    QTest::mousePress(place->suggestionList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      firstSuggestion.center());
    ASSERT_TRUE(kwtest::waitUntil([&] { return place->place().latitude != 0.0; }));
    place->searchBar()->detailField()->setText("3号楼");
    click(place->confirmButton());
    ASSERT_TRUE(kwtest::waitUntil([&] {
        settle();
        return top() == form;
    }));
    EXPECT_EQ(p->placeLabel->text(), "万达广场3号楼");

    // "下一步": qualifications, with its notice.
    click(form->nextButton());
    auto *step2 = waitForTop<QualificationsScreen>();
    ASSERT_TRUE(step2) << platform::AlertController::visibleAlerts(window()).size();
    expectBarWithBack(step2, "上传资质");
    for (auto *notice : window()->findChildren<foundation::ui::ConfirmPopup *>())
        if (notice->isVisible())
            click(notice->onlyMakeSureButton());
    settle();
    for (int slot : {0, 1}) {
        click(step2->slotButton(slot));
        settle();
        ASSERT_TRUE(step2->samplePanel());
        platform::ImagePicker::injectNextPick(certificatePicture(Qt::darkGreen));
        click(step2->samplePanel()->tukuBtn());
        ASSERT_TRUE(kwtest::waitUntil([&] { return step2->slotState(slot) == QualificationsScreen::Slot::Chosen; }));
    }
    type(step2->idCardField(), "130102199003074514");

    // Registration, then the achievements list; a third achievement lets it go on.
    const QString achievementsPath =
        devserver::DevServer::path('~', "/api/teacher/second/teacher/teachachieveimg/byuserid/");
    server.route("POST", achievementsPath, [](const devserver::Request &) {
        QJsonArray rows;
        for (int i = 0; i < 3; ++i)
            rows.append(QJsonObject{{"id", 900 + i}, {"title", QStringLiteral("成果 %1").arg(i)}, {"type", "1"}});
        return devserver::Reply::envelope(rows);
    });
    click(step2->nextButton());
    auto *achievements = waitForTop<profile::AchievementsScreen>();
    ASSERT_TRUE(achievements);
    const QJsonObject registration =
        server.requestsTo(devserver::DevServer::path('~', "/second/ubus/services/userinfo/registerForTeacherRole"))
            .last()
            .jsonObject();
    EXPECT_EQ(registration.value("grade"), "200303");  // the record says: graduating class too
    EXPECT_EQ(registration.value("subject"), "SX");
    EXPECT_EQ(registration.value("area_id"), "130100");
    EXPECT_EQ(registration.value("city_id"), "130102");
    EXPECT_EQ(registration.value("province_id"), "130000");
    EXPECT_EQ(registration.value("lecture_addr"), "万达广场3号楼");
    EXPECT_EQ(registration.value("id_card"), "130102199003074514");
    EXPECT_NE(registration.value("latitude").toDouble(), 0.0);
    QStringList kinds;
    for (const auto &r : server.requestsTo(devserver::DevServer::path('^', "/ubus/services/uploadFile"))) {
        const QList<devserver::FormPart> parts = devserver::formParts(r);
        const devserver::FormPart *kind = devserver::findPart(parts, "certType");
        kinds << (kind ? QString::fromUtf8(kind->value) : QStringLiteral("?"));
    }
    // The two photos of the first step upload side by side, so they may arrive in either order.
    kinds.sort();
    EXPECT_EQ(kinds.join(",").toStdString(), "avatar,backgroundImg,idpicpath,teachercertpicpath");

    ASSERT_TRUE(kwtest::waitUntil([&] {
        settle();
        return achievements->nextButton() && achievements->model()->rowCount() == 3;
    }));
    click(achievements->nextButton());
    auto *last = waitForTop<IdentityLastStepScreen>();
    ASSERT_TRUE(last);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !last->isFetching(); }));

    // The last step: the guarantees are missing until the teacher saves some.
    click(last->completeButton());
    settle();
    EXPECT_TRUE(showsMessage("教师保障不能为空"));
    EXPECT_EQ(top(), last);
    devserver::setProfileFields(server, userId(), {{"protection", "0,3"}});
    auto *cover = new shell::BaseScreen;
    stack()->pushViewController(cover, false);
    settle();
    stack()->popViewController(false);
    settle();
    ASSERT_TRUE(kwtest::waitUntil([&] { return !last->isFetching(); }));
    EXPECT_EQ(last->jiaoshibaozhang()->text(), "2/10");
    click(last->completeButton());
    settle();

    // Back on the overview the flow was opened from, the identity certification under review;
    // its back leads to the me tab, where a newly opened overview says the same.
    overview = waitForTop<CertificationOverviewScreen>();
    ASSERT_TRUE(overview);
    EXPECT_EQ(overview->identityStateButton()->text(), "认证中");
    tapBack(overview);
    me = waitForTop<mine::MeTabScreen>();
    ASSERT_TRUE(me);
    EXPECT_EQ(defaults().integerForKey("isCompeleteInfos"), 1);
    EXPECT_TRUE(kwtest::waitUntil([&] { return identityBadgeOfNewOverview() == "认证中"; }));
}
