/*
 * Runs the screen for one voice or video call held by the shared client's call manager.
 * initWithSession stores the session, resets the per-call flags and registers the screen as a
 * delegate; viewDidLoad then builds the widgets and shows the waiting or calling state, and each
 * later status report for the same session id moves it to connected or closes it. The talk time
 * and the statistics are refreshed by chained one-shot timers guarded by generation counters. The
 * ways out (buttons, status reports, an incoming cellular call, an error alert) lead to close(),
 * which acts only once, and a call leaves at most one text record in the party's chat.
 */
#include "messaging/CallScreen.h"

#include "foundation/core/DefaultsKeys.h"
#include "foundation/core/NotificationNames.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "messaging/CallPictures.h"
#include "messaging/ConversationRow.h"
#include "messaging/MessagingApi.h"
#include "platform/core/Logging.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/AudioSession.h"
#include "platform/device/Camera.h"
#include "platform/services/MediaAuthorization.h"
#include "platform/services/Telephony.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "shell/LocalizedString.h"
#include "shell/ScreenFactory.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace messaging {

using shell::CallScreenInterface;
using shell::localizedString;
namespace style = foundation::style;
namespace kit = foundation::ui::kit;

// Makes CallScreen known under the name "CallViewController" through the registration macro.
KW_REGISTER_CLASS(CallScreen, "CallViewController")

namespace {

// Runs during static initialisation and hands canVideo to the shell's call screen interface; the
// comma expression only lets the call sit in a namespace-scope initializer, and the bool itself is
// never read.
[[maybe_unused]] const bool kCanVideoRegistered =
    (CallScreenInterface::setCanVideo(&CallScreen::canVideo), true);

im::CallManager &callManager() { return im::Client::shared().callManager(); }

// The keys are plain ASCII literals, so the Latin-1 conversion keeps them unchanged before the
// lookup.
QString loc(const char *key) { return localizedString(QString::fromLatin1(key)); }

// Heights of the hand-placed areas: placeViews puts the top area at y 0 and the action area flush
// with the bottom, and the statistics panel sits directly above the action area, or on the bottom
// edge when that area is hidden.
constexpr int kTopHeight = 150;
constexpr int kActionHeight = 180;
constexpr int kPanelHeight = 90;

// Centred label in the system font at `points`, with white text and a soft dark shadow; the effect
// is parented to the label and the label to `parent`, so both go away with the parent widget.
QLabel *whiteLabel(int points, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(style::systemFont(points));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, style::white());
    label->setPalette(pal);
    // A dark shadow round the white text keeps it readable over the light parts of a video.
    auto *shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    shadow->setColor(style::color(style::kBlack, style::kCallTextShadowAlpha));
    label->setGraphicsEffect(shadow);
    return label;
}

// The upper and lower areas darken towards the screen's edge, so that their white text stands
// out over a light video as over the dark backdrop.
class ShadedArea final : public QWidget
{
public:
    ShadedArea(Qt::Edge edge, QWidget *parent) : QWidget(parent), m_edge(edge) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Dark behind the text, fading out towards the middle of the screen.
        QLinearGradient shade(0, 0, 0, height());
        const bool top = m_edge == Qt::TopEdge;
        // The top area is darkest at y 0 and clears towards its bottom; the bottom area mirrors
        // it. In a 150-high top area the edge alpha at y 0 falls to the text alpha at y 90 and to
        // transparent at y 150; in a 180-high bottom area transparent at y 0 becomes the text
        // alpha at y 54 and the edge alpha at y 180.
        shade.setColorAt(top ? 0.0 : 1.0, style::color(style::kBlack, style::kCallShadeEdgeAlpha));
        shade.setColorAt(top ? 0.6 : 0.3, style::color(style::kBlack, style::kCallShadeTextAlpha));
        shade.setColorAt(top ? 1.0 : 0.0, style::color(style::kBlack, 0));
        p.fillRect(rect(), shade);
    }

private:
    Qt::Edge m_edge;
};

QPushButton *switchButton(const QString &picture, const QString &name, QWidget *parent)
{
    // The kit's picture button with the switch's two pictures, off and on, as its icon.
    QPushButton *button = kit::iconButton(QString(), name, QSize(40, 40), parent);
    // Checkable, so a click flips isChecked() before clicked is emitted; silenceAction and
    // speakerOutAction read that new state instead of tracking their own.
    button->setCheckable(true);
    button->setIcon(callPictures::switchIcon(picture));
    return button;
}

}  // namespace

