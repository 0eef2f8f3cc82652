/*
 * Tests the kit's loading and message views: the animated gif view, the loading overlay's layout,
 * showLoading and hideLoading on a view, the caption's contrast on the white veil, the error box's
 * margins, the hud messages' text, picture and time on screen, and the placeholder text edit. The
 * fixture scales animations to zero and installs a manual UI clock, so hud timings move only when
 * a test advances the clock. TearDown undoes both so later tests run on real time. The window is
 * made key and visible because huds shown without a view go to the key window.
 */
#include "foundation/ui/AnimatedImage.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/Style.h"
#include "platform/core/AppPaths.h"
#include "platform/ui/Hud.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using foundation::ui::hideLoading;
using foundation::ui::loadingOverlay;
using foundation::ui::showLoading;

#include <QLabel>
#include <QTest>

#include <functional>

using foundation::ui::AnimatedImage;
using foundation::ui::LoadingOverlay;
using foundation::ui::PlaceholderTextEdit;

namespace {

class LoadingViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both settings are global, so they must be set before anything animates and put back in
        // TearDown.
        platform::Animation::setDurationScale(0);
        clock = std::make_shared<platform::ManualUiClock>();
        platform::UiClock::setInstance(clock);
        // Huds shown with no view attach here, which HudMessagesShowTheirTextPictureAndDuration
        // checks through HUDForView(&window).
        window.makeKeyAndVisible();
    }
    void TearDown() override
    {
        platform::UiClock::setInstance(nullptr);
        platform::Animation::setDurationScale(1.0);
    }
    std::shared_ptr<platform::ManualUiClock> clock;
    platform::Window window;
};

QString loadingGif() { return platform::AppPaths::bundleResource("loading", "gif"); }

}  // namespace

TEST_F(LoadingViewTest, GifPlaysFromTheSecondFrameLoopsAndStaysPutAfterStop)
{
    ASSERT_FALSE(loadingGif().isEmpty());
    AnimatedImage gif(QRect(0, 0, 90, 90), loadingGif());
    ASSERT_GT(gif.count(), 1u);
    // The index starts at 1 because building the view already fires one tick.
    EXPECT_EQ(gif.index(), 1u);  // the first tick is fired at once
    EXPECT_TRUE(gif.isPlaying());
    // Starting at index 1, count−1 more plays walk past the last frame and wrap. For 12 frames, 11
    // plays go 2, 3, …, 11, then 0.
    for (unsigned i = 1; i < gif.count(); ++i)
        gif.play();
    EXPECT_EQ(gif.index(), 0u);  // and round again
    gif.stopGif();
    EXPECT_FALSE(gif.isPlaying());
    const QImage last = gif.currentFrame();
    kwtest::spin(120);  // two timer periods: nothing moves any more
    EXPECT_EQ(gif.index(), 0u);
    EXPECT_EQ(gif.currentFrame(), last);

    // A file that cannot be opened: an empty view whose ticks show nothing.
    AnimatedImage broken(QRect(0, 0, 10, 10), "/no/such/file.gif");
    // An unreadable file gives zero frames. play and stopGif are still called on it, and it shows
    // a null image.
    EXPECT_EQ(broken.count(), 0u);
    broken.play();
    EXPECT_TRUE(broken.currentFrame().isNull());
    broken.stopGif();
}

TEST_F(LoadingViewTest, LoadingViewSitsInTheMiddleBelowTheBar)
{
    LoadingOverlay loading(QRect(0, 0, 375, 667), &window);
    // The image is centred across the width: (375 − 90) / 2 = 142.5, which truncates to 142.
    EXPECT_EQ(loading.imageView()->geometry(), QRect(142, 266, 90, 90));
    // The 70-pixel gif is centred in the 90-pixel image, (90 − 70) / 2 = 10. The 20-pixel caption
    // at y 70 fills the rest of its height.
    EXPECT_EQ(loading.gifView()->geometry(), QRect(10, 0, 70, 70));
    EXPECT_EQ(loading.tapLabel()->text(), "正在加载中...");
    EXPECT_EQ(loading.tapLabel()->geometry(), QRect(0, 70, 90, 20));
    loading.gifView()->stopGif();
}

