#pragma once

#include "shell/OrderPopup.h"

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;

namespace foundation::ui {
class PopupBox;
class SeparatorLine;
}  // namespace foundation::ui

namespace orders {

// What the order popups share: a view over the whole screen whose dimmed background the
// creator chooses, a white card ("backview") inset 10 points from both sides with corner radius
// 3, a title at its top left, a 40 × 40 close button ("closeBtn") in its top right corner and a
// rule 40 points from its top. The popups give their answer buttons no action of their own: a
// creator in this library connects to the buttons it knows, and one that only knows the popup by
// class name (the shell's queue) listens to `answered`.
class OrderPopupBase : public shell::OrderPopup
{
    Q_OBJECT
public:
    // Light grey at alpha 0.6: the overlay every creator of an order popup sets.
    static QColor overlayColor();
    // The screen's bounds, the frame every creator gives an order popup.
    static QRect screenBounds();

    foundation::ui::PopupBox *backview() const { return m_backview; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *closeBtn() const { return m_closeBtn; }

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    // Moves the card down by the window's height over `ms`, then removes the popup.
    void slideOut(int ms = 200);
    // Takes the popup off the window at once.
    void removeFromSuperview();

protected:
    // The frame is the screen's bounds; the card is `cardHeight` high with its top at `cardTop`.
    OrderPopupBase(const QRect &frame, int cardHeight, int cardTop, const QString &title,
                   int titleFontSize, const QColor &titleColor, QWidget *parent);

    // A full-width rule of the card at `y`.
    foundation::ui::SeparatorLine *ruleAt(int y, const QColor &color);
    // The card's vertical centre in the popup for a card of `height`.
    int centredTop(int height) const { return (this->height() - height) / 2; }

    void paintEvent(QPaintEvent *event) override;

private:
    foundation::ui::PopupBox *m_backview = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QColor m_background = Qt::transparent;
};

}  // namespace orders
