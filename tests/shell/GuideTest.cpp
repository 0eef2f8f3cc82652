// The guide pages, the splash screen and the advertisement carousel.
#include "StartupTestSupport.h"
#include "support/TestSupport.h"

#include "foundation/net/BaseAddresses.h"
#include "platform/core/AppPaths.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/AdCarouselScreen.h"
#include "shell/AppDelegate.h"
#include "shell/FirstGuideScreen.h"
#include "shell/FourthGuideScreen.h"
#include "shell/MainTabController.h"
#include "shell/SecondGuideScreen.h"
#include "shell/SplashScreen.h"
#include "shell/ThirdGuideScreen.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

#include <functional>

using shell::AdCarouselScreen;
using shell::AppDelegate;
using shell::FirstGuideScreen;
using shell::FourthGuideScreen;
using shell::MainTabController;
using shell::SecondGuideScreen;
using shell::SplashScreen;
using shell::ThirdGuideScreen;

namespace {

// Presses at the page's centre and releases dx points away on the same row, with no moves between;
// a negative dx swipes left (the next page) and a positive one right. For example, on a 375-wide
// page the press is at x 187 and, for dx -120, the release is at x 67.
void swipe(QWidget *page, int dx)
{
    const QPoint from(page->width() / 2, page->height() / 2);
    QTest::mousePress(page, Qt::LeftButton, {}, from);
    QTest::mouseRelease(page, Qt::LeftButton, {}, from + QPoint(dx, 0));
}

// Finishes any running navigation transition before reading the top screen, so the result is the
// screen the last swipe led to. It returns null when the root is not a navigation controller or
// the top screen is not a T.
template <class T> T *top(AppDelegate &delegate)
{
    auto *nav = qobject_cast<platform::NavigationController *>(delegate.window()->rootViewController());
    if (!nav)
        return nullptr;
    nav->finishTransition();
    return qobject_cast<T *>(nav->topViewController());
}

}  // namespace

class GuideTest : public StartupFixture
{
};

TEST_F(GuideTest, SwipesWalkThePagesAndTheLastLeavesForTheMainScreen)
{
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    auto *first = top<FirstGuideScreen>(delegate);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(platform::Application::shared().isStatusBarHidden());
    EXPECT_NE(first->guildView(), nullptr);
    // The art must be centred across the page at y 150. On a 375-wide screen, integer division
    // gives x = (375 - 320) / 2 = 27.
    EXPECT_EQ(first->dhView()->geometry(), QRect((first->width() - 320) / 2, 150, 320, 186));

    // Swiping right on the first page keeps the very same instance on top.
    swipe(first, 120);  // towards the right on the first page: nothing
    EXPECT_EQ(top<FirstGuideScreen>(delegate), first);

    swipe(first, -120);
    auto *second = top<SecondGuideScreen>(delegate);
    ASSERT_NE(second, nullptr);
    // The coins wait under the subtitle (which ends 124 points down), not over it.
    for (int i = 1; i <= 3; ++i)
        EXPECT_GE(second->moneyImageView(i)->y(), 124) << i;
    // They drop to y 224, into the wallet lying in front of them, and vanish there; the
    // wallet stays, so the page does not end blank.
    EXPECT_TRUE(kwtest::waitUntil([&] { return second->moneyImageView(3)->isHidden(); }));
    // This is only checked once coin 3 is hidden, so the drop has finished before coin 1's final y
    // is read.
    EXPECT_EQ(second->moneyImageView(1)->y(), 224);
    QWidget *wallet = second->walletView();
    ASSERT_NE(wallet, nullptr);
    EXPECT_TRUE(wallet->isVisible());
    // Collects the page's child widgets in QObject children order, which follows the stacking
    // order: a raised widget moves to the end of the list.
    const QWidgetList children = [&] {
        QWidgetList out;
        for (QObject *o : second->children())
            if (auto *w = qobject_cast<QWidget *>(o))
                out << w;
        return out;
    }();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(second->moneyImageView(i)->geometry().intersects(wallet->geometry())) << i;
        // A later index is painted later, so a higher index for the wallet means it is drawn over
        // the coin.
        EXPECT_GT(children.indexOf(wallet), children.indexOf(second->moneyImageView(i)))
            << "the wallet lies in front of coin " << i;
    }

    swipe(second, -120);
    auto *third = top<ThirdGuideScreen>(delegate);
    ASSERT_NE(third, nullptr);
    ASSERT_NE(third->shakeAnimation(), nullptr);
    // In QAbstractAnimation, a loop count of -1 means the shake repeats until stopped.
    EXPECT_EQ(third->shakeAnimation()->loopCount(), -1);
    EXPECT_EQ(third->shakeAnimation()->state(), QAbstractAnimation::Running);

    // Back to the second page (not rebuilt) and forward again: a new third page.
    swipe(third, 120);
    // Going back must return the same second page, not a rebuilt one. Its coins keep the hidden
    // state left by the earlier drop, as the next line checks.
    EXPECT_EQ(top<SecondGuideScreen>(delegate), second);
    EXPECT_TRUE(second->moneyImageView(1)->isHidden());
    swipe(second, -120);
    // Forward again from the second page, a third page must be on top once more.
    auto *thirdAgain = top<ThirdGuideScreen>(delegate);
    ASSERT_NE(thirdAgain, nullptr);

    swipe(thirdAgain, -120);
    auto *fourth = top<FourthGuideScreen>(delegate);
    ASSERT_NE(fourth, nullptr);
    swipe(fourth, -120);
    // The root is swapped for the main tab controller rather than pushed, and not at once, so the
    // test waits for it.
    EXPECT_TRUE(kwtest::waitUntil([&] {
        return qobject_cast<MainTabController *>(delegate.window()->rootViewController());
    }));
    EXPECT_FALSE(platform::Application::shared().isStatusBarHidden());
}

