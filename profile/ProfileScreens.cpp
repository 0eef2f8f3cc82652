// The profile screens in the `screens` tool, each with fixture data in the states worth seeing.
#include "foundation/model/ReferenceLists.h"
#include "foundation/ui/Style.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/Api.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "profile/AchievementsScreen.h"
#include "profile/AddAchievementScreen.h"
#include "profile/AddressRow.h"
#include "profile/BasicInfoEditorScreen.h"
#include "profile/CompleteProfilePopup.h"
#include "profile/DatePickerDialog.h"
#include "profile/GuaranteesEditorScreen.h"
#include "profile/IntroductionAndLabelsScreen.h"
#include "profile/IntroductionEditorScreen.h"
#include "profile/LegacyBasicInfoScreen.h"
#include "profile/PhotoCropScreen.h"
#include "profile/PictureSlideshowScreen.h"
#include "profile/ProfileApi.h"
#include "profile/ProfileHubScreen.h"
#include "profile/TeachingAddressListScreen.h"
#include "profile/TeachingFeaturesEditorScreen.h"
#include "profile/editors/CustomLabelEditorScreen.h"
#include "profile/editors/FamousLabelChooserScreen.h"
#include "profile/editors/FormOfAddressEditorScreen.h"
#include "profile/editors/FullNameEditorScreen.h"
#include "profile/editors/GenderScreen.h"
#include "profile/editors/NicknameEditorScreen.h"
#include "profile/editors/AddressSearchBar.h"
#include "profile/editors/SuggestionList.h"
#include "profile/editors/TeachingAddressChooserScreen.h"
#include "profile/editors/TeachingAgeEditorScreen.h"
#include "shell/PreviewSession.h"

#include <QListView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace profile {

using shell::BaseScreen;

namespace {

// The contact number row shows the signed-in account's number.
void setSignedInNumber()
{
    // Writes into the shared session, so the number stays set for any preview that runs later in
    // the same process.
    foundation::model::SessionManager::shared().setUserInfoValue(QStringLiteral("priMobile"),
                                                                 QStringLiteral("13912345678"));
}

// certified picks status "01" over "00", and complete adds the introduction and the guarantees.
// Every other field, including the basic information and the tag, is set in both cases, so the
// hub's basic information and teaching features rows never show a dot with this record.
api::TeacherRecordPtr sampleRecord(bool certified, bool complete)
{
    QVariantMap data{
        {QStringLiteral("nickname"), QStringLiteral("王老师")},
        {QStringLiteral("cName"), QStringLiteral("王小明")},
        {QStringLiteral("gender"), QStringLiteral("男")},
        {QStringLiteral("techRangeId"), 8},
        {QStringLiteral("famous_tag"), QStringLiteral("市级骨干教师")},
        {QStringLiteral("lectureAddr"), QStringLiteral("万达广场")},
        {QStringLiteral("displayAddr"), QStringLiteral("")},
        {QStringLiteral("grade"), QStringLiteral("200102,200303")},
        {QStringLiteral("subject"), QStringLiteral("SX")},
        {QStringLiteral("is_finish_class"), QStringLiteral("1")},
        {QStringLiteral("status"), certified ? QStringLiteral("01") : QStringLiteral("00")},
        {QStringLiteral("tag"), QStringLiteral("耐心细致,经验丰富")},
    };
    // Without these two fields, the hub's Introduction and Guarantees rows keep their dots.
    if (complete) {
        data.insert(QStringLiteral("adContent"),
                    QStringLiteral("从事初中数学教学八年，擅长几何与函数，帮助学生建立解题思路，培养良好的学习习惯。"));
        // The same comma-separated string the GuaranteesEditorScreen preview passes to get rows 0
        // and 3 ticked.
        data.insert(QStringLiteral("protection"), QStringLiteral("0,3"));
    }
    return api::TeacherRecord::initWithDataDic(data);
}

// Builds n achievements with ids from 600 and numbered titles from 1. For n = 2 that is ids 600
// and 601, titled 1 and 2, each with a url_new carrying its number. n = 0 gives an empty list.
QList<Achievement> sampleAchievements(int n)
{
    QList<Achievement> out;
    for (int i = 0; i < n; ++i)
        out.append(Achievement::fromReply({{QStringLiteral("id"), 600 + i},
                                           {QStringLiteral("title"), QStringLiteral("教学成果 %1").arg(i + 1)},
                                           {QStringLiteral("url_new"),
                                            QStringLiteral("$/achieve/demo%1.jpg").arg(i + 1)}}));
    return out;
}

// Fills the shared reference lists that the label, tag and subject screens read, so call it before
// such a screen is created. The single subject uses the same "SX" code as sampleRecord.
void setReferenceLists()
{
    auto *lists = foundation::model::ReferenceLists::shared();
    QVariantList famous;
    // Eight famous-teacher names under the key "name". The value preset in sampleRecord and in the
    // chooser preview is among them.
    for (const char *name : {"特级教师", "省级骨干教师", "市级骨干教师", "学科带头人", "高考阅卷老师",
                             "中考命题专家", "重点中学在职教师", "金牌讲师"})
        famous.append(QVariantMap{{QStringLiteral("name"), QString::fromUtf8(name)}});
    lists->setFamousTag(famous);
    QVariantList tags;
    // Ten teacher tags under the key "tag_name". The teaching features preview clicks the first
    // and third of the buttons built from them.
    for (const char *name : {"耐心细致", "幽默风趣", "经验丰富", "善于沟通", "认真负责", "方法独特",
                             "提分快", "重视基础", "因材施教", "亲和力强"})
        tags.append(QVariantMap{{QStringLiteral("tag_name"), QString::fromUtf8(name)}});
    lists->setTeacherTag(tags);
    lists->setGradetype(QVariantList{QVariantMap{{QStringLiteral("subjectcode"), QStringLiteral("SX")},
                                                 {QStringLiteral("subjectname"), QStringLiteral("数学")}}});
}

// Draws a diagonal cyan-to-orange gradient with a centred white caption sized to a sixth of the
// height, for example 100 px for an 800×600 picture.
QImage samplePicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, foundation::style::cyan());
    g.setColorAt(1, foundation::style::orange());
    p.fillRect(image.rect(), g);
    p.setPen(foundation::style::white());
    QFont f = p.font();
    f.setPixelSize(size.height() / 6);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("照片"));
    return image;
}

