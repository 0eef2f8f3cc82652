/*
 * Builds the first guide page: a cyan page whose order card starts off screen on the left and
 * slides to the centre, above a row of three ticks. buildViews runs after the base page has sized
 * itself to 375 by 667, so width() is 375 here. initViews then starts the slide. A swipe towards
 * the left pushes the second page, and a swipe towards the right does nothing.
 */
#include "shell/FirstGuideScreen.h"

#include "foundation/ui/Style.h"
#include "platform/services/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "shell/GuideArt.h"
#include "shell/SecondGuideScreen.h"

namespace shell {

FirstGuideScreen::FirstGuideScreen(QWidget *parent)
    : GuideScreen(QStringLiteral("引导页1"), foundation::style::color(foundation::style::kGuideCyan), parent)
{}

QWidget *FirstGuideScreen::okImageView(int i) const
{
    // Index 1 and 2 pick the first and second tick; any other value, 0 or 4 included, falls
    // through to the third.
    return i == 1 ? m_okImageView1.data() : i == 2 ? m_okImageView2.data() : m_okImageView3.data();
}

void FirstGuideScreen::viewDidLoad()
{
    GuideScreen::viewDidLoad();
    // The guide runs without the status bar and the navigation bar.
    platform::Application::shared().setStatusBarHidden(true);
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void FirstGuideScreen::buildViews()
{
    m_dhView = new GuideArt(GuideArt::orderCard(), this);
    m_dhView->setObjectName(QStringLiteral("dhView"));
    // The guide's art is animated: its pieces are placed by coordinates, as drawn.
    m_dhView->setGeometry(-width(), 150, 320, 186);
    // Centres three 44-wide ticks with 40 between them: at width 375 this is (375 - 132 - 80) / 2
    // = 81, so the ticks sit at x 81, 165 and 249.
    const int left = (width() - 3 * 44 - 2 * 40) / 2;
    m_okImageView1 = new GuideArt(GuideArt::tick(), this);
    m_okImageView2 = new GuideArt(GuideArt::tick(), this);
    m_okImageView3 = new GuideArt(GuideArt::tick(), this);
    int i = 0;
    for (GuideArt *tick : {m_okImageView1.data(), m_okImageView2.data(), m_okImageView3.data()}) {
        tick->setObjectName(QStringLiteral("okImageView%1").arg(i + 1));
        tick->setGeometry(left + i * 84, 372, 44, 44);
        ++i;
    }
}

void FirstGuideScreen::initViews()
{
    // The card slides in from the left over 0.3 seconds.
    const int y = 150;
    const int fromX = -width();
    // At width 375 the 320-wide card ends at x 27, centred.
    const int toX = (width() - 320) / 2;
    // Held by QPointer so the animation's steps stop moving the card once it has been destroyed.
    QPointer<GuideArt> view = m_dhView;
    view->move(fromX, y);
    platform::Animation::run(view, 300, fromX, toX,
                             [view, y](double x) {
                                 if (view)
                                     view->move(int(x), y);
                             },
                             {});
}

void FirstGuideScreen::swipedLeft() { pushNext(new SecondGuideScreen); }

// Left empty: the first page has nothing before it, so it does not pop as the base page would.
void FirstGuideScreen::swipedRight() {}

KW_REGISTER_SCREEN("FirstGuideScreen", "guide page 1 (first launch)",
                   [](platform::ScreenStage &stage) {
                       // The guide's own stack, as the first launch makes it.
                       stage.setRoot(new platform::NavigationController(new FirstGuideScreen));
                   })

}  // namespace shell
