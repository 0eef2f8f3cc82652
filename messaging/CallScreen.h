#pragma once

// The voice and video call screen for one call of the instant-messaging client, presented full
// screen by the main tab controller. It shows the other party, the kind of call and how the
// call stands, lets the teacher answer a call that rings here and hang up any call. While it is
// shown it alone listens to the call manager; when the call ends it stops listening, posts
// "callControllerClose" and dismisses itself.
//
//   auto *screen = new CallScreen;
//   screen->initWithSession(session, /*isIncoming=*/true);
//   tabs->presentViewController(screen, false);

#include "platform/im/ImClient.h"
#include "platform/ui/ViewController.h"
#include "shell/CallScreenInterface.h"

class QLabel;
class QPushButton;

namespace messaging {

class CallScreen : public platform::ViewController,
                   public shell::CallScreenInterface,
                   public im::CallManagerDelegate
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("CallViewController"); }

    explicit CallScreen(QWidget *parent = nullptr);
    ~CallScreen() override;

    void initWithSession(const im::CallSessionPtr &session, bool isIncoming) override;
    im::CallSessionPtr session() const { return m_session; }
    bool isIncoming() const { return m_isIncoming; }

    // Whether the camera may be used; when not, the camera alert shows and the answer is no.
    static bool canVideo();

    void callSessionStatusChanged(const im::CallSessionPtr &session, im::CallReason reason,
                                  const im::OptionalError &error) override;

    // "接听" and "挂断".
    void answerCall();
    void hangupCall();

    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *typeLabel() const { return m_typeLabel; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QPushButton *answerButton() const { return m_answerButton; }
    QPushButton *hangupButton() const { return m_hangupButton; }

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void close();
    void layout();

    im::CallSessionPtr m_session;
    bool m_isIncoming = false;
    bool m_closing = false;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    QPushButton *m_answerButton = nullptr;
    QPushButton *m_hangupButton = nullptr;
};

}  // namespace messaging
