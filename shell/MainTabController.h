#pragma once

// The main screen: three tabs (messages, courses, me), each a navigation stack, behind a
// custom bar of three picture-over-title buttons. The selected tab's button is disabled, which
// is also its selected look. Other screens hide or show the bar with
// isHiddenCustomTabBarByBoolean() and choose a tab by posting "notifactionChangeView" with the
// tab's index as text ("1" courses, "2" me).

#include "platform/im/ImClient.h"
#include "platform/ui/TabBarController.h"
#include "shell/TabButton.h"

#include <QPointer>

class QLabel;

namespace platform {
struct Notification;
}

namespace shell {

class MainScreenPrompts;
class TabButton;

class MainTabController : public platform::TabBarController, public im::CallManagerDelegate
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWMainViewController"); }

    static constexpr int kBarHeight = 49;
    enum Tab { MessagesTab = 0, CoursesTab = 1, MeTab = 2 };

    explicit MainTabController(QWidget *parent = nullptr);
    ~MainTabController() override;

    // Hides (true) or shows (false) the custom bar; the platform bar stays hidden either way.
    void isHiddenCustomTabBarByBoolean(bool hidden);
    bool isCustomTabBarHidden() const;

    // The unread total of the instant-messaging conversations (0 when there is none).
    int numberOfMessageBadge() const;
    // Sets the badge from numberOfMessageBadge().
    void refreshBadge();
    // Sets the badge for `count` unread messages: hidden up to 0, the number up to 99, "99+"
    // from 100.
    void applyBadgeCount(int count);

    // The action of every tab button (also used for the first selection at load).
    void changeViewController(TabButton *button);

    QLabel *tabBarView() const { return m_tabBarView; }
    TabButton *tabButton(int index) const;
    TabButton *previousBtn() const { return m_previousBtn; }
    QLabel *mesNumL() const { return m_mesNumL; }

    // --- Call dispatch (MainTabControllerCalls.cpp) ----------------------------------------
    // The microphone check; its alert shows when the answer is no.
    bool canRecord();
    // "callOutWithChatter": {"chatter", "type" 0 voice / 1 video} from the chat screen.
    void callOutWithChatter(const platform::Notification &notification);
    // "callControllerClose": the call screen has gone; listen to the call manager again.
    void callControllerClose(const platform::Notification &notification);
    void callSessionStatusChanged(const im::CallSessionPtr &session, im::CallReason reason,
                                  const im::OptionalError &error) override;
    // Whether the controller listens to the call manager (no while a call screen shows).
    bool isListeningForCalls() const { return m_listeningForCalls; }

    // The version check, the full-screen banner and the recommendation prompt of this main
    // screen (made by initMethod).
    MainScreenPrompts *prompts() const { return m_prompts; }

protected:
    void viewDidLoad() override;
    // A tab's navigation stack with its root screen, made when the tab is first selected.
    platform::ViewController *makeViewController(int index) override;
    void resizeEvent(QResizeEvent *event) override;

    // Part of the main screen's start-up that belongs to the version check, the full-screen
    // banner and the recommendation prompt.
    virtual void initMethod();
    // The call dispatch's observers and its registration with the call manager.
    virtual void addChaterObserver();

private:
    void createButtonWithNormalName(const QString &normal, const QString &selected,
                                    const QString &title, int index);
    void notifChangeViewController(const platform::Notification &notification);
    // A sign-out that ended a session: the screens pushed for the teacher who left go; each
    // tab shows its root.
    void closeScreensOfTheSession();
    void layoutBar();
    void listenForCalls(bool listen);
    void presentCallScreen(const im::CallSessionPtr &session, bool isIncoming);

    QLabel *m_tabBarView = nullptr;
    // The sign-in session this main screen has seen last (net::session).
    quint64 m_session = 0;
    QPointer<TabButton> m_previousBtn;
    QLabel *m_mesNumL = nullptr;
    bool m_listeningForCalls = false;
    MainScreenPrompts *m_prompts = nullptr;
};

}  // namespace shell