CallScreen::CallScreen(QWidget *parent) : platform::ViewController(parent) {}

// Stops the camera before anything else is torn down, because its frame handler holds a raw
// pointer to the pipeline. The delegate and the cellular handler are dropped so that neither calls
// into a destroyed screen.
CallScreen::~CallScreen()
{
    stopCapture();
    callManager().removeDelegate(this);
    platform::CellularCallCenter::shared().clearCallEventHandler(m_cellularInstallation);
}

bool CallScreen::canVideo()
{
    // Already authorized: true at once. Otherwise an alert about camera access is shown and the
    // answer is false.
    if (platform::MediaAuthorization::cameraAuthorized())
        return true;
    auto *alert = new platform::AlertController(loc("setting.cameraNoAuthority"),
                                                loc("setting.cameraAuthority"));
    alert->addButton(loc("ok"));
    alert->show();
    return false;
}

bool CallScreen::isShowCallInfo()
{
    // Read on each connect report, so a change to the setting applies from the next connection on.
    return platform::UserDefaults::standard().boolForKey(foundation::defaultsKeys::kShowCallInfo);
}

QString CallScreen::talkTimeText(int t)
{
    // Minutes and seconds of two digits each, as a call timer reads ("00:02", "01:05"); the
    // hours in front once there are some ("1:02:05").
    t = qMax(0, t);
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // Worked values: 65 s gives "01:05"; 3725 s gives 1 hour with 125 s left over, so "1:02:05"; a
    // negative count is clamped and gives "00:00".
    const QString minutesSeconds = two((t % 3600) / 60) + QLatin1Char(':') + two(t % 60);
    if (t >= 3600)
        return QString::number(t / 3600) + QLatin1Char(':') + minutesSeconds;
    return minutesSeconds;
}

QString CallScreen::recordText(const CallEnd &end)
{
    // A connected call always records its duration, whatever the reason or the side that ended it;
    // the flags below matter only for calls that never connected.
    if (end.connected)
        return loc("call.duration").arg(talkTimeText(end.talkTime));
    if (end.incoming) {
        // The student called and the teacher never answered: refused here, else missed.
        if (end.endedHere)
            return loc(end.reason == im::CallReason::Reject ? "call.refused" : "call.missed");
        // The caller ended an incoming call before the answer: a Hangup records as a cancelled
        // missed call, any other reason as a plain missed one.
        return loc(end.reason == im::CallReason::Hangup ? "call.missedCancelled" : "call.missed");
    }
    // Outgoing calls that never connected are worded by the reported reason: for example Busy
    // records "call.in" and NoResponse records "call.noAnswer"; any reason not listed falls to
    // "call.over".
    switch (end.reason) {
    case im::CallReason::Busy:
        return loc("call.in");
    case im::CallReason::Reject:
        return loc("call.rejected");
    case im::CallReason::Hangup:
        // Hung up before the answer: by the teacher, a cancel; by the student, a refusal.
        return loc(end.endedHere ? "call.cancel" : "call.rejected");
    case im::CallReason::NoResponse:
        return loc("call.noAnswer");
    default:
        return loc("call.over");
    }
}

QString CallScreen::partyName(const QString &chatter)
{
    auto &chats = im::Client::shared().chatManager();
    // With an empty chatter no lookup is made, and rowFor gets a null conversation.
    const im::ConversationPtr conversation =
        chatter.isEmpty() ? nullptr
                          : chats.conversationForChatter(chatter, im::ConversationType::Chat, false);
    const auto row = conversationRows::rowFor(conversation, chats);
    // Falls back to the raw chatter id when there is no row or the row's name is empty, so an
    // empty chatter yields an empty name.
    return row && !row->name.isEmpty() ? row->name : chatter;
}

CallScreen::CallEnd CallScreen::callEnd(im::CallReason reason) const
{
    // The values fill CallEnd in its declaration order, so reordering that struct's fields would
    // put these flags in the wrong members.
    return {m_isIncoming, m_connected, m_endedHere, m_talkTime, reason};
}

