#pragma once

// A second, server-configured "我的" page: a header with the teacher's avatar and a menu that
// starts as a built-in list (wallet, students, coupons, evaluations, share, certification) and
// is replaced by the functions the server lists for the client; in-app pushes may replace a
// row's subtitle. A row opens a screen by class name (a fixed registry), an in-app web page or
// the share sheet. No screen of the client opens this page.

#include "foundation/ui/LoadingOverlay.h"
#include "mine/ConfigurableMenu.h"
#include "mine/MineApi.h"
#include "shell/BaseScreen.h"
#include "shell/MainTabController.h"

#include <QPointer>
#include <optional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace foundation::ui {
class LoadingOverlay;
}

namespace shell {
class MainTabController;
}

namespace mine {

class MenuRow;
class TeacherHeaderRow;

class ConfigurableMeScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWMineViewController"); }
    static constexpr int kTableDelayMs = 1000;

    explicit ConfigurableMeScreen(QWidget *parent = nullptr);
    ~ConfigurableMeScreen() override;

    void setDelegate(shell::MainTabController *delegate) { m_delegate = delegate; }

    const QList<menu::Item> &menuItems() const { return m_items; }
    QList<api::PushRecord> pushes() const { return m_pushes; }
    bool isShowRedDot() const { return m_isShowRedDot; }
    std::optional<api::AccountRecord> accountDic() const { return m_account; }
    QScrollArea *table() const { return m_table; }
    MenuRow *menuRow(int index) const { return m_rows.value(index); }
    TeacherHeaderRow *headerRow() const { return m_header; }
    foundation::ui::LoadingOverlay *loadingView() const { return m_loading; }

    void rowTapped(const menu::Item &item);
    void headerTapped();
    void pushToSetUpVc();
    void shareClicked();
    void backToBeforeView() override;
    // Creates the table if it is not there yet and ends the loading overlay.
    void delayMethod();
    void reloadTable();
    static bool needAuthentication();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stopLoading();
    void failed();
    void sendPushRequest();
    void updateHeader();

    QPointer<shell::MainTabController> m_delegate;
    QList<menu::Item> m_items;
    menu::Item m_headerItem;
    QList<api::PushRecord> m_pushes;
    std::optional<api::AccountRecord> m_account;
    std::optional<api::HeaderRecord> m_teacher;
    bool m_isShowRedDot = false;

    api::ApiCall m_accountCall, m_teacherCall, m_courseCall, m_funcCall, m_pushCall;
    QPointer<foundation::ui::LoadingOverlay> m_loading;
    QPointer<QWidget> m_shareSheet;  // the share sheet while it is open
    QScrollArea *m_table = nullptr;
    QVBoxLayout *m_menuColumn = nullptr;
    TeacherHeaderRow *m_header = nullptr;
    QList<MenuRow *> m_rows;
};

}  // namespace mine
