/*
 * Builds and refreshes the course-card detail screen. setCard stores what the opener knows,
 * viewDidLoad builds the panels from it under a loading overlay, and each viewWillAppear runs
 * loadData, which asks for the hours, the profile and the plan through m_source. The hours reply
 * replaces m_hours and m_groups and calls createViews, which rebuilds the continue bar and the
 * whole scroll content, so every view pointer held by the screen belongs only to the latest build.
 * The plan reply only changes m_planId and the plan link's look.
 */
#include "orders/CourseCardDetailScreen.h"

#include "orders/HourGrid.h"
#include "orders/HourRingChart.h"
#include "orders/LegendItem.h"
#include "orders/RemindHoursPopup.h"
#include "plans/PlanLinkButton.h"

#include "foundation/core/LeadingNumber.h"
#include "foundation/model/UiState.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "platform/services/Analytics.h"
#include "shell/ScreenFactory.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orders {

namespace net = foundation::net;
namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::model::UiState;

// Registers the screen under the same name that pageName returns.
KW_REGISTER_CLASS(CourseCardDetailScreen, "MyCourseCardDetailViewController")

namespace {

constexpr int kContinueBarHeight = 55;
constexpr int kBottomBarHeight = 49;  // the loading overlay stops above the tab bar's place

// Every caption and value label in the information panel uses a 14-point system font; captions
// take the body text role and values the secondary role.
QLabel *caption(const QString &text, QWidget *parent)
{
    QLabel *label = kit::label(text, kit::TextRole::Body, parent);
    label->setFont(style::systemFont(14));
    return label;
}

QLabel *value(const QString &text, QWidget *parent)
{
    QLabel *label = kit::label(text, kit::TextRole::Secondary, parent);
    label->setFont(style::systemFont(14));
    return label;
}

// The panel fills its own background, so the white shows even though the scroll area and its
// viewport are transparent.
QWidget *whitePanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, style::white());
    panel->setPalette(pal);
    return panel;
}

// "暂无" stands for a value the server sent as the empty text.
QString orNone(const QString &text) { return text.isEmpty() ? QStringLiteral("暂无") : text; }

}  // namespace

// Each of the four functions forwards to the matching ordersApi call and hands its callback on
// unchanged. A preview's Source may leave planStates empty, and askPlan checks for that.
CourseCardDetailScreen::Source CourseCardDetailScreen::Source::marketplace()
{
    Source s;
    s.hours = [](const QString &orderId, net::ApiCallback done) {
        return ordersApi::cardHours(orderId, std::move(done));
    };
    s.profile = [](const QString &studentId, net::ApiCallback done) {
        return ordersApi::studentProfile(studentId, std::move(done));
    };
    s.planStates = [](const QStringList &ids, net::ApiCallback done) {
        return ordersApi::planStates(ids, std::move(done));
    };
    s.remind = [](const Reminder &reminder, net::ApiCallback done) {
        return ordersApi::remind(reminder, std::move(done));
    };
    return s;
}

CourseCardDetailScreen::CourseCardDetailScreen(QWidget *parent)
    : BaseScreen(parent), m_source(Source::marketplace())
{}

// The hours popup is created without a parent and placed on the window's overlay, so the screen
// removes it itself when it goes away.
CourseCardDetailScreen::~CourseCardDetailScreen()
{
    if (m_dialog)
        m_dialog->deleteLater();
}

// m_hour starts as the card's total hours, truncated by int(), so "12.5" gives 12.
// createStatisticsPanel replaces it with the pending count once the hours are in.
void CourseCardDetailScreen::setCard(const CourseCard &card, const std::optional<QString> &planId)
{
    m_teacherName = card.nickname;
    m_planId = planId;
    m_totalHours = int(card.totalHours());
    m_hour = m_totalHours;
    m_orderId = card.order_id;
    m_teacherId = card.teacher_id;
    m_openerPhone = card.phone;
    m_openerAddress = card.address;
    m_openerDoorTime = card.door_time;
    m_studentId = card.student_id;
    m_otherAvatarNew = card.avatar_new;
    m_otherAvatar = card.avatar;
}

void CourseCardDetailScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("keshika_enter", "课时卡_进入");
    setTitle(m_teacherName);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("bgView"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_scroll, 1);

    // The overlay covers everything except the bottom 49 px. qMax keeps its height at zero or more
    // while the screen is still unsized.
    m_loading = new foundation::ui::LoadingOverlay(
        QRect(0, 0, width(), qMax(0, height() - kBottomBarHeight)), this);
    m_loading->show();
    m_loading->raise();

    // Until the hours arrive the panel shows what the opener knew of the card.
    createViews();
}

// Because this runs each time the screen appears, coming back from the chat, the plan or sign-in
// refetches all three replies.
void CourseCardDetailScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    loadData();
}

void CourseCardDetailScreen::resizeEvent(QResizeEvent *event)
{
    BaseScreen::resizeEvent(event);
    // The loading overlay lies over the content, not in its column.
    if (m_loading)
        m_loading->setGeometry(0, 0, width(), qMax(0, height() - kBottomBarHeight));
}

void CourseCardDetailScreen::loadData()
{
    // Without a network nothing is asked, and the panels keep whatever they last showed (the
    // opener's values on a first load).
    if (!net::isConnectionAvailable()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        removeLoading();
        return;
    }
    askHours();
    askProfile();
    askPlan();
}

void CourseCardDetailScreen::askHours()
{
    // A new call replaces the held one each time.
    m_hoursCall = m_source.hours(m_orderId, [this](const net::ApiResult &r) { hoursAnswered(r); });
}

void CourseCardDetailScreen::askProfile()
{
    m_profileCall = m_source.profile(m_studentId, [this](const net::ApiResult &r) {
        // A reply that cannot be read leaves any earlier profile in place. openChatWithProfile
        // runs afterwards so that a chat tapped while the profile was outstanding can open.
        if (const auto profile = ordersApi::readStudentProfile(r))
            m_profile = *profile;
        emit profileAnswered();
        openChatWithProfile();
    });
}

void CourseCardDetailScreen::askPlan()
{
    // The plan may have been set or sent since the card was opened: it is asked each time.
    if (!UiState::shared().isShowPlanBool() || !m_source.planStates)
        return;
    // Only a successful reply changes the plan. A state for this order with a non-empty planId
    // sets it, and anything else clears it, so a plan removed on the server switches the link back
    // to setting one. planAnswered is emitted whether or not the reply succeeded.
    m_planCall = m_source.planStates({m_orderId}, [this](const net::ApiResult &r) {
        if (r.succeeded()) {
            const auto states = ordersApi::readPlanStates(r);
            if (states && states->contains(m_orderId) && !states->value(m_orderId).planId.isEmpty())
                m_planId = states->value(m_orderId).planId;
            else
                m_planId.reset();
            showPlanLook();
        }
        emit planAnswered();
    });
}

void CourseCardDetailScreen::hoursAnswered(const net::ApiResult &result)
{
    // If the reply parses, the hours, their groups and both panels are all replaced, and the
    // overlay goes.
    if (const auto hours = ordersApi::readCardHours(result)) {
        m_hours = *hours;
        m_groups = HourGroups::from(m_hours.hours);
        createViews();
        removeLoading();
        emit hoursShown();
        return;
    }
    // If the server answered but sent no hours, only its message is shown. If no answer came at
    // all, the remind button is given back unless a confirm reminder is still out. The overlay is
    // removed in both cases.
    if (result.answered()) {
        if (!result.msg.isEmpty())
            foundation::hud::showMessage(result.msg);
    } else if (m_remindBtn) {
        m_remindBtn->setEnabled(!m_confirmCall.isPending());
    }
    removeLoading();
}

void CourseCardDetailScreen::removeLoading()
{
    // The QPointer is cleared at once, so isLoadingShown turns false before the deferred delete
    // runs.
    if (m_loading)
        m_loading->deleteLater();
    m_loading = nullptr;
}