void CallScreen::initWithSession(const im::CallSessionPtr &session, bool isIncoming)
{
    m_session = session;
    m_isIncoming = isIncoming;
    // Per-call state is reset, so a reused screen starts with zero talk time and no end decided
    // here.
    m_talkTime = 0;
    m_connected = false;
    m_endedHere = false;
    m_chatter = session ? session->remoteUsername : QString();
    m_isVideo = session && session->type == im::CallType::Video;
    // Removed first so that a second initWithSession does not register the screen twice; with a
    // null session the screen stays unregistered and status reports never reach it.
    callManager().removeDelegate(this);
    if (m_session)
        callManager().addDelegate(this);
    watchCellularCalls();
    // Once the view exists viewDidLoad will not run again, so the new session's state is applied
    // here; otherwise viewDidLoad applies it after building the views.
    if (isViewLoaded())
        applyInitialState();
}

// ---------------------------------------------------------------------------------------------
// Views

void CallScreen::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The flat backdrop colour fills the widget, and paintEvent draws the backdrop picture over
    // it.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::color(style::kCallBackdrop));
    setPalette(pal);
    buildViews();
    // Comes after buildViews, because applyInitialState writes into the labels and buttons that
    // buildViews creates.
    applyInitialState();
}

void CallScreen::buildViews()
{
    // The upper part: state, talk time, picture and name.
    m_topView = new ShadedArea(Qt::TopEdge, this);
    m_topView->setObjectName(QStringLiteral("topView"));
    auto *top = new QVBoxLayout(m_topView);
    top->setContentsMargins(10, 20, 10, 0);
    top->setSpacing(0);
    m_statusLabel = whiteLabel(15, m_topView);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setFixedHeight(20);
    top->addWidget(m_statusLabel);
    m_timeLabel = whiteLabel(12, m_topView);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setFixedHeight(15);
    top->addWidget(m_timeLabel);
    top->addSpacing(5);
    m_headView = new QLabel(m_topView);
    m_headView->setFixedSize(50, 50);
    m_headView->setPixmap(callPictures::head(50));
    top->addWidget(m_headView, 0, Qt::AlignHCenter);
    top->addSpacing(5);
    m_nameLabel = whiteLabel(14, m_topView);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setFixedHeight(20);
    top->addWidget(m_nameLabel);
    // The stretch keeps the status, time, head and name column packed against the top margin.
    top->addStretch(1);

    // The lower part: mute and speaker, then answer and reject or hang-up.
    m_actionView = new ShadedArea(Qt::BottomEdge, this);
    m_actionView->setObjectName(QStringLiteral("actionView"));
    auto *actions = new QVBoxLayout(m_actionView);
    actions->setContentsMargins(0, 20, 0, 0);
    actions->setSpacing(0);
    auto *switches = new QWidget(m_actionView);
    switches->setFixedHeight(65);
    auto *switchRow = new QGridLayout(switches);
    switchRow->setContentsMargins(30, 0, 30, 0);
    switchRow->setHorizontalSpacing(60);
    switchRow->setVerticalSpacing(5);
    m_silenceButton = switchButton(QStringLiteral("call_silence"), loc("call.silence"), switches);
    m_silenceButton->setObjectName(QStringLiteral("silenceButton"));
    m_speakerButton = switchButton(QStringLiteral("call_out"), loc("call.speaker"), switches);
    m_speakerButton->setObjectName(QStringLiteral("speakerButton"));
    m_silenceLabel = whiteLabel(13, switches);
    m_silenceLabel->setText(loc("call.silence"));
    m_speakerLabel = whiteLabel(13, switches);
    m_speakerLabel->setText(loc("call.speaker"));
    switchRow->addWidget(m_silenceButton, 0, 0, Qt::AlignHCenter);
    switchRow->addWidget(m_speakerButton, 0, 1, Qt::AlignHCenter);
    switchRow->addWidget(m_silenceLabel, 1, 0);
    switchRow->addWidget(m_speakerLabel, 1, 1);
    actions->addWidget(switches);
    actions->addSpacing(30);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    m_rejectButton = kit::button(loc("call.reject"), kit::ButtonRole::Call, m_actionView);
    m_rejectButton->setObjectName(QStringLiteral("rejectButton"));
    m_rejectButton->setFixedSize(100, 40);
    // Answer is green, as on every phone; reject and hang-up keep the red.
    m_answerButton = kit::button(loc("call.answer"), kit::ButtonRole::Confirm, m_actionView);
    kit::styleLook(m_answerButton, kit::ButtonRole::Confirm, style::kBodyPoints);
    m_answerButton->setObjectName(QStringLiteral("answerButton"));
    m_answerButton->setFixedSize(100, 40);
    m_hangupButton = kit::button(loc("call.hangup"), kit::ButtonRole::Call, m_actionView);
    m_hangupButton->setObjectName(QStringLiteral("hangupButton"));
    m_hangupButton->setFixedSize(200, 40);
    // Equal room on both sides of the hang-up button, which shows alone; reject and answer
    // share the row with twice as much room between them as outside.
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_rejectButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_hangupButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_answerButton);
    buttonRow->addStretch(1);
    actions->addLayout(buttonRow);
    actions->addStretch(1);

    // Connected only once: viewDidLoad is the only caller of buildViews, so each button has a
    // single connection.
    connect(m_answerButton, &QPushButton::clicked, this, &CallScreen::answerAction);
    connect(m_rejectButton, &QPushButton::clicked, this, &CallScreen::rejectAction);
    connect(m_hangupButton, &QPushButton::clicked, this, &CallScreen::hangupAction);
    connect(m_silenceButton, &QPushButton::clicked, this, &CallScreen::silenceAction);
    connect(m_speakerButton, &QPushButton::clicked, this, &CallScreen::speakerOutAction);
}