TEST_F(GuideTest, TheButtonOfTheLastPageEndsTheGuide)
{
    AppDelegate delegate;
    delegate.didFinishLaunchingWithOptions();
    auto *nav = qobject_cast<platform::NavigationController *>(delegate.window()->rootViewController());
    ASSERT_NE(nav, nullptr);
    // Pushing the fourth page directly skips the swipes. Its hand picture starts hidden.
    auto *fourth = new FourthGuideScreen;
    nav->pushViewController(fourth, false);
    ASSERT_TRUE(fourth->handImageView()->isHidden());
    QTest::mouseClick(fourth->startButton(), Qt::LeftButton);
    EXPECT_TRUE(kwtest::waitUntil([&] {
        return qobject_cast<MainTabController *>(delegate.window()->rootViewController());
    }));
    EXPECT_FALSE(platform::Application::shared().isStatusBarHidden());
}

// Between its title and its button each page draws what it promises: none is an empty field of
// its colour in the middle.
TEST_F(GuideTest, EveryPageShowsItsArtInItsMiddle)
{
    // Pairs a trace label with a factory, so each page is built fresh inside its own window.
    struct Page {
        const char *what;
        std::function<platform::ViewController *()> make;
    };
    const QList<Page> pages = {
        {"first", [] { return new FirstGuideScreen; }},
        {"second", [] { return new SecondGuideScreen; }},
        {"third", [] { return new ThirdGuideScreen; }},
        {"fourth", [] { return new FourthGuideScreen; }},
    };
    for (const Page &page : pages) {
        SCOPED_TRACE(page.what);
        // Each page gets its own window, which is destroyed at the end of its loop pass.
        platform::Window window;
        platform::ViewController *screen = page.make();
        window.setRootViewController(new platform::NavigationController(screen));
        window.makeKeyAndVisible();
        QCoreApplication::processEvents();
        // The grab is converted to RGB32 so pixelColor yields plain opaque RGB to compare with the
        // palette colour.
        const QImage shot = screen->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor field = screen->palette().color(QPalette::Window);
        // The band between the subtitle (which ends 124 points down) and the button (at 520).
        const QRect middle(40, 170, shot.width() - 80, 300);
        int drawn = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A pixel counts as drawn when its summed channel difference from the field
                // exceeds 48. For example, a pixel of 240,240,240 on a white field differs by 45
                // and is not counted.
                if (std::abs(c.red() - field.red()) + std::abs(c.green() - field.green()) +
                        std::abs(c.blue() - field.blue()) > 48)
                    ++drawn;
            }
        // More than a twentieth of the band must differ. With a band 295 by 300 (a 375-wide
        // screen), that is more than 88500 / 20 = 4425 pixels.
        EXPECT_GT(drawn, middle.width() * middle.height() / 20)
            << drawn << " of " << middle.width() * middle.height() << " pixels drawn";
    }
}

