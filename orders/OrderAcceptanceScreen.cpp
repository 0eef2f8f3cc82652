/*
 * The order-acceptance screen, where the hours and first visit time are set for an order. The base
 * OrderHandlingScreen calls orderArrived and tiersArrived. orderArrived builds a HoursStepper
 * owned as Acceptance and rebuilds the content: a student block, the hours block, the first-visit
 * row and the 拒绝/确认发送 bar. "确认发送" requires at least 2 hours and a visit time, then asks in an
 * alert; its "确定" runs saveCard, which sends the course card. A successful save sets m_saved,
 * which keeps both buttons disabled from then on. It then either offers a teaching plan or returns
 * to the root.
 */
#include "orders/OrderAcceptanceScreen.h"

#include "orders/HoursBlock.h"
#include "orders/StudentBlock.h"
#include "plans/PlanScreens.h"

#include "foundation/model/UiState.h"
#include "foundation/model/SessionManager.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orders {

namespace net = foundation::net;
namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::model::SelectedLessons;
using foundation::model::UiState;

// Registered with the factory as "TSetLessonsViewController".
KW_REGISTER_CLASS(OrderAcceptanceScreen, "TSetLessonsViewController")

OrderAcceptanceScreen::OrderAcceptanceScreen(QWidget *parent) : OrderHandlingScreen(parent) {}

OrderAcceptanceScreen::~OrderAcceptanceScreen() = default;

void OrderAcceptanceScreen::createViews()
{
    setTitle(QStringLiteral("设置课时"));
    // Reports the screen's entry to analytics each time its views are created.
    platform::reportEvent("shezhikeshi_enter", "设置课时_进入");
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("acceptanceScroll"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scrollView->viewport()->setAutoFillBackground(false);
    // The screen's own layout holds only the scroll area; updateScrollView swaps the content
    // inside it.
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_scrollView);
}

void OrderAcceptanceScreen::orderArrived()
{
    // Each order gets a fresh stepper, so earlier hours, chosen cards and reward are dropped; the
    // old block is replaced in updateScrollView.
    m_stepper = std::make_unique<HoursStepper>(order()->options, HoursStepper::Owner::Acceptance);
    // The tiers may come before or after the order: this covers the earlier case, and tiersArrived
    // covers the later one.
    if (tiersKnown())
        m_stepper->setTiers(tiers());
    updateScrollView();
}

void OrderAcceptanceScreen::tiersArrived()
{
    // The floor and the look-up take the tiers from the next minus, plus or "完成" on.
    if (m_stepper)
        m_stepper->setTiers(tiers());
}

