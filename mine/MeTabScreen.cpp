#include "mine/MeTabScreen.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/LeadingNumber.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/SessionManager.h"
#include "foundation/model/TeacherSummary.h"
#include "foundation/model/UiState.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "mine/AvatarRing.h"
#include "mine/CertificationRow.h"
#include "mine/CountersRow.h"
#include "mine/MePromptOverlay.h"
#include "shell/PromptTurns.h"
#include "mine/MeTabTexts.h"
#include "mine/MenuRow.h"
#include "mine/MineNavigation.h"
#include "mine/QrCodePopup.h"
#include "mine/SettingsScreen.h"
#include "mine/ShareEvents.h"
#include "mine/TutorialScreen.h"
#include "mine/web/TeacherHomePageScreen.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/SocialShare.h"
#include "platform/ui/Images.h"
#include "platform/ui/Hud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"
#include "shell/ScreenNames.h"
#include "shell/SignInRoad.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <QVBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::model::SessionManager;
using foundation::model::UiState;
using foundation::text::leadingInt;

KW_REGISTER_CLASS(MeTabScreen, "KWTeacherMineViewController")

namespace {

// The me tab's prompt overlay, as it takes its turn with the other full-window prompts.
const QString kMePromptTurnKind = QStringLiteral("mePrompt");

// The table's grey behind its rows. Painted here rather than by a style sheet: a style sheet on
// the table would put every row under the style-sheet style, whose rule look-ups for each
// widget showed in the time to the first frame.
class FilledArea final : public QWidget
{
public:
    explicit FilledArea(const QColor &color) : m_color(color) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter(this).fillRect(event->rect(), m_color);
    }

private:
    QColor m_color;
};

struct MenuEntry
{
    const char *icon;
    const char *title;
};

const MenuEntry kMenu[] = {
    {"我的钱包(教师端).png", "我的钱包"}, {"我的学生(教师端).png", "我的学生"},
    {"我的评价(教师端).png", "我的评价"}, {"我_我的文章@2x.png", "我的文章"},
    {"推荐有奖(教师端).png", "推荐有奖"}, {"体验教程(教师端).png", "体验教程"},
    {"个人资料(教师端).png", "个人资料"}, {"设置(教师端).png", "设置"},
};

// Rows per section after the certification row and the counters.
const int kSectionRows[] = {4, 2, 1, 1};

QWidget *gap(int height, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setFixedHeight(height);
    return w;
}

bool isLogin()
{
    return platform::UserDefaults::standard().boolForKey(foundation::defaultsKeys::kIsLogin);
}
int launchTimes()
{
    return int(
        platform::UserDefaults::standard().integerForKey(foundation::defaultsKeys::kLaunchCount));
}

}  // namespace

MeTabScreen::MeTabScreen(QWidget *parent) : BaseScreen(parent) { m_withoutBackButton = true; }

MeTabScreen::~MeTabScreen()
{
    shell::PromptTurns::shared().cancel(this);
    if (m_overlay)
        m_overlay->remove();
}

bool MeTabScreen::signedIn() const { return isLogin(); }

bool MeTabScreen::certifiedForHeader() const
{
    return m_teacher && leadingInt(m_teacher->status) == 1;
}

void MeTabScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    // The tab hides its bar whenever it is on top, so its title needs no label in the bar
    // (measuring one loads a face size nothing else on the first frame uses).
    platform::ViewController::setTitle(QStringLiteral("我"));

    const int w = platform::Device::screenSizePoints().width();
    m_headerHeight = w * 375 / 750;

    m_table = new QScrollArea(this);
    m_table->setObjectName(QStringLiteral("meTable"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setWidgetResizable(true);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new FilledArea(style::background());
    content->setObjectName(QStringLiteral("meContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    buildHeader(content);
    column->addWidget(m_headerImage);

    column->addWidget(gap(15, content));
    m_checkRow = new CertificationRow(content);
    connect(m_checkRow, &CertificationRow::clicked, this, &MeTabScreen::certificationRowTapped);
    column->addWidget(m_checkRow);

    column->addWidget(gap(15, content));
    m_counters = new CountersRow(content);
    column->addWidget(m_counters);

    int index = 0;
    for (int rows : kSectionRows) {
        column->addWidget(gap(15, content));
        for (int r = 0; r < rows; ++r, ++index) {
            auto *row = new MenuRow(content);
            row->setIcon(platform::Images::named(QString::fromUtf8(kMenu[index].icon), QSize(28, 28)));
            row->setTitle(QString::fromUtf8(kMenu[index].title));
            const Row which = Row(index);
            connect(row, &MenuRow::clicked, this, [this, which] { menuRowTapped(which); });
            if (r > 0)
                column->addWidget(kit::separator(Qt::Horizontal, content));
            column->addWidget(row);
            m_rows.append(row);
        }
    }
    column->addWidget(gap(30, content));
    column->addStretch(1);
    m_table->setWidget(content);
    QScrollBar *bar = m_table->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this](int offset) {
        m_roolpath = offset;
        if (!m_keepingOffset)
            m_chosenOffset = offset;
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        m_keepingOffset = true;
        bar->setValue(std::min(m_chosenOffset, maximum));
        m_keepingOffset = false;
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    m_loginTimes = 0;
    const QString role = SessionManager::shared().userInfoValueForKey(QStringLiteral("role"));
    // Asked for while loading; shown as soon as the tab is on screen (at most one).
    if (launchTimes() == 1 && !isLogin())
        m_pendingPrompt = 1;
    if (isLogin() && leadingInt(role) == 1) {
        platform::reportEvent("shifourenzhengceng_show", "进入是否认证层");
        if (!m_pendingPrompt)
            m_pendingPrompt = 2;
    }
    const QString userStatus = SessionManager::shared().userInfoValueForKey(QStringLiteral("status"));
    if ((m_teacher && m_teacher->status == QLatin1String("00")) || userStatus == QLatin1String("00")) {
        m_roolpath = 0;
        platform::reportEvent("shifourenzhengceng_show", "进入是否认证层");
        if (!m_pendingPrompt)
            m_pendingPrompt = 2;
    }

    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(foundation::notificationNames::kCleanDataSource, this,
                       [this](const platform::Notification &) { cleanDataSource(); });
    // Any sign-out forgets the records of the teacher who left, not only the settings one.
    center.addObserver(foundation::notificationNames::kLogoffSucceeded, this,
                       [this](const platform::Notification &) { cleanDataSource(); });
    center.addObserver(foundation::notificationNames::kRegistrationFinished, this,
                       [this](const platform::Notification &) { registrationCompleted(); });
    reloadTable();
}

void MeTabScreen::buildHeader(QWidget *parent)
{
    const int w = platform::Device::screenSizePoints().width();
    m_headerImage = new QLabel(parent);
    m_headerImage->setObjectName(QStringLiteral("meHeader"));
    m_headerImage->setFixedHeight(m_headerHeight);
    m_headerImage->setScaledContents(true);
    m_headerImage->setPixmap(platform::Images::fitted(QStringLiteral("MyBGImg.jpg"), QSize(w, m_headerHeight)));

    const auto caption = [this](const QString &text) {
        auto *l = kit::label(text, kit::TextRole::OnPicture, m_headerImage);
        l->setFont(style::systemFont(10));
        l->setAlignment(Qt::AlignCenter);
        l->resize(40, 20);
        return l;
    };
    m_card = kit::iconButton(QStringLiteral("我的二维码.png"), QStringLiteral("二维码"), QSize(40, 40), m_headerImage);
    m_card->setObjectName(QStringLiteral("qrCodeButton"));
    m_cardText = caption(QStringLiteral("二维码"));
    m_host = kit::iconButton(QStringLiteral("我的主页.png"), QStringLiteral("我的主页"), QSize(40, 40), m_headerImage);
    m_host->setObjectName(QStringLiteral("homePageButton"));
    m_hostText = caption(QStringLiteral("我的主页"));
    connect(m_card, &QPushButton::clicked, this, &MeTabScreen::twoBarCodeClick);
    connect(m_host, &QPushButton::clicked, this, &MeTabScreen::hostClick);

    // The ring, made after the buttons, lies over them while they wait behind it.
    auto *ring = new AvatarRing(m_headerImage);
    m_avatar = ring->avatar();
    m_avatar->setObjectName(QStringLiteral("avatar"));
    m_avatar->setPixmap(platform::Images::named(QStringLiteral("laoshi_notLogin.png"), QSize(80, 80)));
    auto *centre = new QVBoxLayout(m_headerImage);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(ring, 0, Qt::AlignCenter);

    placeHeaderButtons(0);
}

void MeTabScreen::placeHeaderButtons(double spread)
{
    // Placed by hand, outside the header's layout: the buttons spring apart from behind the
    // avatar (headViewButtonAnimate), so their places are the animation's.
    const int w = platform::Device::screenSizePoints().width();
    const int y = m_headerHeight / 2 - 20;
    const int centre = w / 2 - 20;
    const int cx = qRound(centre + (w / 4 - 30 - centre) * spread);
    const int hx = qRound(centre + (3 * w / 4 - 10 - centre) * spread);
    m_card->move(cx, y);
    m_cardText->move(cx, y + 40);
    m_host->move(hx, y);
    m_hostText->move(hx, y + 40);
}

void MeTabScreen::headViewButtonAnimate()
{
    QPointer<MeTabScreen> self(this);
    const auto place = [self](double t) {
        if (self)
            self->placeHeaderButtons(t);
    };
    place(0);
    // The buttons spring apart from behind the avatar.
    platform::Animation::run(this, 1500, 0, 1, place, {}, QEasingCurve(QEasingCurve::OutElastic));
}

void MeTabScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    platform::reportEvent("wode_enter", "我的_进入");
    showCustomTabBar();
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kMainAppeared);
    teacherInfoPost();
    if (launchTimes() == 1 && m_loginTimes == 100) {
        m_loginTimes = 0;
        m_pendingPrompt = 3;
    }
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
    recordTabStack(this);
    headViewButtonAnimate();
    reloadTable();
}

void MeTabScreen::viewDidAppear(bool animated)
{
    BaseScreen::viewDidAppear(animated);
    if (m_pendingPrompt) {
        const int variant = m_pendingPrompt;
        m_pendingPrompt = 0;
        createGray(variant);
    }
}

void MeTabScreen::viewWillDisappear(bool animated)
{
    BaseScreen::viewWillDisappear(animated);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
    removeGray();
}

// --- Requests -----------------------------------------------------------------------------------

void MeTabScreen::requestFailed() { foundation::hud::showError(QStringLiteral("网络请求失败"), this); }

namespace {

enum class Shape { Record, Value };

// A reply that came but cannot be read: not the marketplace's envelope, or a success whose
// record is no dictionary (or whose value is a dictionary or a list). It answers nothing: what
// the tab shows stays, and the teacher is told that loading failed.
bool unreadable(const api::ApiResult &r, Shape shape)
{
    if (r.outcome == api::ApiResult::Outcome::NotAnEnvelope)
        return true;
    if (!r.succeeded() || r.list.isEmpty())
        return false;
    const int type = r.list.first().typeId();
    if (shape == Shape::Record)
        return type != QMetaType::QVariantMap;
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantList;
}

}  // namespace

void MeTabScreen::teacherInfoPost()
{
    // Signed out there is no one to ask about: nothing is sent (a request without a token only
    // earns a "sign in again" reply) and nothing is said.
    if (!signedIn())
        return;
    if (!foundation::net::isConnectionAvailable()) {
        foundation::hud::showAlert(kNoNetworkMessage, this);
        return;
    }
    using Outcome = api::ApiResult::Outcome;
    m_authCall = api::authStatus([this](const api::ApiResult &r) {
        readAuthStatus(r);
        certificationStatesAnswered(false);
    });
    sendTeacherInfo();
    m_accountCall = api::accountInfo([this](const api::ApiResult &r) {
        if (r.outcome == Outcome::TransportFailed || unreadable(r, Shape::Record))
            return requestFailed();
        if (!r.answered())
            return;
        if (!r.succeeded()) {
            foundation::hud::showError(r.msg, this);
            return;
        }
        if (auto account = api::accountRecord(r))
            m_account = account;
        reloadTable();
    });
    m_shareCall = api::shareText([this](const api::ApiResult &r) {
        if (r.outcome == Outcome::TransportFailed)
            return requestFailed();
        if (!r.answered())
            return;
        if (!r.succeeded()) {
            foundation::hud::showError(r.msg, this);
            return;
        }
        if (auto texts = api::shareTexts(r)) {
            m_shareInfo = texts->info;
            m_shareTitle = texts->title;
            m_shareUrl = texts->url;
        }
    });
    std::erase_if(m_articleCalls, [](const api::ApiCall &c) { return !c.isPending(); });
    m_articleCalls.push_back(api::articleCount([this](const api::ApiResult &r) {
        if (r.outcome == Outcome::TransportFailed || unreadable(r, Shape::Value))
            return requestFailed();
        if (!r.succeeded())
            return;
        if (auto count = api::articleCountValue(r)) {
            m_articleNum = *count;
            reloadTable();
        }
    }));
}

void MeTabScreen::sendTeacherInfo()
{
    m_teacherCall = api::teacherInfo([this](const api::ApiResult &r) {
        const bool failureTold = readTeacherRecord(r);
        certificationStatesAnswered(failureTold);
        headerRecordAnswered(failureTold);
    });
}

void MeTabScreen::followCertificationStatus(const QString &status)
{
    // The stored record keeps the status of the last sign-in (under review, say) while the
    // marketplace may have decided since; what reads it (the first tab, the shortcuts) follows
    // the marketplace's answer. The same state in another spelling ("01" and 1) is left alone.
    if (status.isEmpty() || !signedIn())
        return;
    auto &session = SessionManager::shared();
    const QString stored = session.userInfoValueForKey(QStringLiteral("status"));
    if (!stored.isEmpty() && leadingInt(stored) == leadingInt(status))
        return;
    session.setUserInfoValue(QStringLiteral("status"), status);
}

void MeTabScreen::readAuthStatus(const api::ApiResult &r)
{
    if (r.outcome == api::ApiResult::Outcome::TransportFailed) {
        qCInfo(lcUi).noquote() << "error－" << r.error.description;
        return;
    }
    m_authUnread = unreadable(r, Shape::Record);
    if (m_authUnread || !r.succeeded()) {
        m_authRead = !m_authUnread && r.answered();
        return;
    }
    m_authRead = true;
    if (auto result = api::authResult(r))
        m_authType = *result;
}

bool MeTabScreen::readTeacherRecord(const api::ApiResult &r)
{
    if (r.outcome == api::ApiResult::Outcome::TransportFailed) {
        requestFailed();
        return true;
    }
    if (unreadable(r, Shape::Record)) {
        m_teacherUnread = true;
        requestFailed();
        return true;
    }
    if (!r.succeeded())
        return false;
    m_teacherUnread = false;
    // Emptied first: a reply without a record leaves the record empty.
    m_teacher = api::teacherRecord(r);
    if (m_teacher) {
        followCertificationStatus(m_teacher->status);
        updateHeadViewData();
    }
    reloadTable();
    return false;
}

// --- Drawing ------------------------------------------------------------------------------------

void MeTabScreen::updateHeadViewData()
{
    if (!m_avatar)
        return;
    const QString gender = m_teacher ? m_teacher->gender : QString();
    const QString avatar = m_teacher ? m_teacher->avatarNew : QString();
    const QPixmap placeholder = platform::Images::named(texts::avatarPlaceholder(gender), QSize(80, 80));
    if (texts::hasOwnAvatar(avatar))
        foundation::webImage::setImageWithUrl(m_avatar, avatar, placeholder);
    else
        m_avatar->setPixmap(placeholder);
}

void MeTabScreen::reloadTable()
{
    if (!m_checkRow)
        return;
    const bool in = signedIn();
    QLabel *title = m_checkRow->textLabelCell();
    title->setText(in ? QStringLiteral("认证") : QStringLiteral("去登录"));
    title->setAlignment(in ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
    m_checkRow->setAccessibleName(title->text());
    m_checkRow->detailTextLabelCell()->setText(QString());

    const texts::Counters c = texts::counters(in, m_teacher, m_account);
    m_counters->classTimes()->setText(c.lessons);
    m_counters->money()->setText(c.income);
    m_counters->judge()->setText(c.rating);

    m_rows[Wallet]->setSubTitle(texts::walletText(in, m_account));
    m_rows[Students]->setSubTitle(texts::studentsText(in, m_teacher));
    m_rows[Evaluations]->setSubTitle(texts::evaluationsText(in, m_teacher));
    m_rows[Articles]->setSubTitle(texts::articlesText(in, m_articleNum));
}

// --- Taps ---------------------------------------------------------------------------------------

void MeTabScreen::certificationRowTapped()
{
    if (!signedIn()) {
        shell::signInRoad::open(this);
        return;
    }
    // The states were not read (their replies could not be): the overview would show states
    // nobody read ("未认证" for a certified teacher). The teacher is told, and they are asked
    // again.
    if (m_teacherUnread || m_authUnread) {
        requestFailed();
        teacherInfoPost();
        return;
    }
    // A state not read yet is still on its way (a slow server): the overview would show "未认证"
    // for it. It opens once it is read. (States read before are shown while they are asked again.)
    whenStatesRead([this] { openCertificationOverview(); });
}

void MeTabScreen::whenStatesRead(std::function<void()> tap)
{
    if (!statesOnTheirWay()) {
        tap();
        return;
    }
    // The latest tap is the one made; one busy sign for all of them.
    if (!m_waitingTap) {
        m_overviewFailureTold = false;
        m_overviewLoading = platform::Hud::showHUDAddedTo(this, true);
    }
    m_waitingTap = std::move(tap);
}

void MeTabScreen::certificationStatesAnswered(bool failureTold)
{
    if (!m_waitingTap)
        return;
    m_overviewFailureTold = m_overviewFailureTold || failureTold;
    if (statesOnTheirWay())
        return;
    std::function<void()> tap = std::exchange(m_waitingTap, {});
    if (auto *hud = qobject_cast<platform::Hud *>(m_overviewLoading.data()))
        hud->hide(true);
    // The tap is made on states read. With one lost, refused or unreadable nothing opens,
    // and the teacher is told (once) that loading failed.
    if (!m_teacher || !m_authRead || m_teacherUnread || m_authUnread) {
        if (!std::exchange(m_overviewFailureTold, false))
            requestFailed();
        return;
    }
    m_overviewFailureTold = false;
    // Only while the tab is still the screen on top.
    if (navigationController() && navigationController()->topViewController() != this)
        return;
    tap();
}

bool MeTabScreen::statesOnTheirWay() const
{
    return (m_teacherCall.isPending() && !m_teacher) || (m_authCall.isPending() && !m_authRead);
}

void MeTabScreen::openCertificationOverview()
{
    const int state = texts::certificationState(m_teacher ? m_teacher->status : QString());
    const QString authType = m_authType;
    pushByName(this, QStringLiteral("IsAuthenticateViewController"),
               [state, authType](platform::ViewController *screen) {
                   if (auto *inputs = dynamic_cast<shell::CertificationOverviewInputs *>(screen)) {
                       inputs->setIsAuthSuccess(state);
                       inputs->setAuthResult(authType);
                   }
               });
}

void MeTabScreen::menuRowTapped(Row row)
{
    // The tutorial is for everyone; every other row needs a signed-in teacher (a certified
    // record alone does not do: the teacher may have signed out since).
    if (row == Tutorial) {
        platform::reportEvent("wode_tiyanjiaocheng_click", "我的_体验教程_点击");
        pushScreen(this, new TutorialScreen);
        return;
    }
    if (!signedIn()) {
        signInFirst([row](MeTabScreen &me) { me.menuRowTapped(row); });
        return;
    }
    switch (row) {
    case Wallet:
        platform::reportEvent("wode_wodeqianbao_click", "wode_wodeqianbao_click");
        pushByName(this, shell::screenNames::kWallet);
        break;
    case Students:
        platform::reportEvent("wode_wodexuesheng_click", "的_我的学生_点击");
        pushByName(this, shell::screenNames::kMyStudents);
        break;
    case Evaluations:
        // The screen is given the record's figures: not before it is read.
        whenStatesRead([this] {
            platform::reportEvent("wode_wodepingjia_click", "我的_我的评价_点击");
            const double score = m_teacher ? texts::averageScore(*m_teacher) : 0;
            const QString count =
                m_teacher ? platform::valueText(m_teacher->snratingNum) : QString();
            pushByName(this, shell::screenNames::kEvaluations,
                       [score, count](platform::ViewController *screen) {
                           if (auto *inputs = dynamic_cast<shell::EvaluationsInputs *>(screen)) {
                               inputs->setScoreNum(score);
                               inputs->setSnratingNum(count);
                           }
                       });
        });
        break;
    case Articles:
        // The list is given the consultancy state: not before it is read.
        whenStatesRead([this] {
            const QString authType = m_authType;
            pushByName(this, QStringLiteral("KWArticleListViewController"),
                       [authType](platform::ViewController *screen) {
                           if (auto *inputs = dynamic_cast<shell::ArticleListInputs *>(screen))
                               inputs->setAutoType(authType);
                           if (auto *base = dynamic_cast<shell::BaseScreen *>(screen))
                               base->setNavTitle(screen, QStringLiteral("我的文章"));
                       });
        });
        break;
    case Recommend:
        if (!m_teacher || m_teacher->status != QLatin1String("01"))
            platform::reportEvent("wode_tuijianyoujiang_click", "我的_推荐有奖_点击");
        pushByName(this, QStringLiteral("KWRecommendGetGiftWebViewController"));
        break;
    case Profile:
        platform::reportEvent("wode_gerenziliao_click", "我的_个人资料_点击");
        if (leadingInt(SessionManager::shared().userInfoValueForKey(QStringLiteral("role"))) == 2)
            pushByName(this, shell::screenNames::kPersonalCenter);
        else
            createGray(2);
        break;
    case Settings: {
        platform::reportEvent("wode_shezhi_click", "我的_设置_点击");
        auto *settings = new SettingsScreen;
        settings->setTag(1);
        pushScreen(this, settings);
        break;
    }
    case Tutorial:
        break;
    }
}

void MeTabScreen::twoBarCodeClick()
{
    platform::reportEvent("wode_erweima_click", "我的_二维码_点击");
    headerButtonTapped(QrCode);
}

void MeTabScreen::hostClick()
{
    platform::reportEvent("wode_wodezhuye_click", "我的_我的主页_点击");
    headerButtonTapped(HomePage);
}

void MeTabScreen::headerButtonTapped(HeaderButton button)
{
    if (!signedIn()) {
        signInFirst([button](MeTabScreen &me) { me.headerButtonTapped(button); });
        return;
    }
    if (certifiedForHeader()) {
        openHeaderButton(button);
        return;
    }
    // Not certified as far as the tab knows, or not known yet: the marketplace may have
    // certified the teacher since the status was read. It is asked (or its answer on the way
    // awaited), and the button acts on what it says.
    if (!m_teacherCall.isPending()) {
        if (!foundation::net::isConnectionAvailable()) {
            foundation::hud::showAlert(kNoNetworkMessage, this);
            return;
        }
        sendTeacherInfo();
    }
    if (!m_headerTap)
        m_headerLoading = platform::Hud::showHUDAddedTo(this, true);
    m_headerTap = button;
}

void MeTabScreen::headerRecordAnswered(bool failureTold)
{
    if (!m_headerTap)
        return;
    const HeaderButton button = *std::exchange(m_headerTap, std::nullopt);
    if (auto *hud = qobject_cast<platform::Hud *>(m_headerLoading.data()))
        hud->hide(true);
    if (failureTold)
        return;
    if (navigationController() && navigationController()->topViewController() != this)
        return;
    if (certifiedForHeader()) {
        openHeaderButton(button);
        return;
    }
    if (!m_teacher || m_teacherUnread) {
        requestFailed();
        return;
    }
    foundation::hud::showMessage(
        texts::headerButtonClosed(m_teacher->status, button == QrCode ? QStringLiteral("二维码")
                                                           : QStringLiteral("我的主页")),
        this);
}

void MeTabScreen::openHeaderButton(HeaderButton button)
{
    if (button == QrCode) {
        platform::reportEvent("erweimaceng_show", "进入二维码层");
        new QrCodePopup(window());
        return;
    }
    auto *page = new web::TeacherHomePageScreen;
    auto teacher = std::make_shared<foundation::model::TeacherSummary>();
    teacher->user_id = api::userId();
    page->setTeacherModel(teacher);
    page->setIsShowToolbar(false);
    pushScreen(this, page);
}

void MeTabScreen::signInFirst(std::function<void(MeTabScreen &)> tap)
{
    // The sign-in rebuilds the main screen: the tap is made on its me tab.
    shell::signInRoad::open(this, [tap](platform::NavigationController &tab) {
        if (auto *me = qobject_cast<MeTabScreen *>(tab.rootViewController()))
            tap(*me);
    });
}

void MeTabScreen::shareCoupon()
{
    const QString site = foundation::net::BaseAddresses::shared().wapServerAddress();
    const QString text = m_shareInfo.value_or(
        QStringLiteral("名师一对一上门服务,免去传统教育机构的中间环节,花更少的钱请更好的老师,"
                       "教学水平有监督,见证学生的成长,助天下学子,直升名校。快来体验吧!")
        + site);
    const QString link = m_shareUrl.value_or(site);
    const QString title = m_shareTitle.value_or(QStringLiteral("知屿,全国最大的o2o教育辅导平台"));
    auto &share = platform::SocialShare::shared();
    for (const char *target : {"wxsession", "wxtimeline", "wxfavorite", "qq", "qzone"})
        share.setShareContent(QString::fromLatin1(target), title, link);
    platform::SocialShare::Callbacks callbacks;
    callbacks.closed = [] { platform::reportEvent("fenxiangceng_dismiss", "分享层_关闭"); };
    callbacks.platformChosen = [](const QString &p) { shareEvents::platformChosen(p); };
    callbacks.finished = [](int code, const QVariantMap &data) { shareEvents::finished(code, data); };
    share.presentSheet(window(), {share.appKey(), text,
                                  platform::Images::named(QStringLiteral("Icon-share.png")).toImage(),
                                  {QStringLiteral("wxsession"), QStringLiteral("wxtimeline"),
                                   QStringLiteral("sina")}},
                       this, callbacks);
}

// --- The prompt overlay -------------------------------------------------------------------------

void MeTabScreen::createGray(int variant)
{
    if (m_overlay || shell::PromptTurns::shared().isWaiting(kMePromptTurnKind))
        return;
    // Over another full-window prompt (the recommendation after a sign-in) it waits its turn.
    shell::PromptTurns::shared().whenFree(this, kMePromptTurnKind, [this, variant] {
        if (m_overlay)
            return;
        // The strip lies over the certification row wherever the tab has laid it out (below the
        // header and its gap), not at the header's foot.
        QWidget *host = window();
        const int rowTop = m_checkRow && host ? m_checkRow->mapTo(host, QPoint(0, 0)).y()
                                              : m_headerHeight + 15;
        m_overlay = new MePromptOverlay(variant, rowTop, m_roolpath == 0, host);
        shell::PromptTurns::shared().hold(m_overlay);
        connect(m_overlay, &MePromptOverlay::laterClicked, this, [](int v) {
            if (v == 2)
                platform::reportEvent("shifourenzhengceng_shaohourenzheng_click", "是否认证层_稍后认证_点击");
        });
        connect(m_overlay, &MePromptOverlay::nowClicked, this, &MeTabScreen::promptNow);
    });
}

void MeTabScreen::removeGray()
{
    // One still waiting for its turn goes too: it belongs to this tab being on screen.
    shell::PromptTurns::shared().cancel(this);
    if (m_overlay)
        m_overlay->remove();
    m_overlay = nullptr;
}

void MeTabScreen::promptNow(int variant)
{
    // The overlay goes when this tab disappears under the new screen.
    if (variant == 1) {
        m_loginTimes = 100;
        pushScreen(this, new TutorialScreen);
    } else if (variant == 3) {
        shell::signInRoad::open(this);
    } else {
        platform::reportEvent("shifourenzhengceng_lijirenzheng_click", "是否认证层_立即认证_点击");
        if (!pushByName(this, shell::screenNames::kIdentityCertification))
            removeGray();
    }
}

// --- Notifications ------------------------------------------------------------------------------

void MeTabScreen::cleanDataSource()
{
    // Whoever comes next starts at the top, the header in view.
    m_chosenOffset = 0;
    if (m_table)
        m_table->verticalScrollBar()->setValue(0);
    m_teacher.reset();
    m_teacherUnread = false;
    m_authUnread = false;
    m_authRead = false;
    m_authType = QStringLiteral("not_auth");
    m_waitingTap = {};
    if (auto *hud = qobject_cast<platform::Hud *>(m_overviewLoading.data()))
        hud->hide(false);
    m_headerTap.reset();
    if (auto *hud = qobject_cast<platform::Hud *>(m_headerLoading.data()))
        hud->hide(false);
    // The wallet and article rows forget the figures of the teacher who signed out.
    m_account.reset();
    m_articleNum = QVariant();
    updateHeadViewData();
    reloadTable();
}

void MeTabScreen::registrationCompleted() { createGray(2); }

}  // namespace mine
