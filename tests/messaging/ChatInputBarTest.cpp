// The chat's input bar and its panels, driven by clicks as a person drives them: typing and
// talking modes, growth with the text, the face panel's emoji and delete keys, the more panel,
// hold-to-talk, and the recording indicator's level pictures on the UI clock.
#include "messaging/ChatHud.h"
#include "messaging/ChatInputBar.h"
#include "messaging/ChatInputEdit.h"
#include "messaging/EmojiPanel.h"
#include "messaging/MorePanel.h"
#include "messaging/RecordingIndicator.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "shell/LocalizedString.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

using namespace messaging;

namespace {

// Both characters lie outside the Basic Multilingual Plane, so each takes two UTF-16 units in a
// QString. The delete and length-limit checks rely on this to show that an emoji is handled as one
// piece, never split. kSmiley is what grid key 1 inserts.
const QString kSmiley = QString::fromUcs4(U"\U0001F603");    // in the panel
const QString kGrinning = QString::fromUcs4(U"\U0001F600");  // not in the panel

// Shared setup for the bar tests. A 375 by 667 host holds the bar docked on its bottom edge, with
// a more panel that offers calls. A spy records every height the bar reports after setup.
class ChatInputBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Animations are scaled to zero length so that geometry read right after a click is
        // already final.
        platform::Animation::setDurationScale(0);
        host.resize(375, 667);
        // The frame starts at y 621 (667 - 46), so the bar's bottom edge is at 666; QRect::bottom
        // is top + height - 1. Later checks compare against that 666.
        bar = new ChatInputBar(QRect(0, 667 - 46, 375, 46), &host);
        // The 80 passed here does not last: a WithCalls panel sizes itself to 150 tall, as the
        // MorePanel test shows, so opening it gives 46 + 150.
        more = new MorePanel(QRect(0, 46, 375, 80), MorePanel::WithCalls);
        bar->setMoreView(more);
        host.show();
        host.activateWindow();
        // Focus and key clicks only reach the edit once the window is active. The long timeout
        // leaves room for slow display servers.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host, 30000));
        // The spy is created after the host is shown, so heights reported while building and
        // showing the bar are not recorded. FaceThenMore depends on this when it expects exactly
        // one report.
        heights = std::make_unique<QSignalSpy>(bar, &ChatInputBar::didChangeFrameToHeight);
    }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // faceView hands back a plain widget. qobject_cast gives null if that widget is not an
    // EmojiPanel.
    EmojiPanel *facePanel() { return qobject_cast<EmojiPanel *>(bar->faceView()); }
    QString typed() const { return bar->inputTextView()->text(); }
    // Collects the first argument of each didChangeFrameToHeight emission, in emission order, so
    // tests can compare whole sequences.
    QList<double> reportedHeights() const
    {
        QList<double> out;
        for (const QList<QVariant> &call : *heights)
            out << call.at(0).toDouble();
        return out;
    }

    QWidget host;
    ChatInputBar *bar = nullptr;
    MorePanel *more = nullptr;
    std::unique_ptr<QSignalSpy> heights;
};

}  // namespace

TEST_F(ChatInputBarTest, HeightNeverBelowTheBarAndMaximumAtMost200)
{
    // This bar has no parent and is separate from the fixture's. A 30-point frame, and later a
    // 20-point one, both come out at the default height of 46.
    ChatInputBar small(QRect(0, 0, 375, 30));
    EXPECT_EQ(small.height(), 46);
    small.setFrame(QRect(0, 0, 375, 20));
    EXPECT_EQ(small.height(), 46);
    EXPECT_EQ(ChatInputBar::defaultHeight(), 46);
    // A maximum above 200 is stored as 200, while a smaller one such as 120 is kept as given.
    small.setMaxTextInputViewHeight(300);
    EXPECT_EQ(small.maxTextInputViewHeight(), 200);
    small.setMaxTextInputViewHeight(120);
    EXPECT_EQ(small.maxTextInputViewHeight(), 120);
}

