/*
 * Takes popups off screen, either at once or after their box slides down. A dynamic property on
 * the popup marks it as leaving, which turns a second slide-out into a no-op.
 */
#include "foundation/ui/SlideOut.h"

#include <QPointer>
#include <QPropertyAnimation>

namespace foundation::ui::slideOut {

namespace {
constexpr const char *kLeaving = "kwLeaving";
}

bool isLeaving(const QWidget *popup)
{
    return popup->property(kLeaving).toBool();
}

void removeFromSuperview(QWidget *popup)
{
    // The flag is set before removal so isLeaving reads true for anyone still holding the widget
    // until it is deleted.
    popup->setProperty(kLeaving, true);
    popup->hide();
    popup->setParent(nullptr);
    popup->deleteLater();
}

void slideOut(QWidget *popup, QWidget *box, int ms)
{
    if (isLeaving(popup)) {
        return;
    }
    popup->setProperty(kLeaving, true);
    // Moving by the window's height carries the box below the visible area wherever it starts.
    const int distance = popup->window() ? popup->window()->height() : popup->height();
    // Parented to the popup, the animation goes away with it if the popup is deleted first.
    auto *anim = new QPropertyAnimation(box, "pos", popup);
    anim->setDuration(ms);
    anim->setStartValue(box->pos());
    anim->setEndValue(box->pos() + QPoint(0, distance));
    // The guard turns the finish handler into a no-op if the popup was deleted meanwhile.
    QPointer<QWidget> guard(popup);
    QObject::connect(anim, &QPropertyAnimation::finished, popup, [guard] {
        if (guard) {
            removeFromSuperview(guard);
        }
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace foundation::ui::slideOut
