/*
 * Runs the configurable me page. Each appearance starts four requests: account, teacher info,
 * new-item count and function list. A non-empty function list then starts a fifth request for
 * pushes. Every handler stores its record and calls reloadTable, which does nothing until
 * delayMethod has built the scroll table. delayMethod runs one second after teacher info succeeds
 * and removes the loading overlay. A transport failure shows a network error and also removes the
 * overlay; other failures only remove it. Taps on the header or a row go through menu::tapAction
 * to a web page, a named screen or the share sheet.
 */
#include "mine/ConfigurableMeScreen.h"

#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/ui/AnimatedImage.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WebImage.h"
#include "foundation/ui/WidgetFactory.h"
#include "mine/MeTabTexts.h"
#include "mine/MenuRow.h"
#include "mine/MineNavigation.h"
#include "mine/SettingsScreen.h"
#include "mine/StatisticsPanel.h"
#include "mine/TeacherHeaderRow.h"
#include "mine/web/WebPageScreen.h"
#include "platform/core/Device.h"
#include "platform/core/Logging.h"
#include "platform/services/Analytics.h"
#include "platform/services/SocialShare.h"
#include "platform/ui/Images.h"
#include "platform/ui/Popup.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/MainTabController.h"
#include "shell/ScreenFactory.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::ui::LoadingOverlay;

// The registry name is the same string that pageName returns.
KW_REGISTER_CLASS(ConfigurableMeScreen, "KWMineViewController")

ConfigurableMeScreen::ConfigurableMeScreen(QWidget *parent) : BaseScreen(parent)
{
    // The page starts with the built-in header and rows. The function-list handler replaces both.
    m_headerItem = menu::headerItem(true);
    m_items = menu::builtInRows();
}

ConfigurableMeScreen::~ConfigurableMeScreen() = default;

bool ConfigurableMeScreen::needAuthentication()
{
    // True only when the session's "status" value is exactly "01".
    return foundation::model::SessionManager::shared().userInfoValueForKey(QStringLiteral("status"))
           == QLatin1String("01");
}

void ConfigurableMeScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    platform::Analytics::shared().event(QStringLiteral("enter_mine_tea"));
    setNavTitle(this, QStringLiteral("我的"));
    setTitle(QStringLiteral("我的"));
    auto *settings = foundation::widgets::createRightBarButtonItemWithTitle(
        QStringLiteral("设置"), this, [this] { pushToSetUpVc(); });
    navigationItem()->setRightBarItem(settings);

    m_loading = new LoadingOverlay(QRect(QPoint(), platform::Device::screenSizePoints()), this);
    // It lies over the whole screen until the function list has come.
    m_loading->setGeometry(rect());
    m_loading->show();
    m_loading->raise();
}

void ConfigurableMeScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // The tab bar is shown again here, because tapping a web row hides it before pushing the page.
    if (m_delegate)
        m_delegate->isHiddenCustomTabBarByBoolean(false);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
    navigationItem()->setLeftBarItem(nullptr);

    using Outcome = api::ApiResult::Outcome;
    // Each appearance starts these requests again and overwrites the stored call handles. Any
    // failure leaves the previously stored record in place.
    m_accountCall = api::accountInfo([this](const api::ApiResult &r) {
        if (r.outcome == Outcome::TransportFailed)
            return failed();
        if (!r.succeeded()) {
            if (r.answered())
                foundation::hud::showError(r.msg, this);
            return stopLoading();
        }
        // A success without a readable record keeps the old account but still redraws.
        if (auto account = api::accountRecord(r))
            m_account = account;
        reloadTable();
    });
    m_teacherCall = api::configurableTeacherInfo([this](const api::ApiResult &r) {
        if (r.outcome == Outcome::TransportFailed)
            return failed();
        if (!r.succeeded())
            return stopLoading();
        if (auto teacher = api::headerRecord(r))
            m_teacher = teacher;
        // Only this handler schedules the table, 1000 ms after teacher info succeeds. A later
        // success schedules delayMethod again, and since the table then already exists, that call
        // only ends the overlay and redraws.
        platform::UiClock::instance().singleShot(kTableDelayMs, this, [this] { delayMethod(); });
        reloadTable();
    });
    m_courseCall = api::newItemCount([this](const api::ApiResult &r) {
        if (r.outcome == Outcome::TransportFailed)
            return failed();
        if (!r.succeeded()) {
            if (r.answered())
                foundation::hud::showError(r.msg);
            return stopLoading();
        }
        if (auto fresh = api::hasNewItems(r))
            m_isShowRedDot = *fresh;
        reloadTable();
    });
    m_funcCall = api::functionList([this](const api::ApiResult &r) {
        if (r.outcome == Outcome::TransportFailed)
            return failed();
        if (!r.succeeded())
            return stopLoading();
        qCInfo(lcUi).noquote() << "=======11111========" << r.list;
        // An empty list keeps the built-in menu and skips the push request. The overlay stays
        // until delayMethod or a failure removes it.
        if (r.list.isEmpty())
            return;
        m_headerItem = menu::headerItem(false);
        m_items = menu::rowsFromFunctions(api::functionRecords(r).value_or(QVariantList()));
        // Pushes are fetched only after the server rows exist, because a push changes a row's
        // subtitle by matching the push ids set on those rows.
        sendPushRequest();
        reloadTable();
    });
}