// Pushes the hub and then fills it with a certified record. showRecord comes after the push
// because refreshDots does nothing while the rows are not yet built.
ProfileHubScreen *hubWith(platform::ScreenStage &stage, bool complete)
{
    auto *hub = new ProfileHubScreen;
    stage.push(hub, {new BaseScreen});
    // complete = false gives two achievements, one short of the three that clear the Achievements
    // dot. complete = true gives exactly three.
    hub->showRecord(sampleRecord(true, complete), sampleAchievements(complete ? 3 : 2));
    return hub;
}

}  // namespace

// Traced through refreshDots: basic information and teaching features are set, while the missing
// introduction, the missing guarantees and the two achievements leave three dots.
KW_REGISTER_SCREEN("ProfileHubScreen", "personal centre, three parts of the profile missing",
                   [](platform::ScreenStage &stage) { hubWith(stage, false); })

KW_REGISTER_SCREEN("ProfileHubScreen.complete", "personal centre with every part filled in",
                   [](platform::ScreenStage &stage) { hubWith(stage, true); })

KW_REGISTER_SCREEN("ProfileHubScreen.avatarSheet", "personal centre: the avatar's source sheet",
                   [](platform::ScreenStage &stage) {
                       // No upload is pending on a fresh hub, so the source sheet opens at once.
                       hubWith(stage, false)->headPortraitButtonAction();
                   })

