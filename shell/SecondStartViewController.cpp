/*
 * Shows the second guide page, where three coins in a row drop one after the other and vanish.
 * buildViews makes the coins, and initViews reads them to schedule each drop on the UI clock.
 * showOkAnimation then moves a coin down and hides it when it lands, and a left swipe pushes the
 * third page.
 */
#include "shell/SecondStartViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "shell/GuideArtView.h"
#include "shell/ThirdStartViewController.h"

SecondStartViewController::SecondStartViewController(QWidget *parent)
    : KWGuidePage(QStringLiteral("引导页2"), QColor(61, 131, 196), parent)
{
}

QWidget *SecondStartViewController::moneyImageView(int i) const
{
    // Any index other than 1 or 2, such as 0 or 5, gives the third coin.
    return i == 1 ? m_money1ImageView.data()
                  : i == 2 ? m_money2ImageView.data() : m_money3ImageView.data();
}

void SecondStartViewController::buildViews()
{
    m_money1ImageView = new GuideArtView(GuideArtView::coin(), this);
    m_money2ImageView = new GuideArtView(GuideArtView::coin(), this);
    m_money3ImageView = new GuideArtView(GuideArtView::coin(), this);
    const int xs[] = {112, 166, 220};
    int i = 0;
    for (GuideArtView *coin :
         {m_money1ImageView.data(), m_money2ImageView.data(), m_money3ImageView.data()}) {
        coin->setObjectName(QStringLiteral("money%1ImageView").arg(i + 1));
        // Each coin is 44 square at y 110; x steps by 54 (112, 166, 220), leaving a 10-pixel gap
        // between coins.
        coin->setGeometry(xs[i], 110, 44, 44);
        ++i;
    }
}

void SecondStartViewController::initViews()
{
    // The QPointers let a timer that fires after the page or its coin is gone do nothing.
    QPointer<SecondStartViewController> self(this);
    // The starts are 200 ms apart while each fall takes 500 ms, so the falls overlap.
    const int delays[] = {800, 1000, 1200};
    const QPointer<GuideArtView> coins[] = {m_money1ImageView, m_money2ImageView,
                                            m_money3ImageView};
    for (int i = 0; i < 3; ++i) {
        QPointer<GuideArtView> coin = coins[i];
        platform::UiClock::instance().singleShot(delays[i], this, [self, coin] {
            if (self && coin)
                self->showOkAnimation(coin);
        });
    }
}

void SecondStartViewController::showOkAnimation(GuideArtView *view)
{
    // Each drops to y 224 over 0.5 seconds, keeping its x, and is hidden when it lands.
    QPointer<GuideArtView> coin(view);
    // The x is read once so every frame keeps the coin in its column.
    const int x = view->x();
    platform::Animation::run(
        view, 500, view->y(), 224,
        [coin, x](double y) {
            if (coin)
                coin->move(x, int(y));
        },
        [coin] {
            if (coin)
                coin->hide();
        },
        QEasingCurve::InQuad);
}

void SecondStartViewController::swipedLeft() { pushNext(new ThirdStartViewController); }

KW_REGISTER_SCREEN("SecondStartViewController", "guide page 2",
                   [](platform::ScreenStage &stage) {
                       // The page is pushed onto the stage with the navigation bar hidden.
                       stage.push(new SecondStartViewController);
                       stage.navigation()->setNavigationBarHidden(true);
                   })
