/*
 * Implements the shared list picker and its four pickers for grade, version, volume and student
 * level. The base's viewDidLoad builds an empty column and calls the subclass's ask; answered
 * appends the rows that readList makes of the reply by the subclass's kind, and rebuild redraws
 * every row with a tick on the current one. A tap records the row, redraws and hands it to the
 * subclass's picked. picked writes PlanSetupState::shared() in the set chosen by teachingPlanVC,
 * then pushes the next picker, pops back to the screen named by the state's jump, or pops once.
 * The preview stages seed that shared state so the version and volume lists have ids to ask with.
 */
#include "plans/TextbookPickerScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "plans/PlanPreviews.h"
#include "plans/PlanSetupState.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace plans {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

// Each picker is registered under the same name its pageName returns.
KW_REGISTER_CLASS(TextbookGradeScreen, "KWGradeViewController")
KW_REGISTER_CLASS(TextbookVersionScreen, "KWVersionViewController")
KW_REGISTER_CLASS(TextbookVolumeScreen, "KWBrochureViewController")
KW_REGISTER_CLASS(StudentLevelScreen, "KWLevelViewController")

TextbookPickerScreen::TextbookPickerScreen(QWidget *parent) : BaseScreen(parent) {}

// Any value of teachingPlanVC other than the two set names gives -1; the three textbook pickers
// then write none of the textbook fields, and the version and volume pickers ask with empty ids.
int TextbookPickerScreen::set() const
{
    if (m_set == QLatin1String(PlanSetupState::kPlainSet))
        return 0;
    if (m_set == QLatin1String(PlanSetupState::kLessonSet))
        return 1;
    return -1;
}

void TextbookPickerScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    reportEnter();
    // Reset on every load, so no row is ticked until a tap.
    m_current = -1;
    setTitle(screenTitle());
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Only the horizontal bar is turned off; a long list still scrolls vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pickerContent"));
    content->setStyleSheet(QStringLiteral("#pickerContent { background: transparent; }"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Rows go in ahead of this stretch by index, which keeps them at the top.
    m_column->addStretch(1);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // The overlay goes up before ask so it covers the request from its start; answered takes it
    // down.
    foundation::ui::showLoading(this);
    m_call = ask([this](const ApiResult &r) { answered(r); });
}

void TextbookPickerScreen::answered(const ApiResult &result)
{
    foundation::ui::hideLoading(this);
    // With no answer the overlay goes and nothing else happens; the rows stay as they were.
    if (!result.answered())
        return;
    const auto rows = api::readList(kind(), result);
    // A refusal shows a message and leaves the rows already shown untouched.
    if (!rows) {
        foundation::hud::showMessage(result.message(QStringLiteral("加载失败")));
        return;
    }
    // Rows are appended, then every button is made again from the full list.
    m_rows += *rows;
    rebuild();
}

void TextbookPickerScreen::rebuild()
{
    // Every button is deleted and rebuilt, so moving the tick is a full redraw; deleting a widget
    // also takes it out of the column, leaving only the stretch for the new rows to go in front
    // of.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        auto *row = new QPushButton;
        row->setObjectName(QStringLiteral("pickerRow"));
        kit::styleLook(row, kit::ButtonRole::ListRow, style::kBodyPoints);
        row->setAccessibleName(m_rows.at(i).name);
        row->setFixedHeight(style::kRowHeight);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
        auto *name = kit::label(m_rows.at(i).name, kit::TextRole::Body);
        name->setFont(style::systemFont(15));
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(name, 1);
        // Only the row at m_current gets ✓; while m_current is -1 no row does.
        auto *tick = kit::label(i == m_current ? QStringLiteral("✓") : QString(), kit::TextRole::Accent);
        tick->setObjectName(QStringLiteral("tick"));
        tick->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(tick);
        connect(row, &QPushButton::clicked, this, [this, i] { rowTapped(i); });
        m_column->insertWidget(i, row);
        m_buttons.append(row);
    }
}

