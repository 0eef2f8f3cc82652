#include "messaging/MorePanel.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QPainter>

namespace messaging {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

MorePanel::MorePanel(const QRect &frame, int type, QWidget *parent)
    : QWidget(parent), m_type(type)
{
    setObjectName(QStringLiteral("morePanel"));
    setAccessibleName(QStringLiteral("更多"));
    const int gap = (frame.width() - 200) / 5;
    m_photo = makeButton(QStringLiteral("chatBar_colorMore_photo"), QStringLiteral("照片"), gap,
                         10);
    m_location = makeButton(QStringLiteral("chatBar_colorMore_location"),
                            QStringLiteral("位置"), 2 * gap + 50, 10);
    m_takePic = makeButton(QStringLiteral("chatBar_colorMore_camera"), QStringLiteral("拍摄"),
                           3 * gap + 100, 10);
    connect(m_photo, &QPushButton::clicked, this, &MorePanel::photoAction);
    connect(m_location, &QPushButton::clicked, this, &MorePanel::locationAction);
    connect(m_takePic, &QPushButton::clicked, this, &MorePanel::takePicAction);
    int height = frame.height();
    if (type == WithCalls) {
        m_audioCall = makeButton(QStringLiteral("chatBar_colorMore_audioCall"),
                                 QStringLiteral("语音通话"), 4 * gap + 150, 10);
        m_videoCall = makeButton(QStringLiteral("chatBar_colorMore_videoCall"),
                                 QStringLiteral("视频通话"), gap, 80);
        connect(m_audioCall, &QPushButton::clicked, this, &MorePanel::audioCallAction);
        connect(m_videoCall, &QPushButton::clicked, this, &MorePanel::videoCallAction);
        height = 150;
    } else if (type == WithoutCalls) {
        height = 80;
    }
    setGeometry(frame.x(), frame.y(), frame.width(), height);
}

QPushButton *MorePanel::makeButton(const QString &picture, const QString &name, int x, int y)
{
    QPushButton *button = kit::iconButton(picture, name, QSize(50, 50), this);
    button->setGeometry(x, y, 50, 50);
    return button;
}

void MorePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::color(style::kPanelGrey));
}

}  // namespace messaging
