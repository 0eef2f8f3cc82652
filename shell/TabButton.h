#pragma once

// A tab button of the custom tab bar: its picture above its title, whatever its size. For a
// button of width w and height h the picture takes (0, 5, w, 0.6 h), centred without scaling,
// and the title (0, 0.66 h, w, h − 0.66 h), centred. The disabled state is the selected look.

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace shell {

class TabButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TabButton(QWidget *parent = nullptr);

    void setImage(const QPixmap &normal, const QPixmap &disabled);
    void setTitleColors(const QColor &normal, const QColor &disabled);
    QColor currentTitleColor() const { return isEnabled() ? m_normalColor : m_disabledColor; }
    QPixmap currentImage() const { return isEnabled() ? m_normalImage : m_disabledImage; }

    static QRect imageRectForContentRect(const QRect &content);
    static QRect titleRectForContentRect(const QRect &content);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_normalImage;
    QPixmap m_disabledImage;
    QColor m_normalColor = Qt::black;
    QColor m_disabledColor = Qt::black;
};

}  // namespace shell