void CallScreen::applyInitialState()
{
    // There is nothing to apply until buildViews has run; a call to initWithSession before the
    // view loads relies on this guard.
    if (!m_statusLabel)
        return;
    m_nameLabel->setText(partyName(m_chatter));
    // Video is set up only once: m_capture stays set afterwards, so a repeated call does not stack
    // a second camera and a second set of views.
    if (m_isVideo && !m_capture)
        setupVideo();
    if (m_isIncoming) {
        m_statusLabel->setText(loc("call.waiting"));
        showActions(Actions::Waiting);
    } else {
        m_statusLabel->setText(loc("call.connecting"));
        showActions(Actions::Calling);
    }
    // Placed last so that the video views made by setupVideo get their geometry at once.
    placeViews();
}

void CallScreen::showActions(Actions actions)
{
    // Waiting (an incoming call not yet answered) shows answer and reject; Calling shows hang-up
    // alone; Connected shows hang-up along with the mute and speaker switches and their labels.
    const bool waiting = actions == Actions::Waiting;
    const bool connected = actions == Actions::Connected;
    m_answerButton->setVisible(waiting);
    m_rejectButton->setVisible(waiting);
    m_hangupButton->setVisible(!waiting);
    for (QWidget *w : {static_cast<QWidget *>(m_silenceButton), static_cast<QWidget *>(m_silenceLabel),
                       static_cast<QWidget *>(m_speakerButton), static_cast<QWidget *>(m_speakerLabel)})
        w->setVisible(connected);
}

