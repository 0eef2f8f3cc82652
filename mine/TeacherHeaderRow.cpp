#include "mine/TeacherHeaderRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/Images.h"

#include <QLabel>
#include <QPushButton>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

int TeacherHeaderRow::rowHeight() { return platform::Device::screenSizePoints().width() * 592 / 1242; }

TeacherHeaderRow::TeacherHeaderRow(QWidget *parent) : QWidget(parent)
{
    const int w = platform::Device::screenSizePoints().width();
    setFixedHeight(rowHeight());
    m_background = new QLabel(this);
    m_background->setGeometry(0, 0, w, rowHeight());
    m_background->setScaledContents(true);
    m_background->setPixmap(platform::Images::named(QStringLiteral("TeacherMineView_BG.png"), QSize(w, rowHeight())));

    // The header's art, placed by hand: everything is centred on the avatar's centre, a quarter
    // of the width from the top, the ring under the avatar and both buttons behind it.
    const int cy = w * 375 / 750 / 2;
    const auto caption = [this](const QString &text, int x, int y) {
        auto *l = kit::label(text, kit::TextRole::Caption, this);
        l->setFont(style::systemFont(10));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style::kWhite));
        l->setGeometry(x, y, 40, 20);
    };
    m_card = kit::iconButton(QStringLiteral("我的二维码.png"), QStringLiteral("二维码"), QSize(40, 40), this);
    m_card->setGeometry(w / 2 - 20, cy - 20, 40, 40);
    caption(QStringLiteral("二维码"), w / 2 - 20, cy + 20);
    m_host = kit::iconButton(QStringLiteral("我的主页.png"), QStringLiteral("我的主页"), QSize(40, 40), this);
    m_host->setGeometry(w / 2 - 20, cy - 20, 40, 40);
    caption(QStringLiteral("我的主页"), w / 2 - 20, cy + 20);

    auto *ring = new QLabel(this);
    ring->setGeometry(w / 2 - 42, cy - 42, 84, 84);
    ring->setStyleSheet(QStringLiteral("background: %1; border-radius: 42px;")
                            .arg(style::rgba(style::kWhite, style::kAvatarRingAlpha)));
    m_avatar = new QLabel(this);
    m_avatar->setObjectName(QStringLiteral("headerAvatar"));
    m_avatar->setGeometry(w / 2 - 40, cy - 40, 80, 80);
    m_avatar->setScaledContents(true);
    m_avatar->setMask(QRegion(QRect(0, 0, 80, 80), QRegion::Ellipse));

    m_tag = kit::label(QString(), kit::TextRole::Caption, this);
    m_tag->setFont(style::systemFont(13));
    m_tag->setAlignment(Qt::AlignCenter);
    m_tag->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(style::kWhite));
    m_tag->setGeometry(0, cy + 40 + 10, w, 20);
}

void TeacherHeaderRow::scrollViewDidScroll(int offset)
{
    if (offset >= 0)
        return;
    setFixedHeight(rowHeight() - offset);
    m_background->setGeometry(0, 0, width(), rowHeight() - offset);
}

}  // namespace mine