void CourseCardDetailScreen::createViews()
{
    // The previous continue row is taken out of the column first, so that at most one bar sits
    // above the scroll area.
    if (m_continueRow) {
        m_column->removeWidget(m_continueRow);
        m_continueRow->hide();
        m_continueRow->deleteLater();
        m_continueRow = nullptr;
        m_continueBar = nullptr;
    }
    // continueTip 1 shows the full-width bar here, and continueTip 2 shows the small button in the
    // information panel. Any other value shows neither.
    if (m_hours.continueTip == 1) {
        // The bar's pale yellow lies behind the whole row; the row is one tap.
        m_continueRow = new QWidget(this);
        m_continueRow->setFixedHeight(kContinueBarHeight);
        m_continueRow->setAutoFillBackground(true);
        QPalette fill = m_continueRow->palette();
        fill.setColor(QPalette::Window, style::color(style::kContinueBar));
        m_continueRow->setPalette(fill);
        auto *bar = new QHBoxLayout(m_continueRow);
        bar->setContentsMargins(8, 0, 0, 0);
        m_continueBar = new QPushButton(m_hours.continueText, m_continueRow);
        m_continueBar->setObjectName(QStringLiteral("remindContinuedLessonBtn"));
        kit::styleLook(m_continueBar, kit::ButtonRole::ChoiceLeft, 14);
        m_continueBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        bar->addWidget(m_continueBar);
        // The arrow is a child of the button, with its own layout pushing it to the right, so
        // tapping the arrow taps the button.
        auto *arrow = new QLabel(m_continueBar);
        arrow->setPixmap(foundation::images::imageNamed(QStringLiteral("右箭头.png")));
        arrow->setScaledContents(true);
        arrow->setFixedSize(7, 13);
        auto *row = new QHBoxLayout(m_continueBar);
        row->setContentsMargins(0, 0, 12, 0);
        row->addStretch();
        row->addWidget(arrow, 0, Qt::AlignVCenter);
        // Index 0 puts the bar above the scroll area, outside the scrolled content.
        m_column->insertWidget(0, m_continueRow);
        connect(m_continueBar, &QPushButton::clicked, this,
                &CourseCardDetailScreen::clickRemindContinuedLessonBtn);
        m_continueRow->show();
    }

    // Everything in the scroll view is made anew.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("detailContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    column->addWidget(createInformationPanel(content));
    column->addWidget(createStatisticsPanel(content));
    column->addStretch();
    // QScrollArea deletes the widget it held before, so the QPointers to the old labels and
    // buttons go null.
    m_scroll->setWidget(content);  // the former content goes with it
    // The new content would otherwise cover an overlay that is still loading.
    if (m_loading)
        m_loading->raise();
}