TEST_F(ChatInputBarTest, ReturnSendsTheTextAndNeverBreaksTheLine)
{
    QSignalSpy sent(bar, &ChatInputBar::didSendText);
    ChatInputEdit *input = bar->inputTextView();
    input->setFocus();
    // Return on an empty edit emits nothing.
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(sent.count(), 0) << "nothing to send";
    // The text mixes Latin and CJK characters to check that a non-ASCII message arrives unchanged.
    kwtest::typeText(input, QStringLiteral("hi 老师"));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toString(), "hi 老师");
    // A successful send clears the edit and shrinks the bar back to its one-line height.
    EXPECT_EQ(typed(), "");
    EXPECT_EQ(bar->height(), 46);
    EXPECT_FALSE(typed().contains('\n'));
}

TEST_F(ChatInputBarTest, GrowsWithTheTextUpToTheMaximumKeepingItsBottom)
{
    const int bottom = bar->geometry().bottom();
    bar->setMaxTextInputViewHeight(120);
    ChatInputEdit *input = bar->inputTextView();
    QString text;
    // The text is set twelve times, one more line each time. Each step can then report a larger
    // height, until the reports stop at the maximum.
    for (int line = 0; line < 12; ++line) {
        text += QStringLiteral("第%1行\n").arg(line);
        input->setText(text);
    }
    const QList<double> grown = reportedHeights();
    ASSERT_GE(grown.size(), 3) << "one report per step";
    for (int i = 1; i < grown.size(); ++i)
        EXPECT_GT(grown[i], grown[i - 1]);
    // The bar reports the text view's maximum plus 10: 120 + 10 = 130. The bar's own height
    // matches that number.
    EXPECT_EQ(grown.last(), 120 + 10) << "stops at the maximum";
    EXPECT_EQ(bar->height(), 130);
    // The bar grows upward; its bottom edge stays where it was.
    EXPECT_EQ(bar->geometry().bottom(), bottom);
    // The face button ends 6 points above the toolbar's bottom, however tall the text makes the
    // bar.
    EXPECT_EQ(bar->faceButton()->geometry().bottom(), bar->toolbarView()->height() - 6)
        << "the buttons stay on the bottom line";

    // Talking drops the text and shrinks the line back to one.
    QSignalSpy talking(bar, &ChatInputBar::didStyleChangeToRecord);
    // Switching to talking clears the text. It also emits didStyleChangeToRecord with true.
    click(bar->styleChangeButton());
    EXPECT_TRUE(bar->isTalking());
    EXPECT_EQ(typed(), "");
    EXPECT_EQ(bar->height(), 46);
    EXPECT_EQ(bar->geometry().bottom(), bottom);
    EXPECT_TRUE(bar->recordButton()->isVisible());
    EXPECT_FALSE(bar->inputTextView()->isVisible());
    ASSERT_EQ(talking.count(), 1);
    EXPECT_TRUE(talking.at(0).at(0).toBool());

    // Switching back emits the same signal a second time, now with false.
    click(bar->styleChangeButton());
    EXPECT_FALSE(bar->isTalking());
    EXPECT_TRUE(bar->inputTextView()->isVisible());
    EXPECT_FALSE(talking.at(1).at(0).toBool());
}