void ConfigurableMeScreen::sendPushRequest()
{
    // Failures are handled as in the other handlers: a transport failure shows the network error,
    // and an answered failure shows its msg.
    m_pushCall = api::functionPushes([this](const api::ApiResult &r) {
        if (r.outcome == api::ApiResult::Outcome::TransportFailed)
            return failed();
        if (!r.succeeded()) {
            if (r.answered())
                foundation::hud::showError(r.msg, this);
            return stopLoading();
        }
        qCInfo(lcUi).noquote() << "=======22222========" << r.list;
        // A success without a readable list keeps the earlier pushes.
        if (auto pushes = api::pushRecords(r))
            m_pushes = *pushes;
        reloadTable();
    });
}

void ConfigurableMeScreen::viewDidDisappear(bool animated)
{
    BaseScreen::viewDidDisappear(animated);
    // A share sheet still open over the window would outlive the page it shares from.
    if (auto *sheet = qobject_cast<platform::PopupView *>(m_shareSheet.data()))
        sheet->removeFromSuperview();
    m_shareSheet = nullptr;
}

bool ConfigurableMeScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only a release on the header counts as a tap, and it is consumed so the header does not also
    // handle it.
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        headerTapped();
        return true;
    }
    return BaseScreen::eventFilter(watched, event);
}

void ConfigurableMeScreen::failed()
{
    foundation::hud::showError(QStringLiteral("网络请求失败"), this);
    stopLoading();
}

void ConfigurableMeScreen::stopLoading()
{
    if (m_loading) {
        m_loading->gifView()->stopGif();
        m_loading->hide();
        m_loading->deleteLater();
    }
    m_loading = nullptr;
}

void ConfigurableMeScreen::delayMethod()
{
    // The table is built once; later calls skip straight to ending the overlay and redrawing.
    if (!m_table) {
        m_table = new QScrollArea(this);
        m_table->setObjectName(QStringLiteral("configurableTable"));
        m_table->setFrameShape(QFrame::NoFrame);
        m_table->setWidgetResizable(true);
        m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_table->setStyleSheet(QStringLiteral("background: transparent;"));
        // The content widget has no parent until setWidget places it in the scroll area.
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_header = new TeacherHeaderRow(content);
        m_header->installEventFilter(this);
        column->addWidget(m_header);
        // The header section's footer: the statistics panel's place, which nothing fills.
        column->addSpacing(10);
        m_menuColumn = new QVBoxLayout;
        m_menuColumn->setSpacing(0);
        column->addLayout(m_menuColumn);
        column->addStretch(1);
        m_table->setWidget(content);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_table);
        m_table->show();
        // The header picture is set only here, when the table is first built, from whatever
        // teacher record is stored at that moment.
        updateHeader();
    }
    stopLoading();
    reloadTable();
}

void ConfigurableMeScreen::updateHeader()
{
    if (!m_header)
        return;
    // With no teacher record the gender is empty, which picks the "laoshi.png" picture.
    const QString gender = m_teacher ? m_teacher->gender : QString();
    const QPixmap placeholder = platform::Images::named(
        gender == QLatin1String("F") ? QStringLiteral("laoshi2.png") : QStringLiteral("laoshi.png"),
        QSize(80, 80));
    // Only an avatar that texts::hasOwnAvatar accepts is loaded from avatarNew; every other case
    // shows the gendered placeholder.
    if (m_teacher && texts::hasOwnAvatar(m_teacher->avatar))
        foundation::webImage::setImageWithUrl(m_header->iconImageview(), m_teacher->avatarNew, placeholder);
    else
        m_header->iconImageview()->setPixmap(placeholder);
}

