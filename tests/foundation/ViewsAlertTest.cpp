/*
 * Widget tests for the confirmation popups, laid as children of a phone-sized host window. They
 * check the layout arithmetic and colours. They check which callbacks run when a button or other
 * area is clicked, and whether the popup then closes. They also cover the single-button form and
 * the phone field's limit of 11 characters. Closing is observed through QPointer: the popup
 * deletes itself later, so gone() flushes deferred deletions until the pointer turns null.
 */
#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/PhoneConfirmPopup.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using foundation::ui::ConfirmPopup;
using foundation::ui::PhoneConfirmPopup;

namespace {

// The key window stand-in: a phone-sized top-level the popup is laid on.
struct Host
{
    // All expected geometry comes from this size. The box is 375 - 2*10 = 355 wide, and its top is
    // 667/2 rounded up = 333, minus half its 140 height, giving 263.
    QWidget window;
    Host()
    {
        window.resize(375, 667);
        window.show();
    }
    template <typename T>
    QPointer<T> lay(T *popup)
    {
        // Reparenting hides a widget in Qt, so show() has to follow setParent or the popup would
        // stay invisible.
        popup->setParent(&window);
        popup->show();
        // A QPointer becomes null when the popup deletes itself, which is how the tests detect
        // closing.
        return QPointer<T>(popup);
    }
};

template <typename T>
bool gone(const QPointer<T> &p)
{
    // Removal deletes later; flush deferred deletions as the run loop would.
    return kwtest::waitUntil(
        [&] {
            // Closing uses deferred deletion, so posted DeferredDelete events must be delivered
            // before the pointer can turn null.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return p.isNull();
        });
}

}  // namespace

TEST(ViewsAlertTest, LayoutFollowsTheCommonLook)
{
    Host host;
    auto alert = host.lay(new ConfirmPopup);
    EXPECT_EQ(alert->geometry(), QRect(0, 0, 375, 667));
    EXPECT_EQ(alert->littleBackView()->geometry(), QRect(10, 333 - 70, 355, 140));
    // The label is the box width less 12 on each side: 355 - 24 = 331.
    EXPECT_EQ(alert->contentLabel()->geometry(), QRect(12, 30, 331, 44));
    EXPECT_EQ(alert->cancelButton()->text(), "取消");
    EXPECT_EQ(alert->makeSureButton()->text(), "确定");
    EXPECT_TRUE(alert->onlyMakeSureButton()->isHidden());
    EXPECT_TRUE(alert->view2()->isVisible());

    alert->contentLabel()->setText("确认删除该地址吗？");
    // (5, 5) lies on the dim layer outside the box, and (100, 280) lies inside the box, which
    // spans y 263 to 403.
    const QImage img = host.window.grab().toImage();
    // Dimmed layer darker than the box; the confirm title is green, the cancel title dark.
    EXPECT_LT(img.pixelColor(5, 5).lightness(), img.pixelColor(100, 280).lightness());
    const QImage confirm = alert->makeSureButton()->grab().toImage();
    bool sawGreen = false;
    // Exact equality with the style green is used, so at least one pixel of the title must be
    // drawn in the pure colour; the loops stop as soon as one is found.
    for (int x = 0; x < confirm.width() && !sawGreen; ++x) {
        for (int y = 0; y < confirm.height() && !sawGreen; ++y) {
            sawGreen = confirm.pixelColor(x, y) == foundation::style::green();
        }
    }
    EXPECT_TRUE(sawGreen);
}

TEST(ViewsAlertTest, ConfirmRunsCallbackAndStays)
{
    Host host;
    auto alert = host.lay(new ConfirmPopup);
    // Without a callback nothing happens.
    QTest::mouseClick(alert->makeSureButton(), Qt::LeftButton);
    // After waiting, the popup must still exist with its box unmoved at 263, so a confirm without
    // a callback neither closes nor animates.
    kwtest::spin(350);
    ASSERT_FALSE(alert.isNull());
    EXPECT_EQ(alert->littleBackView()->y(), 263);

    int confirms = 0;
    // Confirming never closes the popup by itself; here the callback closes it on the second
    // click.
    alert->setMakeSureButtonBlock([&] {
        ++confirms;
        if (confirms == 2) {
            alert->removeFromSuperview();
        }
    });
    QTest::mouseClick(alert->makeSureButton(), Qt::LeftButton);
    kwtest::spin(350);
    EXPECT_EQ(confirms, 1);
    ASSERT_FALSE(alert.isNull());
    QTest::mouseClick(alert->makeSureButton(), Qt::LeftButton);
    EXPECT_EQ(confirms, 2);
    EXPECT_TRUE(gone(alert));
}