TEST_F(ChatInputBarTest, FacePanelAddsAndDeletesWholeEmoji)
{
    click(bar->faceButton());
    EmojiPanel *panel = facePanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(bar->activityBottomView(), panel);
    // The face panel adds 200 to the bar: 46 + 200 = 246.
    EXPECT_EQ(bar->height(), 46 + 200);
    // The grid sits 5 points inside the 375 by 200 panel on every side, leaving 365 by 190.
    EXPECT_EQ(panel->grid()->geometry(), QRect(5, 5, 365, 190));
    EXPECT_EQ(panel->grid()->key(0)->height(), 38);

    bar->inputTextView()->setText(QStringLiteral("ab"));
    click(panel->grid()->key(1));  // 😃
    EXPECT_EQ(typed(), "ab" + kSmiley);
    // The delete key is looked up through the same key() accessor, using the kDeleteTag index.
    QAbstractButton *del = panel->grid()->key(EmojiGrid::kDeleteTag);
    // Delete removes both UTF-16 units of the emoji, returning the text to "ab". The next delete
    // removes one plain character.
    click(del);
    EXPECT_EQ(typed(), "ab") << "the emoji goes whole";
    click(del);
    EXPECT_EQ(typed(), "a");

    // An emoji the panel does not offer (typed or pasted) also goes whole.
    bar->inputTextView()->setText("x" + kGrinning);
    click(del);
    EXPECT_EQ(typed(), "x");
    // The first press removes "x". The second press finds the text empty.
    click(del);
    click(del);
    EXPECT_EQ(typed(), "") << "deleting an empty text does nothing";

    QSignalSpy sent(bar, &ChatInputBar::didSendText);
    // An empty text is not sent by the grid's send key either.
    click(panel->grid()->sendKey());
    EXPECT_EQ(sent.count(), 0) << "the send key sends no empty text";
    // Key 34 inserts the emoji whose code point is checked below. The send key then sends it and
    // clears the edit.
    click(panel->grid()->key(34));
    click(panel->grid()->sendKey());
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toString(), QString::fromUcs4(U"\U0001F44D"));
    EXPECT_EQ(typed(), "");
}

