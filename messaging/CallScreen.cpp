#include "messaging/CallScreen.h"

#include "platform/core/Logging.h"
#include "platform/core/NotificationCenter.h"
#include "platform/services/MediaAuthorization.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/LocalizedString.h"
#include "shell/ScreenFactory.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace messaging {

using shell::CallScreenInterface;
using shell::localizedString;

KW_REGISTER_CLASS(CallScreen, "CallViewController")

namespace {

[[maybe_unused]] const bool kCanVideoRegistered =
    (CallScreenInterface::setCanVideo(&CallScreen::canVideo), true);

im::CallManager &callManager() { return im::Client::shared().callManager(); }

QPushButton *roundButton(const QString &title, const QString &colour, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setAccessibleName(title);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 32px; font-size: 15px; }"
                                         "QPushButton:pressed { background: #888888; }")
                              .arg(colour));
    button->resize(64, 64);
    return button;
}

QLabel *whiteLabel(int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

}  // namespace

CallScreen::CallScreen(QWidget *parent) : platform::ViewController(parent) {}

CallScreen::~CallScreen() { callManager().removeDelegate(this); }

bool CallScreen::canVideo()
{
    if (platform::MediaAuthorization::cameraAuthorized())
        return true;
    auto *alert =
        new platform::AlertController(localizedString(QStringLiteral("setting.cameraNoAuthority")),
                                      localizedString(QStringLiteral("setting.cameraAuthority")));
    alert->addButton(localizedString(QStringLiteral("ok")));
    alert->show();
    return false;
}

void CallScreen::initWithSession(const im::CallSessionPtr &session, bool isIncoming)
{
    m_session = session;
    m_isIncoming = isIncoming;
    if (m_session)
        callManager().addDelegate(this);
    refresh();
}

void CallScreen::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#2b2f33")));
    setPalette(pal);

    m_nameLabel = whiteLabel(24, this);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_typeLabel = whiteLabel(15, this);
    m_typeLabel->setObjectName(QStringLiteral("typeLabel"));
    m_statusLabel = whiteLabel(14, this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_answerButton = roundButton(QStringLiteral("接听"), QStringLiteral("#50c291"), this);
    m_answerButton->setObjectName(QStringLiteral("answerButton"));
    m_hangupButton = roundButton(QStringLiteral("挂断"), QStringLiteral("#e64340"), this);
    m_hangupButton->setObjectName(QStringLiteral("hangupButton"));
    connect(m_answerButton, &QPushButton::clicked, this, &CallScreen::answerCall);
    connect(m_hangupButton, &QPushButton::clicked, this, &CallScreen::hangupCall);
    layout();
    refresh();
}

void CallScreen::resizeEvent(QResizeEvent *event)
{
    platform::ViewController::resizeEvent(event);
    layout();
}

void CallScreen::layout()
{
    if (!m_nameLabel)
        return;
    const int w = width();
    const int h = height();
    m_nameLabel->setGeometry(20, 140, w - 40, 34);
    m_typeLabel->setGeometry(20, 182, w - 40, 22);
    m_statusLabel->setGeometry(20, 212, w - 40, 20);
    const int y = h - 140;
    if (m_answerButton->isVisibleTo(this)) {
        m_answerButton->move(w / 4 - 32, y);
        m_hangupButton->move(3 * w / 4 - 32, y);
    } else {
        m_hangupButton->move(w / 2 - 32, y);
    }
}

void CallScreen::refresh()
{
    if (!m_nameLabel)
        return;
    if (!m_session) {
        m_nameLabel->clear();
        m_typeLabel->clear();
        m_statusLabel->clear();
        m_answerButton->hide();
        layout();
        return;
    }
    m_nameLabel->setText(m_session->remoteUsername);
    m_typeLabel->setText(m_session->type == im::CallType::Video ? QStringLiteral("视频通话")
                                                                : QStringLiteral("语音通话"));
    QString status;
    switch (m_session->status) {
    case im::CallStatus::Connected:
        status = QStringLiteral("通话中");
        break;
    case im::CallStatus::Disconnected:
        status = QStringLiteral("通话结束");
        break;
    case im::CallStatus::Accepted:
        status = m_isIncoming ? QStringLiteral("邀请你进行通话…") : QStringLiteral("等待对方接听…");
        break;
    case im::CallStatus::Answering:
        status = QStringLiteral("正在接通…");
        break;
    default:
        status = QStringLiteral("等待对方接听…");
        break;
    }
    m_statusLabel->setText(status);
    m_answerButton->setVisible(m_isIncoming && m_session->status == im::CallStatus::Accepted);
    layout();
}

void CallScreen::answerCall()
{
    if (!m_session)
        return;
    if (const im::OptionalError error = callManager().answerCall(m_session->sessionId))
        qCWarning(lcIm).noquote() << "answering the call failed:" << error->description;
    refresh();
}

void CallScreen::hangupCall()
{
    if (!m_session) {
        close();
        return;
    }
    // The call manager reports the end a moment later, which closes the screen; a call that is
    // already gone closes it now.
    if (callManager().endCall(m_session->sessionId, im::CallReason::Hangup))
        close();
}

void CallScreen::callSessionStatusChanged(const im::CallSessionPtr &session, im::CallReason reason,
                                          const im::OptionalError &error)
{
    Q_UNUSED(error);
    if (!session || !m_session || session->sessionId != m_session->sessionId)
        return;
    qCInfo(lcIm) << "call status" << int(session->status) << "reason" << int(reason);
    refresh();
    if (session->status == im::CallStatus::Disconnected)
        close();
}

void CallScreen::close()
{
    if (m_closing)
        return;
    m_closing = true;
    callManager().removeDelegate(this);
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("callControllerClose"));
    dismissViewController(true);
}

KW_REGISTER_SCREEN("CallScreen", "call screen: an outgoing voice call",
                   [](platform::ScreenStage &stage) {
                       auto session = std::make_shared<im::CallSession>();
                       session->sessionId = QStringLiteral("demo");
                       session->remoteUsername = QStringLiteral("学生小李");
                       session->status = im::CallStatus::Connecting;
                       auto *screen = new CallScreen;
                       stage.setRoot(screen);
                       screen->initWithSession(session, false);
                       stage.settle(50);
                   })

KW_REGISTER_SCREEN("CallScreen.incomingVideo", "call screen: a video call ringing here",
                   [](platform::ScreenStage &stage) {
                       auto session = std::make_shared<im::CallSession>();
                       session->sessionId = QStringLiteral("demo");
                       session->remoteUsername = QStringLiteral("学生小李");
                       session->type = im::CallType::Video;
                       session->status = im::CallStatus::Accepted;
                       session->isIncoming = true;
                       auto *screen = new CallScreen;
                       stage.setRoot(screen);
                       screen->initWithSession(session, true);
                       stage.settle(50);
                   })

}  // namespace messaging
