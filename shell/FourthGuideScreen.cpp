/*
 * Builds the last, coral guide page: a certified teacher's card in the middle and a white pill
 * button below it. Tapping the button shows a hand on it and slides both up off the screen over
 * one second, after which the guide ends. A swipe towards the left ends it at once. m_leaving lets
 * only the first of these run.
 */
#include "shell/FourthGuideScreen.h"

#include "foundation/ui/Style.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UiClock.h"
#include "shell/FirstGuideScreen.h"
#include "shell/GuideArt.h"
#include "shell/SecondGuideScreen.h"
#include "shell/ThirdGuideScreen.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

namespace shell {

namespace {

// The white pill with the coral title: drawn with the guide's art it flies off with.
class StartButton final : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // Paints the whole face itself: the fill turns to the pressed coral while held, and a corner
    // radius of half the height gives round ends.
    void paintEvent(QPaintEvent *) override
    {
        namespace style = foundation::style;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(style::color(isDown() ? style::kGuideCoralPressed : style::kWhite));
        const QRectF face(rect());
        p.drawRoundedRect(face, face.height() / 2, face.height() / 2);
        p.setPen(style::color(style::kGuideCoral));
        p.setFont(style::systemFont(18, true));
        p.drawText(face, Qt::AlignCenter, text());
    }
};

}  // namespace

FourthGuideScreen::FourthGuideScreen(QWidget *parent)
    : GuideScreen(QStringLiteral("引导页4"), foundation::style::color(foundation::style::kGuideCoral), parent)
{}

QWidget *FourthGuideScreen::handImageView() const { return m_handImageView; }

void FourthGuideScreen::buildViews()
{
    m_button = new StartButton(QStringLiteral("立即体验"), this);
    m_button->setObjectName(QStringLiteral("startButton"));
    m_button->setAccessibleName(QStringLiteral("立即体验"));
    // The button flies off with the hand when tapped: part of the guide's animated art, so it
    // is placed by coordinates.
    m_button->setGeometry((width() - 180) / 2, 520, 180, 46);
    m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QPushButton::clicked, this, &FourthGuideScreen::clickOnePeople);

    // What the page promises, in its middle: the certified teacher's card.
    auto *certificate = new GuideArt(GuideArt::certificate(), this);
    certificate->setObjectName(QStringLiteral("certificateView"));
    certificate->setGeometry((width() - 280) / 2, 180, 280, 260);

    m_handImageView = new GuideArt(GuideArt::hand(), this);
    m_handImageView->setObjectName(QStringLiteral("handImageView"));
    // Only sized here and kept hidden; clickOnePeople places and shows it.
    m_handImageView->resize(40, 56);
    m_handImageView->hide();
}

void FourthGuideScreen::clickOnePeople()
{
    // m_leaving stops a second tap, or a tap after a swipe, from starting the exit again.
    if (m_leaving || !m_button || !m_handImageView)
        return;
    m_leaving = true;
    m_button->raise();
    m_handImageView->raise();
    // The hand, at its own size, centred on the button, 10 points below its top edge; both
    // leave at the top of the screen.
    const QRect b = m_button->geometry();
    // With the button at (97, 520, 180, 46) on a 375-wide page, QRect::center gives x 186, so the
    // 40-wide hand sits at x 166, y 530.
    m_handImageView->move(b.center().x() - m_handImageView->width() / 2, b.y() + 10);
    m_handImageView->show();

    const int handFrom = m_handImageView->y();
    // The hand ends at y -566, well above the top, and the button at -46, with its bottom on the
    // top edge. So the hand travels 1096 points while the button travels 566 in the same second.
    const int handTo = -(b.y() + b.height());
    const int buttonFrom = b.y();
    const int buttonTo = -b.height();
    // The callbacks hold a QPointer to the page so they do nothing if it is destroyed during the
    // animation.
    QPointer<FourthGuideScreen> self(this);
    platform::Animation::run(
        this, 1000, 0.0, 1.0,
        [self, handFrom, handTo, buttonFrom, buttonTo](double t) {
            if (!self)
                return;
            // Each step keeps x and interpolates y linearly in the eased value t.
            self->m_handImageView->move(self->m_handImageView->x(),
                                        int(handFrom + (handTo - handFrom) * t));
            self->m_button->move(self->m_button->x(),
                                 int(buttonFrom + (buttonTo - buttonFrom) * t));
        },
        [self] {
            if (self)
                self->animationStop1();
        },
        QEasingCurve::InOutQuad);
}

void FourthGuideScreen::animationStop1() { finishGuide(); }

void FourthGuideScreen::swipedLeft()
{
    if (m_leaving)
        return;
    // Set here too, so a tap on the button after the swipe is ignored.
    m_leaving = true;
    finishGuide();
}

// Builds all four pages unanimated on one stack, so a swipe towards the right from this page pops
// back to the third.
KW_REGISTER_SCREEN("FourthGuideScreen", "guide page 4, with the button that ends the guide",
                   [](platform::ScreenStage &stage) {
                       auto *guide =
                           new platform::NavigationController(new FirstGuideScreen);
                       stage.setRoot(guide);
                       guide->pushViewController(new SecondGuideScreen, false);
                       guide->pushViewController(new ThirdGuideScreen, false);
                       guide->pushViewController(new FourthGuideScreen, false);
                   })

}  // namespace shell
