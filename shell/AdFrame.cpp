/*
 * Lays the shared advertisement frame over a screen and keeps detached touch areas aligned with
 * it. `place` puts the backdrop and a centred column into the same cell of one grid on the screen,
 * so the column floats over the dim. The column holds the close row, the card slot and a matching
 * spacer. `follow` attaches a Follower to a touch area, which re-places that area whenever the
 * card slot moves or resizes.
 */
#include "shell/AdFrame.h"

#include "foundation/ui/Style.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace shell::adFrame {

namespace {

// Parented to the area, so it lives exactly as long as the area it moves; it only watches the slot
// and never owns it.
class Follower final : public QObject
{
public:
    Follower(QWidget *area, QWidget *slot, std::function<QRect(const QRect &)> placed)
        : QObject(area), m_area(area), m_placed(std::move(placed))
    {
        slot->installEventFilter(this);
        // Places the area once at once, so it is right before the slot's first move or resize.
        m_area->setGeometry(m_placed(slot->geometry()));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            m_area->setGeometry(m_placed(static_cast<QWidget *>(watched)->geometry()));
        // Never consumes the event: the slot still handles its own moves and resizes.
        return false;
    }

private:
    QWidget *m_area;
    std::function<QRect(const QRect &)> m_placed;
};

}  // namespace

void follow(QWidget *area, QWidget *cardSlot, std::function<QRect(const QRect &slot)> placed)
{
    // The pointer is not kept; the area, as parent, deletes the follower.
    new Follower(area, cardSlot, std::move(placed));
}

Frame place(QWidget *screen, QWidget *card, QSize cardSize, QWidget *dots, int dotsHeight,
            int dotsInset, QLabel *closePicture, QSize closeSize)
{
    Frame frame;
    auto *stack = new QGridLayout(screen);
    stack->setContentsMargins(0, 0, 0, 0);

    frame.backdrop = new QWidget(screen);
    frame.backdrop->setObjectName(QStringLiteral("backView"));
    frame.backdrop->setAutoFillBackground(true);
    // Ignored size policy lets the backdrop fill the grid cell without its size hint pushing the
    // layout.
    frame.backdrop->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QPalette dim = frame.backdrop->palette();
    dim.setColor(QPalette::Window, foundation::style::halfDim());
    frame.backdrop->setPalette(dim);
    stack->addWidget(frame.backdrop, 0, 0);
    frame.backdrop->lower();  // behind whatever the screen made before it

    frame.cardSlot = new QWidget(screen);
    frame.cardSlot->setFixedSize(cardSize);
    auto *slotStack = new QGridLayout(frame.cardSlot);
    slotStack->setContentsMargins(0, 0, 0, 0);
    card->setParent(frame.cardSlot);
    slotStack->addWidget(card, 0, 0);
    dots->setParent(frame.cardSlot);
    dots->setFixedHeight(dotsHeight);
    // Taps pass through the dots to the card underneath.
    dots->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *dotsColumn = new QVBoxLayout;
    dotsColumn->setContentsMargins(0, 0, 0, dotsInset);
    dotsColumn->addStretch(1);
    dotsColumn->addWidget(dots);
    // Shares cell 0,0 with the card, so the dots lie over it; the stretch pushes them down and the
    // bottom margin lifts their lower edge `dotsInset` above the card's.
    slotStack->addLayout(dotsColumn, 0, 0);

    closePicture->setParent(screen);
    closePicture->setFixedSize(closeSize);
    // With the label fixed at `closeSize`, this alignment puts the picture against the slot's top
    // right corner.
    closePicture->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    auto *closeRow = new QHBoxLayout;
    closeRow->setContentsMargins(0, 0, 0, 0);
    closeRow->addStretch(1);
    closeRow->addWidget(closePicture);

    // The close picture above the card is matched by as much room below it, so the card itself
    // stays in the middle of the screen; equal stretches around the column centre it.
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addLayout(closeRow);
    column->addWidget(frame.cardSlot);
    column->addSpacing(closeSize.height());
    auto *across = new QHBoxLayout;
    across->addStretch(1);
    across->addLayout(column);
    across->addStretch(1);
    auto *down = new QVBoxLayout;
    down->addStretch(1);
    down->addLayout(across);
    down->addStretch(1);
    stack->addLayout(down, 0, 0);

    // Computes geometries now, so a `follow` set up right after `place` reads the slot's laid-out
    // geometry rather than a default one.
    stack->activate();
    return frame;
}

}  // namespace shell::adFrame
