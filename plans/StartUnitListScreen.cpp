/*
 * Shows one textbook's units as a column of tappable rows and hands the tapped unit to listeners
 * through unitChosen. viewDidLoad builds the empty column and, only when a textbook key was set
 * beforehand, asks api::unitList for that key. answered turns the reply into rows, and unitTapped
 * emits the pick and then pops the screen. Two preview stages are registered: one signed in with a
 * key, one opened without any key.
 */
#include "plans/StartUnitListScreen.h"

#include "foundation/core/NotificationNames.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "plans/PlanPreviews.h"
#include "platform/core/NotificationCenter.h"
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

// Registers the screen under the same name that pageName returns.
KW_REGISTER_CLASS(StartUnitListScreen, "KWDefaultPlanStartViewController")

StartUnitListScreen::StartUnitListScreen(QWidget *parent) : BaseScreen(parent) {}

void StartUnitListScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("jiaoxuejihuaqishineirong_enter", "教学计划起始内容_进入");
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("unitContent"));
    content->setStyleSheet(QStringLiteral("#unitContent { background: transparent; }"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The stretch stays the last item: rows are inserted at their own index ahead of it, so they
    // stack from the top and the spare height falls below them.
    m_column->addStretch(1);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // The key must be set before the view loads; without it no request is made and the screen
    // stays empty with a prompt to fill in the student's settings, as the noTextbook preview
    // shows.
    if (m_key.isEmpty()) {
        foundation::hud::showMessage(QStringLiteral("请填写学生信息设置"), this);
        return;
    }
    // The call is kept in m_call for as long as the screen lives, and its reply comes back to
    // answered.
    m_call = api::unitList(m_key, [this](const ApiResult &r) { answered(r); });
    foundation::ui::showLoading(this);
}

void StartUnitListScreen::answered(const ApiResult &result)
{
    foundation::ui::hideLoading(this);
    // No answer at all only takes the overlay down and shows nothing; a refusal shows an error,
    // with 加载失败 passed to result.message as the default text.
    if (!result.answered())
        return;
    const auto units = api::readUnits(result);
    if (!units) {
        foundation::hud::showError(result.message(QStringLiteral("加载失败")), this);
        return;
    }
    // Units are appended, and the loop starts at the number of rows already built, so a later
    // answer adds rows only for its new units: 5 units then 3 more give rows 0 to 4 first and rows
    // 5 to 7 next.
    m_units += *units;
    for (int i = int(m_rows.size()); i < m_units.size(); ++i) {
        auto *row = new QPushButton;
        row->setObjectName(QStringLiteral("unitRow"));
        kit::styleLook(row, kit::ButtonRole::ListRow, style::kBodyPoints);
        row->setAccessibleName(m_units.at(i).name);
        row->setFixedHeight(style::kRowHeight);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(10, 0, 10, 0);
        auto *title = kit::label(m_units.at(i).name, kit::TextRole::Body);
        title->setObjectName(QStringLiteral("titleStringLabel"));
        title->setFont(style::systemFont(15));
        // The label lets clicks pass through, so the whole row acts as the button.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(title, 1);
        // Each row keeps its index into m_units, which is also its place in the column.
        connect(row, &QPushButton::clicked, this, [this, i] { unitTapped(i); });
        m_column->insertWidget(i, row);
        m_rows.append(row);
    }
}

void StartUnitListScreen::unitTapped(int row)
{
    // Indexes outside the list are ignored, since unitTapped is public and can be called with any
    // number.
    if (row < 0 || row >= m_units.size())
        return;
    const ListRow unit = m_units.at(row);
    // The signal fires before the pop, so listeners get the unit while this screen is still on the
    // stack; without a navigation controller the screen stays open.
    emit unitChosen(unit.name, unit.id);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void StartUnitListScreen::backToBeforeView()
{
    platform::reportEvent("jiaoxuejihuaqishineirong_back", "教学计划起始内容_返回");
    // The notification goes out before leaving, so the contents screen can reload its list as it
    // comes back into view.
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kShowLessonContents);
    BaseScreen::backToBeforeView();
}

KW_REGISTER_SCREEN("StartUnitListScreen", "the units of 七年级 人教版 上册",
                   [](platform::ScreenStage &stage) {
                       // The first stage signs in and sets the key 7_12_40 in the
                       // grade_version_volume form, then pushes the list over a plain screen so
                       // there is somewhere to go back to.
                       previews::signIn(stage);
                       auto *list = new StartUnitListScreen;
                       list->setNavTitle(list, QStringLiteral("教学计划内容起始"));
                       list->setStudentInfoSettingString(QStringLiteral("7_12_40"));
                       stage.push(list, {new platform::ViewController});
                       stage.settle(400);
                   })
KW_REGISTER_SCREEN("StartUnitListScreen.noTextbook", "opened without a textbook",
                   [](platform::ScreenStage &stage) {
                       // The second stage neither signs in nor sets a key, so it shows the prompt
                       // of the empty-key path.
                       auto *list = new StartUnitListScreen;
                       list->setNavTitle(list, QStringLiteral("单元"));
                       stage.push(list, {new platform::ViewController});
                       stage.settle(100);
                   })

}  // namespace plans
