/*
 * Stacks the me page header in one grid cell: the background, then two button columns, then the
 * avatar ring with its tag line. Later-created siblings paint over earlier ones, which is why the
 * ring covers the buttons. The height follows the screen width, and a pull past the top grows it
 * through scrollViewDidScroll.
 */
#include "mine/TeacherHeaderRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "mine/AvatarRing.h"
#include "platform/core/Device.h"
#include "platform/ui/Images.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

// Integer arithmetic truncates: a 375-point-wide screen gives 375 × 592 / 1242 = 178.
int TeacherHeaderRow::rowHeight() { return platform::Device::screenSizePoints().width() * 592 / 1242; }

TeacherHeaderRow::TeacherHeaderRow(QWidget *parent) : QWidget(parent)
{
    const int w = platform::Device::screenSizePoints().width();
    setFixedHeight(rowHeight());
    m_background = new QLabel(this);
    m_background->setScaledContents(true);
    // An Ignored size policy lets the row, not the pixmap, decide the label's size, so the
    // stretched contents fill a taller row.
    m_background->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_background->setPixmap(platform::Images::fitted(QStringLiteral("TeacherMineView_BG.png"), QSize(w, rowHeight())));

    // The header's art lies in layers on the background: everything is centred on the avatar's
    // centre, a quarter of the width from the top, the ring over both buttons waiting behind it.
    const int cy = w * 375 / 750 / 2;
    // cy is the vertical centre all layers align to. A width of 375 gives 375 × 375 / 750 / 2 =
    // 93.
    auto *layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    layers->addWidget(m_background, 0, 0);
    // Each call adds one more full-cell column to cell (0,0). The top margin cy − 20 centres the
    // 40-point button on cy, so both buttons land on the same spot.
    const auto behindAvatar = [&](const QString &picture, const QString &title) {
        auto *button = kit::iconButton(picture, title, QSize(40, 40), this);
        auto *caption = kit::label(title, kit::TextRole::OnPicture, this);
        caption->setFont(style::systemFont(10));
        caption->setAlignment(Qt::AlignCenter);
        caption->setFixedSize(40, 20);
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, cy - 20, 0, 0);
        column->setSpacing(0);
        column->addWidget(button, 0, Qt::AlignHCenter);
        column->addWidget(caption, 0, Qt::AlignHCenter);
        // The stretch keeps the button and caption at the top instead of spreading them over the
        // row's height.
        column->addStretch(1);
        layers->addLayout(column, 0, 0);
        return button;
    };
    m_card = behindAvatar(QStringLiteral("我的二维码.png"), QStringLiteral("二维码"));
    m_host = behindAvatar(QStringLiteral("我的主页.png"), QStringLiteral("我的主页"));

    auto *ring = new AvatarRing(this);
    m_avatar = ring->avatar();
    m_avatar->setObjectName(QStringLiteral("headerAvatar"));
    m_tag = kit::label(QString(), kit::TextRole::OnPicture, this);
    m_tag->setFont(style::systemFont(13));
    m_tag->setAlignment(Qt::AlignCenter);
    m_tag->setFixedHeight(20);
    auto *front = new QVBoxLayout;
    // The tag line follows 8 points under the ring, and the stretch below keeps both at the top.
    front->setContentsMargins(0, cy - 42, 0, 0);
    front->setSpacing(0);
    front->addWidget(ring, 0, Qt::AlignHCenter);
    front->addSpacing(8);
    front->addWidget(m_tag);
    front->addStretch(1);
    layers->addLayout(front, 0, 0);
}

// An offset of −30 on a 178-point row sets 208. The top-anchored layouts keep the art in place
// while the background grows.
void TeacherHeaderRow::scrollViewDidScroll(int offset)
{
    // The background stretches with the row; the art keeps its place from the top.
    if (offset < 0)
        setFixedHeight(rowHeight() - offset);
}

}  // namespace mine