void TextbookPickerScreen::rowTapped(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // The tick is set and redrawn before picked runs, so the list already shows the choice when
    // the subclass pushes or pops.
    m_current = row;
    const ListRow picked = m_rows.at(row);
    rebuild();
    // The local copy is also named picked, so the call goes through this-> to reach the virtual
    // member rather than the variable.
    this->picked(picked);
}

void TextbookPickerScreen::backToBeforeView()
{
    reportBack();
    BaseScreen::backToBeforeView();
}

// --- Grade -----------------------------------------------------------------------------------

foundation::net::ApiCall TextbookGradeScreen::ask(api::ApiCallback done) { return api::gradeList(std::move(done)); }

void TextbookGradeScreen::picked(const ListRow &row)
{
    // A new grade starts a new chain: the version and volume of the earlier one go, so a
    // chain left half-way never shows (or sends) two textbooks mixed.
    auto &state = PlanSetupState::shared();
    // With set -1 nothing is written, yet the version picker is still pushed.
    if (set() == 0) {
        state.gradeName = row.name;
        state.gradeId = row.id;
        state.versionName.clear();
        state.versionId.clear();
        state.volumeName.clear();
        state.volumeId.clear();
    } else if (set() == 1) {
        state.gradeName1 = row.name;
        state.gradeId1 = row.id;
        state.versionName1.clear();
        state.versionId1.clear();
        state.volumeName1.clear();
        state.volumeId1.clear();
    }
    auto *next = new TextbookVersionScreen;
    // The next picker takes this one's set, so the whole chain writes the same group of fields.
    next->setTeachingPlanVC(teachingPlanVC());
    // Without a navigation controller the new screen would never be shown, so it is deleted here
    // rather than left without a parent.
    if (auto *nav = navigationController())
        nav->pushViewController(next, true);
    else
        delete next;
}

void TextbookGradeScreen::backToBeforeView()
{
    // This one leaves first and reports afterwards.
    BaseScreen::backToBeforeView();
    reportBack();
}

void TextbookGradeScreen::reportEnter() { platform::reportEvent("nianji_enter", "年级_进入"); }
void TextbookGradeScreen::reportBack() { platform::reportEvent("nianji_back", "年级_返回"); }

// --- Version ---------------------------------------------------------------------------------

foundation::net::ApiCall TextbookVersionScreen::ask(api::ApiCallback done)
{
    const auto &state = PlanSetupState::shared();
    // Asks with the grade id of the same set; set -1 asks with an empty id.
    return api::versionList(set() == 1 ? state.gradeId1 : set() == 0 ? state.gradeId : QString(), std::move(done));
}

void TextbookVersionScreen::picked(const ListRow &row)
{
    // A new version: the volume of the earlier one goes.
    auto &state = PlanSetupState::shared();
    if (set() == 0) {
        state.versionName = row.name;
        state.versionId = row.id;
        state.volumeName.clear();
        state.volumeId.clear();
    } else if (set() == 1) {
        state.versionName1 = row.name;
        state.versionId1 = row.id;
        state.volumeName1.clear();
        state.volumeId1.clear();
    }
    auto *next = new TextbookVolumeScreen;
    next->setTeachingPlanVC(teachingPlanVC());
    if (auto *nav = navigationController())
        nav->pushViewController(next, true);
    else
        delete next;
}

void TextbookVersionScreen::reportEnter() { platform::reportEvent("jiaocaibanben_enter", "教材版本_进入"); }
void TextbookVersionScreen::reportBack() { platform::reportEvent("jiaocaibanben_back", "教材版本_返回"); }

// --- Volume ----------------------------------------------------------------------------------

