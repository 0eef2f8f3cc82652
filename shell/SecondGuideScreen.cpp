#include "shell/SecondGuideScreen.h"

#include "foundation/ui/Style.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "shell/FirstGuideScreen.h"
#include "shell/GuideArt.h"
#include "shell/ThirdGuideScreen.h"

namespace shell {

namespace {
constexpr int kWalletWidth = 200;
constexpr int kWalletHeight = 150;
constexpr int kWalletTop = 244;  // a fallen coin (at y 224, 44 high) is half in it
}  // namespace

SecondGuideScreen::SecondGuideScreen(QWidget *parent)
    : GuideScreen(QStringLiteral("引导页2"), foundation::style::color(foundation::style::kGuideBlue), parent)
{}

QWidget *SecondGuideScreen::moneyImageView(int i) const
{
    return i == 1   ? m_money1ImageView.data()
           : i == 2 ? m_money2ImageView.data()
                    : m_money3ImageView.data();
}

void SecondGuideScreen::buildViews()
{
    m_money1ImageView = new GuideArt(GuideArt::coin(), this);
    m_money2ImageView = new GuideArt(GuideArt::coin(), this);
    m_money3ImageView = new GuideArt(GuideArt::coin(), this);
    const int xs[] = {112, 166, 220};
    int i = 0;
    for (GuideArt *coin :
         {m_money1ImageView.data(), m_money2ImageView.data(), m_money3ImageView.data()}) {
        coin->setObjectName(QStringLiteral("money%1ImageView").arg(i + 1));
        // The coins wait under the subtitle and fall from here: animated art.
        coin->setGeometry(xs[i], kCoinTop, 44, 44);
        ++i;
    }
    // The wallet they fall into, in front of them, and what stays once they are in.
    m_walletView = new GuideArt(GuideArt::wallet(), this);
    m_walletView->setObjectName(QStringLiteral("walletView"));
    m_walletView->setGeometry((width() - kWalletWidth) / 2, kWalletTop, kWalletWidth, kWalletHeight);
    m_walletView->raise();
}

void SecondGuideScreen::initViews()
{
    QPointer<SecondGuideScreen> self(this);
    const int delays[] = {800, 1000, 1200};
    const QPointer<GuideArt> coins[] = {m_money1ImageView, m_money2ImageView, m_money3ImageView};
    for (int i = 0; i < 3; ++i) {
        QPointer<GuideArt> coin = coins[i];
        platform::UiClock::instance().singleShot(delays[i], this, [self, coin] {
            if (self && coin)
                self->showOkAnimation(coin);
        });
    }
}

void SecondGuideScreen::showOkAnimation(GuideArt *view)
{
    // Each drops to y 224 over 0.5 seconds, keeping its x, and is hidden when it lands.
    QPointer<GuideArt> coin(view);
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

void SecondGuideScreen::swipedLeft() { pushNext(new ThirdGuideScreen); }

KW_REGISTER_SCREEN("SecondGuideScreen", "guide page 2", [](platform::ScreenStage &stage) {
    auto *guide = new platform::NavigationController(new FirstGuideScreen);
    stage.setRoot(guide);
    guide->pushViewController(new SecondGuideScreen, false);
})

}  // namespace shell