TEST_F(LoadingViewTest, ShowLoadingCoversTheViewAndHideLoadingTakesItAway)
{
    QWidget view(&window);
    view.setGeometry(0, 64, 375, 603);
    view.show();
    hideLoading(&view);  // nothing shown: nothing happens
    showLoading(&view);
    QWidget *overlay = loadingOverlay(&view);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), view.rect());
    EXPECT_TRUE(overlay->isVisible());
    // The overlay keeps following the view's size after it is shown, not only when it is created.
    view.resize(375, 400);
    EXPECT_EQ(overlay->geometry(), view.rect());
    auto labels = overlay->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "正在加载中...");
    auto *gif = overlay->findChild<AnimatedImage *>();
    ASSERT_NE(gif, nullptr);
    // A QPointer goes null when its object is destroyed, so it shows whether the gif is really
    // gone once pending deletions run.
    QPointer<AnimatedImage> gifGuard = gif;

    hideLoading(&view);
    EXPECT_EQ(loadingOverlay(&view), nullptr);
    // Right after hideLoading the overlay can no longer be found and no gif remains among the
    // view's children. Only the actual destruction waits for flushDeletes.
    EXPECT_TRUE(view.findChildren<AnimatedImage *>().isEmpty());
    hideLoading(&view);  // a second time: nothing
    kwtest::flushDeletes();
    EXPECT_TRUE(gifGuard.isNull());
}

