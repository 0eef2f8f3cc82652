/*
 * Builds the third guide page: a bell drawing near the top of the page, rocked back and forth by
 * an animation that never stops, and a left swipe that pushes the fourth guide page. buildViews
 * makes the bell, and initViews then starts the animation, which captures the bell as it stands at
 * that moment.
 */
#include "shell/ThirdGuideScreen.h"

#include "foundation/ui/Style.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/FirstGuideScreen.h"
#include "shell/FourthGuideScreen.h"
#include "shell/GuideArt.h"
#include "shell/SecondGuideScreen.h"

#include <QVariantAnimation>
#include <QtMath>

namespace shell {

ThirdGuideScreen::ThirdGuideScreen(QWidget *parent)
    : GuideScreen(QStringLiteral("引导页3"), foundation::style::color(foundation::style::kGuideAmber), parent)
{}

QWidget *ThirdGuideScreen::shakeView() const { return m_shakeView; }

void ThirdGuideScreen::buildViews()
{
    m_shakeView = new GuideArt(GuideArt::bell(), this);
    m_shakeView->setObjectName(QStringLiteral("shakeView"));
    // The 150-wide bell is centred in the page's current width, for example (375 − 150) / 2 = 112
    // with integer division.
    m_shakeView->setGeometry((width() - 150) / 2, 170, 150, 170);  // rocked by the animation
}

void ThirdGuideScreen::initViews() { returnAnimationShake(); }

void ThirdGuideScreen::returnAnimationShake()
{
    // From −π/20 to +π/20 over 1.0 second, back again, without end.
    auto *shake = new QVariantAnimation(this);
    shake->setObjectName(QStringLiteral("shake"));
    shake->setStartValue(-M_PI / 20);
    shake->setKeyValueAt(0.5, M_PI / 20);
    shake->setEndValue(-M_PI / 20);
    shake->setDuration(2000);
    shake->setEasingCurve(QEasingCurve::InOutSine);
    // A count of −1 repeats until stopped; the animation is a child of the page, so it goes away
    // with the page.
    shake->setLoopCount(-1);
    // The lambda holds a guarded copy, so frames that arrive after the bell is destroyed do
    // nothing.
    QPointer<GuideArt> view = m_shakeView;
    connect(shake, &QVariantAnimation::valueChanged, this, [view](const QVariant &v) {
        if (view)
            view->setAngle(v.toDouble());
    });
    shake->start();
    // Stored in a QPointer, so shakeAnimation() reads null once the animation has been destroyed.
    m_shake = shake;
}

void ThirdGuideScreen::swipedLeft() { pushNext(new FourthGuideScreen); }

KW_REGISTER_SCREEN("ThirdGuideScreen", "guide page 3", [](platform::ScreenStage &stage) {
    // The preview builds the whole stack of guide pages, pushing the second and third pages
    // without animation so the third is shown at once.
    auto *guide = new platform::NavigationController(new FirstGuideScreen);
    stage.setRoot(guide);
    guide->pushViewController(new SecondGuideScreen, false);
    guide->pushViewController(new ThirdGuideScreen, false);
})

}  // namespace shell