QWidget *CourseCardDetailScreen::createInformationPanel(QWidget *parent)
{
    // The first hour's values; with no hours, what the opener knew of the card.
    const bool any = !m_hours.hours.isEmpty();
    // The door time, address and phone come from the first hour when any hours exist, and from the
    // card's own values otherwise. The address is shown as it is, while an empty door time or
    // phone shows the "none" text.
    const CourseHour first = any ? m_hours.hours.first() : CourseHour();
    const QString doorTime = any ? first.door_time : m_openerDoorTime;
    const QString address = any ? first.address : m_openerAddress;
    const QString phone = any ? first.student_mobile : m_openerPhone;

    QWidget *panel = whitePanel(parent);
    panel->setObjectName(QStringLiteral("informationPanel"));
    auto *grid = new QGridLayout(panel);
    // Captions go in column 0. Values go in column 1, which takes the spare width and is spanned
    // into column 2 where no buttons sit there. The chat and call buttons go in column 2.
    grid->setContentsMargins(style::kMargin, 10, style::kMargin, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(11);
    grid->setColumnStretch(1, 1);

    grid->addWidget(caption(QStringLiteral("首次上门时间:"), panel), 0, 0, Qt::AlignTop);
    m_doorTimeLabel = value(orNone(doorTime), panel);
    m_doorTimeLabel->setObjectName(QStringLiteral("doorTimeLabel"));
    grid->addWidget(m_doorTimeLabel, 0, 1, 1, 2, Qt::AlignTop);

    grid->addWidget(caption(QStringLiteral("上课地点:"), panel), 1, 0, Qt::AlignTop);
    m_addressLabel = value(address, panel);
    m_addressLabel->setObjectName(QStringLiteral("addressLabel"));
    m_addressLabel->setWordWrap(true);
    m_addressLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_addressLabel, 1, 1, 1, 2, Qt::AlignTop);

    grid->addWidget(caption(QStringLiteral("联系电话:"), panel), 2, 0, Qt::AlignVCenter);
    m_phoneLabel = value(orNone(phone), panel);
    m_phoneLabel->setObjectName(QStringLiteral("phoneLabel"));
    grid->addWidget(m_phoneLabel, 2, 1, Qt::AlignVCenter);
    auto *contact = new QHBoxLayout;
    contact->setSpacing(13);
    m_talkBtn = kit::iconButton(QStringLiteral("交谈_courseCard"), QStringLiteral("交谈"),
                                QSize(20, 20), panel);
    m_talkBtn->setObjectName(QStringLiteral("talkBtn"));
    auto *rule = new foundation::ui::SeparatorLine(style::placeholder(), panel);
    rule->setFixedSize(1, 25);
    m_callBtn = kit::iconButton(QStringLiteral("电话_courseCard"), QStringLiteral("电话"),
                                QSize(20, 20), panel);
    m_callBtn->setObjectName(QStringLiteral("callBtn"));
    contact->addWidget(m_talkBtn);
    contact->addWidget(rule);
    contact->addWidget(m_callBtn);
    contact->addSpacing(20);
    grid->addLayout(contact, 2, 2, Qt::AlignVCenter);
    connect(m_callBtn, &QPushButton::clicked, this, &CourseCardDetailScreen::callClick);
    connect(m_talkBtn, &QPushButton::clicked, this, &CourseCardDetailScreen::talkClick);

    // The pointer is cleared first, so that with plans off showPlanLook does nothing and
    // planLinkButton reports null.
    m_planBtn = nullptr;
    if (UiState::shared().isShowPlanBool()) {
        grid->addWidget(caption(QStringLiteral("教学计划:"), panel), 3, 0, Qt::AlignVCenter);
        m_planBtn = new plans::PlanLinkButton(QRect(0, 0, 150, 26), style::systemFont(14),
                                              style::green(), QStringLiteral("查看"), panel);
        m_planBtn->setObjectName(QStringLiteral("planLinkButton"));
        m_planBtn->setMinimumSize(150, 26);
        m_planBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_planBtn->setOrderID(m_orderId);
        // The link's order text is ignored: click decides from m_planId whether to open the plan
        // or set one up.
        m_planBtn->setBlock([this](const QString &) { click(); });
        grid->addWidget(m_planBtn, 3, 1, 1, 2, Qt::AlignVCenter | Qt::AlignLeft);
        showPlanLook();
    }

    m_smallContinueBtn = nullptr;
    if (m_hours.continueTip == 2) {
        m_smallContinueBtn = kit::button(QStringLiteral("提醒续课"), kit::ButtonRole::Compact, panel);
        m_smallContinueBtn->setObjectName(QStringLiteral("smallContinueBtn"));
        m_smallContinueBtn->setFixedSize(65, 23);
        // It shares the door-time row's right cell, which the door time also spans, aligned to the
        // top right.
        grid->addWidget(m_smallContinueBtn, 0, 2, Qt::AlignTop | Qt::AlignRight);
        connect(m_smallContinueBtn, &QPushButton::clicked, this,
                &CourseCardDetailScreen::clickRemindContinuedLessonBtn);
    }
    return panel;
}

void CourseCardDetailScreen::showPlanLook()
{
    if (!m_planBtn)
        return;
    // With a known plan the link shows "查看" in green with the default arrow. Without one it shows
    // the set-up text in the missing-plan colour with the red image. Both looks use a 13×13 image
    // frame.
    if (m_planId)
        m_planBtn->changeBtnTitle(QStringLiteral("查看"), style::green(),
                                  QString::fromUtf8(plans::PlanLinkButton::kDefaultArrow));
    else
        m_planBtn->changeBtnTitle(QStringLiteral("设置教学计划"), style::color(style::kPlanMissing),
                                  QStringLiteral("新查看教学计划详情_red.png"));
    m_planBtn->changeBtnImageFrame(QRect(0, 0, 13, 13));
}

