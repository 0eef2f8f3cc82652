/*
 * Builds the set-up screen of a new teaching plan. It has two choice rows that open the textbook
 * picker chain and the level picker, a read-only hours row, a title field capped at kTitleLimit
 * characters, and a next button. The pickers write their picks into the shared PlanSetupState, and
 * viewWillAppear re-reads that state through refreshRows, so the rows show the picks once the
 * screen is back on top. clickNextButton checks the rows and the title, then hands the opener's
 * values and the state's values to a new PlanKindScreen. Two preview entries make the screen
 * available to the screens tool.
 */
#include "plans/PlanSetupScreen.h"

#include "foundation/ui/EditRules.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "plans/PlanKindScreen.h"
#include "plans/PlanPreviews.h"
#include "plans/PlanSetupState.h"
#include "plans/TextbookPickerScreen.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace plans {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

// Registers the class under the name that PlanScreens' factory lookup and
// PlanSetupState::kSetupScreen use; if the three differ, openPlanSetup finds nothing.
KW_REGISTER_CLASS(PlanSetupScreen, "KWSetTeachingPlanViewController")

namespace {
const QString kChoose = QStringLiteral("请选择");

// Wraps a row in a white strip with 10-pixel side margins; the object-name selector keeps the
// white background off the wrapped child.
QWidget *whiteBand(QWidget *inside)
{
    auto *band = new QWidget;
    band->setObjectName(QStringLiteral("whiteBand"));
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral("#whiteBand { background: %1; }").arg(QLatin1String(style::kWhite)));
    auto *l = new QVBoxLayout(band);
    l->setContentsMargins(10, 0, 10, 0);
    l->addWidget(inside);
    return band;
}
}  // namespace

PlanSetupScreen::PlanSetupScreen(QWidget *parent) : BaseScreen(parent) {}

void PlanSetupScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("设置教学计划"));
    platform::reportEvent("shezhijiaoxuejihua_enter", "设置教学计划_进入");
    // Clears the plain set from any earlier set-up, so a new screen starts with both choice rows
    // reading "请选择".
    PlanSetupState::shared().clearPlainSet();

    // The card's hours as the opener gave them: what the row shows is what "下一步" passes on.
    const QString hours = m_hours;

    m_infoRow = new kit::ValueRow(QStringLiteral("学生信息设置"), kChoose);
    m_levelRow = new kit::ValueRow(QStringLiteral("学生层次"), kChoose);
    // With hours "20" the row reads "20小时"; it gets no arrow and no click handler, so it is
    // display only.
    m_lessonsRow = new kit::ValueRow(QStringLiteral("设置课时"), hours + QStringLiteral("小时"));
    m_lessonsRow->setArrowVisible(false);
    m_lessonsRow->setLineVisible(false);
    m_levelRow->setLineVisible(false);
    connect(m_infoRow, &kit::ValueRow::clicked, this, &PlanSetupScreen::clickSetInfoButton);
    connect(m_levelRow, &kit::ValueRow::clicked, this, &PlanSetupScreen::clickLevelButton);

    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("planTitleField"));
    m_title->setPlaceholderText(QStringLiteral("输入教学计划标题(20字以内)"));
    m_title->setFont(style::systemFont(15));
    m_title->setFixedHeight(style::kRowHeight);
    m_title->setFrame(false);
    drawButtonOnKeyBoard(m_title);
    adoptTextField(m_title);
    connect(m_title, &QLineEdit::textChanged, this, &PlanSetupScreen::titleChanged);

    m_next = kit::button(QStringLiteral("下一步  设置教学计划详情"), kit::ButtonRole::Primary);
    m_next->setFixedHeight(style::kRowHeight);
    connect(m_next, &QPushButton::clicked, this, &PlanSetupScreen::clickNextButton);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);
    column->addWidget(whiteBand(m_infoRow));
    column->addWidget(whiteBand(m_levelRow));
    column->addSpacing(15);
    column->addWidget(whiteBand(m_lessonsRow));
    column->addSpacing(15);
    column->addWidget(whiteBand(m_title));
    column->addSpacing(30);
    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(10, 0, 10, 0);
    buttonRow->addWidget(m_next);
    column->addLayout(buttonRow);
    column->addStretch(1);
}

void PlanSetupScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // Runs on first show and on every return from a picker, which is how picks made deeper in the
    // stack reach these rows.
    refreshRows();
}

void PlanSetupScreen::refreshRows()
{
    const auto &state = PlanSetupState::shared();
    // The null checks cover a call made before viewDidLoad has built the rows.
    if (m_levelRow)
        m_levelRow->setValue(state.studentLevelName.isEmpty() ? kChoose : state.studentLevelName);
    if (m_infoRow)
        m_infoRow->setValue(state.hasTextbook() ? state.textbookText() : kChoose);
}

