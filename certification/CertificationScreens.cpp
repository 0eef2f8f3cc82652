// The certification screens in the `screens` tool, each with sample data in the states worth
// seeing.
#include "certification/CertificationOverviewScreen.h"
#include "foundation/ui/Style.h"
#include "certification/DocumentSamplePanel.h"
#include "certification/GradeSubjectChooserScreen.h"
#include "certification/IdentityFormPanel.h"
#include "certification/IdentityFormScreen.h"
#include "certification/IdentityLastStepScreen.h"
#include "certification/QualificationsScreen.h"
#include "certification/Submissions.h"
#include "certification/TeachingAgeEntryScreen.h"
#include "foundation/model/ReferenceLists.h"
#include "foundation/ui/ConfirmPopup.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/PreviewSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace certification {

using shell::BaseScreen;

namespace {

// Fills the shared grade type list with sample rows, each a map of gradetype, subjectname and
// subjectcode. The grade chooser and the filled identity form are given this list before they are
// built.
void setSubjects()
{
    QVariantList list;
    const std::pair<const char *, const char *> rows[] = {
        {"100105", "语文"}, {"100105", "数学"}, {"100105", "英语"}, {"100606", "数学"},
        {"200102", "语文"}, {"200102", "数学"}, {"200102", "英语"}, {"200303", "物理"},
        {"200303", "化学"}, {"300102", "数学"}, {"300102", "物理"}, {"300303", "生物"},
        {"300303", "历史"}, {"300303", "地理"}};
    const std::pair<const char *, const char *> codes[] = {
        {"语文", "YW"}, {"数学", "SX"}, {"英语", "YY"}, {"物理", "WL"}, {"化学", "HX"},
        {"生物", "SW"}, {"历史", "LS"}, {"地理", "DL"}};
    // Each row's code is found by matching its subject name against the codes table. A name
    // missing from the table would leave the code empty.
    for (const auto &[group, name] : rows) {
        QString code;
        // qstrcmp compares the bytes of the two UTF-8 literals, so the names in both tables must
        // be spelt with exactly the same characters.
        for (const auto &[n, c] : codes)
            if (qstrcmp(n, name) == 0)
                code = QString::fromLatin1(c);
        list.append(QVariantMap{{QStringLiteral("gradetype"), QString::fromLatin1(group)},
                                {QStringLiteral("subjectname"), QString::fromUtf8(name)},
                                {QStringLiteral("subjectcode"), code}});
    }
    // Replaces the whole shared list, so any screen built afterwards reads only these rows.
    foundation::model::ReferenceLists::shared()->setGradetype(list);
}

// Paints a gradient from cyan at the top left to orange at the bottom right, with the caption
// centred in white. The text is one fifth of the height: a 340×340 picture gets 68-pixel text, and
// a 1242×621 one gets 124.
QImage samplePicture(QSize size, const QString &caption)
{
    // RGB32 has no alpha channel, and the fillRect below covers every pixel, so no unpainted
    // memory shows.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, foundation::style::cyan());
    g.setColorAt(1, foundation::style::orange());
    p.fillRect(image.rect(), g);
    p.setPen(foundation::style::white());
    QFont f = p.font();
    f.setPixelSize(size.height() / 5);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, caption);
    return image;
}

