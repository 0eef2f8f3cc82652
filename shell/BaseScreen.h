#pragma once

// The base of nearly every screen: the common look (grey background, back button, titles),
// the keyboard handling of simple forms, the screen's progress HUD, analytics page timing
// under the screen's page name and the reachability watch with its noNetWork() hook. Helpers
// that are not about screens live where their subject does (foundation/core for texts, numbers
// and dates, the session manager for the sign-in state, the place database for city codes). Every screen declares Q_OBJECT, names its analytics page (the name the screen
// factory knows it by, which the marketplace's reports use) and calls the base first in
// viewDidLoad / viewWillAppear / viewWillDisappear:
//
//   class FooScreen : public BaseScreen {
//       Q_OBJECT
//   public:
//       QString pageName() const override { return QStringLiteral("KWFooViewController"); }
//       void viewDidLoad() override {
//           BaseScreen::viewDidLoad();
//           setTitle("标题");
//           if (!checkNetwork()) return;          // "当前网络不可用，请检查网络连接!" on the view
//       }
//   };

#include "platform/im/ImClient.h"
#include "platform/ui/Hud.h"
#include "platform/ui/ViewController.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>

class QAbstractButton;
class QLineEdit;
class QScrollArea;
namespace platform {
class Hud;
}

namespace shell {

// Every screen is a delegate of the instant-messaging chat manager from the time its view loads
// until it is destroyed; it gets only the callbacks it overrides (the conversation list and the
// chat screen override theirs), always on the main thread.
class BaseScreen : public platform::ViewController, public im::ChatManagerDelegate
{
    Q_OBJECT
public:
    // The text every screen shows when it would send a request without a network.
    static const QString kNoNetworkMessage;
    // Where a screen's view sits below the status strip and the bar, as on the phone.
    static constexpr int kViewTop = 64;

    explicit BaseScreen(QWidget *parent = nullptr);
    ~BaseScreen() override;

    // Shared members.
    // The scrolling form area, hidden until a screen lays its form out in it.
    QScrollArea *bgScrollView() const;
    QWidget *bgContentView() const;  // the scrolling form area's content (375 × 604.8)
    platform::Hud *progressHUD() const { return m_progressHUD; }
    void setProgressHUD(platform::Hud *hud) { m_progressHUD = hud; }
    QPushButton *tipsButton() const { return m_tipsButton; }
    int status() const { return m_status; }

    // Hooks.
    virtual void noNetWork() {}
    virtual void backToBeforeView();
    virtual void clickRightButton(QAbstractButton *button) { Q_UNUSED(button); }
    virtual void addNetWorkTips();

    void addTap();
    void removeTap();
    bool hasTap() const { return m_tapInstalled; }
    void removeFirstRespand();
    void setNavBackgroundColor();
    static platform::ViewController *getCurrentVC();

    void setLeftBackButton();
    // The bar title every screen shows, also for a screen that is no BaseScreen.
    static void setNavTitle(platform::ViewController *controller, const QString &titleName);
    QPushButton *setRightButton(const QString &title, const QColor &titleColor,
                                QObject *target = nullptr);
    void backToRootVC();
    void setTitle(const QString &title) override;
    void addTitleWithTitle(const QString &title);
    void addBackgroundVC();
    // For a screen presented as a popup over another: no background of its own, so the
    // presenter's dimmed layer and the screen below show around its box.
    void showWhatIsBehind();

    void drawButtonOnKeyBoard(QWidget *field);
    void dismissKeyBoard();
    void appDidEnterBackground() {}
    void appDidBecomeActive() {}
    static bool isiPhone4();

    void showHUD(const QString &text);
    void hideHUD();
    void comleteHUD(const QString &text);

    void netMonitoring();
    void updateInterfaceWithReachability(int status);
    void showNetWorkTipsContent();

    // Makes the screen the delegate of a field: editing moves the view up, return moves it
    // back and ends editing.
    void adoptTextField(QLineEdit *field);
    void textFieldDidBeginEditing(QWidget *field);
    bool textFieldShouldReturn(QWidget *field);
    // The view's top as the phone counts it (64 under the bar) and its move.
    int viewTop() const;
    void setViewTop(int top, bool animated = true);

    // The offline check screens make before a request: false, with the alert message on this
    // screen's view, when there is no network.
    bool checkNetwork();

    // The name page timing uses now: the page name of the screen on top of this screen's
    // navigation stack (this screen's own when it is on top or in no stack).
    QString currentPageName() const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Set before the view loads by a screen that never shows a back button (a tab root that
    // would take it away again at once): viewDidLoad then does not make one.
    bool m_withoutBackButton = false;

private:
    QScrollArea *m_bgScrollView = nullptr;
    QPointer<platform::Hud> m_progressHUD;
    QPointer<QPushButton> m_tipsButton;
    int m_status = 2;
    bool m_tapInstalled = false;
    bool m_watching = false;
    int m_offset = 0;  // the view's shift for the keyboard, in points
};

// The explanation screen the network tips bar opens.
class NetworkTipsScreen : public BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("ShowNetWorkTipsViewController"); }

    using BaseScreen::BaseScreen;
    void addNetWorkTips() override {}

protected:
    void viewDidLoad() override;
};

}  // namespace shell