// Both overlays lay a white veil over a light screen: their caption must read there.
TEST_F(LoadingViewTest, TheCaptionReadsOnTheWhiteVeil)
{
    struct Case {
        const char *what;
        std::function<QLabel *(QWidget *screen)> show;
    };
    // The first case builds a LoadingOverlay by hand and the second goes through showLoading, so
    // both ways of showing the caption are measured on the same light screen.
    const QList<Case> cases = {
        {"the overlay a screen lays", [](QWidget *screen) {
             auto *loading = new LoadingOverlay(screen->rect(), screen);
             loading->show();
             return loading->tapLabel();
         }},
        {"showLoading", [](QWidget *screen) {
             showLoading(screen);
             return loadingOverlay(screen)->findChild<QLabel *>();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget screen(&window);
        screen.setGeometry(window.rect());
        screen.setAutoFillBackground(true);
        QPalette pal = screen.palette();
        pal.setColor(QPalette::Window, foundation::style::background());
        screen.setPalette(pal);
        screen.show();
        QLabel *caption = c.show(&screen);
        ASSERT_NE(caption, nullptr);
        ASSERT_EQ(caption->text(), "正在加载中...");
        const QImage shot = window.grab().toImage();
        // The caption's rectangle is mapped into window coordinates because the screenshot is of
        // the whole window.
        const QRect area(caption->mapTo(&window, QPoint()), caption->size());
        // 4.5:1 is the usual minimum contrast ratio for body text.
        EXPECT_GE(kwtest::contrastIn(shot, area), 4.5);
        // Each screen is removed when its iteration ends, so the next case starts with no overlay
        // left on it.
        hideLoading(&screen);
    }
}

// An error with its picture and a message too long for one line: the box ends under the text
// with the margin it leaves above the picture, not with an empty band.
TEST_F(LoadingViewTest, AnErrorBoxEndsUnderItsText)
{
    QWidget view(&window);
    view.setGeometry(window.rect());
    view.show();
    foundation::hud::showError("网络连接失败，请检查您的网络设置后再试", &view);
    platform::Hud *hud = platform::Hud::HUDForView(&view);
    ASSERT_NE(hud, nullptr);
    // Converting to RGB32 gives every pixel a plain colour for qGray to read.
    const QImage shot = hud->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect panel = hud->panelRect();
    // Over 60 pixels tall means the box holds both the picture and the wrapped text, so there is a
    // gap above and a gap below to compare.
    ASSERT_GT(panel.height(), 60);
    // The rows of the box where the picture or the text shows, light on its dark fill.
    int first = -1;
    int last = -1;
    // Each row is scanned 10 pixels in from the box's sides, and the scan stops at the first light
    // pixel it finds. first ends on the topmost drawn row and last on the lowest.
    for (int y = panel.top(); y <= panel.bottom(); ++y)
        for (int x = panel.left() + 10; x <= panel.right() - 10; ++x)
            if (qGray(shot.pixel(x, y)) > 128) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    ASSERT_GE(first, 0) << "nothing drawn in the box";
    const int above = first - panel.top();
    const int below = panel.bottom() - last;
    // For example, a panel from row 100 to 200 with drawing from row 120 to 176 leaves 20 above
    // and 24 below. The difference of 4 passes.
    EXPECT_LE(std::abs(below - above), 6) << above << " above the picture, " << below
                                          << " under the text";
}

TEST_F(LoadingViewTest, HudMessagesShowTheirTextPictureAndDuration)
{
    // A message has the last word: it never shows the busy spinner, and it stays long enough to
    // be read (two seconds, a tenth of a second a character beyond ten, five at most).
    struct Case {
        std::function<void()> show;
        QString text;
        platform::Hud::Mode mode;
        int ms;
    };
    const QString longest(80, QChar(u'长'));
    // Worked times: "当前网络不可用，请检查网络连接!" has 16 characters, so 2000 + 6 × 100 = 2600. The
    // 14-character password message gets 2400. Eighty characters would give 9000, capped at 5000.
    // Texts of ten characters or fewer keep 2000.
    const QList<Case> cases = {
        {[] { foundation::hud::showError("服务器错误"); }, "服务器错误", platform::Hud::CustomView,
         2000},
        {[] { foundation::hud::showSuccess("提交成功"); }, "提交成功", platform::Hud::CustomView,
         2000},
        {[] { foundation::hud::showAlert("当前网络不可用，请检查网络连接!"); },
         "当前网络不可用，请检查网络连接!", platform::Hud::Text, 2600},
        {[] { foundation::hud::showMessage("已向学生发送提醒"); }, "已向学生发送提醒",
         platform::Hud::Text, 2000},
        {[] { foundation::hud::showMessage("密码输入不正确，请再次输入!"); },
         "密码输入不正确，请再次输入!", platform::Hud::Text, 2400},
        {[longest] { foundation::hud::showMessage(longest); }, longest, platform::Hud::Text, 5000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        c.show();
        // No view given: the key window holds it.
        platform::Hud *hud = platform::Hud::HUDForView(&window);
        ASSERT_NE(hud, nullptr);
        EXPECT_EQ(hud->labelText(), c.text);
        EXPECT_EQ(hud->mode(), c.mode);
        // Only the CustomView messages (error and success) carry a picture. Text messages have a
        // null image.
        EXPECT_EQ(hud->customImage().isNull(), c.mode != platform::Hud::CustomView);
        EXPECT_FALSE(hud->dimBackground());
        // One millisecond short of its time the hud is still there, and on the exact millisecond
        // it is gone.
        clock->advance(c.ms - 1);
        EXPECT_EQ(platform::Hud::HUDForView(&window), hud);
        clock->advance(1);
        EXPECT_EQ(platform::Hud::HUDForView(&window), nullptr);
    }
    // Given a view, the hud sits on that view, and the key window has none.
    QWidget view(&window);
    foundation::hud::showError("失败", &view);
    EXPECT_NE(platform::Hud::HUDForView(&view), nullptr);
    EXPECT_EQ(platform::Hud::HUDForView(&window), nullptr);
}

TEST_F(LoadingViewTest, PlaceholderShowsWhileEmptyAndFollowsTyping)
{
    PlaceholderTextEdit text(&window);
    text.show();
    // With no placeholder set there is nothing to draw, even though the text is empty.
    EXPECT_FALSE(text.shouldDrawPlaceholder());
    text.setPlaceholder("请输入您的意见或建议");
    EXPECT_TRUE(text.shouldDrawPlaceholder());
    // placeholderRedraws counts redraws of the placeholder. Setting the same text again must not
    // add one.
    const int redraws = text.placeholderRedraws();
    text.setPlaceholder("请输入您的意见或建议");  // the same one: no redraw
    EXPECT_EQ(text.placeholderRedraws(), redraws);
    text.setText("");
    EXPECT_TRUE(text.shouldDrawPlaceholder());

    text.setFocus();
    QTest::keyClicks(&text, "a");
    EXPECT_EQ(text.text(), "a");
    EXPECT_FALSE(text.shouldDrawPlaceholder());
    QTest::keyClick(&text, Qt::Key_Backspace);
    // Backspace back to empty brings the placeholder back.
    EXPECT_TRUE(text.shouldDrawPlaceholder());

    // Colour and offsets only take effect at the next redraw.
    const int before = text.placeholderRedraws();
    text.setPlaceholderTextColor(Qt::red);
    text.setXOffest(5);
    // The getter already reports the new colour, but the redraw count has not moved.
    EXPECT_EQ(text.placeholderRedraws(), before);
    EXPECT_EQ(text.placeholderTextColor(), QColor(Qt::red));
}
