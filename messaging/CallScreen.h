#pragma once

// The full-screen screen of one voice or video call with a student, presented by the main tab
// controller for a call the teacher starts from a chat or a call that rings here:
//
//   auto *screen = new CallScreen;
//   screen->initWithSession(session, /*isIncoming=*/true);
//   tabs->presentViewController(screen, false);
//
// It shows the other party by the name the conversation list gives them (the account when no
// conversation names them), how the call stands and, once connected, the talk time;
// answer and reject while an incoming call waits, hang-up otherwise, mute and speaker once
// connected. A video call also shows the other party's video full screen, the teacher's camera
// in a corner and, with the user-defaults switch "showCallInfo", six call statistics; a tap on
// the screen hides and shows the controls.
//
// When the call fails or ends the screen stores the call record (a text message without an
// extension dictionary) in the conversation with the other party, once, whether or not a chat
// is open, and posts it as "insertCallMessage" for an open chat to show. The record comes from
// whoever called (a student's call is the student's bubble) and says what happened as the
// teacher sees it (recordText). It closes itself and posts "callControllerClose". A cellular
// call arriving meanwhile ends the call.

#include "messaging/CallVideo.h"
#include "platform/ui/Alert.h"
#include "platform/im/ImClient.h"
#include "platform/ui/ViewController.h"
#include "shell/CallScreenInterface.h"

#include <QLabel>
#include <QPointer>
#include <memory>
#include <optional>

class QPushButton;

namespace platform {
class AlertController;
class CameraCapture;
}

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
    QString chatter() const { return m_chatter; }

    // Whether the camera may be used; when not, the camera alert shows and the answer is no.
    static bool canVideo();
    // The user-defaults switch "showCallInfo" (no when absent).
    static bool isShowCallInfo();
    // The talk time as the time label shows it: "00:5", "1:5", "1:2:5".
    static QString talkTimeText(int seconds);
    // How a call ended, as far as its record tells it.
    struct CallEnd {
        bool incoming = false;   // the student called
        bool connected = false;  // it was answered
        bool endedHere = false;  // the teacher rejected, hung up or took a cellular call
        int talkTime = 0;
        im::CallReason reason = im::CallReason::Null;
    };
    // The record of a call that ended without an error: "通话时长 01:15" once answered;
    // otherwise, of a student's call, "已拒绝" or a missed call ("未接来电", "未接来电（对方已取消）"),
    // and of the teacher's own call, "对方已拒绝", "对方正在通话中", "对方无应答" or "已取消".
    static QString recordText(const CallEnd &end);
    // The name the screen shows for `chatter`: the conversation list's name of the party, else
    // the account.
    static QString partyName(const QString &chatter);

    void callSessionStatusChanged(const im::CallSessionPtr &session, im::CallReason reason,
                                  const im::OptionalError &error) override;

    // The buttons' actions.
    void answerAction();
    void rejectAction();
    void hangupAction();
    void silenceAction();
    void speakerOutAction();
    void viewTapAction();
    // One second of talk time.
    void timeTimerAction();
    // The statistics into their labels.
    void reloadPropertyData();

    int talkTime() const { return m_talkTime; }
    bool isClosing() const { return m_closing; }

    // Parts, for tests and the screens tool.
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QPushButton *answerButton() const { return m_answerButton; }
    QPushButton *rejectButton() const { return m_rejectButton; }
    QPushButton *hangupButton() const { return m_hangupButton; }
    QPushButton *silenceButton() const { return m_silenceButton; }
    QPushButton *speakerButton() const { return m_speakerButton; }
    QWidget *topView() const { return m_topView; }
    QWidget *actionView() const { return m_actionView; }
    QWidget *statisticsPanel() const { return m_propertyView; }
    QWidget *remoteVideoView() const { return m_remoteView; }
    QWidget *smallView() const { return m_smallView; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    LocalVideoPipeline *videoPipeline() const { return m_pipeline.get(); }
    platform::CameraCapture *capture() const { return m_capture.get(); }
    platform::AlertController *errorAlert() const { return m_errorAlert; }

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Actions { Waiting, Calling, Connected };
    void buildViews();
    void setupVideo();
    void placeViews();
    void showActions(Actions actions);
    void applyInitialState();
    void scheduleTalkTick(int generation);
    void scheduleStatisticsTick(int generation);
    void startTalkTimer();
    void stopTalkTimer();
    void startStatisticsTimer();
    void stopStatisticsTimer();
    void stopCapture();
    void insertMessageWithStr(const QString &text);
    CallEnd callEnd(im::CallReason reason) const;
    void watchCellularCalls();
    void cellularCallIncoming();
    void close();

    im::CallSessionPtr m_session;
    bool m_isIncoming = false;
    bool m_isVideo = false;
    QString m_chatter;
    int m_talkTime = 0;
    bool m_connected = false;
    bool m_endedHere = false;
    bool m_closing = false;
    bool m_recorded = false;
    // Repeating ticks on the UI clock: a tick whose generation is stale does nothing.
    int m_talkTicks = 0;
    int m_statsTicks = 0;
    std::optional<int> m_savedCategory;
    int m_cellularInstallation = 0;

    QLabel *m_statusLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_headView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QWidget *m_topView = nullptr;
    QWidget *m_actionView = nullptr;
    QPushButton *m_silenceButton = nullptr;
    QLabel *m_silenceLabel = nullptr;
    QPushButton *m_speakerButton = nullptr;
    QLabel *m_speakerLabel = nullptr;
    QPushButton *m_rejectButton = nullptr;
    QPushButton *m_answerButton = nullptr;
    QPushButton *m_hangupButton = nullptr;
    QPointer<platform::AlertController> m_errorAlert;

    // Video calls only.
    QPointer<QWidget> m_remoteView;
    QPointer<QWidget> m_smallView;
    QPointer<QLabel> m_previewLabel;
    QPointer<QWidget> m_propertyView;
    QLabel *m_sizeLabel = nullptr;
    QLabel *m_timedelayLabel = nullptr;
    QLabel *m_framerateLabel = nullptr;
    QLabel *m_lostcntLabel = nullptr;
    QLabel *m_localBitrateLabel = nullptr;
    QLabel *m_remoteBitrateLabel = nullptr;
    // The capture hands frames to the pipeline, so it goes first.
    std::unique_ptr<LocalVideoPipeline> m_pipeline;
    std::unique_ptr<platform::CameraCapture> m_capture;
};

}  // namespace messaging