// A message holds at most ChatInputEdit::kMaxLength characters, so that typing, sending and
// showing it keep the window answering: a paste of 100,000 is cut to what fits, a key past the
// limit is refused, an input method's text and an emoji from the panel too; each time the bar
// says so, and nothing that fits goes.
TEST_F(ChatInputBarTest, AMessageStopsAtItsLimitAndSaysSo)
{
    // Every length below is counted in UTF-16 units, which is what QString::size returns.
    constexpr int kMax = ChatInputEdit::kMaxLength;
    QSignalSpy limit(bar, &ChatInputBar::textLengthLimitReached);
    ChatInputEdit *input = bar->inputTextView();
    input->setFocus();
    QTest::keyClicks(input, "ab");
    // The 100,000-character paste lands after "ab" and is cut to kMax units. It fires
    // textLengthLimitReached once.
    QGuiApplication::clipboard()->setText(QString(100'000, QChar(u'好')));
    input->paste();
    EXPECT_EQ(typed().size(), kMax);
    EXPECT_TRUE(typed().startsWith("ab好好"));
    EXPECT_EQ(limit.count(), 1);
    // The bar is at its largest: the default text maximum of 200, plus 10.
    EXPECT_EQ(bar->height(), 200 + 10) << "grown to its most";

    // At the limit a typed key is refused, and the signal fires a second time.
    QTest::keyClick(input, Qt::Key_C);
    EXPECT_EQ(typed().size(), kMax);
    EXPECT_FALSE(typed().endsWith("c"));
    EXPECT_EQ(limit.count(), 2);
    // One backspace frees one unit, so the next "c" fits without a signal.
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClick(input, Qt::Key_C);
    EXPECT_TRUE(typed().endsWith("好c")) << "room again after a deletion";
    EXPECT_EQ(limit.count(), 2);

    // An input method commits three characters where two fit.
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClick(input, Qt::Key_Backspace);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("一二三"));
    QCoreApplication::sendEvent(input, &commit);
    EXPECT_TRUE(typed().endsWith("好一二"));
    EXPECT_EQ(typed().size(), kMax);
    EXPECT_EQ(limit.count(), 3);

    // An emoji (two units) where one fits: refused whole, never half of it.
    QTest::keyClick(input, Qt::Key_Backspace);
    click(bar->faceButton());
    click(facePanel()->grid()->key(1));
    EXPECT_TRUE(typed().endsWith("好一"));
    EXPECT_EQ(limit.count(), 4);
    // Deleting 一 frees a second unit. The emoji now fits exactly, filling kMax with no signal.
    click(facePanel()->grid()->key(EmojiGrid::kDeleteTag));
    click(facePanel()->grid()->key(1));
    EXPECT_TRUE(typed().endsWith("好" + kSmiley));
    EXPECT_EQ(typed().size(), kMax);
    EXPECT_EQ(limit.count(), 4);

    // What fits is never cut: a paste that fits goes in whole.
    input->setText(QString(kMax - 3, QChar(u'好')));
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
    input->paste();
    EXPECT_TRUE(typed().endsWith("好xyz"));
    EXPECT_EQ(limit.count(), 4);
    EXPECT_EQ(ChatInputEdit::limitNotice(), QStringLiteral("消息最多输入5000个字"));
}

TEST_F(ChatInputBarTest, FaceThenMoreSwapsPanelsWithOneHeightChange)
{
    click(bar->faceButton());
    // Opening the face panel produces a single report of 246.
    EXPECT_EQ(reportedHeights(), QList<double>{246});
    // The spy is cleared so the swap that follows is checked on its own.
    heights->clear();
    click(bar->moreButton());
    // Face to more goes straight to 196 (46 + 150), with no report in between for the bare bar.
    // Only one of the two buttons stays checked.
    EXPECT_EQ(reportedHeights(), QList<double>{46 + 150});
    EXPECT_FALSE(bar->faceButton()->isChecked());
    EXPECT_TRUE(bar->moreButton()->isChecked());
    EXPECT_FALSE(facePanel()->isVisible());
    EXPECT_TRUE(more->isVisible());
    // The more panel sits just under the 46-point toolbar in the bar's coordinates, and the bar's
    // bottom stays at 666.
    EXPECT_EQ(more->y(), 46);
    EXPECT_EQ(bar->geometry().bottom(), 666);

    // Back to typing: the panel goes as editing begins, and the buttons are unselected.
    QSignalSpy willEdit(bar, &ChatInputBar::inputTextViewWillBeginEditing);
    // A click in the text viewport begins editing. That removes the open panel and brings the bar
    // back to 46.
    QTest::mouseClick(bar->inputTextView()->viewport(), Qt::LeftButton);
    EXPECT_GE(willEdit.count(), 1);
    EXPECT_FALSE(bar->moreButton()->isChecked());
    EXPECT_EQ(bar->activityBottomView(), nullptr);
    EXPECT_EQ(bar->height(), 46);

    // endEditing takes any panel away.
    click(bar->faceButton());
    EXPECT_EQ(bar->height(), 246);
    // endEditing closes the face panel and unchecks its button.
    bar->endEditing(true);
    EXPECT_FALSE(bar->faceButton()->isChecked());
    EXPECT_EQ(bar->height(), 46);
}

TEST_F(ChatInputBarTest, HoldToTalkReportsStartFinishCancelAndDrags)
{
    click(bar->styleChangeButton());
    QPushButton *hold = bar->recordButton();
    auto *indicator = qobject_cast<RecordingIndicator *>(bar->recordView());
    ASSERT_TRUE(indicator);
    // This is the same rectangle the RecordingIndicator tests use when building an indicator by
    // themselves.
    EXPECT_EQ(indicator->geometry(), QRect(90, 130, 140, 140));
    QStringList order;
    // Each handler appends a tag, so the sequence of signals can be compared as a list. The start
    // handler also checks that it is passed the bar's indicator.
    QObject::connect(bar, &ChatInputBar::didStartRecordingVoiceAction, [&](QWidget *v) {
        EXPECT_EQ(v, indicator);
        order << "start";
    });
    QObject::connect(bar, &ChatInputBar::didFinishRecordingVoiceAction, [&](QWidget *) { order << "finish"; });
    QObject::connect(bar, &ChatInputBar::didCancelRecordingVoiceAction, [&](QWidget *) {
        // The meter must still be running when cancel arrives, so cancel is emitted before
        // metering stops.
        EXPECT_TRUE(indicator->isMetering()) << "cancel is told before the meter stops";
        order << "cancel";
    });
    QObject::connect(bar, &ChatInputBar::didDragOutsideAction, [&](QWidget *) { order << "out"; });
    QObject::connect(bar, &ChatInputBar::didDragInsideAction, [&](QWidget *) { order << "in"; });

    const QPoint inside = hold->rect().center();
    // Same x as the button's centre, but 80 points above its top, so the point is outside the
    // button.
    const QPoint outside(inside.x(), -80);
    QTest::mousePress(hold, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(indicator->isMetering());
    // While held, the button shows the "send" caption. On release it returns to the "touch"
    // caption.
    EXPECT_EQ(hold->text(), shell::localizedString("message.toolBar.record.send"));
    QTest::mouseRelease(hold, Qt::LeftButton, {}, inside);
    EXPECT_EQ(order, QStringList({"start", "finish"}));
    EXPECT_FALSE(indicator->isMetering());
    EXPECT_EQ(hold->text(), shell::localizedString("message.toolBar.record.touch"));

    order.clear();
    QTest::mousePress(hold, Qt::LeftButton, {}, inside);
    QTest::mouseMove(hold, outside);
    // With the finger outside, the caption is shown on red. Moving back inside gives the other
    // caption without red.
    EXPECT_EQ(indicator->text(), shell::localizedString("message.toolBar.record.loosenCancel"));
    EXPECT_TRUE(indicator->isTextOnRed());
    QTest::mouseMove(hold, inside);
    EXPECT_EQ(indicator->text(), shell::localizedString("message.toolBar.record.upCancel"));
    EXPECT_FALSE(indicator->isTextOnRed());
    QTest::mouseMove(hold, outside);
    QTest::mouseRelease(hold, Qt::LeftButton, {}, outside);
    // A drag out and back in, then out again, emits out, in, out. A release outside emits cancel
    // instead of finish, and then hides the indicator.
    EXPECT_EQ(order, QStringList({"start", "out", "in", "out", "cancel"}))
        << "a release outside cancels and never finishes";
    EXPECT_FALSE(indicator->isMetering());
    EXPECT_FALSE(indicator->isVisible());
}

TEST(RecordingIndicator, LevelPicturesFollowTheMeterOnTheUiClock)
{
    // A manual clock replaces the global UI clock, so the meter only ticks when advance is called.
    // It is removed at the end.
    auto clock = std::make_shared<platform::ManualUiClock>();
    platform::UiClock::setInstance(clock);
    RecordingIndicator indicator(QRect(90, 130, 140, 140));
    double level = 0;
    // The source reads level by reference, so each tick samples whatever value the loop last set.
    indicator.setLevelSource([&] { return level; });
    indicator.recordButtonTouchDown();
    // 0.05 and 0.0500001 map to different pictures. This pins the boundary: a level exactly on
    // 0.05 still shows picture 002, and 1.0 shows picture 020.
    const QList<QPair<double, QString>> steps = {
        {0.0, "VoiceSearchFeedback001"},    {0.05, "VoiceSearchFeedback002"},
        {0.0500001, "VoiceSearchFeedback003"}, {0.5, "VoiceSearchFeedback011"},
        {0.9, "VoiceSearchFeedback019"},    {1.0, "VoiceSearchFeedback020"},
    };
    for (const auto &[value, picture] : steps) {
        SCOPED_TRACE(value);
        level = value;
        // Each step advances the clock 50 ms before the picture is read.
        clock->advance(50);
        EXPECT_EQ(indicator.pictureName(), picture);
    }
    // Once metering stops, a new level and 500 ms more leave the picture at the last one shown.
    indicator.recordButtonTouchUpInside();
    level = 0.3;
    clock->advance(500);
    EXPECT_EQ(indicator.pictureName(), "VoiceSearchFeedback020") << "the meter stopped";
    platform::UiClock::setInstance(nullptr);
}

// The indicator lies over the messages of the chat: they must not show through it and run into
// its caption, whichever caption it shows.
TEST(RecordingIndicator, TheMessagesUnderItDoNotShowThrough)
{
    QWidget chat;
    chat.resize(320, 400);
    // A white, filled background means grabs taken with and without the messages differ only where
    // text is drawn.
    chat.setAutoFillBackground(true);
    QPalette pal = chat.palette();
    pal.setColor(QPalette::Window, Qt::white);
    chat.setPalette(pal);
    // 120 wrapped characters at 16 pixels fill the chat, including the area under the indicator.
    auto *messages = new QLabel(QString(120, QChar(u'字')), &chat);
    messages->setWordWrap(true);
    messages->setGeometry(chat.rect());
    QFont font = messages->font();
    font.setPixelSize(16);
    messages->setFont(font);
    RecordingIndicator indicator(QRect(90, 130, 140, 140), &chat);
    chat.show();
    // The caption band runs from 5 points in from the box's left edge, 130 wide, to 25 tall,
    // starting 29 points above its bottom.
    const QRect caption(indicator.geometry().left() + 5, indicator.geometry().bottom() - 29, 130, 25);
    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "finger outside the button" : "finger on the button");
        if (outside)
            indicator.recordButtonDragOutside();
        else
            indicator.recordButtonDragInside();
        // The same area is grabbed with the messages shown and hidden. Inside the box, inset 3
        // points, pixels may differ by at most 40.
        messages->show();
        const QImage over = chat.grab().toImage();
        messages->hide();
        const QImage bare = chat.grab().toImage();
        // Inside the rounded corners.
        EXPECT_LE(kwtest::largestDifference(over, bare, indicator.geometry().adjusted(3, 3, -3, -3)),
                  40);
        // The contrast ratio of at least 4.5 is only checked for the caption shown while the
        // finger is on the button.
        if (!outside) {
            EXPECT_GE(kwtest::contrastIn(bare, caption), 4.5) << "the caption on the box";
        }
    }
}