void OrderAcceptanceScreen::updateScrollView()
{
    // On the first build there is no content and the delete does nothing. Later it removes the old
    // student block, hours block, visit row and buttons, all rebuilt below.
    delete m_content.data();
    const int width = platform::Device::screenSizePoints().width();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("acceptanceContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(10);

    column->addWidget(makeStudentBlock(content));

    m_hoursBlock = new HoursBlock(m_stepper.get(), width, this, content);
    // Pins the hours block at its built height, so the final stretch takes any spare room.
    m_hoursBlock->setFixedHeight(m_hoursBlock->height());
    column->addWidget(m_hoursBlock);
    connect(m_hoursBlock, &HoursBlock::editingBegan, this, [this] {
        // When typing begins, scrolls so the hours field shows with 120 points of vertical margin
        // around it.
        m_scrollView->ensureWidgetVisible(m_hoursBlock->hoursField(), 0, 120);
    });

    // The first-visit-time row: a tap anywhere on it opens the picker; the field is never typed
    // into.
    auto *visitPanel = new QWidget(content);
    visitPanel->setAutoFillBackground(true);
    QPalette white = visitPanel->palette();
    white.setColor(QPalette::Window, style::white());
    visitPanel->setPalette(white);
    auto *visitFill = new QHBoxLayout(visitPanel);
    visitFill->setContentsMargins(0, 0, 0, 0);
    m_visitTimeRow = new QPushButton(visitPanel);
    m_visitTimeRow->setObjectName(QStringLiteral("visitTimeRow"));
    kit::style(m_visitTimeRow, kit::ButtonRole::Plain);
    m_visitTimeRow->setAccessibleName(QStringLiteral("首次上门时间"));
    m_visitTimeRow->setFixedHeight(style::kRowHeight);
    m_visitTimeRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    visitFill->addWidget(m_visitTimeRow);
    auto *row = new QHBoxLayout(m_visitTimeRow);
    row->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
    auto *caption = kit::label(QStringLiteral("首次上门时间"), kit::TextRole::Body, m_visitTimeRow);
    caption->setFont(style::systemFont(16));
    // The caption, field and arrow let presses through, so a tap anywhere on the row reaches the
    // row's button.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(caption);
    m_doorTimeTF = new QLineEdit(m_visitTimeRow);
    m_doorTimeTF->setObjectName(QStringLiteral("doorTimeTF"));
    // Read-only and unfocusable; only the picker's callback writes the time.
    m_doorTimeTF->setReadOnly(true);
    m_doorTimeTF->setFocusPolicy(Qt::NoFocus);
    m_doorTimeTF->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_doorTimeTF->setPlaceholderText(QStringLiteral("请选择"));
    m_doorTimeTF->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_doorTimeTF->setFont(style::systemFont(16));
    kit::style(m_doorTimeTF, kit::FieldRole::Bare);
    row->addWidget(m_doorTimeTF, 1);
    auto *arrow = new QLabel(m_visitTimeRow);
    arrow->setPixmap(foundation::images::imageNamed(QStringLiteral("arrow-detail")));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(arrow);
    connect(m_visitTimeRow, &QPushButton::clicked, this,
            &OrderAcceptanceScreen::clickSelectDateButton);
    column->addWidget(visitPanel);

    auto *bar = new QWidget(content);
    bar->setObjectName(QStringLiteral("actionBar"));
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->setSpacing(10);
    m_noSendBtn = kit::button(QStringLiteral("拒绝"), kit::ButtonRole::Secondary, bar);
    m_noSendBtn->setObjectName(QStringLiteral("noSendBtn"));
    // "拒绝" is fixed at 107 points, and "确认发送" takes the rest of the bar through its stretch of 1.
    m_noSendBtn->setFixedWidth(107);
    m_okSendBtn = kit::button(QStringLiteral("确认发送"), kit::ButtonRole::Primary, bar);
    m_okSendBtn->setObjectName(QStringLiteral("okSendBtn"));
    buttons->addWidget(m_noSendBtn);
    buttons->addWidget(m_okSendBtn, 1);
    connect(m_noSendBtn, &QPushButton::clicked, this, &OrderAcceptanceScreen::clickNoSendButton);
    connect(m_okSendBtn, &QPushButton::clicked, this, &OrderAcceptanceScreen::clickOkSendButton);
    column->addWidget(bar);
    column->addStretch();

    m_content = content;
    m_scrollView->setWidget(content);
    // Applies m_saved to the new buttons, so a rebuild after a save leaves them disabled.
    setBusy(false);
}

void OrderAcceptanceScreen::setBusy(bool busy)
{
    // Once the order is a course card nothing on it can be sent again.
    const bool enabled = !busy && !m_saved;
    if (m_okSendBtn)
        m_okSendBtn->setEnabled(enabled);
    if (m_noSendBtn)
        m_noSendBtn->setEnabled(enabled);
}

void OrderAcceptanceScreen::clickSelectDateButton()
{
    // Closes the hours keyboard before the picker opens.
    if (m_hoursBlock && m_hoursBlock->hoursField()->hasFocus())
        m_hoursBlock->hoursField()->clearFocus();
    // The first argument tells the picker whether no time has been chosen yet; the chosen time
    // comes back as text in the field.
    openVisitTimePicker(m_doorTimeTF->text().isEmpty(), [this](const QString &doorTime) {
        if (m_doorTimeTF)
            m_doorTimeTF->setText(doorTime);
    });
}

void OrderAcceptanceScreen::backToBeforeView()
{
    platform::reportEvent("shezhikeshi_back", "设置课时_返回");
    OrderHandlingScreen::backToBeforeView();
}

void OrderAcceptanceScreen::clickOkSendButton()
{
    // Refused while a save is pending, after a save has succeeded, or before an order has built
    // the stepper.
    if (!m_stepper || m_saveCall.isPending() || m_saved)
        return;
    platform::reportEvent("shezhikeshi_querenfasong_click", "设置课时_确认发送_点击");
    // Whatever the floor of the stepper, a card has at least 2 hours.
    if (m_stepper->hours() < 2) {
        foundation::hud::showAlert(QStringLiteral("课时数不能少于2小时"));
        return;
    }
    if (m_doorTimeTF->text().isEmpty()) {
        foundation::hud::showAlert(QStringLiteral("请选择上门时间"));
        return;
    }
    // The alert quotes the field's text as typed, not the integer that hours() reads.
    auto *alert = new platform::AlertController(
        QStringLiteral("设置成功"),
        QStringLiteral("您设置了 %1 小时课时是否立即发送").arg(m_stepper->hoursText()));
    alert->addButton(QStringLiteral("取消"), platform::AlertController::Cancel, [] {
        platform::reportEvent("shezhikeshichenggongceng_quxiao_click", "设置课时成功层_取消_点击");
    });
    // Only "确定" goes on to save; "取消" just reports the tap.
    alert->addButton(QStringLiteral("确定"), platform::AlertController::Default,
                     [this] { saveCard(); });
    m_alert = alert;
    alert->show();
}

void OrderAcceptanceScreen::saveCard()
{
    // Checked again because the alert can be answered after a save has started or finished.
    if (!m_stepper || !order() || m_saveCall.isPending() || m_saved)
        return;
    platform::reportEvent("shezhikeshichenggongceng_fasong_click", "设置课时成功层_发送_点击");
    CourseCardSave save;
    save.order = *order();
    save.areaId = foundation::model::SessionManager::shared().userInfoValueForKey(
        QStringLiteral("area_id"));
    save.doorTime = m_doorTimeTF->text();
    save.totalHours = m_stepper->hoursText();
    // A reward that nothing has set stays null in the stepper and is sent as an empty string.
    save.reward = m_stepper->reward().isNull() ? QString(QLatin1String("")) : m_stepper->reward();
    showLoading();
    // The hours the teacher chose last, whatever the save's outcome: the hours screen of a card
    // shows them until they are chosen again.
    UiState::shared().setSelectLessonsModel(std::make_shared<SelectedLessons>(save.totalHours, save.reward));
    // Both buttons stay disabled while the call is pending.
    setBusy(true);
    m_saveCall = ordersApi::saveCourseCard(save, [this](const net::ApiResult &r) {
        removeLoading();
        // m_saved is set before setBusy(false), so after a success the buttons stay disabled.
        if (r.succeeded())
            m_saved = true;
        setBusy(false);
        saveAnswered(r);
    });
}

void OrderAcceptanceScreen::saveAnswered(const net::ApiResult &r)
{
    if (r.succeeded()) {
        foundation::hud::showSuccess(QStringLiteral("发送成功"));
        UiState::shared().setIsShowBool(false);
        // After a success the shared flag chooses between offering a teaching plan and going
        // straight back to the root.
        if (UiState::shared().isShowPlanBool()) {
            askForPlan();
        } else if (auto *nav = navigationController()) {
            nav->popToRootViewController(true);
        }
        return;
    }
    if (!r.answered())
        return;  // no answer: the teacher may send again
    // An answered failure shows the server's message, with "发送失败" passed as the default.
    auto *alert = new platform::AlertController(QString(), r.message(QStringLiteral("发送失败")));
    alert->addButton(QStringLiteral("确定"));
    m_alert = alert;
    alert->show();
}

void OrderAcceptanceScreen::askForPlan()
{
    platform::reportEvent("shezhijiaoxuejihuaceng_show", "进入设置教学计划弹层");
    auto *alert = new platform::AlertController(
        QStringLiteral("温馨提示"),
        QStringLiteral("一份专业的教学计划，有助于家长更详细的了解课程内容，提升对老师的信任与好感。"
                       "赶快去设置一份吧！"));
    alert->addButton(QStringLiteral("忽略"), platform::AlertController::Cancel, [this] {
        platform::reportEvent("shezhijiaoxuejihuaceng_shaohoushezhi_click",
                              "设置教学计划层_稍后设置_点击");
        if (auto *nav = navigationController())
            nav->popToRootViewController(true);
    });
    alert->addButton(QStringLiteral("马上设置"), platform::AlertController::Default, [this] {
        platform::reportEvent("shezhijiaoxuejihuaceng_mashangshezhi_click",
                              "设置教学计划层_马上设置_点击");
        // The SelectedLessons that saveCard stored just before the send supplies the lessons
        // count; with none stored, an empty string is passed.
        const auto lessons = UiState::shared().selectLessonsModel();
        // Opens plan setup with the hours, the order's student id and the order id.
        plans::openPlanSetup(navigationController(),
                             lessons ? lessons->lessonsCountStr.toString() : QString(),
                             order()->student_id, order()->orderid);
    });
    m_alert = alert;
    alert->show();
}

}  // namespace orders
