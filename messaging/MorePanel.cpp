#include "messaging/MorePanel.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QGridLayout>
#include <QPaintEvent>
#include <QPainter>

namespace messaging {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {
constexpr int kMoreButtonSide = 50;
}  // namespace

MorePanel::MorePanel(const QRect &frame, int type, QWidget *parent)
    : QWidget(parent), m_type(type)
{
    setObjectName(QStringLiteral("morePanel"));
    setAccessibleName(QStringLiteral("更多"));
    const int gap = (frame.width() - 4 * kMoreButtonSide) / 5;
    m_grid = new QGridLayout(this);
    // The panel keeps the height its type gives it, whatever the buttons would ask for.
    m_grid->setSizeConstraint(QLayout::SetNoConstraint);
    m_grid->setContentsMargins(gap, 10, 0, 0);
    m_grid->setHorizontalSpacing(gap);
    m_grid->setVerticalSpacing(20);
    m_grid->setColumnStretch(4, 1);
    m_grid->setRowStretch(2, 1);
    m_photo = makeButton(QStringLiteral("chatBar_colorMore_photo"), QStringLiteral("照片"), 0, 0);
    m_location = makeButton(QStringLiteral("chatBar_colorMore_location"), QStringLiteral("位置"), 0, 1);
    m_takePic = makeButton(QStringLiteral("chatBar_colorMore_camera"), QStringLiteral("拍摄"), 0, 2);
    connect(m_photo, &QPushButton::clicked, this, &MorePanel::photoAction);
    connect(m_location, &QPushButton::clicked, this, &MorePanel::locationAction);
    connect(m_takePic, &QPushButton::clicked, this, &MorePanel::takePicAction);
    int height = frame.height();
    if (type == WithCalls) {
        m_audioCall = makeButton(QStringLiteral("chatBar_colorMore_audioCall"),
                                 QStringLiteral("语音通话"), 0, 3);
        m_videoCall = makeButton(QStringLiteral("chatBar_colorMore_videoCall"),
                                 QStringLiteral("视频通话"), 1, 0);
        connect(m_audioCall, &QPushButton::clicked, this, &MorePanel::audioCallAction);
        connect(m_videoCall, &QPushButton::clicked, this, &MorePanel::videoCallAction);
        height = 150;
    } else if (type == WithoutCalls) {
        height = 80;
    }
    // The input bar lays the panel under its toolbar by hand (the bar grows upwards); the
    // panel's height is its type's.
    setGeometry(frame.x(), frame.y(), frame.width(), height);
    // Placed now, so the buttons stand where they belong before the panel is first shown.
    m_grid->activate();
}

QPushButton *MorePanel::makeButton(const QString &picture, const QString &name, int row, int column)
{
    QPushButton *button = kit::iconButton(picture, name, QSize(kMoreButtonSide, kMoreButtonSide), this);
    button->setFixedSize(kMoreButtonSide, kMoreButtonSide);
    m_grid->addWidget(button, row, column, Qt::AlignLeft | Qt::AlignTop);
    return button;
}

void MorePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::color(style::kPanelGrey));
}

}  // namespace messaging
