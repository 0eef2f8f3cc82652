#include "account/PictureTitleButton.h"

#include <QLabel>

namespace account {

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
    const int side = int(m_sWidth * scale);
    delete m_leftImv;
    delete m_rightLabel;

    m_leftImv = new QLabel(this);
    m_leftImv->setObjectName(QStringLiteral("leftImv"));
    m_leftImv->setGeometry(0, 0, side, side);
    m_leftImv->setScaledContents(true);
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
    m_rightLabel->setGeometry(side, 0, int(m_sWidth) - side, int(m_sHeight));
    m_rightLabel->setFont(rightTitleFont);
    m_rightLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_rightLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_rightLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_rightLabel->show();

    setAccessibleName(rightTitle);
    setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
}

void PictureTitleButton::setLoginButtonLeftImv(const QPixmap &image, const QString &rightTitle,
                                               const QFont &rightTitleFont)
{
    setLoginButtonLeftImv(image, rightTitle, rightTitleFont, false, 0.5);
}

}  // namespace account
