#include "orders/CoursesTabScreen.h"

#include "orders/CourseCardDetailScreen.h"
#include "orders/CourseCardRowDelegate.h"
#include "orders/OrderAcceptanceScreen.h"
#include "orders/OrderMessageListModel.h"
#include "orders/OrderMessageRowDelegate.h"
#include "orders/RowPictures.h"
#include "plans/PlanScreens.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/UiState.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/ImageNamed.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/SocialShare.h"
#include "platform/ui/NavigationController.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"
#include "shell/ScreenNames.h"
#include "shell/SignInRoad.h"

#include <QConcatenateTablesProxyModel>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

namespace net = foundation::net;
namespace style = foundation::style;
namespace kit = foundation::ui::kit;
using foundation::model::UiState;
using shell::BaseScreen;

KW_REGISTER_CLASS(CoursesTabScreen, "MyCourseCardViewController")

namespace {

// The list's one delegate: each row is painted by the delegate of its section, which gets the
// row's index in its own model.
class CoursesListDelegate final : public QStyledItemDelegate
{
public:
    CoursesListDelegate(QConcatenateTablesProxyModel *rows, QAbstractItemDelegate *messages,
                        QAbstractItemDelegate *cards, QObject *parent)
        : QStyledItemDelegate(parent), m_rows(rows), m_messages(messages), m_cards(cards)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QModelIndex source = m_rows->mapToSource(index);
        if (QAbstractItemDelegate *d = delegateFor(source))
            d->paint(painter, option, source);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QModelIndex source = m_rows->mapToSource(index);
        QAbstractItemDelegate *d = delegateFor(source);
        return d ? d->sizeHint(option, source) : QSize();
    }
    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const QModelIndex source = m_rows->mapToSource(index);
        QAbstractItemDelegate *d = delegateFor(source);
        return d && d->editorEvent(event, const_cast<QAbstractItemModel *>(source.model()),
                                   option, source);
    }

private:
    QAbstractItemDelegate *delegateFor(const QModelIndex &source) const
    {
        if (!source.isValid())
            return nullptr;
        return OrderMessageListModel::of(source) ? m_messages : m_cards;
    }

    QConcatenateTablesProxyModel *m_rows;
    QAbstractItemDelegate *m_messages;
    QAbstractItemDelegate *m_cards;
};

// The marketplace's mobile web site, which the invitation share links to.
QString mobileSite()
{
    return platform::Config::string(QStringLiteral("share/mobileSite"),
                                    QStringLiteral("http://m.quorvia.com"));
}

}  // namespace

CoursesTabScreen::Source CoursesTabScreen::Source::marketplace()
{
    Source s;
    s.cards = [](int page, net::ApiCallback done) {
        return ordersApi::courseCards(page, std::move(done));
    };
    s.messages = [](net::ApiCallback done) { return ordersApi::orderMessages(std::move(done)); };
    s.planStates = [](const QStringList &ids, net::ApiCallback done) {
        return ordersApi::planStates(ids, std::move(done));
    };
    s.teacherStatus = [] {
        return foundation::text::leadingInt(foundation::model::SessionManager::shared()
                                                .userInfoValueForKey(QStringLiteral("status")));
    };
    s.signedIn = [] {
        return platform::UserDefaults::standard().boolForKey(foundation::defaultsKeys::kIsLogin);
    };
    return s;
}

CoursesTabScreen::CoursesTabScreen(QWidget *parent)
    : BaseScreen(parent), m_source(Source::marketplace())
{}

CoursesTabScreen::~CoursesTabScreen() = default;

std::optional<plans::PlanLinkButton::Look> CoursesTabScreen::planLinkFor(
    bool plansOn, const PlanStates &states, const QString &orderId,
    std::optional<int> messageHours)
{
    if (!plansOn)
        return std::nullopt;
    const auto it = states.constFind(orderId);
    if (it == states.constEnd()) {
        if (messageHours && *messageHours < 1)
            return std::nullopt;
        return plans::PlanLinkButton::lookForState(std::nullopt);
    }
    return plans::PlanLinkButton::lookForState(it->status);
}

const QList<OrderMessage> &CoursesTabScreen::orderMessages() const { return m_messages->messages(); }

const QList<CourseCard> &CoursesTabScreen::courseCards() const { return m_cards->rows(); }

void CoursesTabScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::reportEvent("kechengliebiaoye_enter", "课程列表页_进入");
    setTitle(QStringLiteral("课程"));

    m_pictures = new RowPictures(this);
    m_messages = new OrderMessageListModel(this);
    m_cards = new foundation::ui::PagedListModel<CourseCard>(
        [this](int page, net::ApiCallback done) { return askCards(page, std::move(done)); },
        [](const net::ApiResult &r) { return ordersApi::readCourseCards(r); }, this);
    m_cards->setPageSize(ordersApi::kCardPageSize);
    m_cards->setDescriber([](const CourseCard &c) {
        return QStringLiteral("%1 %2 %3 剩余%4 总计%5")
            .arg(c.nickname, c.grade, c.subjectName(),
                 c.remainingHours() ? QString::number(*c.remainingHours()) : QString(),
                 c.total_hours);
    });
    m_rows = new QConcatenateTablesProxyModel(this);
    m_rows->addSourceModel(m_messages);
    m_rows->addSourceModel(m_cards);

    const auto plansOn = [] { return UiState::shared().isShowPlanBool(); };
    m_messageRows = new OrderMessageRowDelegate(
        m_pictures,
        [this, plansOn](const OrderMessage &m) {
            return planLinkFor(plansOn(), m_planStates, m.order_id, m.totalHours());
        },
        this);
    m_cardRows = new CourseCardRowDelegate(
        m_pictures,
        [this, plansOn](const CourseCard &c) {
            return planLinkFor(plansOn(), m_planStates, c.order_id, std::nullopt);
        },
        this);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("courseList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(false);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A phone list shows no desktop scroll bar; it scrolls by wheel, drag and the footer.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->viewport()->setAutoFillBackground(true);
    QPalette pal = m_list->viewport()->palette();
    pal.setColor(QPalette::Base, style::background());
    m_list->viewport()->setPalette(pal);
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new CoursesListDelegate(m_rows, m_messageRows, m_cardRows, m_list));
    // The list fills the screen; the state views lie over it in the same cell.
    m_stack = new QGridLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_list, 0, 0);
    foundation::ui::attachRefresh(m_list, m_cards);

    connect(m_pictures, &RowPictures::changed, m_list->viewport(), qOverload<>(&QWidget::update));
    connect(m_messageRows, &OrderMessageRowDelegate::tapped, this, &CoursesTabScreen::messageTapped);
    connect(m_messageRows, &OrderMessageRowDelegate::planTapped, this,
            &CoursesTabScreen::messagePlanTapped);
    connect(m_cardRows, &CourseCardRowDelegate::planTapped, this, &CoursesTabScreen::cardPlanTapped);
    connect(m_cardRows, &CourseCardRowDelegate::tapped, this, &CoursesTabScreen::cardTapped);
    connect(m_cards, &foundation::ui::PagedListModelBase::pageLoaded, this,
            [this](int page, int, bool) { cardsLoaded(page); });
    connect(m_cards, &foundation::ui::PagedListModelBase::pageFailed, this,
            [this](int, const QString &message) { cardsFailed(message); });
    connect(m_cards, &foundation::ui::PagedListModelBase::loadingFinished, this,
            &CoursesTabScreen::removeLoading);

    // The loading overlay shows from here until the first answer of the lists.
    m_loading = new foundation::ui::LoadingOverlay(rect(), this);
    m_loading->show();
    m_loading->raise();

    // Nothing of a teacher who has left stays on the tab: every sign-out, whichever way.
    platform::NotificationCenter::defaultCenter().addObserver(
        foundation::notificationNames::kLogoffSucceeded, this,
        [this](const platform::Notification &) { signedOut(); });

    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kNewPushMessage);
}

void CoursesTabScreen::signedOut()
{
    for (net::ApiCall *call : {&m_messagesCall, &m_plansCall, &m_contactCall, &m_refuseCall,
                               &m_visitCall, &m_complainCall})
        call->cancel();
    // The popups of a row lie on the window, not on the tab.
    const QList<QWidget *> popups{m_reservationView, m_refusalView,   m_customCardView,
                                  m_courseCardTipsView, m_tipsView,  m_tapView,
                                  m_warmPromptView,  m_tapinformationAlterView, m_complainLoading};
    bool closed = false;
    for (QWidget *popup : popups) {
        if (popup) {
            popup->hide();
            popup->deleteLater();
            closed = true;
        }
    }
    if (closed)
        UiState::shared().setIsShowBool(false);
    m_cards->clear();
    m_messages->setMessages({});
    m_planStates.clear();
    m_orderId.clear();
    m_phoneStr.clear();
    removeLoading();
    if (m_noCourseView)
        m_noCourseView->deleteLater();
    m_list->hide();
    createNoLoginStateView();
}

