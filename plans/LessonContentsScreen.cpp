/*
 * Builds the screen that edits one lesson of a plan: a title field, two rows naming the textbook
 * and unit, a scrolling list of the unit's contents to tick, and a bar with the ticked count and
 * "完成". refresh settles the textbook and unit from the set-up state or the lesson's own unit.
 * loadCourses asks the server for a unit's contents, and coursesAnswered ticks the lesson's own
 * ids before rebuildList and updateCount redraw. Every tick, and every removal or clear in the
 * chosen-contents panel, edits m_contents and then rebuilds the whole list. finish hands the
 * lesson back at most once, clears the lesson's set-up state and pops back toward the editor.
 */
#include "plans/LessonContentsScreen.h"

#include "foundation/core/NotificationNames.h"
#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "plans/ChosenContentsPanel.h"
#include "plans/CourseContentRow.h"
#include "plans/PlanPreviews.h"
#include "plans/PlanSetupState.h"
#include "plans/StartUnitListScreen.h"
#include "plans/TextbookPickerScreen.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace plans {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

// Pairs the class with the same name its pageName returns.
KW_REGISTER_CLASS(LessonContentsScreen, "KWTeachingContentViewController")

namespace {
// Used both to cut a preset title and to trim typed text; the alert in titleChanged spells out 20
// as well, so the two must change together.
constexpr int kTitleLimit = 20;
constexpr int kBarPoints = 14;  // the count keeps the window's text size
// These two texts are the rows' placeholders and also the alerts from checksPass.
const QString kChooseTextbook = QStringLiteral("请选择学生信息");
const QString kChooseUnit = QStringLiteral("请选择单元信息");

// Wraps a widget in a white band with the given left margin and a fixed right margin of 10.
// WA_StyledBackground makes the plain QWidget paint its style-sheet background, and the id
// selector keeps that background off the child.
QWidget *whiteBandWithMargin(QWidget *inside, int margin)
{
    auto *band = new QWidget;
    band->setObjectName(QStringLiteral("whiteBand"));
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral("#whiteBand { background: %1; }").arg(QLatin1String(style::kWhite)));
    auto *l = new QVBoxLayout(band);
    l->setContentsMargins(margin, 0, 10, 0);
    l->addWidget(inside);
    return band;
}

// A null string and an empty string both count as unset.
bool allSet(const QString &a, const QString &b, const QString &c)
{
    return !a.isEmpty() && !b.isEmpty() && !c.isEmpty();
}
}  // namespace

LessonContentsScreen::LessonContentsScreen(QWidget *parent) : BaseScreen(parent) {}

void LessonContentsScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("添加教学内容"));

    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("lessonTitleField"));
    m_title->setPlaceholderText(QStringLiteral("请输入本讲标题(20字内)"));
    m_title->setFont(style::systemFont(15));
    m_title->setFixedHeight(style::kRowHeight);
    m_title->setFrame(false);
    // The preset title is cut to the limit before the textChanged connection below, so loading a
    // long title shortens it without showing the alert.
    if (!m_titleStr.isEmpty())
        m_title->setText(foundation::ui::editRules::cutToLength(m_titleStr, kTitleLimit));
    drawButtonOnKeyBoard(m_title);
    adoptTextField(m_title);
    connect(m_title, &QLineEdit::textChanged, this, &LessonContentsScreen::titleChanged);

    // Both rows start blank; refresh writes their titles.
    m_textbookRow = new kit::ValueRow(QString(), QString());
    m_unitRow = new kit::ValueRow(QString(), QString());
    connect(m_textbookRow, &kit::ValueRow::clicked, this, &LessonContentsScreen::clickTextbookRow);
    connect(m_unitRow, &kit::ValueRow::clicked, this, &LessonContentsScreen::clickUnitRow);

    m_list = new QWidget;
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(0);
    // The stretch stays last because rebuildList inserts each row at its own index before it,
    // which packs the rows at the top.
    m_listColumn->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setObjectName(QStringLiteral("courseList"));
    m_list->setStyleSheet(QStringLiteral("#courseList { background: transparent; }"));
    scroll->setWidget(m_list);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("contentsBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(60);
    bar->setStyleSheet(QStringLiteral("#contentsBar { background: %1; }").arg(QLatin1String(style::kWhite)));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(10, 10, 10, 10);
    // Starts disabled; updateCount enables it once at least one content is ticked, and tapping it
    // opens the chosen-contents panel.
    m_count = kit::button(QStringLiteral("已选择0个内容"), kit::ButtonRole::Highlight);
    kit::styleLook(m_count, kit::ButtonRole::Highlight, kBarPoints);
    m_count->setFixedHeight(40);
    m_count->setEnabled(false);
    m_finish = kit::button(QStringLiteral("完成"), kit::ButtonRole::Primary);
    m_finish->setFixedHeight(40);
    barRow->addWidget(m_count, 3);
    barRow->addWidget(m_finish, 2);
    connect(m_count, &QPushButton::clicked, this, &LessonContentsScreen::countTapped);
    connect(m_finish, &QPushButton::clicked, this, &LessonContentsScreen::finishTapped);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(whiteBandWithMargin(m_title, 15));
    column->addSpacing(1);
    column->addWidget(whiteBandWithMargin(m_textbookRow, 10));
    column->addWidget(whiteBandWithMargin(m_unitRow, 10));
    column->addSpacing(10);
    column->addWidget(scroll, 1);
    column->addWidget(bar);
    // Stays hidden until rebuildList receives a non-empty list.
    m_list->hide();

    // When a lesson was handed in before loading, its unit's contents load at once, without the
    // overlay.
    if (m_lessonUnit)
        loadCourses(m_lessonUnit->unitId, false);
}

void LessonContentsScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // Runs on every appearance, so a textbook picked on the grade screen pushed from here shows on
    // return.
    refresh();
    // The flag keeps a second appearance from adding the observer twice. The notification reloads
    // the current unit; with no unit id set, loadCourses only cancels.
    if (!m_observing) {
        m_observing = true;
        platform::NotificationCenter::defaultCenter().addObserver(
            foundation::notificationNames::kShowLessonContents, this,
            [this](const platform::Notification &) { loadCourses(m_unit.unitId, false); });
    }
}

// Each textbook source is taken only when complete. Example: a grade and version picked here but
// no volume skip the first set, so the lesson's own textbook is used if present. The lesson branch
// tests isNull, so an empty but non-null name still passes it. The lesson's unit is copied only
// while no unit id is set, so a unit chosen through setUnitName is kept.
void LessonContentsScreen::refresh()
{
    const auto &state = PlanSetupState::shared();
    if (allSet(state.gradeName1, state.volumeName1, state.versionName1)) {
        m_unit.gradeName = state.gradeName1;
        m_unit.gradeId = state.gradeId1;
        m_unit.versionName = state.versionName1;
        m_unit.versionId = state.versionId1;
        m_unit.volumeName = state.volumeName1;
        m_unit.volumeId = state.volumeId1;
    } else if (m_lessonUnit && !m_lessonUnit->gradeName.isNull() && !m_lessonUnit->versionName.isNull() &&
               !m_lessonUnit->volumeName.isNull()) {
        m_unit.gradeName = m_lessonUnit->gradeName;
        m_unit.gradeId = m_lessonUnit->gradeId;
        m_unit.versionName = m_lessonUnit->versionName;
        m_unit.versionId = m_lessonUnit->versionId;
        m_unit.volumeName = m_lessonUnit->volumeName;
        m_unit.volumeId = m_lessonUnit->volumeId;
    } else if (allSet(state.gradeName, state.volumeName, state.versionName)) {
        m_unit.gradeName = state.gradeName;
        m_unit.gradeId = state.gradeId;
        m_unit.versionName = state.versionName;
        m_unit.versionId = state.versionId;
        m_unit.volumeName = state.volumeName;
        m_unit.volumeId = state.volumeId;
    }
    if (m_unit.unitId.isEmpty() && m_lessonUnit) {
        m_unit.unitName = m_lessonUnit->unitName;
        m_unit.unitId = m_lessonUnit->unitId;
    }
    // Returns before the rows exist, so it can run ahead of viewDidLoad.
    if (!m_textbookRow)
        return;
    // A complete textbook reads as grade, version and volume joined by dashes, for example
    // "七年级-人教版-上册".
    m_textbookRow->titleLabel()->setText(
        allSet(m_unit.gradeName, m_unit.versionName, m_unit.volumeName)
            ? m_unit.gradeName + QLatin1Char('-') + m_unit.versionName + QLatin1Char('-') + m_unit.volumeName
            : kChooseTextbook);
    // The unit label prefers a unit chosen here, then the lesson's own unit, then the placeholder.
    QString unit = kChooseUnit;
    if (!m_unit.unitName.isEmpty())
        unit = m_unit.unitName;
    else if (m_lessonUnit && !m_lessonUnit->unitName.isNull())
        unit = m_lessonUnit->unitName;
    m_unitRow->titleLabel()->setText(unit);
}