// Shared by the filled, refused and picture-sheet variants. The reference list is filled first, so
// whatever the form reads from it is there when the form is built.
IdentityFormScreen *filledForm(platform::ScreenStage &stage)
{
    setSubjects();
    auto *form = new IdentityFormScreen;
    // The form is pushed above a plain BaseScreen, so it has a screen beneath it.
    stage.push(form, {new BaseScreen});
    // The view is built before refreshView, so the record and listView() have widgets to fill.
    form->loadViewIfNeeded();
    form->refreshView(api::TeacherRecordPtr(foundation::model::TeacherBasicInfo::initWithDataDic({
        {QStringLiteral("cName"), QStringLiteral("王小明")},
        {QStringLiteral("gender"), QStringLiteral("M")},
        {QStringLiteral("techRangeId"), 8},
        {QStringLiteral("displayAddr"), QStringLiteral("万达广场3号楼")},
        {QStringLiteral("famous_tag"), QStringLiteral("市级骨干教师")},
        {QStringLiteral("grade"), QStringLiteral("200303")},
        {QStringLiteral("subject"), QStringLiteral("SX")},
        {QStringLiteral("province_id"), QStringLiteral("130000")},
        {QStringLiteral("area_id"), QStringLiteral("130100")},
        {QStringLiteral("city_id"), QStringLiteral("130102")},
        {QStringLiteral("is_finish_class"), QStringLiteral("1")},
    })));
    // The pictures go straight onto the form's labels after the record is shown: a square avatar
    // and a 2:1 life photo.
    form->listView()->avatarImage->setPixmap(QPixmap::fromImage(samplePicture(QSize(340, 340), QStringLiteral("头像"))));
    form->listView()->lifePhotoImage->setPixmap(QPixmap::fromImage(samplePicture(QSize(1242, 621), QStringLiteral("生活照"))));
    // The form is returned so that a variant can go on typing into it or tapping it.
    return form;
}

// Pushes the qualifications screen and clears the notice it shows on entry. The screen is left as
// it is after that notice.
QualificationsScreen *qualifications(platform::ScreenStage &stage)
{
    auto *screen = new QualificationsScreen;
    stage.push(screen, {new BaseScreen});
    // Lets the push finish, so the notice shown on entry exists when the window is searched for
    // it.
    stage.settle(50);
    // The notice on entry goes with its button.
    for (auto *notice : stage.window()->findChildren<foundation::ui::ConfirmPopup *>())
        notice->removeFromSuperview();
    // Lets the window settle again once the notices are gone.
    stage.settle(50);
    return screen;
}

}  // namespace

// Each registration gives a name, a description and a builder that stages the screen. The empty
// form gets a record holding only the gender, F.
KW_REGISTER_SCREEN("IdentityFormScreen", "identity form, empty (nothing from the marketplace yet)",
                   [](platform::ScreenStage &stage) {
                       auto *form = new IdentityFormScreen;
                       stage.push(form, {new BaseScreen});
                       form->loadViewIfNeeded();
                       form->refreshView(api::TeacherRecordPtr(
                           foundation::model::TeacherBasicInfo::initWithDataDic({{QStringLiteral("gender"), QStringLiteral("F")}})));
                   })

KW_REGISTER_SCREEN("IdentityFormScreen.filled", "identity form filled from the teacher's record",
                   [](platform::ScreenStage &stage) { filledForm(stage); })

KW_REGISTER_SCREEN("IdentityFormScreen.refused", "identity form: a check on 下一步 fails",
                   [](platform::ScreenStage &stage) {
                       // A teaching age of 51 is typed and 下一步 is tapped, so the page shows the
                       // refusal that the check on 下一步 gives for that value.
                       auto *form = filledForm(stage);
                       form->listView()->teachingAgeLabel->setText(QStringLiteral("51"));
                       form->nextButton()->click();
                   })

KW_REGISTER_SCREEN("IdentityFormScreen.pictureSheet", "identity form: the avatar's source sheet",
                   [](platform::ScreenStage &stage) { filledForm(stage)->headPortraitButtonAction(); })

KW_REGISTER_SCREEN("QualificationsScreen.notice", "qualifications: the notice shown on entry",
                   [](platform::ScreenStage &stage) { stage.push(new QualificationsScreen, {new BaseScreen}); })

KW_REGISTER_SCREEN("QualificationsScreen", "qualifications: identity card chosen, number typed",
                   [](platform::ScreenStage &stage) {
                       auto *screen = qualifications(stage);
                       // The picture is sized to slot 0's button, which has its laid-out size only
                       // after the push and the settling in qualifications().
                       screen->showPicture(0, samplePicture(screen->slotButton(0)->size(), QStringLiteral("身份证")));
                       // The number is typed straight into the field, as a user would type it.
                       screen->idCardField()->setText(QStringLiteral("130102199003074514"));
                   })

KW_REGISTER_SCREEN("QualificationsScreen.samplePanel", "qualifications: the sample panel of a certificate",
                   [](platform::ScreenStage &stage) { qualifications(stage)->xuanqufujian(1); })