void CallScreen::setupVideo()
{
    // 1. The other party's video, behind everything.
    if (m_session)
        m_remoteView = callManager().createRemoteVideoView(m_session->sessionId, this);
    // With no session there is no remote view, and every later use checks m_remoteView first.
    if (m_remoteView) {
        m_remoteView->setObjectName(QStringLiteral("remoteVideoView"));
        // Lowered below its siblings, so the shaded areas and buttons built earlier stay above the
        // video.
        m_remoteView->lower();
    }
    // 2. The corner with the teacher's own picture.
    m_smallView = new QWidget(this);
    m_smallView->setObjectName(QStringLiteral("smallView"));
    m_previewLabel = new QLabel(m_smallView);
    m_previewLabel->setScaledContents(true);
    // 3.–5. The front camera, its frames to the pipeline on the capture's own thread.
    m_pipeline = std::make_unique<LocalVideoPipeline>(callManager());
    m_capture = std::make_unique<platform::CameraCapture>();
    m_capture->setPreset(platform::CameraCapture::kPreset352x288);
    m_capture->setMaxFrameRate(15);
    QString failure;
    // A camera failure is only reported in an alert; the rest of the setup carries on.
    if (!m_capture->addFrontCameraInput(&failure)) {
        auto *alert = new platform::AlertController(loc("error"), failure);
        alert->addButton(loc("ok"));
        alert->show();
    }
    // The frame-seen callback comes on the capture thread and hops to the main thread. The
    // QPointer drops the update when the screen is gone by then, and the inner checks cover a
    // pipeline or label that has already been cleared.
    QPointer<CallScreen> guard(this);
    m_pipeline->setFrameSeen([guard] {
        platform::runOnMain([guard] {
            if (guard && guard->m_pipeline && guard->m_previewLabel)
                guard->m_previewLabel->setPixmap(
                    QPixmap::fromImage(guard->m_pipeline->latestPreview()));
        });
    });
    // The handler holds a raw pipeline pointer rather than the screen, so it is valid only while
    // the pipeline lives; stopCapture must therefore run before the pipeline can be destroyed.
    LocalVideoPipeline *pipeline = m_pipeline.get();
    m_capture->setFrameHandler(
        [pipeline](const platform::CameraFrame &frame) { pipeline->handleFrame(frame); });
    // 7. The statistics.
    m_propertyView = new QWidget(this);
    m_propertyView->setObjectName(QStringLiteral("statisticsPanel"));
    auto *grid = new QGridLayout(m_propertyView);
    grid->setContentsMargins(10, 0, 10, 0);
    grid->setSpacing(0);
    // Each call adds one grey label at (row, column) of the panel's grid: three rows of two, with
    // size and delay, then frame rate and lost count, then local and remote bitrate.
    auto statLabel = [this](int row, int column) {
        auto *label = new QLabel(m_propertyView);
        label->setFixedHeight(30);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, style::color(style::kCallStats));
        label->setPalette(pal);
        static_cast<QGridLayout *>(m_propertyView->layout())->addWidget(label, row, column);
        return label;
    };
    m_sizeLabel = statLabel(0, 0);
    m_timedelayLabel = statLabel(0, 1);
    m_framerateLabel = statLabel(1, 0);
    m_lostcntLabel = statLabel(1, 1);
    m_localBitrateLabel = statLabel(2, 0);
    m_remoteBitrateLabel = statLabel(2, 1);
    // Stays hidden until a connect report arrives with the show-call-info setting on.
    m_propertyView->setVisible(false);
    // 8. The camera runs; the controls stay in front of the video, and the teacher's own
    // picture in front of the top area's shade.
    m_capture->startRunning();
    m_topView->raise();
    m_actionView->raise();
    m_smallView->raise();
}

// Placed by hand: the controls are layers over the other party's video, which fills the screen,
// and the corner picture hangs under the status line whatever the top view holds.
void CallScreen::placeViews()
{
    // Does nothing until buildViews has made the areas, since a resize can arrive before that.
    if (!m_topView)
        return;
    const int w = width();
    const int h = height();
    m_topView->setGeometry(0, 0, w, kTopHeight);
    m_actionView->setGeometry(0, h - kActionHeight, w, kActionHeight);
    if (m_remoteView)
        m_remoteView->setGeometry(0, 0, w, h);
    if (m_smallView) {
        // The corner picture is 80 wide and takes the screen's proportions: on a 375 × 667 screen
        // r is about 1.78, so it is 80 × 142 at x 285. A zero width falls back to a square.
        const double r = w > 0 ? double(h) / w : 1.0;
        // The status label's bottom edge in screen coordinates, so the corner picture starts just
        // under it whatever margins the top layout applies.
        const int statusBottom = m_statusLabel->mapTo(this, QPoint(0, m_statusLabel->height())).y();
        m_smallView->setGeometry(w - 90, statusBottom, 80, int(80 * r));
        m_previewLabel->setGeometry(0, 0, 80, int(80 * r));
    }
    if (m_propertyView) {
        // On a 667-high screen with the action area shown, the panel spans y 397 to 487, right
        // above it; once a tap hides the controls it drops to y 577 to 667.
        const int panelTop = m_actionView->isVisible() ? m_actionView->y() - kPanelHeight
                                                       : h - kPanelHeight;
        m_propertyView->setGeometry(10, panelTop, w - 20, kPanelHeight);
    }
}

void CallScreen::resizeEvent(QResizeEvent *event)
{
    platform::ViewController::resizeEvent(event);
    // Every geometry here is set by hand, so each size change must place the layers again.
    placeViews();
}

void CallScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The backdrop picture covers the whole screen on each paint; the children, the remote video
    // among them, draw on top of it.
    p.drawPixmap(rect(), callPictures::background(size()));
}