void CoursesTabScreen::resizeEvent(QResizeEvent *event)
{
    BaseScreen::resizeEvent(event);
    // The loading overlay lies over everything, the state views too, and goes on its own.
    if (m_loading)
        m_loading->setGeometry(rect());
}

bool CoursesTabScreen::isSignedIn() const { return m_source.signedIn && m_source.signedIn(); }

void CoursesTabScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    showCustomTabBar();
    recordTabStack(this);
    if (isSignedIn()) {
        if (m_noLoginView)
            m_noLoginView->hide();
        m_list->show();
        if (m_loading)
            m_loading->show();
        refreshData();
    } else {
        m_list->hide();
        if (m_loading)
            m_loading->hide();
        createNoLoginStateView();
    }
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kMainAppeared);
}

void CoursesTabScreen::viewWillDisappear(bool animated)
{
    BaseScreen::viewWillDisappear(animated);
    // The overlay is seen only before the first answer; later loads do not bring it back.
    removeLoading();
    if (m_noCourseView)
        m_noCourseView->deleteLater();
}

void CoursesTabScreen::refreshData() { m_cards->refresh(); }

net::ApiCall CoursesTabScreen::askCards(int page, net::ApiCallback done)
{
    if (!net::isConnectionAvailable()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        return {};  // nothing sent: the header or footer stops at once
    }
    return m_source.cards(page, [this, done = std::move(done)](const net::ApiResult &r) {
        m_lastCardsAnswered = r.answered();
        done(r);
    });
}

void CoursesTabScreen::cardsLoaded(int page)
{
    Q_UNUSED(page);
    updateEmptyState();
    removeLoading();
    requestCourseMessage();
}

void CoursesTabScreen::cardsFailed(const QString &message)
{
    removeLoading();
    // A refused page tells the server's words; a request that did not complete ends silently.
    if (m_lastCardsAnswered && !message.isEmpty())
        foundation::hud::showMessage(message);
}

void CoursesTabScreen::requestCourseMessage()
{
    if (!net::isConnectionAvailable()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        return;
    }
    m_messagesCall = m_source.messages([this](const net::ApiResult &r) {
        removeLoading();
        if (const auto messages = ordersApi::readOrderMessages(r)) {
            m_messages->setMessages(*messages);
            if (UiState::shared().isShowPlanBool())
                getTeachPlanState();
            updateEmptyState();
        } else if (r.answered() && !r.msg.isEmpty()) {
            foundation::hud::showMessage(r.msg);
        }
        emit messagesShown();
    });
}

void CoursesTabScreen::getTeachPlanState()
{
    // The orders of every listed card, then those of the messages, each once.
    QStringList ids;
    for (const CourseCard &c : m_cards->rows()) {
        if (!ids.contains(c.order_id))
            ids.append(c.order_id);
    }
    for (const OrderMessage &m : m_messages->messages()) {
        if (!ids.contains(m.order_id))
            ids.append(m.order_id);
    }
    m_plansCall = m_source.planStates(ids, [this](const net::ApiResult &r) {
        // A refusal, an empty answer or one that starts with "null" leaves the states as they
        // were, and says nothing.
        if (const auto states = ordersApi::readPlanStates(r)) {
            m_planStates = *states;
            m_list->viewport()->update();
        }
        emit planStatesAnswered();
    });
}

void CoursesTabScreen::updateEmptyState()
{
    const bool empty = m_cards->hasLoaded() && m_cards->rowCount() == 0 &&
                       m_messages->rowCount() == 0;
    if (!empty) {
        if (m_noCourseView)
            m_noCourseView->deleteLater();
        return;
    }
    createNoCourseView();
}

void CoursesTabScreen::removeLoading()
{
    if (m_loading)
        m_loading->deleteLater();
    m_loading = nullptr;
}

