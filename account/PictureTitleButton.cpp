/*
 * Gives a flat, hand-cursor button a square picture on the left and a title that fills the rest.
 * The picture's side is fixed from the button's width at the moment of the call. Each call
 * replaces the previous picture, title and layout, so the button can be set up again with new
 * content.
 */
#include "account/PictureTitleButton.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QHBoxLayout>
#include <QLabel>

namespace account {

namespace kit = foundation::ui::kit;

PictureTitleButton::PictureTitleButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

void PictureTitleButton::setLoginButtonLeftImv(const QPixmap &image, const QString &rightTitle,
                                               const QFont &rightTitleFont, bool needRadio,
                                               double scale)
{
    m_sWidth = width();
    m_sHeight = height();
    // Example: a 60-wide button with scale 0.5 gives a 30×30 picture. A zero width gives side 0,
    // which leaves no mask.
    const int side = int(m_sWidth * scale);
    delete m_leftImv;
    delete m_rightLabel;

    // Removes the previous layout before a new one is installed; without it, a second call could
    // not give the button a new row layout.
    delete layout();
    auto *row = new QHBoxLayout(this);
    // The button keeps the size it was given; the picture and the title share it.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_leftImv = new QLabel(this);
    m_leftImv->setObjectName(QStringLiteral("leftImv"));
    m_leftImv->setFixedSize(side, side);
    row->addWidget(m_leftImv, 0, Qt::AlignTop);
    m_leftImv->setScaledContents(true);
    // Both labels let mouse events through, so clicks reach the button itself.
    m_leftImv->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPixmap picture = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (needRadio && side > 0) {
        // Corners of half the side: a round picture.
        QRegion round(0, 0, side, side, QRegion::Ellipse);
        m_leftImv->setMask(round);
    }
    m_leftImv->setPixmap(picture);
    m_leftImv->show();

    m_rightLabel = new QLabel(rightTitle, this);
    m_rightLabel->setObjectName(QStringLiteral("rightLabel"));
    kit::style(m_rightLabel, kit::TextRole::Light);
    m_rightLabel->setFont(rightTitleFont);
    m_rightLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_rightLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignored policies keep the title's text from resizing the button; it takes whatever width the
    // row leaves.
    m_rightLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    row->addWidget(m_rightLabel, 1);
    // Activates the row now, so both labels take their geometry from the current size at once.
    row->activate();
    m_rightLabel->show();

    kit::styleLook(this, kit::ButtonRole::Plain, foundation::style::kBodyPoints);
    setAccessibleName(rightTitle);
}

void PictureTitleButton::setLoginButtonLeftImv(const QPixmap &image, const QString &rightTitle,
                                               const QFont &rightTitleFont)
{
    setLoginButtonLeftImv(image, rightTitle, rightTitleFont, false, 0.5);
}

}  // namespace account