void PlanSetupScreen::titleChanged()
{
    // A field still composing (pinyin) is not cut: QLineEdit's text holds only what was
    // committed. An emoji at the limit goes whole.
    const QString text = m_title->text();
    if (text.length() <= kTitleLimit)
        return;
    // Blocks textChanged so the setText below does not re-enter this handler.
    const QSignalBlocker block(m_title);
    m_title->setText(foundation::ui::editRules::cutToLength(text, kTitleLimit));
    foundation::hud::showAlert(QStringLiteral("标题最多输入20个字"));
}

void PlanSetupScreen::clickSetInfoButton()
{
    platform::reportEvent("shezhijiaoxuejihua_xueshengxinxishezhi_click", "设置教学计划_学生信息设置_点击");
    // The picker chain ends on this screen, and kPlainSet below makes the pickers write the plain
    // set that refreshRows reads.
    PlanSetupState::shared().jump = QLatin1String(PlanSetupState::kSetupScreen);
    auto *grade = new TextbookGradeScreen;
    grade->setTeachingPlanVC(QLatin1String(PlanSetupState::kPlainSet));
    // Without a navigation controller the new screen has no owner, so it is deleted.
    if (auto *nav = navigationController())
        nav->pushViewController(grade, true);
    else
        delete grade;
}

void PlanSetupScreen::clickLevelButton()
{
    platform::reportEvent("shezhijiaoxuejihua_xueshengcengci_click", "设置教学计划_学生层次_点击");
    auto *level = new StudentLevelScreen;
    if (auto *nav = navigationController())
        nav->pushViewController(level, true);
    else
        delete level;
}

void PlanSetupScreen::clickNextButton()
{
    // The checks compare the rows' shown text with "请选择", so what refreshRows displayed decides
    // whether the user may continue.
    if (m_infoRow->valueLabel()->text() == kChoose) {
        foundation::hud::showAlert(QStringLiteral("请选择学生信息"));
        return;
    }
    if (m_levelRow->valueLabel()->text() == kChoose) {
        foundation::hud::showAlert(QStringLiteral("请选择学生层次"));
        return;
    }
    // Only an empty title is refused; a title of spaces passes.
    if (m_title->text().isEmpty()) {
        foundation::hud::showAlert(QStringLiteral("请填写教学计划名字"));
        return;
    }
    platform::reportEvent("shezhijiaoxuejihua_shezhijihuaxiangqing_click", "设置教学计划_设置计划详情_点击");
    const auto &state = PlanSetupState::shared();
    auto *kind = new PlanKindScreen;
    kind->setStudentId(m_studentId);
    kind->setCoursecardHour(m_hours);
    // Level id and textbook key come from the shared state, while student, hours and order come
    // from what the opener set on this screen.
    kind->setStudentLevelId(state.studentLevelId);
    kind->setPlanName(m_title->text());
    kind->setOrdeID(m_orderId);
    kind->setStudentInfo(state.studentInfoKey());
    if (auto *nav = navigationController())
        nav->pushViewController(kind, true);
    else
        delete kind;
}

void PlanSetupScreen::backToBeforeView()
{
    platform::reportEvent("shezhijiaoxuejihua_back", "设置教学计划_返回");
    // Back pops the whole stack to its root, not just this screen.
    if (auto *nav = navigationController())
        nav->popToRootViewController(true);
}

// An empty set-up with sample card hours, student and order ids, pushed above a plain screen so
// that a back step exists.
KW_REGISTER_SCREEN("PlanSetupScreen", "a new plan's set-up, nothing chosen",
                   [](platform::ScreenStage &stage) {
                       auto *setup = new PlanSetupScreen;
                       setup->setCourseCardHour(QStringLiteral("20"));
                       setup->setStudentId(QStringLiteral("20011"));
                       setup->setOrdStr(QStringLiteral("8004"));
                       stage.push(setup, {new platform::ViewController});
                       stage.settle(100);
                   })
KW_REGISTER_SCREEN("PlanSetupScreen.chosen", "textbook, level and title chosen",
                   [](platform::ScreenStage &stage) {
                       // Sets only the hours; student and order ids stay empty in this preview.
                       auto *setup = new PlanSetupScreen;
                       setup->setCourseCardHour(QStringLiteral("20"));
                       stage.push(setup, {new platform::ViewController});
                       // Writes a full textbook and level pick into the state after the push. The
                       // refreshRows call below then shows it as a return from the last picker
                       // would.
                       auto &state = PlanSetupState::shared();
                       state.gradeId = QStringLiteral("7");
                       state.gradeName = QStringLiteral("七年级");
                       state.versionId = QStringLiteral("12");
                       state.versionName = QStringLiteral("人教版");
                       state.volumeId = QStringLiteral("40");
                       state.volumeName = QStringLiteral("上册");
                       state.studentLevelId = QStringLiteral("2");
                       state.studentLevelName = QStringLiteral("基础一般");
                       // This title is shorter than kTitleLimit, so titleChanged leaves it as it
                       // is.
                       setup->textField()->setText(QStringLiteral("初一数学提高计划"));
                       // Re-read as when the last picker returns.
                       setup->refreshRows();
                       stage.settle(100);
                   })

}  // namespace plans
