/*
 * Offers the two ways to make a plan as two tappable panels, and hands the set-up values on to
 * whichever screen the chosen panel opens. Both panels are built in viewDidLoad. A tap on the
 * default panel pushes a DefaultPlanScreen with the values set one by one. A tap on the custom
 * panel pushes a PlanEditorScreen in new-custom mode with the values packed into a PlanSetup. If
 * there is no navigation controller, the new screen is deleted again.
 */
#include "plans/PlanKindScreen.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "plans/DefaultPlanScreen.h"
#include "plans/PlanEditorScreen.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace plans {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

KW_REGISTER_CLASS(PlanKindScreen, "KWTeachingPlanDetailViewController")

namespace {

// A white panel of 90 points with a title, a description under it and an arrow at the right.
QPushButton *panel(const QString &title, const QString &description)
{
    // The whole panel is one button, so a tap anywhere on it fires clicked. Its accessible name is
    // the title.
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("kindPanel"));
    kit::styleLook(button, kit::ButtonRole::ListRow, style::kBodyPoints);
    button->setAccessibleName(title);
    button->setFixedHeight(90);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(10, 10, 20, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *t = kit::label(title, kit::TextRole::Body);
    t->setFont(style::systemFont(15));
    auto *d = kit::label(description, kit::TextRole::Secondary);
    d->setFont(style::systemFont(13));
    d->setWordWrap(true);
    // The labels let mouse events pass through, so a tap on the text reaches the button underneath
    // instead of stopping at the label.
    for (QLabel *l : {t, d})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(t);
    // The description takes the spare height and wraps, which keeps the title at the top of the
    // panel.
    texts->addWidget(d, 1);
    row->addLayout(texts, 1);
    row->addWidget(kit::rowArrow(), 0, Qt::AlignVCenter);
    return button;
}

}  // namespace

PlanKindScreen::PlanKindScreen(QWidget *parent) : BaseScreen(parent) {}

void PlanKindScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("设置教学计划详情"));
    platform::reportEvent("shezhijihuaxiangqing_enter", "设置计划详情_进入");
    m_default = panel(QStringLiteral("默认教学计划"),
                      QStringLiteral("老师需要制定教学起始内容，系统会根据学生信息自动生成教学计划。"));
    m_custom = panel(QStringLiteral("自定义教学计划"),
                     QStringLiteral("老师根据学生情况自定义教学计划，需要选择具体课程内容，并定义难度。"));
    connect(m_default, &QPushButton::clicked, this, &PlanKindScreen::clickDefaultPlanButton);
    connect(m_custom, &QPushButton::clicked, this, &PlanKindScreen::clickCustomPlanButton);
    auto *column = new QVBoxLayout(this);
    // The panels sit 15 below the top, one under the other with no gap, and the stretch holds them
    // there.
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_default);
    column->addWidget(m_custom);
    column->addStretch(1);
}

void PlanKindScreen::clickDefaultPlanButton()
{
    platform::reportEvent("shezhijihuaxiangqing_morenjihua_click", "设置计划详情_默认计划_点击");
    auto *next = new DefaultPlanScreen;
    next->setStudentId(m_studentId);
    next->setCoursecardHour(m_hours);
    next->setStudentLevelId(m_levelId);
    // The student info is passed on only along this path; the custom plan's PlanSetup below does
    // not receive it.
    next->setStudentInfoSettingString(m_studentInfo);
    next->setPlanName(m_planName);
    next->setOrdId(m_orderId);
    if (auto *nav = navigationController())
        nav->pushViewController(next, true);
    else
        delete next;
}

void PlanKindScreen::clickCustomPlanButton()
{
    platform::reportEvent("shezhijihuaxiangqing_zidingyijihua_click", "设置计划详情_自定义计划_点击");
    auto *editor = new PlanEditorScreen;
    editor->setNFromMark(PlanEditorScreen::NewCustomPlan);
    // Fields not set here stay empty. The editor uses setup.planTitle in place of the server's
    // title whenever it is non-empty.
    api::PlanSetup setup;
    setup.studentId = m_studentId;
    setup.studentLevelId = m_levelId;
    setup.coursecardHour = m_hours;
    setup.planTitle = m_planName;
    setup.orderId = m_orderId;
    editor->setSetup(setup);
    if (auto *nav = navigationController())
        nav->pushViewController(editor, true);
    else
        delete editor;
}

void PlanKindScreen::backToBeforeView()
{
    platform::reportEvent("shezhijihuaxiangqing_back", "设置计划详情_返回");
    BaseScreen::backToBeforeView();
}

KW_REGISTER_SCREEN("PlanKindScreen", "the two kinds of plan",
                   [](platform::ScreenStage &stage) {
                       stage.push(new PlanKindScreen, {new platform::ViewController});
                       stage.settle(100);
                   })

}  // namespace plans