TEST_F(GuideTest, SplashFallsBackToTheShippedPicture)
{
    // Three stored values: none (the null string removes the key), a file that does not exist, and
    // a name that tries to climb out of the splash folder.
    for (const QString &stored : {QString(), QStringLiteral("gone.png"),
                                  QStringLiteral("../../escape.png")}) {
        SCOPED_TRACE(stored.toStdString());
        if (stored.isNull())
            platform::UserDefaults::standard().removeObjectForKey("splash_image_name");
        else
            platform::UserDefaults::standard().setObject(stored, "splash_image_name");
        platform::Window window;
        auto *splash = new SplashScreen;
        window.setRootViewController(splash);
        window.makeKeyAndVisible();
        EXPECT_FALSE(splash->splashPicture().isNull());
        // However the stored name reads, the resolved path must stay under the splash folder with
        // no ".." left in it.
        EXPECT_TRUE(splash->adImagePath().startsWith(SplashScreen::splashImageFolder()));
        EXPECT_FALSE(splash->adImagePath().contains(".."));
        // The skip button starts hidden, with its label already set.
        EXPECT_TRUE(splash->skipButton()->isHidden());
        EXPECT_EQ(splash->skipButton()->text(), "跳过");
    }
}

TEST_F(GuideTest, CarouselTurnsWrapsAndReportsTaps)
{
    platform::Window window;
    auto *ad = new AdCarouselScreen;
    // The three lists are read in parallel by index as picture, link and title. Index 1 has an
    // empty link.
    ad->image_newArr = {"a", "b", "c"};
    ad->urlArr = {"https://example.com/a", "", "https://example.com/c"};
    ad->titleArr = {"A", "B", "C"};
    window.setRootViewController(ad);
    window.makeKeyAndVisible();
    ASSERT_NE(ad->timer(), nullptr);
    EXPECT_EQ(ad->timer()->interval(), 3000);

    QVariantMap tapped;
    int skipped = 0;
    QObject owner;
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver("fullScreenAd", &owner,
                       [&](const platform::Notification &n) { tapped = n.object.toMap(); });
    center.addObserver("skipTheAD", &owner, [&](const platform::Notification &) { ++skipped; });

    // This is the timer's step, called directly so nothing waits. It moves the page 0 to 1, then 1
    // to 2, then back to 0.
    ad->scrollViewScroll();
    EXPECT_EQ(ad->currentPage(), 1);
    ad->scrollViewScroll();
    EXPECT_EQ(ad->currentPage(), 2);
    // Past the last picture: back to the first without animation.
    ad->scrollViewScroll();
    EXPECT_EQ(ad->currentPage(), 0);
    // An offset of 0 shows the wrap jumped straight to the first picture rather than scrolling
    // back through the others.
    EXPECT_EQ(ad->contentOffset(), 0);

    // The tap at index 1 must post nothing, because that picture's link is empty.
    ad->bannerBtnClick(1);  // empty link: nothing
    EXPECT_TRUE(tapped.isEmpty());
    ad->bannerBtnClick(2);
    // The tap notification's object carries a map with the link under "adUrl" and the title under
    // "adTitle".
    EXPECT_EQ(tapped.value("adUrl").toString(), "https://example.com/c");
    EXPECT_EQ(tapped.value("adTitle").toString(), "C");
    QTest::mouseClick(ad->skip(), Qt::LeftButton);
    EXPECT_EQ(skipped, 1);

    // Dragging stops the timer; letting go starts it again.
    ad->scrollViewWillBeginDragging();
    EXPECT_FALSE(ad->timer()->isActive());
    ad->scrollViewWillEndDragging();
    EXPECT_TRUE(ad->timer()->isActive());

    // One picture: no timer, and dragging starts none.
    platform::Window other;
    auto *single = new AdCarouselScreen;
    single->image_newArr = {"a"};
    single->urlArr = {""};
    single->titleArr = {""};
    other.setRootViewController(single);
    other.makeKeyAndVisible();
    // With only one picture no timer is made, and the drag callbacks must not create one.
    EXPECT_EQ(single->timer(), nullptr);
    single->scrollViewWillBeginDragging();
    single->scrollViewWillEndDragging();
    EXPECT_EQ(single->timer(), nullptr);
}

