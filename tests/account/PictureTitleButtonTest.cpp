// The picture-and-title button: where the two parts go for a given share of the width.
#include "account/PictureTitleButton.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using account::PictureTitleButton;

TEST(PictureTitleButtonTest, PictureTakesItsShareAndTheTitleTheRest)
{
    QPixmap picture(30, 30);
    picture.fill(Qt::red);
    PictureTitleButton button;
    button.setGeometry(0, 0, 120, 40);
    button.setLoginButtonLeftImv(picture, "微信", QFont(), true, 0.25);
    EXPECT_EQ(button.sWidth(), 120);
    EXPECT_EQ(button.sHeight(), 40);
    EXPECT_EQ(button.leftImv()->geometry(), QRect(0, 0, 30, 30));
    EXPECT_FALSE(button.leftImv()->mask().isEmpty());  // round
    EXPECT_EQ(button.rightLabel()->geometry(), QRect(30, 0, 90, 40));
    EXPECT_EQ(button.rightLabel()->text(), "微信");
    EXPECT_EQ(button.accessibleName(), "微信");

    // The short form: square corners, half the width; a tap still reaches the button.
    button.setLoginButtonLeftImv(picture, "QQ", QFont());
    EXPECT_EQ(button.leftImv()->geometry(), QRect(0, 0, 60, 60));
    EXPECT_TRUE(button.leftImv()->mask().isEmpty());
    EXPECT_EQ(button.rightLabel()->geometry(), QRect(60, 0, 60, 40));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(90, 20));
    EXPECT_EQ(clicked.count(), 1);
}
