/*
 * Builds the settings list of five rows and a sign-out button, and handles each row's tap. The
 * order of the row titles is the order of the Row values: Row(i) names the tapped row, and
 * reloadRows indexes m_rows by Row. The cache row shows the size of the caches folder. That size
 * is counted on the main thread, and counted again after clearCaches empties the folder on a
 * worker thread. Sign-out asks for confirmation in an action sheet before the session manager logs
 * off.
 */
#include "mine/SettingsScreen.h"

#include "account/PasswordChangeScreen.h"
#include "account/PhoneVerificationScreen.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/Connectivity.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "mine/FeedbackFormScreen.h"
#include "mine/MeTabTexts.h"
#include "mine/MineApi.h"
#include "mine/web/AboutWebScreen.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "shell/ScreenFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;
using foundation::model::SessionManager;

namespace {

// Removes every entry below `folder`, deepest first; true when all of them went.
bool removeEntries(const QString &folder)
{
    // All entries are gathered before any is removed, so the iteration never walks a tree that is
    // being changed.
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(it.next());
    // Deepest first, so that a folder is empty when its turn comes.
    std::sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        // Depth is the count of "/": "c/a/b.txt" (2) sorts before "c/a" (1).
        return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/'));
    });
    bool all = true;
    for (const QString &entry : entries) {
        const QFileInfo info(entry);
        // An entry already gone is skipped, but a dangling symlink, which exists() reports as
        // missing, is still removed.
        if (!info.exists() && !info.isSymLink())
            continue;
        // Symlinks are removed as links and never followed. rmdir only removes an empty folder, so
        // a folder whose contents failed to go fails too, and all turns false.
        const bool removed = info.isDir() && !info.isSymLink() ? QDir().rmdir(entry)
                                                               : QFile::remove(entry);
        all = all && removed;
    }
    return all;
}

}  // namespace

KW_REGISTER_CLASS(SettingsScreen, "SetUpTheViewController")

SettingsScreen::SettingsScreen(QWidget *parent) : BaseScreen(parent) {}

void SettingsScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setNavTitle(this, QStringLiteral("设置"));
    setTitle(QStringLiteral("设置"));
    platform::reportEvent("shezhi_enter", "设置_进入");

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("settingsTable"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#settingsTable, QWidget#settingsContent"
                                         " { background: %1; }")
                              .arg(style::kBackground));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("settingsContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);

    // Keep this order in step with Row: index 2 gets a gap above it, and the lines are hidden on
    // rows 1 and 4, the last of each group.
    const QStringList titles = {QStringLiteral("账户安全"), QStringLiteral("已绑定手机"),
                                QStringLiteral("清理缓存"), QStringLiteral("意见反馈"),
                                QStringLiteral("关于我们")};
    for (int i = 0; i < titles.size(); ++i) {
        if (i == 2)
            column->addSpacing(5);
        auto *row = new kit::ValueRow(titles[i], QString(), content);
        row->setAutoFillBackground(true);
        QPalette pal = row->palette();
        pal.setColor(QPalette::Window, style::white());
        row->setPalette(pal);
        row->setLineVisible(i != 1 && i != 4);
        const Row which = Row(i);
        connect(row, &kit::ValueRow::clicked, this, [this, which] { rowTapped(which); });
        column->addWidget(row);
        m_rows.append(row);
    }
    column->addSpacing(5);
    m_signOut = kit::button(QStringLiteral("退出登录"), kit::ButtonRole::SignOut, content);
    m_signOut->setObjectName(QStringLiteral("signOutButton"));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(15, 0, 15, 0);
    footer->addWidget(m_signOut);
    column->addLayout(footer);
    column->addStretch(1);
    connect(m_signOut, &QPushButton::clicked, this, &SettingsScreen::butnAction);
    scroll->setWidget(content);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // The rows exist now, so the size lands on the cache row.
    refreshCacheSize();
}

void SettingsScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // The bar is shown again on each appearance, whatever state the previous screen left it in.
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(false);
    getAccountInfo();
    reloadRows();
}

void SettingsScreen::reloadRows()
{
    // Called before viewDidLoad has built the rows, there is nothing to fill.
    if (m_rows.isEmpty())
        return;
    // The phone is read again whenever the row is drawn.
    m_rows[Phone]->setValue(
        texts::maskedPhone(SessionManager::shared().userInfoValueForKey(QStringLiteral("priMobile"))));
    m_rows[Cache]->setValue(texts::cacheSizeText(m_cacheSize));
    // Feedback and about carry no value; security is left as built.
    m_rows[Feedback]->setValue(QString());
    m_rows[About]->setValue(QString());
}