namespace {

// The picture, a text and a button under it, in a clear view over the whole screen.
QWidget *stateView(QGridLayout *stack, QWidget *parent, const QString &text,
                   const QString &buttonTitle, QPushButton **button)
{
    auto *view = new QWidget(parent);
    stack->addWidget(view, 0, 0);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(30, 50, 30, 0);
    column->setSpacing(20);
    auto *picture = new QLabel(view);
    picture->setFixedSize(100, 100);
    picture->setScaledContents(true);
    picture->setPixmap(foundation::images::imageNamed(QStringLiteral("失望表情")));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    auto *label = kit::label(text, kit::TextRole::Body, view);
    label->setObjectName(QStringLiteral("stateText"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
    *button = kit::button(buttonTitle, kit::ButtonRole::Primary, view);
    (*button)->setObjectName(QStringLiteral("stateButton"));
    (*button)->setFixedWidth(180);
    column->addWidget(*button, 0, Qt::AlignHCenter);
    column->addStretch();
    view->show();
    view->raise();
    stack->activate();
    return view;
}

}  // namespace

void CoursesTabScreen::createNoLoginStateView()
{
    if (m_noLoginView) {
        m_noLoginView->show();
        m_noLoginView->raise();
        return;
    }
    QPushButton *login = nullptr;
    m_noLoginView = stateView(m_stack, this, QStringLiteral("暂无课程信息"), QStringLiteral("登录"), &login);
    m_noLoginView->setObjectName(QStringLiteral("noLoginStateView"));
    connect(login, &QPushButton::clicked, this, &CoursesTabScreen::clickLoginButton);
}

void CoursesTabScreen::createNoCourseView()
{
    if (m_noCourseView)
        m_noCourseView->deleteLater();
    const bool certified = m_source.teacherStatus && m_source.teacherStatus() == 1;
    QPushButton *button = nullptr;
    m_noCourseView =
        stateView(m_stack, this,
                  certified ? QStringLiteral("暂时还没有学生约您的课呢，快去邀请学生获取奖励吧！")
                            : QStringLiteral("您没有认证通过，学生还无法约您的课呢！"),
                  certified ? QStringLiteral("邀请学生") : QStringLiteral("立即认证"), &button);
    m_noCourseView->setObjectName(QStringLiteral("noCourseView"));
    if (certified)
        connect(button, &QPushButton::clicked, this, &CoursesTabScreen::shareClicked);
    else
        connect(button, &QPushButton::clicked, this, &CoursesTabScreen::clickOnceToVerifyButton);
}

void CoursesTabScreen::clickLoginButton()
{
    // Signed in, the teacher is back on the courses tab, with the cards.
    shell::signInRoad::open(this);
}

void CoursesTabScreen::clickOnceToVerifyButton()
{
    platform::NotificationCenter::defaultCenter().post(foundation::notificationNames::kChangeTab,
                                                       QStringLiteral("2"));
}

void CoursesTabScreen::shareClicked()
{
    const QString site = mobileSite();
    const QString title = QStringLiteral("知屿,全国最大的o2o教育辅导平台");
    platform::ShareContent content;
    content.text = QStringLiteral("名师一对一上门服务,免去传统教育机构的中间环节,花更少的钱请更好的"
                                  "老师,教学水平有监督,见证学生的成长,助天下学子,直升名校。快来体验吧!") +
                   site;
    content.imageName = QStringLiteral("Icon-share.png");
    for (const char *p : {"wxsession", "wxtimeline", "qq", "qzone"}) {
        content.titles.insert(QLatin1String(p), title);
        content.urls.insert(QLatin1String(p), site);
    }
    platform::ShareSheet::present(platform::SocialShare::shared().appKey(), content,
                                  {QStringLiteral("wxsession"), QStringLiteral("wxtimeline"),
                                   QStringLiteral("sina")});
}

void CoursesTabScreen::pushHidingTabBar(platform::ViewController *screen, bool animated)
{
    if (auto *tabs = delegate())
        tabs->isHiddenCustomTabBarByBoolean(true);
    screen->setHidesBottomBarWhenPushed(true);
    if (auto *nav = navigationController())
        nav->pushViewController(screen, animated);
    else
        delete screen;
}

void CoursesTabScreen::messageTapped(int row)
{
    if (row < 0 || row >= m_messages->rowCount())
        return;
    const OrderMessage message = m_messages->row(row);
    switch (message.tap()) {
    case OrderMessage::Tap::ReservationPopup:
        openReservationPopup(message);
        break;
    case OrderMessage::Tap::AcceptanceScreen:
        // Contacted and not yet accepted: hours and the first visit are set now.
        platform::reportEvent("kechengliebiaoye_tijiaoyuyuechenggong_click",
                              "课程列表页_提交预约成功_点击");
        m_orderId = message.order_id;
        pushAcceptance(m_orderId);
        break;
    case OrderMessage::Tap::AwaitingVisitPopup:
        openAwaitingVisitPopup(message);
        break;
    case OrderMessage::Tap::PaymentReminder:
        createWarmPromptView();
        break;
    case OrderMessage::Tap::Nothing:
        break;
    }
}

void CoursesTabScreen::messagePlanTapped(int row)
{
    if (row < 0 || row >= m_messages->rowCount())
        return;
    const OrderMessage &m = m_messages->row(row);
    openPlan(m.order_id, m.total_hours, m.student_id, true);
}

void CoursesTabScreen::cardTapped(int row)
{
    if (row < 0 || row >= m_cards->rowCount())
        return;
    const CourseCard card = m_cards->row(row);
    platform::reportEvent("kechengliebiaoye_keshika_click", "课程列表页_课时卡_点击");
    switch (card.kind()) {
    case CourseCard::Kind::WebPage: {
        platform::ViewController *page = shell::ScreenFactory::make(shell::screenNames::kWebPage);
        if (!page) {
            qCInfo(lcUi).noquote() << "no web page screen in this build for card" << card.order_id;
            return;
        }
        if (auto *inputs = dynamic_cast<shell::WebPageInputs *>(page)) {
            inputs->setAtitle(card.nickname);
            inputs->setUrl(card.url_link);
            inputs->setIsShowShare(true);
        }
        pushHidingTabBar(page, true);
        return;
    }
    case CourseCard::Kind::Custom:
        openCustomCardPopup(card);
        return;
    case CourseCard::Kind::Ordinary:
        break;
    }
    // A card without a teacher yet: the tips slide up over the detail screen.
    if (!card.hasTeacher())
        createCourseCardTipsView();
    auto *detail = new CourseCardDetailScreen;
    std::optional<QString> planId;
    const auto state = m_planStates.constFind(card.order_id);
    if (state != m_planStates.constEnd() && !state->planId.isEmpty())
        planId = state->planId;
    detail->setCard(card, planId);
    pushHidingTabBar(detail, true);
}

void CoursesTabScreen::cardPlanTapped(int row)
{
    if (row < 0 || row >= m_cards->rowCount())
        return;
    const CourseCard &c = m_cards->row(row);
    openPlan(c.order_id, c.total_hours, c.student_id, false);
}

void CoursesTabScreen::openPlan(const QString &orderId, const QString &hours,
                                const QString &studentId, bool message)
{
    auto *nav = navigationController();
    const auto hideBar = [this] {
        if (auto *tabs = delegate())
            tabs->isHiddenCustomTabBarByBoolean(true);
    };
    const auto state = m_planStates.constFind(orderId);
    if (state != m_planStates.constEnd()) {
        if (message)
            platform::reportEvent("kechengliebiaoye_jiaoxuejihua_dengdaishangmen_click",
                                  "课程列表页_教学计划_等待老师上门_点击");
        else
            platform::reportEvent("kechengliebiaoye_jiaoxuejihua_keshika_click",
                                  "课程列表页_教学计划_课时卡_点击");
        plans::openPlanEditor(nav, state->planId, hideBar);
        return;
    }
    if (message)
        platform::reportEvent("kechengliebiaoye_shezhijiaoxuejihua_dengdaishangmen_click",
                              "课程列表页_设置教学计划_等待老师上门_点击");
    else
        platform::reportEvent("kechengliebiaoye_shezhijiaoxuejihua_keshika_click",
                              "课程列表页_设置教学计划_课时卡_点击");
    plans::openPlanSetup(nav, hours, studentId, orderId, hideBar);
}

QRect CoursesTabScreen::visualRectOfMessage(int row) const
{
    return m_list->visualRect(m_rows->index(row, 0));
}

QRect CoursesTabScreen::visualRectOfCard(int row) const
{
    return m_list->visualRect(m_rows->index(m_messages->rowCount() + row, 0));
}

}  // namespace orders