TEST(MorePanel, ButtonsByTypeAndWidth)
{
    MorePanel calls(QRect(0, 46, 320, 10), MorePanel::WithCalls);
    EXPECT_EQ(calls.height(), 150);
    // Four 50-point buttons fit in a 320-point row with equal 24-point gaps: (320 - 4 × 50) / 5 =
    // 24. This gives x = 24, 98, 172, 246; the fifth button wraps to y 80.
    EXPECT_EQ(calls.photoButton()->geometry(), QRect(24, 10, 50, 50));
    EXPECT_EQ(calls.locationButton()->geometry(), QRect(98, 10, 50, 50));
    EXPECT_EQ(calls.takePicButton()->geometry(), QRect(172, 10, 50, 50));
    EXPECT_EQ(calls.audioCallButton()->geometry(), QRect(246, 10, 50, 50));
    EXPECT_EQ(calls.videoCallButton()->geometry(), QRect(24, 80, 50, 50));

    // Without calls, a single row makes the panel 80 tall, and the call buttons are null.
    MorePanel group(QRect(0, 46, 320, 10), MorePanel::WithoutCalls);
    EXPECT_EQ(group.height(), 80);
    EXPECT_EQ(group.audioCallButton(), nullptr);
    // A plain type 2 keeps the given height of 33 and creates three buttons.
    MorePanel other(QRect(0, 46, 320, 33), 2);
    EXPECT_EQ(other.height(), 33);
    EXPECT_EQ(other.findChildren<QPushButton *>().size(), 3);

    QStringList pressed;
    QObject::connect(&calls, &MorePanel::photoAction, [&] { pressed << "photo"; });
    QObject::connect(&calls, &MorePanel::locationAction, [&] { pressed << "location"; });
    QObject::connect(&calls, &MorePanel::takePicAction, [&] { pressed << "camera"; });
    QObject::connect(&calls, &MorePanel::audioCallAction, [&] { pressed << "voice"; });
    QObject::connect(&calls, &MorePanel::videoCallAction, [&] { pressed << "video"; });
    // Clicking the buttons in order must emit their action signals in the same order.
    for (QPushButton *b : {calls.photoButton(), calls.locationButton(), calls.takePicButton(),
                           calls.audioCallButton(), calls.videoCallButton()})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(pressed, QStringList({"photo", "location", "camera", "voice", "video"}));
}