KW_REGISTER_SCREEN("PhotoCropScreen", "photo crop with the square window (avatar)",
                   [](platform::ScreenStage &stage) {
                       auto *crop = new PhotoCropScreen;
                       // A landscape picture under the square window.
                       crop->setBaseImage(samplePicture(QSize(800, 600)));
                       crop->setTagSource(PhotoCropScreen::Square);
                       stage.push(crop, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("PhotoCropScreen.wide", "photo crop with the wide window (life photo)",
                   [](platform::ScreenStage &stage) {
                       auto *crop = new PhotoCropScreen;
                       // A tall picture, the opposite shape to the square preview's, under the
                       // wide window.
                       crop->setBaseImage(samplePicture(QSize(600, 900)));
                       crop->setTagSource(PhotoCropScreen::Wide);
                       stage.push(crop, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("FormOfAddressEditorScreen", "form of address editor with a starting text",
                   [](platform::ScreenStage &stage) {
                       auto *editor = new FormOfAddressEditorScreen;
                       // The starting text goes in through setOriginalTeacherNickName, the same
                       // setter the full name preview uses.
                       editor->setOriginalTeacherNickName(QStringLiteral("王老师"));
                       stage.push(editor, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("FullNameEditorScreen.refused", "full name editor refusing one character",
                   [](platform::ScreenStage &stage) {
                       auto *editor = new FullNameEditorScreen;
                       editor->setOriginalTeacherNickName(QStringLiteral("王"));
                       // An empty block, so even an accepted name would be passed nowhere.
                       editor->setBlock([](const QString &) {});
                       stage.push(editor, {new BaseScreen});
                       // Confirm is clicked after the push, so the editor's response to the
                       // one-character name shows on a visible screen.
                       editor->confirmButton()->click();
                   })

KW_REGISTER_SCREEN("TeachingAgeEditorScreen", "teaching age editor, empty with its placeholder",
                   [](platform::ScreenStage &stage) {
                       stage.push(new TeachingAgeEditorScreen, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("NicknameEditorScreen", "nickname screen (no entry point)",
                   [](platform::ScreenStage &stage) {
                       stage.push(new NicknameEditorScreen, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("GenderScreen", "gender screen (no entry point)",
                   [](platform::ScreenStage &stage) {
                       stage.push(new GenderScreen, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("FamousLabelChooserScreen", "famous-teacher labels with the preset one highlighted",
                   [](platform::ScreenStage &stage) {
                       // Called before the chooser is created, because its labels come from the
                       // shared lists.
                       setReferenceLists();
                       auto *chooser = new FamousLabelChooserScreen;
                       // The preset matches one of the eight names in the shared list, so that
                       // label can be highlighted.
                       chooser->setButtonStr(QStringLiteral("市级骨干教师"));
                       stage.push(chooser, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("CustomLabelEditorScreen", "custom label editor (no entry point)",
                   [](platform::ScreenStage &stage) {
                       stage.push(new CustomLabelEditorScreen, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("TeachingAddressChooserScreen", "address chooser with a place and a detail",
                   [](platform::ScreenStage &stage) {
                       auto *chooser = new TeachingAddressChooserScreen;
                       chooser->setBigString(QStringLiteral("万达广场"));
                       chooser->setLittleString(QStringLiteral("3号楼2单元"));
                       stage.push(chooser, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("TeachingAddressChooserScreen.suggestions",
                   "address chooser showing the place-name suggestions",
                   [](platform::ScreenStage &stage) {
                       auto *chooser = new TeachingAddressChooserScreen;
                       chooser->setBigString(QStringLiteral("万达"));
                       stage.push(chooser, {new BaseScreen});
                       // The suggestions are set directly after the push, each one as name, city
                       // and district.
                       chooser->suggestions()->setSuggestions(
                           {{QStringLiteral("万达广场"), QStringLiteral("石家庄市"), QStringLiteral("长安区")},
                            {QStringLiteral("万达公寓"), QStringLiteral("石家庄市"), QStringLiteral("长安区")},
                            {QStringLiteral("裕华万达广场"), QStringLiteral("石家庄市"), QStringLiteral("裕华区")}});
                       // Focus goes to the place field once the chooser is on the stage.
                       chooser->searchBar()->placeField()->setFocus();
                   })

KW_REGISTER_SCREEN("BasicInfoEditorScreen", "basic information of a teacher not yet certified",
                   [](platform::ScreenStage &stage) {
                       setReferenceLists();
                       setSignedInNumber();
                       auto *editor = new BasicInfoEditorScreen;
                       // sampleRecord(false, true) gives status "00" with every other field
                       // filled.
                       editor->setRecord(sampleRecord(false, true));
                       stage.push(editor, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("BasicInfoEditorScreen.certified", "basic information, certified: four rows locked",
                   [](platform::ScreenStage &stage) {
                       setReferenceLists();
                       setSignedInNumber();
                       auto *editor = new BasicInfoEditorScreen;
                       // The only difference from the preview above is status "01".
                       editor->setRecord(sampleRecord(true, true));
                       stage.push(editor, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("GenderPopup", "the gender choice over the basic information",
                   [](platform::ScreenStage &stage) {
                       setReferenceLists();
                       auto *editor = new BasicInfoEditorScreen;
                       editor->setRecord(sampleRecord(false, true));
                       stage.push(editor, {new BaseScreen});
                       // Emits the row's clicked signal directly instead of sending a mouse event,
                       // which opens the gender choice over the editor.
                       Q_EMIT editor->row(BasicInfoEditorScreen::Gender)->clicked();
                   })

KW_REGISTER_SCREEN("IntroductionEditorScreen", "introduction editor with a text and its counter",
                   [](platform::ScreenStage &stage) {
                       // The preview session is signed in before the editor is created.
                       shell::previewSession::signIn(stage);
                       auto *editor = new IntroductionEditorScreen;
                       stage.push(editor, {new BaseScreen});
                       // The text is set after the push, taken from the complete sample's
                       // introduction, so the counter reflects that text's length.
                       editor->textView()->setText(
                           sampleRecord(false, true)->adContent.toString());
                   })

KW_REGISTER_SCREEN("TeachingFeaturesEditorScreen", "teaching features with two chosen",
                   [](platform::ScreenStage &stage) {
                       // Called before the editor is built, so that the ten tag buttons exist to
                       // be clicked.
                       setReferenceLists();
                       auto *editor = new TeachingFeaturesEditorScreen;
                       stage.push(editor, {new BaseScreen});
                       // Buttons 0 and 2 are clicked as a user would click them, giving the two
                       // chosen tags.
                       editor->tagButtons().value(0)->click();
                       editor->tagButtons().value(2)->click();
                   })

KW_REGISTER_SCREEN("GuaranteesEditorScreen", "teacher guarantees, rows 0 and 3 ticked",
                   [](platform::ScreenStage &stage) {
                       auto *editor = new GuaranteesEditorScreen;
                       // The same string a complete sampleRecord carries as protection.
                       editor->setProtection(QStringLiteral("0,3"));
                       stage.push(editor, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("AddAchievementScreen", "adding an achievement, nothing picked yet",
                   [](platform::ScreenStage &stage) {
                       stage.push(new AddAchievementScreen, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("DatePickerDialog", "the date popup over the add-achievement screen",
                   [](platform::ScreenStage &stage) {
                       auto *add = new AddAchievementScreen;
                       stage.push(add, {new BaseScreen});
                       // Called after the push, so the date popup opens over a visible screen.
                       add->timeButtonAction();
                   })

KW_REGISTER_SCREEN("AchievementsScreen", "achievements list with two records (certification mode)",
                   [](platform::ScreenStage &stage) {
                       auto *list = new AchievementsScreen;
                       // true puts the list in certification mode.
                       list->setNextStep(true);
                       stage.push(list, {new BaseScreen});
                       // Builds an Achievement by hand, setting only ID, title and url_new.
                       auto achievement = [](int id, const QString &title, const char *url) {
                           Achievement a;
                           a.ID = id;
                           a.title = title;
                           a.url_new = QLatin1String(url);
                           return a;
                       };
                       // The two fixtures reach the list through showReply, wrapped by
                       // achievementsReply.
                       list->model()->showReply(api::achievementsReply(
                           {achievement(601, QStringLiteral("学生家长赠送的锦旗"), "$/achieve/demo1.jpg"),
                            achievement(602, QStringLiteral("期末考试全班平均分提高15分"),
                                        "$/achieve/demo2.jpg")}));
                       // Clears the loading overlay over the list once the fixture reply has been
                       // shown.
                       foundation::ui::hideLoading(list);
                   })

KW_REGISTER_SCREEN("AchievementsScreen.empty", "achievements list, empty, with the explanation",
                   [](platform::ScreenStage &stage) {
                       auto *list = new AchievementsScreen;
                       stage.push(list, {new BaseScreen});
                       // An empty list, sent through the same path as the two-record preview.
                       list->model()->showReply(api::achievementsReply({}));
                       // As after an empty answer: the explanation in the list's place.
                       list->list()->hide();
                       list->emptyFooter()->show();
                       // Clears the loading overlay here as well, after the footer swap.
                       foundation::ui::hideLoading(list);
                   })

KW_REGISTER_SCREEN("PictureSlideshowScreen", "picture slideshow on the second of three pictures",
                   [](platform::ScreenStage &stage) {
                       auto *slides = new PictureSlideshowScreen;
                       slides->setSlideTitle(QStringLiteral("教学成果"));
                       QList<api::Slide> entries;
                       for (int i = 1; i <= 3; ++i)
                           entries.append({QString(), QStringLiteral("成果 %1").arg(i)});
                       slides->setSlides(entries);
                       // Index 1 is the second slide, since the count starts at 0.
                       slides->setIndex(1);
                       stage.push(slides, {new BaseScreen});
                       const QImage picture = samplePicture(QSize(600, 400));
                       // Every page gets the same 600×400 picture, set after the push.
                       for (SlidePage *page : slides->pages())
                           page->setPicture(QPixmap::fromImage(picture));
                   })

KW_REGISTER_SCREEN("CompleteProfilePopup", "prompt to complete the profile (no entry point)",
                   [](platform::ScreenStage &stage) {
                       // A plain screen under the popup, which is then shown over the stage's
                       // window.
                       stage.push(new BaseScreen);
                       auto *popup = new CompleteProfilePopup;
                       popup->showOn(stage.window(), false);
                   })

KW_REGISTER_SCREEN("LegacyBasicInfoScreen", "the older basic information form, certified",
                   [](platform::ScreenStage &stage) {
                       setReferenceLists();
                       auto *screen = new LegacyBasicInfoScreen;
                       // The certified, complete sample, the same one the certified basic
                       // information preview uses.
                       screen->setRecord(sampleRecord(true, true));
                       stage.push(screen, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("TeachingAddressListScreen", "teaching addresses, the first one picked",
                   [](platform::ScreenStage &stage) {
                       shell::previewSession::signIn(stage);
                       auto *list = new TeachingAddressListScreen;
                       stage.push(list, {new BaseScreen});
                       // The addresses below are set only after stage.settle(300) returns.
                       stage.settle(300);
                       // Each address is an id, its text and whether it is the picked one; only
                       // the first is picked.
                       list->model()->setAddresses(
                           {{801, QStringLiteral("石家庄市长安区万达广场3号楼"), true},
                            {802, QStringLiteral("石家庄市裕华区河北师范大学东门"), false}});
                   })

KW_REGISTER_SCREEN("TeachingAddressListScreen.editing", "teaching addresses in edit mode",
                   [](platform::ScreenStage &stage) {
                       shell::previewSession::signIn(stage);
                       auto *list = new TeachingAddressListScreen;
                       stage.push(list, {new BaseScreen});
                       // Settled before the addresses are set, as in the preview above.
                       stage.settle(300);
                       list->model()->setAddresses(
                           {{801, QStringLiteral("石家庄市长安区万达广场3号楼"), true},
                            {802, QStringLiteral("石家庄市裕华区河北师范大学东门"), false}});
                       // Edit mode is turned on after the addresses are in the model.
                       list->setEditingState(true);
                   })

KW_REGISTER_SCREEN("IntroductionAndLabelsScreen", "labels and introduction (no entry point)",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new IntroductionAndLabelsScreen;
                       stage.push(screen, {new BaseScreen});
                       // Filled after the push with the uncertified, complete sample.
                       screen->showRecord(sampleRecord(false, true));
                   })

}  // namespace profile