// Keeps the list order of m_contents.
QList<CourseContent> LessonContentsScreen::selectedArray() const
{
    QList<CourseContent> out;
    for (const CourseContent &c : m_contents)
        if (c.isSelected)
            out.append(c);
    return out;
}

void LessonContentsScreen::loadCourses(const QString &unitId, bool overlay)
{
    // The earlier request is cancelled first, so an empty unit id still drops it.
    m_call.cancel();
    if (unitId.isEmpty())
        return;
    if (overlay)
        foundation::ui::showLoading(this);
    m_call = api::courseList(unitId, [this](const ApiResult &r) { coursesAnswered(r); });
}

void LessonContentsScreen::coursesAnswered(const ApiResult &result)
{
    // Hides overlays until none is left, since each unit choice through setUnitName shows one.
    while (foundation::ui::loadingOverlay(this))
        foundation::ui::hideLoading(this);
    // An unanswered result returns with no message.
    if (!result.answered())
        return;
    const auto courses = api::readCourses(result);
    // On failure the current list stays as it was, and the message comes from the result or falls
    // back to "加载失败".
    if (!courses) {
        foundation::hud::showMessage(result.message(QStringLiteral("加载失败")));
        return;
    }
    m_contents = *courses;
    // Ticks are worked out again from m_own on every reply. Example: m_own {"70011"} and a list of
    // 70011 and 70012 tick only the first, and anything ticked by hand before the reload is
    // unticked.
    for (CourseContent &c : m_contents)
        c.isSelected = m_own.contains(c.courseId);
    rebuildList();
    updateCount();
}

void LessonContentsScreen::rebuildList()
{
    // Every row is deleted and made again; deleting a widget also takes it out of the layout.
    qDeleteAll(m_rows);
    m_rows.clear();
    for (int i = 0; i < m_contents.size(); ++i) {
        const CourseContent &c = m_contents.at(i);
        // Contents in m_usedElsewhere are marked on the row but can still be ticked.
        auto *row = new CourseContentRow(c.courseName, m_usedElsewhere.contains(c.courseId), c.isSelected);
        // Capturing the index works because the rows are rebuilt after every change to m_contents.
        connect(row, &QPushButton::clicked, this, [this, i] { rowTapped(i); });
        m_listColumn->insertWidget(i, row);
        m_rows.append(row);
    }
    m_list->setVisible(!m_contents.isEmpty());
}

void LessonContentsScreen::updateCount()
{
    const auto chosen = selectedArray().size();
    m_count->setText(QStringLiteral("已选择%1个内容").arg(chosen));
    m_count->setEnabled(chosen > 0);
}

void LessonContentsScreen::rowTapped(int row)
{
    // The bounds check matters because rowTapped is public; the panel preview calls rowTapped(1)
    // whenever at least one row exists.
    if (row < 0 || row >= m_contents.size())
        return;
    m_contents[row].isSelected = !m_contents[row].isSelected;
    rebuildList();
    updateCount();
}

// Length is counted in UTF-16 units. The signal is blocked so the shortening setText does not run
// this slot again.
void LessonContentsScreen::titleChanged()
{
    const QString text = m_title->text();
    if (text.length() <= kTitleLimit)
        return;
    const QSignalBlocker block(m_title);
    m_title->setText(foundation::ui::editRules::cutToLength(text, kTitleLimit));
    foundation::hud::showAlert(QStringLiteral("标题最多输入20个字"));
}

