#include "mine/AvatarRing.h"

#include "foundation/ui/Style.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace mine {

namespace style = foundation::style;

namespace {
constexpr int kAvatarSide = 80;
constexpr int kRingWidth = 2;
// Few enough spans in one fill that the raster engine draws it on the calling thread.
constexpr int kFillBandRows = 8;
}  // namespace

AvatarRing::AvatarRing(QWidget *parent) : QWidget(parent), m_avatar(new QLabel(this))
{
    setFixedSize(kAvatarSide + 2 * kRingWidth, kAvatarSide + 2 * kRingWidth);
    m_avatar->setFixedSize(kAvatarSide, kAvatarSide);
    m_avatar->setScaledContents(true);
    // The avatar is clipped to a circle.
    m_avatar->setMask(QRegion(QRect(0, 0, kAvatarSide, kAvatarSide), QRegion::Ellipse));
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(kRingWidth, kRingWidth, kRingWidth, kRingWidth);
    frame->addWidget(m_avatar);
}

void AvatarRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(style::color(style::kWhite, style::kAvatarRingAlpha));
    // Filled a few rows at a time: Qt's raster engine hands a large antialiased fill to its
    // paint threads, and starting them (four, on the me tab's first frame) cost the start more
    // than the whole fill. The clip changes no pixel.
    for (int y = 0; y < height(); y += kFillBandRows) {
        p.setClipRect(QRect(0, y, width(), kFillBandRows));
        p.drawEllipse(rect());
    }
}

}  // namespace mine