void ConfigurableMeScreen::reloadTable()
{
    // Before delayMethod builds the column this returns at once, so early answers only store their
    // data and the first build draws them.
    if (!m_menuColumn)
        return;
    // Old rows stay in the column until the event loop deletes them, so the new rows are appended
    // after them in the meantime.
    for (MenuRow *row : m_rows)
        row->deleteLater();
    m_rows.clear();
    for (const menu::Item &item : m_items) {
        auto *row = new MenuRow(m_table->widget());
        row->setFixedHeight(55);
        // Server rows load their picture from an address with a placeholder; built-in rows use a
        // shipped picture scaled to 28×28.
        if (item.mark)
            foundation::webImage::setImageWithUrl(row->iconImage(), item.imageNew,
                                                  platform::Images::named(QStringLiteral("laoshi.png")));
        else
            row->setIcon(platform::Images::named(item.image, QSize(28, 28)));
        row->setTitle(item.name);
        // The push with the same id replaces the subtitle. A built-in row's push id is empty, so
        // it would match only a push whose id is also empty.
        row->setSubTitle(menu::subtitle(item, m_pushes));
        // The item is captured by value, so a tap acts on the row's data as drawn, even after
        // m_items has been replaced.
        connect(row, &MenuRow::clicked, this, [this, item] { rowTapped(item); });
        m_menuColumn->addWidget(row);
        m_rows.append(row);
    }
}

void ConfigurableMeScreen::headerTapped() { rowTapped(m_headerItem); }

void ConfigurableMeScreen::rowTapped(const menu::Item &item)
{
    const menu::Tap tap = menu::tapAction(item);
    switch (tap.kind) {
    case menu::Tap::Kind::Nothing:
        return;
    case menu::Tap::Kind::Share:
        shareClicked();
        return;
    case menu::Tap::Kind::WebPage: {
        auto *page = new web::WebPageScreen;
        page->setAtitle(tap.title);
        page->setUrl(tap.target);
        page->setIsShowShare(true);
        // The tab bar is hidden before the push, and viewWillAppear shows it again when the page
        // returns.
        if (m_delegate)
            m_delegate->isHiddenCustomTabBarByBoolean(true);
        pushScreen(this, page);
        return;
    }
    case menu::Tap::Kind::Screen: {
        const QString event = tap.eventName;
        // A name the fixed registry does not know opens nothing.
        pushByName(this, tap.target, [event](platform::ViewController *) {
            // An item with no event name logs nothing.
            if (!event.isEmpty())
                platform::Analytics::shared().event(event);
        });
        return;
    }
    }
}

void ConfigurableMeScreen::pushToSetUpVc()
{
    platform::Analytics::shared().event(QStringLiteral("mine_click_setting"));
    if (auto *nav = navigationController())
        nav->pushViewController(new SettingsScreen, true);
}

void ConfigurableMeScreen::shareClicked()
{
    const QString site = foundation::net::BaseAddresses::shared().wapServerAddress();
    auto &share = platform::SocialShare::shared();
    // The content is set for four targets, but the sheet below offers three; only "wxsession" and
    // "wxtimeline" appear in both lists.
    for (const char *target : {"wxsession", "wxtimeline", "qq", "qzone"})
        share.setShareContent(QString::fromLatin1(target), QStringLiteral("知屿"), site);
    // The sheet is kept so that viewDidDisappear can remove it if it is still open.
    m_shareSheet = share.presentSheet(
        window(),
        {share.appKey(),
         QStringLiteral("我在【知屿】找到了梦寐以求的好老师中国最大O2O教育辅导平台，直升名校不是梦，快来体验吧！")
             + site,
         platform::Images::named(QStringLiteral("Icon-share.jpg")).toImage(),
         {QStringLiteral("wxsession"), QStringLiteral("wxtimeline"), QStringLiteral("sina")}},
        nullptr);
}

void ConfigurableMeScreen::backToBeforeView()
{
    // The back event is logged before the base class navigates.
    platform::Analytics::shared().event(QStringLiteral("mine_tea_back"));
    BaseScreen::backToBeforeView();
}

}  // namespace mine