// Records this screen in the set-up state's jump field and gives the grade screen the lesson-set
// mode before pushing it. Without a navigation controller the screen is deleted, since nothing
// else owns it.
void LessonContentsScreen::clickTextbookRow()
{
    PlanSetupState::shared().jump = QLatin1String(PlanSetupState::kLessonContentsScreen);
    auto *grade = new TextbookGradeScreen;
    grade->setTeachingPlanVC(QLatin1String(PlanSetupState::kLessonSet));
    if (auto *nav = navigationController())
        nav->pushViewController(grade, true);
    else
        delete grade;
}

void LessonContentsScreen::clickUnitRow()
{
    // The unit list needs the whole textbook, passed as grade, version and volume ids joined by
    // underscores, for example "7_12_40".
    if (!allSet(m_unit.gradeName, m_unit.versionName, m_unit.volumeName)) {
        foundation::hud::showAlert(QStringLiteral("请填写学生信息"), this);
        return;
    }
    m_list->hide();
    auto *units = new StartUnitListScreen;
    units->setNavTitle(units, QStringLiteral("单元"));
    units->setStudentInfoSettingString(m_unit.gradeId + QLatin1Char('_') + m_unit.versionId +
                                       QLatin1Char('_') + m_unit.volumeId);
    // A unit picked on the list comes back through setUnitName.
    connect(units, &StartUnitListScreen::unitChosen, this, &LessonContentsScreen::setUnitName);
    if (auto *nav = navigationController())
        nav->pushViewController(units, true);
    else
        delete units;
}

// With the unit id now set, refresh no longer falls back to the lesson's unit. The reload shows
// the overlay that coursesAnswered hides.
void LessonContentsScreen::setUnitName(const QString &name, const QString &unitId)
{
    m_unit.unitName = name;
    m_unit.unitId = unitId;
    refresh();
    loadCourses(unitId, true);
}

// Runs in order: title, textbook, unit, then at least one ticked content. The first failure alerts
// and stops. The unit check accepts the lesson's own unit as refresh's label does.
bool LessonContentsScreen::checksPass()
{
    // An emptied title is refused even when the lesson had one: the title handed back is the
    // field's, and a lesson is not stored without one.
    if (m_title->text().isEmpty()) {
        foundation::hud::showAlert(QStringLiteral("请输入本讲标题"));
        return false;
    }
    if (!allSet(m_unit.gradeName, m_unit.versionName, m_unit.volumeName)) {
        foundation::hud::showAlert(kChooseTextbook);
        return false;
    }
    if (m_unit.unitName.isEmpty() && !(m_lessonUnit && !m_lessonUnit->unitName.isNull())) {
        foundation::hud::showAlert(kChooseUnit);
        return false;
    }
    if (selectedArray().isEmpty()) {
        foundation::hud::showAlert(QStringLiteral("请选择单元内容"));
        return false;
    }
    return true;
}

// m_done makes a second finish, from the bar or from the panel, do nothing. The panel is closed
// before the signal is sent.
void LessonContentsScreen::finish(const QList<CourseContent> &chosen)
{
    if (m_done)
        return;
    m_done = true;
    closePanel();
    emit lessonEdited(m_unit, chosen, m_title->text(), m_index);
    PlanSetupState::shared().clearLessonSet();
    auto *nav = navigationController();
    if (!nav)
        return;
    // Back to the editor, wherever it is below.
    const auto screens = nav->viewControllers();
    // Searches down from the top of the stack for the editor's page; if it is not there, only this
    // screen is popped.
    for (qsizetype i = screens.size() - 1; i >= 0; --i)
        if (screens.at(i)->pageName() == QLatin1String("KWCustomTeachingPlanViewController")) {
            nav->popToViewController(screens.at(i), true);
            return;
        }
    nav->popViewController(true);
}

void LessonContentsScreen::finishTapped()
{
    if (checksPass())
        finish(selectedArray());
}

