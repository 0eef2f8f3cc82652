// The consultancy certification screens and the two popup pickers in the `screens` tool, with
// the stand-in's demo lists.
#include "certification/ConsultancyFormScreen.h"
#include "certification/IdentityFormScreen.h"
#include "certification/LevelPickerScreens.h"
#include "certification/NameList.h"
#include "certification/OrganizationSearchScreen.h"
#include "certification/PickerDialogs.h"
#include "certification/SkillsScreens.h"
#include "certification/Submissions.h"
#include "foundation/model/ReferenceLists.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "profile/ProfileApi.h"
#include "shell/PreviewSession.h"

#include <QLineEdit>
#include <QPushButton>

namespace certification {

using shell::BaseScreen;

namespace {

// Returns the pushed form so that a registration can keep working on it, as the missing-row case
// does when it clicks 提交 on it.
ConsultancyFormScreen *form(platform::ScreenStage &stage)
{
    auto *screen = new ConsultancyFormScreen;
    stage.push(screen, {new BaseScreen});
    return screen;
}

// Posts the same notifications the four row screens answer with: one agency, a major, title and
// rank in one level choice, the skills, and an introduction. It runs after form() so that the form
// already exists when the posts go out.
void fill()
{
    api::postAgencyChoice({104, QStringLiteral("石家庄博学教育咨询中心")});
    api::postLevelChoice({{1, QStringLiteral("数学")},
                          {2, QStringLiteral("中级职称")},
                          {21, QStringLiteral("一级教师")}});
    // Name and shown text are the same here; in the under-review case below they differ.
    const auto skill = [](const char *level, int id, const char *name) {
        const QString shown = QString::fromUtf8(name);
        return ChosenSkill{QString::fromLatin1(level), id, shown, shown};
    };
    // Two lists: the first holds the "most" skills, the second the "better" ones.
    api::postSkillsChoice({{skill("most", 122, "物理"), skill("most", 123, "化学")},
                           {skill("better", 32, "考试焦虑")}});
    profile::api::postIntroduction(QStringLiteral("从事初中数学教学八年，擅长几何与函数。"));
}

// The first screen with its tree in and the skills of `ids` chosen.
template <class Screen>
Screen *skills(platform::ScreenStage &stage, Screen *screen, std::initializer_list<qint64> ids)
{
    // The settle gives the screen time to load its tree, because the loops below search
    // dataSource() and would find nothing in an empty tree.
    stage.push(screen, {new BaseScreen, new BaseScreen});
    stage.settle(400);
    // Each id is looked for at both group and leaf level under every category. An id found nowhere
    // is skipped without notice, and ids are chosen in the order given, which is how the limit
    // case tries its fourth skill last.
    for (qint64 id : ids)
        for (const Skill &category : screen->dataSource())
            for (const Skill &group : category.children) {
                if (group.id() == id)
                    screen->chooseSkill(group);
                for (const Skill &leaf : group.children)
                    if (leaf.id() == id)
                        screen->chooseSkill(leaf);
            }
    // A short settle so the choices show before the capture.
    stage.settle(50);
    return screen;
}

// Loads six grade-group entries into the reference lists, each a six-digit code and a subject. By
// first digit, that is 语文 and 数学 for 小学, 语文, 数学 and 物理 for 初中, and 化学 for 高中.
void setSubjectsAndCities()
{
    QVariantList subjects;
    for (const auto &[group, name] : {std::pair{"100105", "语文"}, {"100105", "数学"}, {"200102", "语文"},
                                      {"200102", "数学"}, {"200102", "物理"}, {"300303", "化学"}})
        subjects.append(QVariantMap{{QStringLiteral("gradetype"), QString::fromLatin1(group)},
                                    {QStringLiteral("subjectname"), QString::fromUtf8(name)}});
    foundation::model::ReferenceLists::shared()->setGradetype(subjects);
}

}  // namespace

KW_REGISTER_SCREEN("ConsultancyFormScreen", "consultancy certification, nothing chosen yet",
                   [](platform::ScreenStage &stage) { form(stage); })

KW_REGISTER_SCREEN("ConsultancyFormScreen.filled", "consultancy certification with every row filled",
                   [](platform::ScreenStage &stage) {
                       form(stage);
                       fill();
                   })

KW_REGISTER_SCREEN("ConsultancyFormScreen.underReview",
                   "consultancy certification under review: the submission shown, no 提交",
                   [](platform::ScreenStage &stage) {
                       // The sign-in has to come first, because the submission is kept under the
                       // session's "user_id" read below, and the form shows what was kept for that
                       // user.
                       shell::previewSession::signIn(stage, 100);
                       // Here the shown text can differ from the name: two "数学" skills are shown
                       // as "小学数学" and "初中数学", and the better skill has an empty shown text.
                       const auto skill = [](const char *level, int id, const char *name, const char *shown) {
                           return ChosenSkill{QString::fromLatin1(level), id, QString::fromUtf8(name),
                                              QString::fromUtf8(shown)};
                       };
                       submissions::keepConsultancy(
                           foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("user_id")),
                           {{104, QStringLiteral("石家庄博学教育咨询中心")},
                            {1, QStringLiteral("数学")},
                            {2, QStringLiteral("中级职称")},
                            {21, QStringLiteral("一级教师")},
                            {skill("most", 112, "数学", "小学数学"), skill("most", 121, "数学", "初中数学"),
                             skill("better", 32, "考试焦虑", "")},
                            QStringLiteral("从事初中数学教学八年，擅长几何与函数。")});
                       auto *screen = new ConsultancyFormScreen;
                       // Set before the push, as the header asks, so that isUnderReview() is true
                       // when the form is built and it comes up read only with no 提交.
                       screen->setAuthResult(QStringLiteral("in_auth"));
                       stage.push(screen, {new BaseScreen});
                   })