TEST_F(GuideTest, CarouselCardSitsMidScreenWithTheCloseCornerOnIt)
{
    platform::Window window;
    auto *ad = new AdCarouselScreen;
    ad->image_newArr = {"a", "b"};
    ad->urlArr = {"", ""};
    ad->titleArr = {"", ""};
    window.setRootViewController(ad);
    window.makeKeyAndVisible();
    // Both widgets are found by object name, and both must exist before the layout is measured.
    auto *card = ad->findChild<QWidget *>("scrollView");
    auto *close = ad->findChild<QLabel *>("GuangGaoClose");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(close, nullptr);
    const QRect cardRect(card->mapTo(ad, QPoint()), card->size());
    const QRect closeRect(close->mapTo(ad, QPoint()), close->size());
    // 30 points in from each side, one and a half times as high as wide, in the middle.
    EXPECT_EQ(cardRect.size(), QSize(ad->width() - 60, (ad->width() - 60) * 3 / 2));
    EXPECT_EQ(cardRect.left(), 30);
    // One point of slack allows for rounding when the card's height is odd.
    EXPECT_LE(qAbs(cardRect.center().y() - ad->rect().center().y()), 1);
    // The close picture stands on the card's top right corner; the close area ends on the
    // card's top edge and covers the picture.
    EXPECT_EQ(closeRect.bottom() + 1, cardRect.top());
    EXPECT_EQ(closeRect.right(), cardRect.right());
    const QRect skip = ad->skip()->geometry();
    EXPECT_EQ(skip.bottom() + 1, cardRect.top());
    EXPECT_TRUE(skip.contains(closeRect.center()));
    // The dots lie over the card's lower edge, inside it.
    QWidget *dots = nullptr;
    // Keeps the last direct child of the card's parent that is not the card itself; that sibling
    // is taken as the page dots.
    for (QWidget *child : card->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        dots = child != card ? child : dots;
    ASSERT_NE(dots, nullptr);
    const QRect dotsRect(dots->mapTo(ad, QPoint()), dots->size());
    EXPECT_TRUE(cardRect.contains(dotsRect));
    // The dots' top edge must lie below the card's centre, so they sit in the card's lower half.
    EXPECT_GT(dotsRect.top(), cardRect.center().y());
}

TEST_F(GuideTest, CarouselLoadsImageServerPathsAndFullAddressesButNoLocalFile)
{
    // Relative picture paths are joined to the image server address set here.
    foundation::net::BaseAddresses::shared().setImageServerAddress(server.imageUrl());
    // The route path is the image URL with the base URL stripped off, so it matches the path the
    // client actually requests.
    server.route("GET", server.imageUrl().mid(server.baseUrl().size()) + "/ad/1.png",
                 [](const devserver::Request &) {
                     return devserver::Reply::text(kwtest::pngOf(Qt::red), "image/png");
                 });
    server.route("GET", "/elsewhere/2.png", [](const devserver::Request &) {
        return devserver::Reply::text(kwtest::pngOf(Qt::blue), "image/png");
    });
    // The inner scope closes the file before the screen could read it. The file is filled green so
    // it can be told apart from the other two pictures.
    const QString local = kwtest::testRoot() + "/local.png";
    {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kwtest::pngOf(Qt::green));
    }
    platform::Window window;
    auto *ad = new AdCarouselScreen;
    // The three pictures are a path on the image server, a full address, and a file URL.
    ad->image_newArr = {"/ad/1.png", server.baseUrl() + "/elsewhere/2.png", "file://" + local};
    ad->urlArr = {"", "", ""};
    ad->titleArr = {"", "", ""};
    window.setRootViewController(ad);
    window.makeKeyAndVisible();
    // Samples the centre pixel of the page button named "adPage" plus the index. It returns an
    // invalid QColor when that page does not exist.
    const auto picture = [ad](int i) {
        auto *page = ad->findChild<QPushButton *>(QStringLiteral("adPage%1").arg(i));
        return page ? page->grab().toImage().pixelColor(page->width() / 2, page->height() / 2)
                    : QColor();
    };
    ASSERT_TRUE(kwtest::waitUntil([&] { return picture(0) == QColor(Qt::red); }));
    ASSERT_TRUE(kwtest::waitUntil([&] { return picture(1) == QColor(Qt::blue); }));
    // The server-relative picture must be fetched exactly once.
    EXPECT_EQ(server.requestsTo(server.imageUrl().mid(server.baseUrl().size()) + "/ad/1.png").size(),
              1);
    EXPECT_NE(picture(2), QColor(Qt::green)) << "a local file is never shown";
}