void LessonContentsScreen::countTapped()
{
    if (!checksPass())
        return;
    // The panel is parented to the window, not to this screen, and m_panel is a guarded pointer,
    // so it reads null once the panel is gone.
    QWidget *host = window();
    auto *panel = new ChosenContentsPanel(selectedArray(), host);
    m_panel = panel;
    // Unticks every entry with that id.
    const auto untick = [this](const QString &courseId) {
        for (CourseContent &c : m_contents)
            if (c.courseId == courseId)
                c.isSelected = false;
    };
    // Keeps the list and count in step with the panel, and closes the panel once its own selection
    // is empty.
    connect(panel, &ChosenContentsPanel::removed, this, [this, untick](const QString &id) {
        untick(id);
        rebuildList();
        updateCount();
        if (m_panel && m_panel->selectedArray().isEmpty())
            closePanel();
    });
    connect(panel, &ChosenContentsPanel::cleared, this, [this] {
        for (CourseContent &c : m_contents)
            c.isSelected = false;
        rebuildList();
        updateCount();
        closePanel();
    });
    connect(panel, &ChosenContentsPanel::closeRequested, this, [this] {
        updateCount();
        closePanel();
    });
    // Finishes with the panel's selection without running checksPass again; the checks already
    // passed when the panel opened.
    connect(panel, &ChosenContentsPanel::finishRequested, this, [this] {
        if (m_panel)
            finish(m_panel->selectedArray());
    });
}

// Hiding at once while deleting later lets this be called from inside the panel's own signal
// handlers.
void LessonContentsScreen::closePanel()
{
    if (m_panel) {
        m_panel->hide();
        m_panel->deleteLater();
    }
    m_panel = nullptr;
}

// Only "放弃" leaves. It clears the lesson's set-up state and sends no lessonEdited. The guarded
// pointer skips the work if the screen is gone before the tap.
void LessonContentsScreen::backToBeforeView()
{
    auto *alert = new platform::AlertController(QStringLiteral("温馨提示"), QStringLiteral("确定放弃当前编辑的内容？"));
    alert->addButton(QStringLiteral("放弃"), platform::AlertController::Cancel,
                     [self = QPointer<LessonContentsScreen>(this)] {
                         if (!self)
                             return;
                         PlanSetupState::shared().clearLessonSet();
                         self->BaseScreen::backToBeforeView();
                     });
    alert->addButton(QStringLiteral("不"), platform::AlertController::Default);
    alert->show();
}

namespace {

// Preview setup: signs in, optionally gives the screen a lesson, its title, its own content id and
// one used by another lesson, then pushes it above a plain screen so there is somewhere to go back
// to.
LessonContentsScreen *stageContents(platform::ScreenStage &stage, bool withContent)
{
    previews::signIn(stage);
    auto *screen = new LessonContentsScreen;
    if (withContent) {
        screen->setLessonDict(QVariantMap{{"courseId", "70011"}, {"courseName", "1.1 概念讲解"}, {"courseHour", "2"},
                                          {"unitId", "7001"}, {"unitName", "第1单元 有理数"}, {"gradeId", "7"},
                                          {"gradeName", "七年级"}, {"versionId", "12"}, {"versionName", "人教版"},
                                          {"volumeId", "40"}, {"volumeName", "上册"}});
        screen->setCheckArray({QStringLiteral("70011")});
        screen->setSelectContentArray({QStringLiteral("70013")});
        screen->setTitleStr(QStringLiteral("有理数的概念"));
    }
    stage.push(screen, {new platform::ViewController});
    stage.settle(400);
    return screen;
}

}  // namespace

KW_REGISTER_SCREEN("LessonContentsScreen", "a lesson with contents: its unit listed, its own ticked",
                   [](platform::ScreenStage &stage) { stageContents(stage, true); })
KW_REGISTER_SCREEN("LessonContentsScreen.empty", "a new lesson, nothing chosen",
                   [](platform::ScreenStage &stage) { stageContents(stage, false); })
KW_REGISTER_SCREEN("ChosenContentsPanel", "the panel of the contents ticked for a lesson",
                   [](platform::ScreenStage &stage) {
                       // countTapped opens the panel only if checksPass holds, which needs at
                       // least one ticked content.
                       auto *screen = stageContents(stage, true);
                       if (!screen->contentRows().isEmpty())
                           screen->rowTapped(1);
                       screen->countTapped();
                       stage.settle(50);
                   })

}  // namespace plans
