/*
 * Builds the sample panel once, in the constructor, for one document slot and one width: a white
 * box in a one-pixel outline holding the heading, a separator, the sample picture, another
 * separator and a row of two equal buttons. The picture's height follows from the width, and the
 * panel's height is added up from it. Each button only emits sourceChosen with its Source value,
 * so the screen that owns the panel decides what a gallery pick or a photo does.
 */
#include "certification/DocumentSamplePanel.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace certification {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

// Only slot 0 gets the identity-card sample; every other slot, including negative ones, gets the
// other-document sample.
QString DocumentSamplePanel::sampleNameOf(int slot)
{
    return slot == 0 ? QStringLiteral("身份证样式") : QStringLiteral("其他证件样式");
}

DocumentSamplePanel::DocumentSamplePanel(int slot, int w, QWidget *parent) : QWidget(parent), m_slot(slot)
{
    // One white box in a one-pixel outline, its parts parted by lines; the panel keeps 20 points
    // of clear room under it.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 20);
    auto *box = new QFrame(this);
    box->setFrameShape(QFrame::Box);
    box->setFrameShadow(QFrame::Plain);
    box->setLineWidth(1);
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, style::white());
    pal.setColor(QPalette::WindowText, style::separator());
    box->setPalette(pal);
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *heading = kit::label(QStringLiteral("温馨提示"), kit::TextRole::Body, box);
    heading->setAlignment(Qt::AlignCenter);
    heading->setFixedHeight(43);
    column->addWidget(heading);
    column->addWidget(kit::separator(Qt::Horizontal, box));

    // The picture is 70% as high as the panel is wide, rounded: for w = 300 it is 210, the label
    // is fixed at 208 and the panel is resized to 300 × 323 (210 + 93 + 20).
    const int pictureHeight = qRound(0.7 * w);
    m_sample = new QLabel(box);
    m_sample->setFixedHeight(pictureHeight - 2);
    m_sample->setScaledContents(true);
    // The pixmap is fetched at the panel's full width and picture height, and scaled contents then
    // stretch it to whatever size the label ends up with.
    m_sample->setPixmap(platform::Images::named(sampleNameOf(slot), QSize(w, pictureHeight)));
    m_sample->setAccessibleName(sampleNameOf(slot));
    column->addWidget(m_sample);
    column->addWidget(kit::separator(Qt::Horizontal, box));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    m_library = kit::button(QStringLiteral("选择图库"), kit::ButtonRole::Plain, box);
    m_camera = kit::button(QStringLiteral("拍照"), kit::ButtonRole::Plain, box);
    buttons->addWidget(m_library, 1);
    buttons->addWidget(kit::separator(Qt::Vertical, box));
    buttons->addWidget(m_camera, 1);
    // Both buttons get the same fixed height and a stretch factor of 1, so they split the row
    // evenly on either side of the vertical separator.
    for (QPushButton *b : {m_library, m_camera}) {
        b->setFixedHeight(49);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    column->addLayout(buttons);
    // The signal carries the enum values, 1000 for the gallery and 1001 for the camera, as a plain
    // int.
    connect(m_library, &QPushButton::clicked, this, [this] { emit sourceChosen(Library); });
    connect(m_camera, &QPushButton::clicked, this, [this] { emit sourceChosen(Camera); });
    // Only the width is fixed; the height is merely resized, so a layout can still change it.
    setFixedWidth(w);
    resize(w, pictureHeight + 93 + 20);
}

}  // namespace certification
