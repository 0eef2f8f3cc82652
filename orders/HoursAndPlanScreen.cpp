/*
 * Builds the hours-and-visit screen in two steps. createViews makes an empty scroll area with room
 * kept at the foot. orderArrived fills it with the student block, the hours and visit rows and the
 * plan button, then puts the bottom bar in the kept room. The hours row is read again from the
 * shared selected lessons each time the screen appears. The plan button compares both rows' shown
 * texts with their placeholders before opening the plan set-up with the hours count, the student
 * and the order.
 */
#include "orders/HoursAndPlanScreen.h"

#include "orders/HoursTierScreen.h"
#include "orders/StudentBlock.h"
#include "plans/PlanScreens.h"

#include "foundation/model/UiState.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenFactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orders {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::model::UiState;

// The name given here is the same one pageName() returns.
KW_REGISTER_CLASS(HoursAndPlanScreen, "KWSetLessonsAndPlanViewController")

namespace {
// The height of the room kept at the foot and of the bottom bar that later fills it.
constexpr int kSaveBarHeight = 59;
}

HoursAndPlanScreen::HoursAndPlanScreen(QWidget *parent) : OrderHandlingScreen(parent) {}

HoursAndPlanScreen::~HoursAndPlanScreen() = default;

void HoursAndPlanScreen::createViews()
{
    setTitle(QStringLiteral("设置课时计划"));
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("hoursAndPlanScroll"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bars are hidden but scrolling is kept; being resizable, the content takes the
    // viewport's width.
    m_scrollView->setWidgetResizable(true);
    m_scrollView->viewport()->setAutoFillBackground(false);
    // The content above, the bottom bar's place at the foot, kept free until the bar is made.
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_scrollView, 1);
    // This spacing must stay the column's last item, because orderArrived removes the last item to
    // make room for the bar.
    m_column->addSpacing(kSaveBarHeight);
}

void HoursAndPlanScreen::viewWillAppear(bool animated)
{
    OrderHandlingScreen::viewWillAppear(animated);
    // Reading again on each appearance brings back hours that were set on the hours screen.
    showHours();
}

void HoursAndPlanScreen::showHours()
{
    // There is nothing to show before orderArrived has made the row.
    if (!m_hoursRow)
        return;
    const auto lessons = UiState::shared().selectLessonsModel();
    const QString hours = lessons ? lessons->lessonsCountStr.toString() : QString();
    // A count of "12" shows as "12小时". With no selection, or a null count, the row shows the
    // placeholder that clickNextButton checks for.
    m_hoursRow->setValue(lessons && !lessons->lessonsCountStr.isNull()
                             ? QStringLiteral("%1小时").arg(hours)
                             : QString::fromUtf8(kNoHours));
}

