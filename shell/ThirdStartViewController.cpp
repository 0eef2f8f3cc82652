/*
 * The same third guide page, built on KWGuidePage: a bell drawing rocked by an animation that
 * never stops, and a left swipe that pushes FourthViewController. buildViews has to create the
 * bell before initViews starts the animation, because the animation's handler captures m_shakeView
 * when it is connected.
 */
#include "shell/ThirdStartViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/FourthViewController.h"
#include "shell/GuideArtView.h"

#include <QVariantAnimation>
#include <QtMath>

ThirdStartViewController::ThirdStartViewController(QWidget *parent)
    : KWGuidePage(QStringLiteral("引导页3"), QColor(251, 173, 62), parent)
{
}

QWidget *ThirdStartViewController::shakeView() const { return m_shakeView; }

void ThirdStartViewController::buildViews()
{
    m_shakeView = new GuideArtView(GuideArtView::bell(), this);
    m_shakeView->setObjectName(QStringLiteral("shakeView"));
    // x centres the 150-wide drawing, for example 112 in a width of 375.
    m_shakeView->setGeometry((width() - 150) / 2, 170, 150, 170);
}

void ThirdStartViewController::initViews() { returnAnimationShake(); }

void ThirdStartViewController::returnAnimationShake()
{
    // From −π/20 to +π/20 over 1.0 second, back again, without end.
    auto *shake = new QVariantAnimation(this);
    shake->setObjectName(QStringLiteral("shake"));
    shake->setStartValue(-M_PI / 20);
    shake->setKeyValueAt(0.5, M_PI / 20);
    shake->setEndValue(-M_PI / 20);
    shake->setDuration(2000);
    shake->setEasingCurve(QEasingCurve::InOutSine);
    shake->setLoopCount(-1);
    // A guarded copy, so a destroyed bell turns the remaining frames into no-ops.
    QPointer<GuideArtView> view = m_shakeView;
    connect(shake, &QVariantAnimation::valueChanged, this, [view](const QVariant &v) {
        if (view)
            view->setAngle(v.toDouble());
    });
    shake->start();
    // A QPointer, so it reads null after the animation, a child of the page, has been destroyed.
    m_shake = shake;
}

void ThirdStartViewController::swipedLeft() { pushNext(new FourthViewController); }

KW_REGISTER_SCREEN("ThirdStartViewController", "guide page 3",
                   [](platform::ScreenStage &stage) {
                       // Unlike the shell variant, the preview pushes this page alone and then
                       // hides the navigation bar over it.
                       stage.push(new ThirdStartViewController);
                       stage.navigation()->setNavigationBarHidden(true);
                   })
