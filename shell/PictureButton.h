#pragma once

// A button that is only its picture, drawn over its whole area, over a backdrop colour when
// one is set (the advertisement pages draw over black while their picture loads).

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace shell {

class PictureButton final : public QPushButton
{
public:
    using QPushButton::QPushButton;
    QPixmap picture;
    QColor backdrop;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (backdrop.isValid())
            p.fillRect(rect(), backdrop);
        if (!picture.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(rect(), picture);
        }
    }
};

}  // namespace shell
