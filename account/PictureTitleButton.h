#pragma once

// A button with a picture on the left and a white title on the right, for sign-in rows. The
// picture is a square of the button's width × `scale` at the top left, round when asked; the
// title fills the rest of the width and the whole height.
//
//   auto *b = new PictureTitleButton;
//   b->setGeometry(0, 0, 60, 80);
//   b->setLoginButtonLeftImv(Images::named("weixin"), "微信", foundation::style::systemFont(12),
//   true, 0.5);

#include <QPushButton>

class QLabel;

namespace account {

class PictureTitleButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PictureTitleButton(QWidget *parent = nullptr);

    void setLoginButtonLeftImv(const QPixmap &image, const QString &rightTitle,
                               const QFont &rightTitleFont, bool needRadio, double scale);
    // No rounding, the picture taking half the width.
    void setLoginButtonLeftImv(const QPixmap &image, const QString &rightTitle,
                               const QFont &rightTitleFont);

    QLabel *leftImv() const { return m_leftImv; }
    QLabel *rightLabel() const { return m_rightLabel; }
    double sWidth() const { return m_sWidth; }
    double sHeight() const { return m_sHeight; }

private:
    double m_sWidth = 0;
    double m_sHeight = 0;
    QLabel *m_leftImv = nullptr;
    QLabel *m_rightLabel = nullptr;
};

}  // namespace account