TEST(ChatInputEdit, LongPlaceholderIsCutToALine)
{
    ChatInputEdit edit;
    // The two leading spaces are trimmed first, then 38 letters are cut to 23 plus "...".
    edit.setPlaceHolder(QStringLiteral("  ") + QString(38, 'p'));
    EXPECT_EQ(edit.placeHolder(), QString(23, 'p') + "...") << "25 characters, trimmed";
    edit.setPlaceHolder(QStringLiteral("输入新消息"));
    EXPECT_EQ(edit.placeHolder(), "输入新消息");
    QString emoji;
    for (int i = 0; i < 20; ++i)
        emoji += kSmiley;
    edit.setPlaceHolder(emoji);
    // 20 emoji make 40 units. The cut keeps 24 units, exactly 12 whole emoji, so no surrogate is
    // split.
    EXPECT_EQ(edit.placeHolder(), emoji.left(24) + "...") << "no half emoji";
    // 66 characters of x count as three lines.
    EXPECT_EQ(ChatInputEdit::numberOfLinesForMessage(QString(66, 'x')), 3);
}

TEST(ChatHud, HintsSitBelowTheMiddleAndGoAfterTwoSeconds)
{
    // The taller screen gives the smaller offset: 568 points give 200, and 667 give 150.
    EXPECT_EQ(chatHud::hintOffset(568), 200);
    EXPECT_EQ(chatHud::hintOffset(667), 150);
    auto clock = std::make_shared<platform::ManualUiClock>();
    platform::UiClock::setInstance(clock);
    platform::Animation::setDurationScale(0);
    platform::Window window;
    window.show();
    // The first hint starts at 0 ms. The second starts at 1000 ms and is shifted by -20, so its
    // panel centre sits 20 points above the first's.
    QPointer<platform::Hud> first = chatHud::showHint(QStringLiteral("录音时间太短"));
    clock->advance(1000);
    QPointer<platform::Hud> second = chatHud::showHint(QStringLiteral("对方已挂断"), -20);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isVisible() && second->isVisible()) << "both show";
    EXPECT_TRUE(first->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(first->panelRect().center().y() - second->panelRect().center().y(), 20);
    clock->advance(1000);
    // QPointer goes null once a hud is deleted, and flushDeletes runs the pending deletions. At
    // 2000 ms only the first hint is over; at 3000 ms the second is too.
    kwtest::flushDeletes();
    EXPECT_TRUE(!first || first->isFinished());
    EXPECT_TRUE(second && !second->isFinished());
    clock->advance(1000);
    kwtest::flushDeletes();
    EXPECT_TRUE(!second || second->isFinished());

    chatHud::ProgressHud progress;
    // Hiding before anything is shown has no effect.
    progress.hideHud();  // nothing shown yet: no effect
    platform::Hud *hud = progress.showHudInView(&window, QStringLiteral("正在加载..."));
    EXPECT_EQ(progress.hud(), hud);
    // A second hide after the first is harmless. After pending deletions run, hud() is null.
    progress.hideHud();
    progress.hideHud();
    kwtest::flushDeletes();
    EXPECT_EQ(progress.hud(), nullptr);
    platform::UiClock::setInstance(nullptr);
}