void HoursAndPlanScreen::orderArrived()
{
    // Each arriving order gets a new content widget; setWidget below replaces, and deletes, the
    // one shown before.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(10);
    column->addWidget(makeStudentBlock(content));

    m_hoursRow = new kit::ValueRow(QStringLiteral("设置课时"), QString::fromUtf8(kNoHours), content);
    m_hoursRow->setObjectName(QStringLiteral("hoursRow"));
    connect(m_hoursRow, &kit::ValueRow::clicked, this, &HoursAndPlanScreen::clickSetLessonsButton);
    m_visitRow = new kit::ValueRow(QStringLiteral("首次上门时间"), QString::fromUtf8(kNoVisit), content);
    m_visitRow->setObjectName(QStringLiteral("visitRow"));
    connect(m_visitRow, &kit::ValueRow::clicked, this, &HoursAndPlanScreen::clickFirstHomeButton);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(0);
    rows->addWidget(m_hoursRow);
    rows->addWidget(m_visitRow);
    column->addLayout(rows);
    column->addSpacing(20);

    m_nextBtn = kit::button(QStringLiteral("设置教学计划并发送"), kit::ButtonRole::Primary, content);
    m_nextBtn->setObjectName(QStringLiteral("nextBtn"));
    auto *nextRow = new QHBoxLayout;
    nextRow->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
    nextRow->addWidget(m_nextBtn);
    column->addLayout(nextRow);
    column->addStretch();
    connect(m_nextBtn, &QPushButton::clicked, this, &HoursAndPlanScreen::clickNextButton);
    m_scrollView->setWidget(content);
    showHours();

    // The bottom bar stands at the foot of the screen, made once.
    if (!m_bottomBar) {
        m_bottomBar = new QWidget(this);
        m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
        m_bottomBar->setAutoFillBackground(true);
        QPalette pal = m_bottomBar->palette();
        pal.setColor(QPalette::Window, style::white());
        m_bottomBar->setPalette(pal);
        auto *buttons = new QHBoxLayout(m_bottomBar);
        buttons->setContentsMargins(10, 7, 10, 7);
        buttons->setSpacing(10);
        m_noSendBtn = kit::button(QStringLiteral("拒绝"), kit::ButtonRole::Secondary, m_bottomBar);
        m_noSendBtn->setObjectName(QStringLiteral("noSendBtn"));
        m_okSendBtn = kit::button(QStringLiteral("确认发送"), kit::ButtonRole::Secondary, m_bottomBar);
        m_okSendBtn->setObjectName(QStringLiteral("okSendBtn"));
        buttons->addWidget(m_noSendBtn);
        buttons->addWidget(m_okSendBtn);
        connect(m_noSendBtn, &QPushButton::clicked, this, &HoursAndPlanScreen::clickNoSendButton);
        // "确认发送" has no settled action on this screen: the plan button sends.
        m_bottomBar->setFixedHeight(kSaveBarHeight);
        // takeAt hands back the spacer item, which the column no longer owns, so it is deleted
        // here.
        delete m_column->takeAt(m_column->count() - 1);  // the bar takes its place
        m_column->addWidget(m_bottomBar);
        m_bottomBar->show();
    }
}

void HoursAndPlanScreen::clickSetLessonsButton()
{
    if (!order())
        return;
    auto *screen = new HoursTierScreen;
    screen->setSourceArra(order()->options);
    // The tiers are passed only once they are known; otherwise nullopt is passed.
    screen->setDiscountPriceArra(tiersKnown() ? std::optional(tiers()) : std::nullopt);
    if (auto *nav = navigationController())
        nav->pushViewController(screen, true);
    else
        delete screen;
}

void HoursAndPlanScreen::clickFirstHomeButton()
{
    const QString shown = m_visitRow->valueLabel()->text();
    // The first argument is true while no visit time has been chosen, that is, while the row shows
    // its placeholder or nothing.
    openVisitTimePicker(shown.isEmpty() || shown == QString::fromUtf8(kNoVisit),
                        [this](const QString &doorTime) {
                            m_visitRow->setValue(doorTime);
                            m_doorTimeString = doorTime;
                        });
}

void HoursAndPlanScreen::clickNextButton()
{
    if (!order())
        return;
    // The checks go by the rows' shown texts, hours first, and the first missing value alerts and
    // stops.
    if (m_hoursRow->valueLabel()->text() == QString::fromUtf8(kNoHours)) {
        foundation::hud::showAlert(QStringLiteral("请设置课时"));
        return;
    }
    if (m_visitRow->valueLabel()->text() == QString::fromUtf8(kNoVisit)) {
        foundation::hud::showAlert(QStringLiteral("请选择上门时间"));
        return;
    }
    const auto lessons = UiState::shared().selectLessonsModel();
    // The count text is empty when no lessons are selected.
    plans::openPlanSetup(navigationController(),
                         lessons ? lessons->lessonsCountStr.toString() : QString(),
                         order()->student_id, ordStr());
}

void HoursAndPlanScreen::backToBeforeView()
{
    // Clearing the shared selection before leaving keeps it from showing on the next screen that
    // reads it.
    UiState::shared().setSelectLessonsModel(nullptr);
    OrderHandlingScreen::backToBeforeView();
}

}  // namespace orders
