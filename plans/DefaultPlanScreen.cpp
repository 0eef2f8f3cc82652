/*
 * Lets the teacher pick the start unit of a default plan and then hands everything to the plan
 * editor. The owner fills student id, hours, level, plan name, student info and order id through
 * the setters before pushing. The start row pushes the unit list, whose unitChosen comes back into
 * setUnitName. The generate button checks four values and pushes PlanEditorScreen with a PlanSetup
 * built from all of them. Two registered previews show the screen empty and with a unit chosen.
 */
#include "plans/DefaultPlanScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/InputRow.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "plans/PlanEditorScreen.h"
#include "plans/StartUnitListScreen.h"
#include "platform/core/Device.h"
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

KW_REGISTER_CLASS(DefaultPlanScreen, "KWDefaultTeachingPlanViewController")

DefaultPlanScreen::DefaultPlanScreen(QWidget *parent) : BaseScreen(parent) {}

void DefaultPlanScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("morenjiaoxuejihua_enter", "默认教学计划_进入");
    setTitle(QStringLiteral("默认教学计划"));
    m_startRow = new foundation::ui::InputRow(QRect(0, 0, 377, style::kRowHeight));
    m_startRow->setObjectName(QStringLiteral("startUnitRow"));
    m_startRow->cellTextField()->setPlaceholderText(QStringLiteral("请选择教学计划的起始内容"));
    m_startRow->setAccessibleName(QStringLiteral("请选择教学计划的起始内容"));
    m_startRow->setFixedHeight(style::kRowHeight);
    // The row is a button, so a tap anywhere on it opens the unit list.
    connect(m_startRow, &QAbstractButton::clicked, this, &DefaultPlanScreen::clickSetStartTextButton);
    m_generate = kit::button(QStringLiteral("生成教学计划"), kit::ButtonRole::Primary);
    connect(m_generate, &QPushButton::clicked, this, &DefaultPlanScreen::clickGeneratePlanButton);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_startRow);
    column->addSpacing(20);
    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(15, 0, 15, 0);
    buttonRow->addWidget(m_generate);
    column->addLayout(buttonRow);
    column->addStretch(1);
}

void DefaultPlanScreen::clickSetStartTextButton()
{
    platform::reportEvent("morenjiaoxuejihua_jiaoxuejihuaqishineirong_click",
                          "默认教学计划_教学计划起始内容_点击");
    auto *list = new StartUnitListScreen;
    list->setNavTitle(list, QStringLiteral("教学计划内容起始"));
    // The list gets the student info string the owner set here; it is empty when none was set.
    list->setStudentInfoSettingString(m_studentInfo);
    connect(list, &StartUnitListScreen::unitChosen, this, &DefaultPlanScreen::setUnitName);
    // Without a navigation controller nothing opens and the list is deleted at once.
    if (auto *nav = navigationController())
        nav->pushViewController(list, true);
    else
        delete list;
}

void DefaultPlanScreen::setUnitName(const QString &name, const QString &unitId)
{
    // The field only shows the name; the id stored beside it is what generation sends and checks.
    m_startRow->cellTextField()->setText(name);
    m_startUnitId = unitId;
}

void DefaultPlanScreen::clickGeneratePlanButton()
{
    // Each of the four values must be non-empty. Whichever one is missing, the same alert about
    // the start content appears and no editor opens. Plan name and order id are not checked and
    // may go out empty.
    for (const QString *value : {&m_studentId, &m_hours, &m_levelId, &m_startUnitId})
        if (value->isEmpty()) {
            foundation::hud::showAlert(QStringLiteral("请选择教学计划的起始内容"));
            return;
        }
    platform::reportEvent("morenjiaoxuejihua_shengchengjihua_click", "默认教学计划_生成计划_点击");
    auto *editor = new PlanEditorScreen;
    editor->setNFromMark(PlanEditorScreen::DefaultPlan);
    api::PlanSetup setup;
    setup.studentId = m_studentId;
    setup.studentLevelId = m_levelId;
    setup.coursecardHour = m_hours;
    setup.startUnitId = m_startUnitId;
    setup.planTitle = m_planName;
    setup.orderId = m_orderId;
    editor->setSetup(setup);
    if (auto *nav = navigationController())
        nav->pushViewController(editor, true);
    else
        delete editor;
}

void DefaultPlanScreen::backToBeforeView()
{
    platform::reportEvent("morenjiaoxuejihua_back", "默认教学计划_返回");
    BaseScreen::backToBeforeView();
}

KW_REGISTER_SCREEN("DefaultPlanScreen", "the default plan, no start unit yet",
                   [](platform::ScreenStage &stage) {
                       // In this preview no values are set, so the generate button stops at the
                       // alert.
                       stage.push(new DefaultPlanScreen, {new platform::ViewController});
                       stage.settle(100);
                   })
KW_REGISTER_SCREEN("DefaultPlanScreen.chosen", "a start unit chosen",
                   [](platform::ScreenStage &stage) {
                       auto *screen = new DefaultPlanScreen;
                       stage.push(screen, {new platform::ViewController});
                       // Called after the push, as a unitChosen from the list would be, so the
                       // field shows the unit.
                       screen->setUnitName(QStringLiteral("第1单元 有理数"), QStringLiteral("7001"));
                       stage.settle(100);
                   })

}  // namespace plans