foundation::net::ApiCall TextbookVolumeScreen::ask(api::ApiCallback done)
{
    const auto &state = PlanSetupState::shared();
    const QString grade = set() == 1 ? state.gradeId1 : set() == 0 ? state.gradeId : QString();
    const QString version = set() == 1 ? state.versionId1 : set() == 0 ? state.versionId : QString();
    // For gradeId 7 and versionId 12 this is 7_12; with set -1 both ids are empty and it is just
    // _.
    m_volumeStr = grade + QLatin1Char('_') + version;
    return api::volumeList(grade, version, std::move(done));
}

void TextbookVolumeScreen::picked(const ListRow &row)
{
    auto &state = PlanSetupState::shared();
    // The volume clears nothing, since it is the last step of the chain.
    if (set() == 0) {
        state.volumeName = row.name;
        state.volumeId = row.id;
    } else if (set() == 1) {
        state.volumeName1 = row.name;
        state.volumeId1 = row.id;
    }
    // Back to the screen that started the chain, found on the stack by its class name; the
    // pick stays where it is when that screen is not there.
    auto *nav = navigationController();
    if (!nav)
        return;
    // Only the two chain starters named by these constants are accepted as jump; any other jump
    // leaves this picker open with the pick already saved.
    for (const char *end : {PlanSetupState::kSetupScreen, PlanSetupState::kLessonContentsScreen}) {
        if (state.jump != QLatin1String(end))
            continue;
        // The first screen on the stack whose pageName equals jump is the target; when none
        // matches, the picker stays where it is.
        for (platform::ViewController *screen : nav->viewControllers())
            if (screen->pageName() == state.jump) {
                nav->popToViewController(screen, true);
                return;
            }
    }
}

void TextbookVolumeScreen::reportEnter() { platform::reportEvent("ce_enter", "册_进入"); }
void TextbookVolumeScreen::reportBack() { platform::reportEvent("ce_back", "册_返回"); }

// --- Level -----------------------------------------------------------------------------------

foundation::net::ApiCall StudentLevelScreen::ask(api::ApiCallback done) { return api::levelList(std::move(done)); }

void StudentLevelScreen::picked(const ListRow &row)
{
    auto &state = PlanSetupState::shared();
    // The level ignores teachingPlanVC, so both sets share one studentLevelName and
    // studentLevelId.
    state.studentLevelName = row.name;
    state.studentLevelId = row.id;
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void StudentLevelScreen::reportEnter() { platform::reportEvent("xueshengcengci_enter", "学生层次_进入"); }
void StudentLevelScreen::reportBack() { platform::reportEvent("xueshengcengci_back", "学生层次_返回"); }

namespace {

// Signs in and seeds grade 7 and version 12 into the plain set, so the version picker asks for
// grade 7's versions and the volume picker for 7_12; the values stay in the shared state after the
// stage.
template <class Picker>
void stagePicker(platform::ScreenStage &stage)
{
    previews::signIn(stage);
    auto &state = PlanSetupState::shared();
    state.gradeId = QStringLiteral("7");
    state.versionId = QStringLiteral("12");
    auto *picker = new Picker;
    picker->setTeachingPlanVC(QLatin1String(PlanSetupState::kPlainSet));
    stage.push(picker, {new platform::ViewController});
    stage.settle(400);
}

}  // namespace

KW_REGISTER_SCREEN("TextbookGradeScreen", "the grade picker of a plan's textbook",
                   [](platform::ScreenStage &stage) { stagePicker<TextbookGradeScreen>(stage); })
KW_REGISTER_SCREEN("TextbookVersionScreen", "the textbook versions of grade 7",
                   [](platform::ScreenStage &stage) { stagePicker<TextbookVersionScreen>(stage); })
KW_REGISTER_SCREEN("TextbookVolumeScreen", "the volumes of grade 7, 人教版",
                   [](platform::ScreenStage &stage) { stagePicker<TextbookVolumeScreen>(stage); })
KW_REGISTER_SCREEN("StudentLevelScreen", "the student levels",
                   [](platform::ScreenStage &stage) { stagePicker<StudentLevelScreen>(stage); })

}  // namespace plans