KW_REGISTER_SCREEN("QualificationsScreen.missingId", "qualifications: 下一步 without the identity card",
                   [](platform::ScreenStage &stage) { qualifications(stage)->tijiaoshenhe(); })

KW_REGISTER_SCREEN("IdentityLastStepScreen", "last step with nothing on the marketplace yet",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new IdentityLastStepScreen;
                       stage.push(screen, {new BaseScreen});
                       // An empty list of parts shows the step with nothing yet on the
                       // marketplace.
                       screen->showParts({});
                   })

KW_REGISTER_SCREEN("IdentityLastStepScreen.complete", "last step with introduction, labels and guarantees",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new IdentityLastStepScreen;
                       stage.push(screen, {new BaseScreen});
                       // The three parts follow the order in the description: the introduction,
                       // then the labels, then the guarantees as a comma-separated list.
                       screen->showParts({QStringLiteral("从事初中数学教学八年，擅长几何与函数，帮助学生建立解题思路。"),
                                          QStringLiteral("耐心细致,经验丰富"), QStringLiteral("0,3,5")});
                   })

KW_REGISTER_SCREEN("GradeSubjectChooserScreen", "grades and subjects, junior secondary without the graduating class",
                   [](platform::ScreenStage &stage) {
                       // The subjects are set before the chooser is created, and the grade and
                       // subject before the push. The grid is then built with those titles marked.
                       setSubjects();
                       auto *chooser = new GradeSubjectChooserScreen;
                       chooser->setSelectGrade(QStringLiteral("初中"));
                       chooser->setSelectSubject(QStringLiteral("数学"));
                       stage.push(chooser, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("GradeSubjectChooserScreen.defaults", "grades and subjects opened with nothing chosen",
                   [](platform::ScreenStage &stage) {
                       // Nothing is chosen, so the chooser shows whatever it marks by default.
                       setSubjects();
                       stage.push(new GradeSubjectChooserScreen, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("TeachingAgeEntryScreen", "teaching age entry with the form's value",
                   [](platform::ScreenStage &stage) {
                       auto *entry = new TeachingAgeEntryScreen;
                       // The form's teaching age, "12", is handed over through this setter as it
                       // stands.
                       entry->setOriginalTeacherNickName(QStringLiteral("12"));
                       stage.push(entry, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("TeachingAgeEntryScreen.empty", "teaching age entry refusing an empty field",
                   [](platform::ScreenStage &stage) {
                       auto *entry = new TeachingAgeEntryScreen;
                       // An empty block gives the confirm button a receiver. Tapping it with the
                       // field empty then shows the refusal.
                       entry->setBlock([](const QString &) {});
                       stage.push(entry, {new BaseScreen});
                       entry->confirmButton()->click();
                   })

KW_REGISTER_SCREEN("CertificationOverviewScreen", "overview: neither certification granted",
                   [](platform::ScreenStage &stage) { stage.push(new CertificationOverviewScreen, {new BaseScreen}); })

KW_REGISTER_SCREEN("CertificationOverviewScreen.mixed", "overview: consultancy under review, identity refused",
                   [](platform::ScreenStage &stage) {
                       // The states are set before the push, so the page draws them when it is
                       // built rather than redrawing.
                       auto *s = new CertificationOverviewScreen;
                       s->setAuthResult(QStringLiteral("in_auth"));
                       s->setIsAuthSuccess(3);
                       stage.push(s, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("CertificationOverviewScreen.granted",
                   "overview: both granted, a title certificate but no education one sent from here",
                   [](platform::ScreenStage &stage) {
                       // Signing in gives the session a user_id, under which the certificates
                       // below are kept.
                       shell::previewSession::signIn(stage, 100);
                       // The kept certificates include the title one but not the education one.
                       // With identity state 1 and "authed", every part shows done except 学历认证.
                       submissions::keepCertificates(
                           foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id")),
                           {QStringLiteral("idpicpath"), QStringLiteral("teachercertpicpath"),
                            QStringLiteral("titlecertpicpath")});
                       auto *s = new CertificationOverviewScreen;
                       s->setAuthResult(QStringLiteral("authed"));
                       s->setIsAuthSuccess(1);
                       stage.push(s, {new BaseScreen});
                   })

}  // namespace certification
