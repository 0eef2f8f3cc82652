/*
 * Builds a paged coupon list with an exchange-code box, shared by two screens: "my coupons" and
 * the coupon choice for an order. CouponListScreen builds the exchange box, a sections layout and
 * a hidden empty state, and wires pull-to-refresh and load-more to addRequest. Each reply is kept
 * per page in m_pages; listAnswered stores a page and rebuild regroups every stored page into a
 * usable and an unusable section. The subclasses supply isUsable, listUserId, configureRow and
 * reportEvent, and decide when the first request goes out. An exchanged code reloads the list from
 * page 1.
 */
#include "wallet/CouponsScreen.h"

#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "platform/core/Logging.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ScreenFactory.h"
#include "shell/ScreenInputs.h"
#include "shell/ScreenNames.h"
#include "wallet/CouponRow.h"
#include "wallet/Money.h"
#include "wallet/WalletUi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace wallet {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::net::ApiResult;

KW_REGISTER_CLASS(CouponsScreen, "KWMyCouponViewController")
KW_REGISTER_CLASS(ChooseCouponScreen, "KWChooseCouponViewController")

namespace {

// More coupons may follow a reply that holds this many.
constexpr int kFullPage = 20;

}  // namespace

CouponListScreen::CouponListScreen(QWidget *parent) : BaseScreen(parent) {}

QString CouponListScreen::listUserId() const { return walletApi::userId(); }

void CouponListScreen::configureRow(CouponRow *, bool) {}

bool CouponListScreen::isEmptyStateShown() const { return !m_empty.isNull() && m_empty->isVisible(); }

void CouponListScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    m_rules = setRightButton(QStringLiteral("使用规则"), style::white());
    m_rules->setObjectName(QStringLiteral("rulesButton"));
    // Drops any clicked connection that setRightButton made to this screen, so a tap runs only
    // rightButtonAction.
    disconnect(m_rules, &QPushButton::clicked, this, nullptr);
    connect(m_rules, &QPushButton::clicked, this, [this] { rightButtonAction(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("couponContent"));
    ui::fill(content, style::background());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The exchange-code box.
    auto *header = new QWidget(content);
    header->setFixedHeight(170);
    auto *top = new QVBoxLayout(header);
    top->setContentsMargins(12, 10, 12, 10);
    top->setSpacing(0);
    auto *have = kit::label(QStringLiteral("我有兑换码"), kit::TextRole::Body, header);
    have->setFont(style::systemFont(14));
    have->setFixedHeight(40);
    top->addWidget(have);
    auto *box = new QHBoxLayout;
    box->setSpacing(0);
    m_field = new QLineEdit(header);
    m_field->setObjectName(QStringLiteral("duihuanmaTextField"));
    m_field->setAccessibleName(QStringLiteral("兑换码"));
    m_field->setPlaceholderText(QStringLiteral("  输入兑换码立即兑换卡券或助学金"));
    m_field->setFixedHeight(100);
    kit::style(m_field, kit::FieldRole::Quiet);
    m_field->setFont(style::systemFont(14));
    // Return only takes the focus away; the exchange itself needs the button.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_field->clearFocus(); });
    box->addWidget(m_field, 1);
    m_exchange = kit::button(QStringLiteral("兑换"), kit::ButtonRole::Primary, header);
    m_exchange->setObjectName(QStringLiteral("exchangeButton"));
    m_exchange->setFixedSize(58, 100);
    kit::styleLook(m_exchange, kit::ButtonRole::Primary, style::kTitlePoints);
    connect(m_exchange, &QPushButton::clicked, this, [this] { duihuanButtonClick(); });
    box->addWidget(m_exchange);
    top->addLayout(box);
    column->addWidget(header);

    auto *sections = new QWidget(content);
    m_sections = new QVBoxLayout(sections);
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(0);
    column->addWidget(sections);

    // The empty state below the exchange box.
    m_empty = new QWidget(content);
    m_empty->setFixedHeight(152);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(15, 30, 15, 0);
    // A white box framed in the house green, the words in its middle.
    QFrame *emptyBox = ui::framedPanel(style::green(), m_empty);
    emptyBox->setObjectName(QStringLiteral("emptyCouponBox"));
    emptyBox->setFixedHeight(122);
    auto *emptyWords = new QVBoxLayout(emptyBox);
    auto *emptyText = kit::label(QStringLiteral("暂无可用代金券哦！"), kit::TextRole::Secondary, emptyBox);
    emptyText->setFont(style::systemFont(14));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyWords->addWidget(emptyText);
    emptyColumn->addWidget(emptyBox);
    m_empty->hide();
    column->addWidget(m_empty);
    column->addStretch(1);
    m_scroll->setWidget(content);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    // Pulling down asks for page 1 again; reaching the bottom asks for the next page.
    m_header = new platform::RefreshHeader(m_scroll, [this] { tableviewHeaderRefresh(); });
    m_footer = new platform::LoadMoreFooter(m_scroll, [this] { tableviewFooterRefresh(); });
    // The footer stays hidden until a full page suggests more coupons may follow.
    m_footer->setIdleTitle(QString());
    m_footer->hide();
}

void CouponListScreen::addRequest()
{
    // The overlay shows on the first request, or on every request when overlayEveryRequest is
    // true.
    if (overlayEveryRequest() || m_firstLoad)
        ui::showLoading(m_loading);
    m_firstLoad = false;
    // The page is captured by value, so the reply is filed under the page it asked for even if
    // m_page changes before it arrives.
    const int page = m_page;
    m_list = walletApi::couponList(page, listUserId(), orderId(),
                                   [this, page](const ApiResult &r) { listAnswered(page, r); });
}

void CouponListScreen::tableviewHeaderRefresh()
{
    m_page = 1;
    addRequest();
}

void CouponListScreen::tableviewFooterRefresh()
{
    // With no more pages, or a request still out, only the footer's spinner is stopped.
    if (!m_more || m_list.isPending()) {
        m_footer->endRefreshing();
        return;
    }
    // QMap keys are sorted, so lastKey is the highest page stored: with pages {1, 2} the next
    // request is page 3.
    m_page = int(m_pages.isEmpty() ? 1 : m_pages.lastKey() + 1);
    addRequest();
}

void CouponListScreen::listAnswered(int page, const ApiResult &result)
{
    if (m_header->isRefreshing())
        m_header->endRefreshing();
    if (m_footer->isRefreshing())
        m_footer->endRefreshing();
    ui::hideLoading(m_loading);
    if (result.outcome == ApiResult::Outcome::TransportFailed) {
        qCWarning(lcNet) << "请求失败";
        // The page is asked again next time.
        m_page = m_pages.isEmpty() ? 1 : m_pages.lastKey();
        return;
    }
    if (!result.answered())
        return;
    if (!result.succeeded()) {
        foundation::hud::showError(result.msg);
        m_page = m_pages.isEmpty() ? 1 : m_pages.lastKey();
        return;
    }
    const QList<Coupon> coupons = walletApi::readCoupons(result);
    // A reply of exactly 20 counts as full, so the next page may come back empty; that case is
    // handled below.
    m_more = coupons.size() >= kFullPage;
    m_footer->setVisible(m_more);
    m_isHaveCoupon = !coupons.isEmpty();
    if (coupons.isEmpty()) {
        // An empty page 1 clears all pages and shows the empty state. An empty later page is
        // dropped and m_page rolls back to the highest page that is left.
        if (page == 1) {
            m_pages.clear();
            rebuild();
            m_empty->show();
        } else {
            m_pages.remove(page);
            m_page = m_pages.isEmpty() ? 1 : m_pages.lastKey();
        }
        return;
    }
    m_empty->hide();
    if (page == 1)
        m_pages.clear();
    // A page asked again replaces its own rows.
    m_pages.insert(page, coupons);
    // The heading counts come from the last coupon of the newest page.
    m_yyNum = coupons.last().usableCount;
    m_fyyNum = coupons.last().unusableCount;
    rebuild();
}

void CouponListScreen::rebuild()
{
    m_usable.clear();
    m_unusable.clear();
    // QMap iterates in page order, so the rows follow page order whatever order the replies
    // arrived in.
    for (const QList<Coupon> &pageCoupons : std::as_const(m_pages)) {
        for (const Coupon &c : pageCoupons) {
            if (isUsable(c)) {
                m_usable.append(c);
            } else {
                m_unusable.append(c);
                m_isHaveLostCoupon = true;
            }
        }
    }
    // Every old heading and row is removed before the sections are built again.
    for (QWidget *w : m_sectionWidgets)
        w->deleteLater();
    m_sectionWidgets.clear();
    m_rows[0].clear();
    m_rows[1].clear();
    m_noCouponRow = false;
    auto heading = [this](const QString &text) {
        auto *label = kit::label(text, kit::TextRole::Secondary);
        label->setObjectName(QStringLiteral("couponHeading"));
        label->setContentsMargins(15, 8, 15, 4);
        m_sections->addWidget(label);
        m_sectionWidgets.append(label);
    };
    auto addRows = [this](const QList<Coupon> &list, int section) {
        for (int i = 0; i < list.size(); ++i) {
            // Only the usable section of the coupon choice uses ChooseCouponRow; every other row
            // is a plain CouponRow.
            CouponRow *row = section == 0 && qobject_cast<ChooseCouponScreen *>(this)
                                 ? new ChooseCouponRow(list.at(i))
                                 : new CouponRow(list.at(i));
            // configureRow runs before the row is appended to m_rows, which ChooseCouponScreen
            // relies on for the row's index.
            configureRow(row, section == 0);
            m_sections->addWidget(row);
            m_sectionWidgets.append(row);
            m_rows[section].append(row);
        }
    };
    if (!m_usable.isEmpty() || !m_unusable.isEmpty())
        heading(QStringLiteral("可用代金券(%1)").arg(m_yyNum != 0 ? m_yyNum : int(m_usable.size())));
    // With no usable coupon but unusable ones seen, the placeholder row fills the usable section.
    if (m_usable.isEmpty() && m_isHaveLostCoupon) {
        auto *none = new NoCouponRow;
        m_sections->addWidget(none);
        m_sectionWidgets.append(none);
        m_noCouponRow = true;
    }
    addRows(m_usable, 0);
    if (m_isHaveLostCoupon && !m_unusable.isEmpty()) {
        heading(QStringLiteral("不可用代金券(%1)")
                    .arg(m_fyyNum != 0 ? m_fyyNum : int(m_unusable.size())));
        addRows(m_unusable, 1);
    }
}

QStringList CouponListScreen::headings() const
{
    QStringList out;
    // Only the QLabel headings are collected, in section order; rows are skipped.
    for (QWidget *w : m_sectionWidgets)
        if (auto *label = qobject_cast<QLabel *>(w); label && !w->property("deleted").toBool())
            out.append(label->text());
    return out;
}

QList<CouponRow *> CouponListScreen::rows(int section) const
{
    // Any section other than 0 or 1 gives an empty list.
    return section == 0 || section == 1 ? m_rows[section] : QList<CouponRow *>();
}

void CouponListScreen::duihuanButtonClick()
{
    // Only one exchange runs at a time, and an empty code is refused with an alert before any
    // request.
    if (m_exchangeCall.isPending())
        return;
    if (m_field->text().isEmpty()) {
        ui::alert(QString(), QStringLiteral("兑换码为空"));
        return;
    }
    reportEvent(QStringLiteral("exchange"));
    m_field->clearFocus();
    // The button stays disabled until the exchange is answered; exchangeAnswered enables it again
    // whatever the outcome.
    m_exchange->setEnabled(false);
    m_exchangeCall = walletApi::exchangeCoupon(m_field->text(),
                                               [this](const ApiResult &r) { exchangeAnswered(r); });
}

void CouponListScreen::exchangeAnswered(const ApiResult &result)
{
    m_exchange->setEnabled(true);
    if (!result.answered())
        return;
    if (!result.succeeded()) {
        foundation::hud::showError(result.msg);
        return;
    }
    // A successful exchange reloads from page 1, so the new coupon appears in the list.
    tableviewHeaderRefresh();
}

void CouponListScreen::rightButtonAction()
{
    reportEvent(QStringLiteral("rules"));
    // The usage rules are a page of the marketplace's web server, shown in the in-app web page
    // with its share button; my coupons ask for their list again when it closes.
    auto *nav = navigationController();
    // Without a navigation controller no page is made and nothing happens.
    platform::ViewController *page = nav ? shell::ScreenFactory::make(shell::screenNames::kWebPage)
                                         : nullptr;
    if (!page)
        return;
    if (auto *inputs = dynamic_cast<shell::WebPageInputs *>(page)) {
        inputs->setAtitle(QStringLiteral("使用规则"));
        inputs->setUrl(QStringLiteral("@/userule.html"));  // "@": the web-page server
        inputs->setIsShowShare(false);  // false: the "分享" button shows
    }
    nav->pushViewController(page, true);
}

QString CouponListScreen::shareForRewardUrl()
{
    auto &session = foundation::model::SessionManager::shared();
    // Builds the share address from the web server's address, the share path, and the user's
    // area_id and user id, both percent-encoded as query values.
    return QStringLiteral("%1%2/?from_id=ios&area_id=%3&user_id=%4")
        .arg(foundation::net::BaseAddresses::shared().wapServerAddress(),
             QStringLiteral("do/coupons/share"),
             QString::fromUtf8(QUrl::toPercentEncoding(session.userInfoValueForKey(QStringLiteral("area_id")))),
             QString::fromUtf8(QUrl::toPercentEncoding(walletApi::userId())));
}

// ---- my coupons --------------------------------------------------------------------------------

void CouponsScreen::viewDidLoad()
{
    // The title is set before the shared viewDidLoad builds the screen; the navigation title is
    // set after it.
    setTitle(QStringLiteral("我的代金券"));
    CouponListScreen::viewDidLoad();
    setNavTitle(this, QStringLiteral("我的代金券"));
    platform::Analytics::shared().event(QStringLiteral("enter_my_coupon"));
}

void CouponsScreen::viewWillAppear(bool animated)
{
    CouponListScreen::viewWillAppear(animated);
    // Each appearance asks again for the current m_page. After loading more pages that is the last
    // page, whose rows are then replaced rather than added.
    addRequest();
}

void CouponsScreen::reportEvent(const QString &what)
{
    auto &analytics = platform::Analytics::shared();
    if (what == QLatin1String("exchange"))
        analytics.event(QStringLiteral("my_coupon_exchange"));
    else if (what == QLatin1String("rules"))
        analytics.event(QStringLiteral("my_coupon_click_rule"));
}

void CouponsScreen::backToBeforeView()
{
    platform::Analytics::shared().event(QStringLiteral("my_coupon_back"));
    // The exit is logged before the base class goes back.
    BaseScreen::backToBeforeView();
}

// ---- coupon choice ------------------------------------------------------------------------------

void ChooseCouponScreen::viewDidLoad()
{
    setTitle(QStringLiteral("选择代金券"));
    CouponListScreen::viewDidLoad();
    setNavTitle(this, QStringLiteral("选择代金券"));
    platform::Analytics::shared().event(QStringLiteral("enter_selectChooseCoupon"));
    // Unlike my coupons, the choice loads only once, when it is built.
    addRequest();
}

bool ChooseCouponScreen::isUsable(const Coupon &coupon) const
{
    // A coupon in an unusable state is excluded whatever its minimum.
    if (coupon.isUnusableState())
        return false;
    // Minimums and the order are compared in cents.
    return money::fromServer(coupon.amountLimit) <= money::fromServer(m_money);
}

QString ChooseCouponScreen::listUserId() const
{
    const bool signedIn = platform::UserDefaults::standard().boolForKey(
        QLatin1String(foundation::model::SessionManager::kIsLoginKey));
    // A signed-in user's own id is used; otherwise the list is asked for m_studentId.
    return signedIn ? walletApi::userId() : m_studentId;
}

void ChooseCouponScreen::configureRow(CouponRow *row, bool usableSection)
{
    // The tick shows only when a coupon id was passed in and matches this coupon's id.
    row->setTickVisible(!m_checkCouponId.isEmpty() && row->coupon().id == m_checkCouponId);
    // Rows in the unusable section let clicks pass through, so they cannot be picked.
    row->setAttribute(Qt::WA_TransparentForMouseEvents, !usableSection);
    if (usableSection) {
        // rows(0) does not yet hold this row, so its size is this row's index within the usable
        // section.
        const int index = int(rows(0).size());
        connect(row, &CouponRow::clicked, this, [this, index] { pick(index); });
    }
}

void ChooseCouponScreen::pick(int row)
{
    if (row < 0 || row >= usable().size())
        return;
    platform::Analytics::shared().event(QStringLiteral("selectChooseCoupon_selectCoupon"));
    const Coupon coupon = usable().at(row);
    // Picking the ticked coupon again clears the choice and emits nullopt; any other coupon is
    // emitted as the new choice. Both cases pop the screen.
    if (coupon.id == m_checkCouponId) {
        m_checkCouponId.clear();
        emit couponChosen(std::nullopt);
    } else {
        emit couponChosen(coupon);
    }
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

void ChooseCouponScreen::reportEvent(const QString &what)
{
    auto &analytics = platform::Analytics::shared();
    if (what == QLatin1String("exchange"))
        analytics.event(QStringLiteral("selectChooseCoupon_duihuan"));
    else if (what == QLatin1String("rules"))
        analytics.event(QStringLiteral("selectChooseCoupon_usageRules"));
}

void ChooseCouponScreen::backToBeforeView()
{
    platform::Analytics::shared().event(QStringLiteral("selectChooseCoupon_back"));
    BaseScreen::backToBeforeView();
}

KW_REGISTER_SCREEN("CouponsScreen", "my coupons (the demo teacher's)",
                   [](platform::ScreenStage &stage) {
                       ui::previewSignIn(stage);
                       stage.push(new CouponsScreen, {new platform::ViewController});
                       stage.settle(300);
                   })

KW_REGISTER_SCREEN("ChooseCouponScreen", "choosing a coupon for an order of 150 yuan",
                   [](platform::ScreenStage &stage) {
                       ui::previewSignIn(stage);
                       auto *screen = new ChooseCouponScreen;
                       // The preview chooses for order "1001" at 150 yuan, with coupon "503"
                       // ticked as the current choice.
                       screen->setOrderId(QStringLiteral("1001"));
                       screen->setMoneyOfCoupon(QStringLiteral("150"));
                       screen->setCheckCouponId(QStringLiteral("503"));
                       stage.push(screen, {new platform::ViewController});
                       stage.settle(300);
                   })

}  // namespace wallet