qint64 SettingsScreen::cacheFolderSize()
{
    qint64 total = 0;
    QDirIterator it(platform::AppPaths::caches(),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // The sizes of every entry at any depth, hidden and system ones included, are added up
        // synchronously.
        total += it.fileInfo().size();
    }
    return total;
}

void SettingsScreen::refreshCacheSize()
{
    m_cacheSize = cacheFolderSize();
    reloadRows();
}

void SettingsScreen::rowTapped(Row row)
{
    switch (row) {
    case Security:
        platform::reportEvent("shezhi_zhanghuanquan_click", "设置_账户安全_点击");
        if (auto *nav = navigationController())
            nav->pushViewController(new account::PasswordChangeScreen, true);
        break;
    case Phone:
        platform::reportEvent("shezhi_bangdingshouji_click", "设置_绑定手机_点击");
        if (auto *nav = navigationController()) {
            auto *phone = new account::PhoneVerificationScreen;
            // The verification screen opens in its change-phone mode.
            phone->setChangePhoneNum(true);
            nav->pushViewController(phone, true);
        }
        break;
    case Cache:
        // This row reports through Analytics directly, not through reportEvent like the others.
        platform::Analytics::shared().event(QStringLiteral("setting_click_cleancache"));
        clearCaches();
        break;
    case Feedback:
        if (auto *nav = navigationController())
            nav->pushViewController(new FeedbackFormScreen, true);
        break;
    case About:
        if (auto *nav = navigationController())
            nav->pushViewController(new web::AboutWebScreen, true);
        break;
    }
}

void SettingsScreen::clearCaches()
{
    // A tap while a clearing runs does nothing, so two removals never race over one folder.
    if (m_clearing)
        return;
    m_clearing = true;
    // Success is told only once the entries are gone; the removal runs off the main thread.
    platform::ImageLoader::shared().clearDisk();
    QPointer<SettingsScreen> self(this);
    // The path is read on the main thread; the worker gets only the string and a QPointer.
    const QString folder = platform::AppPaths::caches();
    (void)QtConcurrent::run([self, folder] {
        const bool all = removeEntries(folder);
        // The result comes back through a queued call on the application object, so the refresh
        // and the alert run on the main thread; a screen closed meanwhile gets nothing.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, all] {
            if (!self)
                return;
            self->m_clearing = false;
            self->refreshCacheSize();
            platform::AlertController::showMessage(
                all ? QStringLiteral("清除缓存成功") : QStringLiteral("清除缓存失败"), QString());
        }, Qt::QueuedConnection);
    });
}

void SettingsScreen::getAccountInfo()
{
    // Offline, the no-network message is shown and no request goes out.
    if (!foundation::net::isConnectionAvailable()) {
        foundation::hud::showMessage(kNoNetworkMessage, this);
        return;
    }
    // Nothing of the reply is shown, whatever it says.
    m_accountCall = api::accountInfo([](const api::ApiResult &) {});
}

void SettingsScreen::butnAction()
{
    auto *sheet = new platform::AlertController(QStringLiteral("确认要注销吗？"), QString(),
                                                platform::AlertController::ActionSheet);
    sheet->addButton(QStringLiteral("注销"), platform::AlertController::Destructive,
                     [self = QPointer<SettingsScreen>(this)] {
                         if (self)
                             self->signOut();
                     });
    sheet->addButton(QStringLiteral("取消"), platform::AlertController::Cancel);
    sheet->show();
}

void SettingsScreen::signOut()
{
    QPointer<SettingsScreen> self(this);
    SessionManager::shared().logOffWithSuccessBlock(
        [self] {
            // The two notifications go out on success even when the screen is gone; only the
            // return to the root needs the screen.
            auto &center = platform::NotificationCenter::defaultCenter();
            center.post(foundation::notificationNames::kCleanDataSource);
            center.post(foundation::notificationNames::kResetOrderPopups);
            if (self)
                self->backToRootVC();
        },
        [self](const QString &message) {
            // A failed log-off shows its message on the screen and leaves the user here.
            if (self)
                foundation::hud::showError(message, self);
        });
}

void SettingsScreen::backToBeforeView()
{
    // The back tap is reported before the base screen goes back.
    platform::reportEvent("shezhi_back", "设置_返回");
    BaseScreen::backToBeforeView();
}

}  // namespace mine