QWidget *CourseCardDetailScreen::createStatisticsPanel(QWidget *parent)
{
    QWidget *panel = whitePanel(parent);
    panel->setObjectName(QStringLiteral("statisticsPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 20, 0, 20);
    column->setSpacing(0);
    // These are reset so that a build without hours leaves the ring, the centre label, the remind
    // button and the grid null for the accessors.
    m_legend.clear();
    m_pieChart = nullptr;
    m_centreLabel = nullptr;
    m_remindBtn = nullptr;
    m_grid = nullptr;

    // With no hours, the panel shows no ring, no legend and no remind button, so neither reminder
    // to confirm can start.
    if (m_hours.hours.isEmpty()) {
        QLabel *none = kit::label(QStringLiteral("暂无课时记录"), kit::TextRole::Secondary, panel);
        none->setObjectName(QStringLiteral("noHoursLabel"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        return panel;
    }

    // The grid is made over the hours for the selection it reports; the ring and the legend
    // are what the teacher sees of them here.
    m_grid = new HourGrid(width() > 0 ? width() : 375, panel);
    m_grid->hide();
    m_grid->setArray(m_hours.hours);
    m_courseIdArray.clear();
    m_buttonTagArr.clear();
    // The selection starts empty on each build, and only the grid's block changes it. While
    // m_counts stays 0, remindAction takes the hour-count path instead of the selection path.
    m_counts = 0;
    m_grid->setBlock([this](const QList<CourseHour> &selected, int counts, const QStringList &tags) {
        m_courseIdArray = selected;
        m_counts = counts;
        m_buttonTagArr = tags;
    });

    m_pieChart = new HourRingChart(ringSlices(m_groups), panel);
    m_pieChart->setFixedSize(150, 150);
    m_pieChart->setInnerCircleRadius(50);
    // The centre shows the groups' total, for example 8 gives "8小时".
    m_centreLabel = new QLabel(QStringLiteral("%1小时").arg(m_groups.total), m_pieChart);
    m_centreLabel->setObjectName(QStringLiteral("centreLabel"));
    m_centreLabel->setFont(style::systemFont(style::kTitlePoints));
    m_centreLabel->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(m_pieChart))->addWidget(m_centreLabel, 0, Qt::AlignCenter);
    column->addWidget(m_pieChart, 0, Qt::AlignHCenter);
    column->addSpacing(30);

    auto *legend = new QGridLayout;
    legend->setContentsMargins(60, 0, 0, 0);
    legend->setHorizontalSpacing(20);
    legend->setVerticalSpacing(0);
    legend->setColumnStretch(0, 1);
    legend->setColumnStretch(1, 1);
    const HourGroup order[] = {HourGroup::Confirmed, HourGroup::Reminded, HourGroup::Pending,
                               HourGroup::Refund};
    // Two columns: row = i / 2 and column = i % 2. Confirmed and Reminded go in the top row,
    // Pending and Refund in the bottom row, and each shows its group's size.
    for (int i = 0; i < 4; ++i) {
        auto *item = new LegendItem(panel);
        item->updateNowView(groupColor(order[i]), groupTitle(order[i]),
                            QString::number(m_groups.of(order[i]).size()));
        legend->addWidget(item, i / 2, i % 2);
        m_legend.append(item);
    }
    column->addLayout(legend);
    column->addSpacing(30);

    // From now on m_hour is the number of pending hours. remindAction reads it: 0 gives the
    // no-hours alert, and 3, for example, opens the hours popup with 3.
    m_hour = int(m_groups.pending.size());

    m_remindBtn = kit::button(QStringLiteral("提醒学生确认"), kit::ButtonRole::Primary, panel);
    m_remindBtn->setObjectName(QStringLiteral("remindConfirmBtn"));
    // The panels are rebuilt after a confirm reminder asks for the hours again, so the new button
    // stays disabled while that call is still out.
    m_remindBtn->setEnabled(!m_confirmCall.isPending());
    auto *remindRow = new QHBoxLayout;
    remindRow->setContentsMargins(10, 0, 10, 0);
    remindRow->addWidget(m_remindBtn);
    column->addLayout(remindRow);
    connect(m_remindBtn, &QPushButton::clicked, this, &CourseCardDetailScreen::remindAction);
    column->addSpacing(20);

    QLabel *tipTitle = kit::label(QStringLiteral("温馨提示:"), kit::TextRole::Secondary, panel);
    tipTitle->setFont(style::systemFont(13));
    tipTitle->setContentsMargins(10, 0, 10, 0);
    column->addWidget(tipTitle);
    column->addSpacing(5);
    QLabel *tip = kit::label(QStringLiteral("提醒学生上课，7天后学生不进行处理，则系统自动确认上课，"
                                            "确认上课后老师会直接收到课时费."),
                             kit::TextRole::Secondary, panel);
    tip->setObjectName(QStringLiteral("tipLabel"));
    tip->setFont(style::systemFont(13));
    tip->setWordWrap(true);
    tip->setContentsMargins(10, 0, 10, 0);
    column->addWidget(tip);
    return panel;
}

}  // namespace orders