KW_REGISTER_SCREEN("ConsultancyFormScreen.missing", "提交 on an empty form: the first check fails",
                   [](platform::ScreenStage &stage) { form(stage)->submitButton()->click(); })

KW_REGISTER_SCREEN("OrganizationSearchScreen", "service organisations matching 石家庄",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new OrganizationSearchScreen;
                       stage.push(screen, {new BaseScreen, new BaseScreen});
                       // The text is set after the push and followed by a settle, so the search
                       // runs on the shown screen and its results are in.
                       screen->textField()->setText(QStringLiteral("石家庄"));
                       stage.settle(400);
                   })

KW_REGISTER_SCREEN("OrganizationSearchScreen.noMatch", "service organisation search that finds none",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new OrganizationSearchScreen;
                       stage.push(screen, {new BaseScreen});
                       // A text that matches no organisation, to show the empty result.
                       screen->textField()->setText(QStringLiteral("火星"));
                       stage.settle(400);
                   })

KW_REGISTER_SCREEN("OrganizationSearchScreen.empty", "service organisation search before typing",
                   [](platform::ScreenStage &stage) { stage.push(new OrganizationSearchScreen, {new BaseScreen}); })

KW_REGISTER_SCREEN("MajorPickerScreen", "professional level: the majors",
                   [](platform::ScreenStage &stage) {
                       stage.push(new MajorPickerScreen, {new BaseScreen, new BaseScreen});
                       stage.settle(400);
                   })

KW_REGISTER_SCREEN("TitlePickerScreen", "professional level: the titles, after 数学",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new TitlePickerScreen;
                       // The title picker is given the major it follows before it is pushed.
                       screen->setMajorModel({1, QStringLiteral("数学")});
                       stage.push(screen, {new BaseScreen, new BaseScreen});
                       stage.settle(400);
                   })

KW_REGISTER_SCREEN("RankPickerScreen", "professional level: the ranks of 初级职称",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new RankPickerScreen;
                       // The rank picker needs both the major and the title set before it is
                       // pushed.
                       screen->setMajorModel({1, QStringLiteral("数学")});
                       screen->setTitileModel({1, QStringLiteral("初级职称")});
                       stage.push(screen, {new BaseScreen, new BaseScreen});
                       stage.settle(400);
                   })

KW_REGISTER_SCREEN("BestSkillsScreen", "best skills, nothing chosen",
                   [](platform::ScreenStage &stage) { skills(stage, new BestSkillsScreen, {}); })

KW_REGISTER_SCREEN("BestSkillsScreen.chosen", "best skills with two chosen",
                   [](platform::ScreenStage &stage) { skills(stage, new BestSkillsScreen, {122, 123}); })

KW_REGISTER_SCREEN("BestSkillsScreen.limit", "best skills: a fourth one is refused",
                   [](platform::ScreenStage &stage) { skills(stage, new BestSkillsScreen, {111, 122, 123, 124}); })

KW_REGISTER_SCREEN("BetterSkillsScreen", "better skills: the best ones unmarked, two chosen",
                   [](platform::ScreenStage &stage) {
                       auto *first = skills(stage, new BestSkillsScreen, {122, 123});
                       // The right button passes from the best-skills screen to the better-skills
                       // one, and the settle lets that screen appear before it is searched for.
                       first->rightButton()->click();
                       stage.settle(100);
                       // If no better-skills screen turned up, nothing is chosen and the capture
                       // shows whatever is on screen.
                       if (auto *second = stage.window()->findChild<BetterSkillsScreen *>()) {
                           // The second group of the first category. QList::value returns an empty
                           // Skill when an index is out of range, so a short tree gives an empty
                           // list rather than a crash.
                           const QList<Skill> junior = second->dataSource().value(0).children.value(1).children;
                           for (const Skill &leaf : junior)
                               if (leaf.id() == 121 || leaf.id() == 124)
                                   second->chooseSkill(leaf);
                       }
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("GradeSubjectPickerDialog", "grade and subject picker over the identity form, 初中 物理",
                   [](platform::ScreenStage &stage) {
                       // The subject lists go in before the form is made, so the picker has
                       // subjects to offer.
                       setSubjectsAndCities();
                       auto *identity = new IdentityFormScreen;
                       stage.push(identity, {new BaseScreen});
                       // Presets 初中 and 物理 with the graduating-class flag off, before the picker
                       // is presented.
                       identity->takeGradeSubject(QStringLiteral("初中"), QStringLiteral("物理"), false);
                       presentGradeSubjectPicker(identity);
                       stage.settle(100);
                   })

KW_REGISTER_SCREEN("GradeSubjectPickerDialog.defaults", "grade and subject picker without presets: 小学, box locked",
                   [](platform::ScreenStage &stage) {
                       setSubjectsAndCities();
                       auto *identity = new IdentityFormScreen;
                       stage.push(identity, {new BaseScreen});
                       // Empty presets, so the picker falls back to its own defaults.
                       identity->takeGradeSubject(QString(), QString(), false);
                       presentGradeSubjectPicker(identity);
                       stage.settle(100);
                   })

KW_REGISTER_SCREEN("CityPickerDialog", "city picker over the identity form",
                   [](platform::ScreenStage &stage) {
                       auto *identity = new IdentityFormScreen;
                       stage.push(identity, {new BaseScreen});
                       // Lets the identity form settle before the city picker is presented over
                       // it.
                       stage.settle(300);
                       presentCityPicker(identity);
                       stage.settle(100);
                   })

}  // namespace certification
