#pragma once

// The messages tab's root: a two-segment switch in the navigation bar, "消息" (the conversation
// list) and "联系人" (the contacts screen of the students' screens, made by class name; an empty
// page stands in while the build has none). Both pages are made once when the tab loads and
// kept; the switch only swaps which one shows, so each keeps its scroll position.
//
// When its view loads it posts "mainAppear" (once per tab); each time it is shown it brings the
// custom tab bar back and records its navigation stack and the main tab controller as the
// place where screens opened from outside a tab are pushed.
//
// While a teacher is signed in and messages cannot arrive (messaging not connected), a bar over
// both pages says so: "正在连接…" while the first sign-in is on its way, then the bar of
// connectionBarText() until messaging is connected again.

#include "shell/BaseScreen.h"
#include "messaging/ConversationListScreen.h"
#include "shell/ScreenInputs.h"
#include "shell/TabRoot.h"

#include <QPointer>

class QLabel;
class QStackedLayout;

namespace messaging {

class ConversationListScreen;
class SegmentSwitch;

class MessagesTabScreen : public shell::BaseScreen,
                          public shell::TabRoot,
                          public shell::MessagesTabInputs
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWLianxirenViewController"); }

    explicit MessagesTabScreen(QWidget *parent = nullptr);

    // The switch's action: 0 shows the conversation list, 1 the contacts.
    void selectViews();
    void showContacts(bool contacts) override;

    SegmentSwitch *segmentSwitch() const { return m_switch; }
    ConversationListScreen *conversationList() const { return m_xiaoxi; }
    platform::ViewController *contacts() const { return m_guanzhu; }
    // The page on screen now.
    platform::ViewController *currentPage() const;
    // The bar that says messaging is not connected (hidden while it is).
    QLabel *connectionBar() const { return m_connectionBar; }
    static QString connectionBarText();

    void didConnectionStateChanged(im::ConnectionState state) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    QList<platform::ViewController *> appearanceChildren() const override;

private:
    void updateConnectionBar();

    SegmentSwitch *m_switch = nullptr;
    QPointer<ConversationListScreen> m_xiaoxi;
    QPointer<platform::ViewController> m_guanzhu;
    QStackedLayout *m_pages = nullptr;
    QLabel *m_connectionBar = nullptr;
    // A sign-in failed (or the connection went) since messaging was last connected.
    bool m_failedSinceConnected = false;
};

}  // namespace messaging
