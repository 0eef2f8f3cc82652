#include "foundation/ui/DismissKeyboard.h"
#include "foundation/ui/OwningScreen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using platform::ViewController;

TEST(ViewsLookupTest, ViewControllerIsTheNearestScreenUpTheParents)
{
    // A screen holding a segment that is a screen of its own, with a list row inside it.
    auto *outer = new ViewController;
    auto *segmentArea = new QWidget(outer);
    auto *inner = new ViewController(segmentArea);
    auto *row = new QLabel(new QWidget(inner));
    platform::Window window;
    window.setRootViewController(new platform::NavigationController(outer));

    EXPECT_EQ(foundation::ui::viewController(row), inner);
    EXPECT_EQ(foundation::ui::viewController(inner), inner);
    EXPECT_EQ(foundation::ui::viewController(inner->parentWidget()), outer);
    EXPECT_EQ(foundation::ui::viewController(segmentArea), outer);

    QWidget loose;
    QLabel onNothing(&loose);
    EXPECT_EQ(foundation::ui::viewController(&onNothing), nullptr);
    EXPECT_EQ(foundation::ui::viewController(nullptr), nullptr);
}

TEST(ViewsLookupTest, TapAnywhereEndsEditingOnceSetUpAndButtonsStillWork)
{
    platform::Window window;
    auto *screen = new ViewController;
    auto *field = new QLineEdit(screen);
    field->setGeometry(10, 10, 200, 30);
    auto *other = new QLineEdit(screen);
    other->setGeometry(10, 50, 200, 30);
    auto *text = new QLabel(QStringLiteral("说明"), screen);
    text->setGeometry(10, 100, 200, 30);
    auto *button = new QPushButton(QStringLiteral("提交"), screen);
    button->setGeometry(10, 150, 200, 40);
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    QApplication::setActiveWindow(&window);  // focus only lives in the active window

    // Not set up: a tap on the text leaves the field editing.
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus());

    foundation::ui::setupForDismissKeyboard(screen);
    foundation::ui::setupForDismissKeyboard(screen);  // still one watch
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_FALSE(field->hasFocus());

    // A tap on another field moves the editing there instead of ending it.
    field->setFocus();
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(other->hasFocus());

    // A button tapped while editing still runs, and editing ends.
    QSignalSpy clicked(button, &QPushButton::clicked);
    other->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(other->hasFocus());
}