TEST(ViewsAlertTest, CancelSlidesOutAndRunsCallbackAtOnce)
{
    Host host;
    auto alert = host.lay(new ConfirmPopup);
    int cancels = 0;
    int confirms = 0;
    int boxYWhenCancelled = -1;
    alert->setMakeSureButtonBlock([&] { ++confirms; });
    alert->setCancelButtonBlock([&] {
        ++cancels;
        // Recording the box position inside the callback shows the callback runs before the
        // slide-out has moved the box.
        boxYWhenCancelled = alert->littleBackView()->y();
    });
    QTest::mouseClick(alert->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancels, 1);  // before the animation ends
    EXPECT_EQ(boxYWhenCancelled, 263);
    EXPECT_FALSE(alert.isNull());
    EXPECT_TRUE(gone(alert));
    EXPECT_EQ(confirms, 0);

    // Without a cancel callback the popup still closes.
    auto second = host.lay(new ConfirmPopup);
    QTest::mouseClick(second->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(gone(second));
}

TEST(ViewsAlertTest, TouchOutsideButtonsClosesWithoutCallback)
{
    Host host;
    int calls = 0;
    // The three spots are the dim layer, the message label (box-relative y 52, inside the label's
    // 30 to 74), and a corner of the box clear of the label and buttons. Each must close the popup
    // without running either callback.
    const QPoint spots[] = {QPoint(5, 5), QPoint(187, 263 + 52) /* message */,
                            QPoint(14, 263 + 4) /* box */};
    for (const QPoint &spot : spots) {
        auto alert = host.lay(new ConfirmPopup);
        alert->contentLabel()->setText("提示");
        alert->setMakeSureButtonBlock([&] { ++calls; });
        alert->setCancelButtonBlock([&] { ++calls; });
        QTest::mouseClick(alert, Qt::LeftButton, {}, spot);
        EXPECT_TRUE(gone(alert)) << spot.x() << "," << spot.y();
    }
    EXPECT_EQ(calls, 0);
}

TEST(ViewsAlertTest, OneButtonFormClosesAndNeverConfirms)
{
    Host host;
    auto alert = host.lay(new ConfirmPopup);
    int confirms = 0;
    int ownActions = 0;
    alert->setMakeSureButtonBlock([&] { ++confirms; });
    // Single-button mode hides the confirm, cancel and view2 widgets. The remaining button fills
    // the bottom strip: 140 - 44 = 96.
    alert->setIsOnlyOneButton(true);
    // The single button runs only handlers connected to it directly; the confirm block set above
    // must stay uncalled.
    QObject::connect(alert->onlyMakeSureButton(), &QPushButton::clicked, [&] { ++ownActions; });
    EXPECT_TRUE(alert->onlyMakeSureButton()->isVisible());
    EXPECT_TRUE(alert->makeSureButton()->isHidden());
    EXPECT_TRUE(alert->cancelButton()->isHidden());
    EXPECT_TRUE(alert->view2()->isHidden());
    EXPECT_EQ(alert->onlyMakeSureButton()->geometry(), QRect(0, 96, 355, 44));
    QTest::mouseClick(alert->onlyMakeSureButton(), Qt::LeftButton);
    EXPECT_EQ(ownActions, 1);
    EXPECT_TRUE(gone(alert));
    EXPECT_EQ(confirms, 0);

    // With isCancelOrder set first, the single button closes nothing by itself.
    auto order = host.lay(new ConfirmPopup);
    order->setIsCancelOrder(true);
    order->setIsOnlyOneButton(true);
    QTest::mouseClick(order->onlyMakeSureButton(), Qt::LeftButton);
    kwtest::spin(300);
    EXPECT_FALSE(order.isNull());
}

TEST(ViewsConfirmViewTest, ElevenCharactersByTypingDeletionAlwaysWorks)
{
    Host host;
    auto view = host.lay(new PhoneConfirmPopup);
    QLineEdit *field = view->contentTextField();
    field->setFocus();
    // Twelve digits are typed, but the field stops at the eleventh.
    QTest::keyClicks(field, "138001380001");
    EXPECT_EQ(field->text(), "13800138000");  // the twelfth is refused
    QTest::keyClicks(field, "9");               // and so is every one after it
    EXPECT_EQ(field->text(), "13800138000");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "1380013800");

    // The static rule is called directly with pairs of texts, so its outcomes are pinned without
    // typing into a widget.
    EXPECT_TRUE(PhoneConfirmPopup::shouldChangeCharacters("123", "123456789012345"));
    EXPECT_FALSE(PhoneConfirmPopup::shouldChangeCharacters("12345678901", "12345678900"));
    EXPECT_TRUE(PhoneConfirmPopup::shouldChangeCharacters("12345678901", "12378901"));
    EXPECT_FALSE(PhoneConfirmPopup::shouldChangeCharacters("12345678901", "1239"));

    QString handed;
    // The confirm block receives the field's current text, here shortened by the backspace above,
    // and the popup stays open after confirming.
    view->setMakeSureButtonBlock([&](const QString &text) { handed = text; });
    QTest::mouseClick(view->makeSureButton(), Qt::LeftButton);
    EXPECT_EQ(handed, "1380013800");
    EXPECT_FALSE(view.isNull());
}
