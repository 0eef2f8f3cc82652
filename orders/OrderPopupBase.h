#pragma once

#include "foundation/ui/Kit.h"
#include "shell/OrderPopup.h"

#include <QColor>
#include <QString>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace foundation::ui {
class PopupBox;
class SeparatorLine;
}  // namespace foundation::ui

namespace orders {

// What the order popups share: a view over the whole screen whose dimmed background the
// creator chooses, a white card ("backview") inset 10 points from both sides with corner radius
// 3, and on the card a column whose first row, 40 points high, holds the title on the left and a
// 40 × 40 close button ("closeBtn") in the top right corner. A popup lays its content out below
// that row in `column()`. The popups give their answer buttons no action of their own: a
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

    // The card's column, the title row first.
    QVBoxLayout *column() const { return m_column; }
    // The title row: the title, then the close button; its margins place them.
    QHBoxLayout *head() const { return m_head; }
    void setHeadHeight(int height);
    // A rule across the card, appended to the column.
    foundation::ui::SeparatorLine *addRule(const QColor &color);
    // A line of the card's rules one point thick, for a popup's own rows.
    static foundation::ui::SeparatorLine *rule(const QColor &color, Qt::Orientation orientation,
                                               QWidget *parent);

    // The rows of an order's details, appended to the column: captions on the left, values 85
    // points in, rows of kDetailRow points 10 apart, `top` points under what comes before.
    QGridLayout *addDetailRows(int top, int right);
    static constexpr int kDetailRow = 20;
    // A caption or value of those rows, in body colour at `points`.
    QLabel *detailLabel(const QString &text, int points, const QString &name = QString());
    // Gives a wrapping value the rows its text takes at its laid-out width, at most `most`.
    void fitToLines(QLabel *value, int most);

    // An answer of the card, `height` high, with a title of `points` in a role's colour.
    QPushButton *footAnswer(const QString &title, foundation::ui::kit::ButtonRole role,
                            const QString &name, int points = 15, int height = 39);
    // The only answer at the card's foot, appended to the column 10 points in from either side.
    QPushButton *addWideAnswer(const QString &title, foundation::ui::kit::ButtonRole role,
                               const QString &name, int height);
    // The row at the card's foot, appended to the column: the left answer, a one-point divider
    // in the middle, the right answer, 39 points high. Gives back the divider.
    foundation::ui::SeparatorLine *addFootAnswers(QPushButton *left, QPushButton *right,
                                                  const QColor &divider);
    // The card's vertical centre in the popup for a card of `height`.
    int centredTop(int height) const { return (this->height() - height) / 2; }

    void paintEvent(QPaintEvent *event) override;

private:
    foundation::ui::PopupBox *m_backview = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QWidget *m_headRow = nullptr;
    QHBoxLayout *m_head = nullptr;
    QVBoxLayout *m_column = nullptr;
    QColor m_background = Qt::transparent;
};

}  // namespace orders