void CallScreen::mouseReleaseEvent(QMouseEvent *event)
{
    // Only clicks not taken by a child widget reach here; in a video call they show or hide the
    // controls.
    if (m_isVideo && event->button() == Qt::LeftButton)
        viewTapAction();
    platform::ViewController::mouseReleaseEvent(event);
}

void CallScreen::viewTapAction()
{
    if (!m_isVideo || !m_topView)
        return;
    // Both areas toggle together, and placeViews then moves the statistics panel to follow the
    // action area.
    m_topView->setVisible(!m_topView->isVisible());
    m_actionView->setVisible(!m_actionView->isVisible());
    placeViews();
}

// ---------------------------------------------------------------------------------------------
// The call manager's reports

void CallScreen::callSessionStatusChanged(const im::CallSessionPtr &session, im::CallReason reason,
                                          const im::OptionalError &error)
{
    // Reports for other sessions are ignored, as are reports that arrive while the screen is
    // closing or after its session was dropped.
    if (!session || !m_session || m_closing || session->sessionId != m_session->sessionId)
        return;
    qCInfo(lcIm) << "call status" << int(session->status) << "reason" << int(reason);
    if (error) {
        m_statusLabel->setText(loc("call.connectFailed"));
        insertMessageWithStr(loc("call.failed"));
        // The status text and the record (itself written only once) come first; m_errorAlert keeps
        // later error reports from stacking more alerts.
        if (m_errorAlert)
            return;
        m_errorAlert = new platform::AlertController(loc("error"), error->description);
        QPointer<CallScreen> guard(this);
        m_errorAlert->addButton(loc("ok"), platform::AlertController::Default, [guard] {
            // The alert can outlive the screen, so the guard is checked before any member is
            // touched; OK ends the call with a Null reason, drops the session and closes.
            if (!guard)
                return;
            if (guard->m_session)
                callManager().endCall(guard->m_session->sessionId, im::CallReason::Null);
            guard->m_session.reset();
            guard->close();
        });
        m_errorAlert->show();
        return;
    }
    switch (session->status) {
    case im::CallStatus::Disconnected:
        m_statusLabel->setText(loc("call.suspended"));
        // The record combines this report's reason with the flags gathered so far; for example, an
        // outgoing call the party refused records "call.rejected".
        insertMessageWithStr(recordText(callEnd(reason)));
        close();
        break;
    case im::CallStatus::Connected: {
        // Relay and Direct connections each get their own status line; any other connect type uses
        // the plain one.
        const char *key = session->connectType == im::CallConnectType::Relay    ? "call.speak.relay"
                          : session->connectType == im::CallConnectType::Direct ? "call.speak.direct"
                                                                                : "call.speak";
        m_statusLabel->setText(loc(key));
        // Talk time restarts at the moment of connection, and startTalkTimer's new generation
        // cancels any tick that is already pending.
        m_talkTime = 0;
        m_connected = true;
        startTalkTimer();
        if (m_pipeline)
            m_pipeline->setConnected(true);
        showActions(Actions::Connected);
        // The statistics panel exists only for video calls; it is filled at once and then
        // refreshed on every statistics tick.
        if (isShowCallInfo() && m_propertyView) {
            m_propertyView->setVisible(true);
            reloadPropertyData();
            startStatisticsTimer();
        }
        placeViews();
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Timers

void CallScreen::startTalkTimer()
{
    // Each start takes a new generation number, and a tick reschedules itself only while its
    // number is current, so stopping is just moving the number on. Example: a start gives 1, a
    // second start gives 2, and the pending tick for 1 finds a mismatch and ends, so the time
    // never counts twice in one second.
    scheduleTalkTick(++m_talkTicks);
}

void CallScreen::stopTalkTimer()
{
    // Any pending tick now carries an old generation and ends without updating anything.
    ++m_talkTicks;
}

void CallScreen::scheduleTalkTick(int generation)
{
    platform::UiClock::instance().singleShot(1000, this, [this, generation] {
        // A stale tick, or one that comes after close, ends the chain here instead of
        // rescheduling.
        if (generation != m_talkTicks || m_closing)
            return;
        timeTimerAction();
        scheduleTalkTick(generation);
    });
}

void CallScreen::timeTimerAction()
{
    // One increment per one-second tick: after 65 ticks the label reads "01:05".
    ++m_talkTime;
    if (m_timeLabel)
        m_timeLabel->setText(talkTimeText(m_talkTime));
}

void CallScreen::startStatisticsTimer()
{
    // Uses the same generation scheme as the talk timer, with its own counter, so either timer can
    // be stopped alone.
    scheduleStatisticsTick(++m_statsTicks);
}

void CallScreen::stopStatisticsTimer()
{
    ++m_statsTicks;
}

void CallScreen::scheduleStatisticsTick(int generation)
{
    platform::UiClock::instance().singleShot(2000, this, [this, generation] {
        if (generation != m_statsTicks || m_closing)
            return;
        reloadPropertyData();
        scheduleStatisticsTick(generation);
    });
}

void CallScreen::reloadPropertyData()
{
    // The labels exist only for video calls and the statistics need the session id, so if either
    // is missing this does nothing.
    if (!m_sizeLabel || !m_session)
        return;
    const im::CallStatistics s = callManager().statistics(m_session->sessionId);
    // The label reads the localized prefix followed by width/height, for example the prefix and
    // then "640/480".
    m_sizeLabel->setText(QStringLiteral("%1%2/%3").arg(loc("call.videoSize")).arg(s.videoWidth).arg(s.videoHeight));
    m_timedelayLabel->setText(loc("call.videoTimedelay") + QString::number(s.videoTimedelay));
    m_framerateLabel->setText(loc("call.videoFramerate") + QString::number(s.videoFramerate));
    m_lostcntLabel->setText(loc("call.videoLostcnt") + QString::number(s.videoLostcnt));
    m_localBitrateLabel->setText(loc("call.videoLocalBitrate") + QString::number(s.localBitrate));
    m_remoteBitrateLabel->setText(loc("call.videoRemoteBitrate") + QString::number(s.remoteBitrate));
}

// ---------------------------------------------------------------------------------------------
// Buttons

void CallScreen::answerAction()
{
    if (!m_session)
        return;
    auto &audio = platform::AudioSession::shared();
    // The category in use before answering is saved so that hangupAction can restore it; the
    // category is switched only when it is not PlayAndRecord already.
    m_savedCategory = int(audio.category());
    if (audio.category() != platform::AudioSession::Category::PlayAndRecord) {
        audio.setCategory(platform::AudioSession::Category::PlayAndRecord);
        audio.setActive(true, false);
    }
    // A failure is only logged; the screen changes state only on the manager's later status
    // reports.
    if (const im::OptionalError error = callManager().answerCall(m_session->sessionId))
        qCWarning(lcIm).noquote() << "answering the call failed:" << error->description;
}

void CallScreen::rejectAction()
{
    // Marked as ended here first, so the record reads as refused by this side whenever it is
    // written.
    m_endedHere = true;
    stopTalkTimer();
    // Closes at once when there is no session or when endCall's result tests true; otherwise the
    // screen stays open until the manager reports Disconnected, which closes it.
    if (!m_session || callManager().endCall(m_session->sessionId, im::CallReason::Reject))
        close();
}

void CallScreen::hangupAction()
{
    m_endedHere = true;
    if (m_remoteView)
        m_remoteView->hide();
    stopTalkTimer();
    stopStatisticsTimer();
    // Only an answered call has a saved category; calls placed from here leave the audio category
    // untouched.
    if (m_savedCategory) {
        auto &audio = platform::AudioSession::shared();
        audio.setCategory(platform::AudioSession::Category(*m_savedCategory));
        audio.setActive(true, false);
    }
    if (!m_session || callManager().endCall(m_session->sessionId, im::CallReason::Hangup))
        close();
}

void CallScreen::silenceAction()
{
    // The button toggled itself on the tap.
    if (m_session)
        callManager().markCallSession(m_session->sessionId, m_silenceButton->isChecked());
}

void CallScreen::speakerOutAction()
{
    auto &audio = platform::AudioSession::shared();
    // The button toggled itself on the tap: checked now means it was not before.
    audio.overrideOutputAudioPort(m_speakerButton->isChecked()
                                      ? platform::AudioSession::PortOverride::Speaker
                                      : platform::AudioSession::PortOverride::None);
    audio.setActive(true, false);
}

// ---------------------------------------------------------------------------------------------
// The record, cellular calls, closing

void CallScreen::insertMessageWithStr(const QString &text)
{
    // One record per call, whatever else the call manager reports afterwards.
    if (m_recorded || m_chatter.isEmpty())
        return;
    m_recorded = true;
    auto &client = im::Client::shared();
    auto record = im::makeMessage(m_chatter, im::MessageBody::makeText(text));
    // From whoever called: a student's call shows as the student's bubble.
    const QString teacher = messagingApi::signedInAccount(client);
    // Incoming: from the chatter to the signed-in account; outgoing: the other way round. Either
    // way the conversation is keyed by the chatter.
    record->from = m_isIncoming ? m_chatter : teacher;
    record->to = m_isIncoming ? teacher : m_chatter;
    record->conversationChatter = m_chatter;
    record->isRead = true;
    // Nothing went over the relay, so there is nobody to send a read receipt to.
    record->isReadAcked = m_isIncoming;
    record->deliveryState = im::MessageDeliveryState::Delivered;
    record->ext.reset();
    // Stored here, once, so that it is kept also when no chat with the party is open; an open
    // chat only shows it.
    if (!client.chatManager().insertWithoutSending(record))
        qCWarning(lcIm) << "the call record could not be stored";
    // The notification is posted after storing, so an open chat can show the record; the record
    // travels as the notification's payload.
    platform::NotificationCenter::defaultCenter().post(
        foundation::notificationNames::kInsertCallMessage, QVariant::fromValue(record));
}

void CallScreen::watchCellularCalls()
{
    QPointer<CallScreen> guard(this);
    // The returned installation is kept so that the destructor and close() can remove exactly this
    // handler.
    m_cellularInstallation = platform::CellularCallCenter::shared().setCallEventHandler(
        [guard](const QString &state) {
            // Only an incoming cellular call interrupts; every other state is ignored.
            if (state != platform::CellularCallCenter::kIncoming)
                return;
            // The call centre speaks on a thread of its own; the work is the main thread's.
            platform::runOnMain([guard] {
                if (guard)
                    guard->cellularCallIncoming();
            });
        });
}

void CallScreen::cellularCallIncoming()
{
    if (m_closing || !m_session)
        return;
    qCInfo(lcIm) << "Call is incoming";
    // Counted as ended here with a Hangup: an unanswered outgoing call records "call.cancel", an
    // unanswered incoming one "call.missed", and a connected one its duration.
    m_endedHere = true;
    stopTalkTimer();
    callManager().endCall(m_session->sessionId, im::CallReason::Hangup);
    // The screen closes before the call manager reports the end: the record is left now.
    insertMessageWithStr(recordText(callEnd(im::CallReason::Hangup)));
    close();
}

void CallScreen::stopCapture()
{
    // Once stopRunning() returns no frame is being handled, so the pipeline's buffers can go.
    if (m_capture) {
        m_capture->stopRunning();
        m_capture->removeInputAndOutput();
    }
    if (m_pipeline)
        m_pipeline->setConnected(false);
}

void CallScreen::close()
{
    // Acts only once; m_closing also silences later status reports and any pending timer ticks.
    if (m_closing)
        return;
    m_closing = true;
    // The session is dropped first, so the report guard and reloadPropertyData see no session from
    // here on.
    m_session.reset();
    if (m_remoteView)
        m_remoteView->hide();
    // The widgets go through deleteLater, so none is deleted while it may still be handling one of
    // its own events.
    if (m_propertyView)
        m_propertyView->deleteLater();
    stopTalkTimer();
    stopStatisticsTimer();
    stopCapture();
    if (m_smallView)
        m_smallView->deleteLater();
    if (m_remoteView)
        m_remoteView->deleteLater();
    // The cellular handler is removed now, so no interruption can reach a closing screen.
    platform::CellularCallCenter::shared().clearCallEventHandler(m_cellularInstallation);
    QPointer<CallScreen> guard(this);
    platform::runOnMain([guard] {
        // Audio is deactivated even if the screen has been destroyed by the time this runs; the
        // delegate removal, the closed notification and the dismissal need the screen and are
        // skipped then.
        platform::AudioSession::shared().setActive(false, true);
        if (!guard)
            return;
        callManager().removeDelegate(guard);
        platform::NotificationCenter::defaultCenter().post(
            foundation::notificationNames::kCallScreenClosed);
        guard->dismissViewController(true);
    });
}

}  // namespace messaging
