/*
 * Exercises the foundation UI helpers group by group: hex colour parsing, image URL rewriting
 * against an image server, scale-and-crop sizing, frame accessors on widgets, the factories for
 * fields, buttons and labels, and file age checks. Rendering checks read single pixels from a
 * grabbed widget through the local pixel helper, so the widget must be shown at the given geometry
 * first. The one-argument URL form reads the shared BaseAddresses, which the test sets and then
 * resets so later tests see the default.
 */
#include "foundation/net/BaseAddresses.h"
#include "foundation/ui/Buttons.h"
#include "foundation/ui/Colors.h"
#include "foundation/ui/FileAge.h"
#include "foundation/ui/ImageResize.h"
#include "foundation/ui/Labels.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/ViewGeometry.h"
#include "foundation/ui/WebImage.h"
#include "foundation/ui/WidgetFactory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using foundation::net::BaseAddresses;
using foundation::ui::WrapAnywhereLabel;

namespace {

// Grabs the widget into a pixmap and reads one pixel in widget coordinates, so painted colours are
// checked rather than palette values.
QColor pixel(QWidget *w, int x, int y)
{
    return w->grab().toImage().pixelColor(x, y);
}

}  // namespace

TEST(FactoryColorTest, HexTextTable)
{
    struct Case
    {
        const char *text;
        QColor expected;
    };
    // Surrounding whitespace and a # or 0x prefix are accepted; any other digit count, such as
    // eight digits with alpha, three-digit shorthand or seven digits, and empty text all give
    // transparent.
    const QColor clear(Qt::transparent);
    const Case cases[] = {
        {" #50c291\n", QColor(0x50, 0xc2, 0x91)},
        {"0x333333", QColor(0x33, 0x33, 0x33)},
        {"eaeaea", QColor(0xea, 0xea, 0xea)},
        {"80FF0000", clear},
        {"#abc", clear},
        {"", clear},
        {"#50c2911", clear},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(foundation::colors::fromHexRgb(c.text), c.expected) << c.text;
    }
}

TEST(FactoryImageUrlTest, RuleTable)
{
    const QString base = QStringLiteral("http://img.example.com");
    struct Case
    {
        QString text;
        QString expected;  // empty: nothing is loaded, the placeholder stays
    };
    // A leading $ is dropped and the rest is appended to the base; a path without a leading slash
    // is appended as it stands with no separator added; http and https URLs pass through unchanged
    // whatever the case of the scheme.
    const Case cases[] = {
        {"/upload/a.png", "http://img.example.com/upload/a.png"},
        {"$/upload/a.png", "http://img.example.com/upload/a.png"},
        {"upload/a.png", "http://img.example.comupload/a.png"},
        {"http://cdn.other.com/b.jpg", "http://cdn.other.com/b.jpg"},
        {"https://cdn.other.com/b.jpg", "https://cdn.other.com/b.jpg"},
        {"HTTPS://cdn.other.com/c.jpg", "HTTPS://cdn.other.com/c.jpg"},
        {"", ""},
    };
    for (const Case &c : cases) {
        const QUrl url = foundation::webImage::replaceUrl(c.text, base);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(url.isEmpty()) << c.text.toStdString();
        } else {
            EXPECT_EQ(url, QUrl(c.expected)) << c.text.toStdString();
        }
    }
    // Without a known image server a relative path resolves to nothing rather than to a
    // local or scheme-less address.
    EXPECT_TRUE(foundation::webImage::replaceUrl("/upload/a.png", "").isEmpty());
    EXPECT_TRUE(foundation::webImage::replaceUrl("$/upload/a.png", "").isEmpty());
    // A file URL is not passed through either when there is no base.
    EXPECT_TRUE(foundation::webImage::replaceUrl("file:///etc/passwd", "").isEmpty());

    // The one-argument form reads the image server of this launch.
    BaseAddresses::shared().setImageServerAddress("http://127.0.0.1:8080/img");
    EXPECT_EQ(foundation::webImage::replaceUrl("$/a.png"), QUrl("http://127.0.0.1:8080/img/a.png"));
    // Resetting the shared address keeps later tests from inheriting it.
    BaseAddresses::shared().reset();
}

TEST(FactoryResizeTest, ScalesToFillAndCropsCentred)
{
    // The source is scaled to fill the target while keeping its aspect, then centred: 200×100
    // already covers a 100-high target, so the 100 extra width is split and x is −50; a 50×50
    // source scales by 2 to 100×100 with no offset.
    EXPECT_EQ(foundation::images::scaleAndCropRect({200, 100}, {100, 100}),
              QRectF(-50, 0, 200, 100));
    EXPECT_EQ(foundation::images::scaleAndCropRect({100, 200}, {100, 100}),
              QRectF(0, -50, 100, 200));
    EXPECT_EQ(foundation::images::scaleAndCropRect({50, 50}, {100, 100}), QRectF(0, 0, 100, 100));

    // Left half red, middle green, right quarter blue: the middle square survives.
    QImage src(200, 100, QImage::Format_ARGB32);
    src.fill(Qt::green);
    // Columns 0 to 49 are red and 150 to 199 blue, leaving 50 to 149 green; keeping the centre 100
    // of the 200-wide source leaves only the green band, so both edges of the output are green.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 50; ++x) {
            src.setPixelColor(x, y, Qt::red);
            src.setPixelColor(199 - x, y, Qt::blue);
        }
    }
    const QImage out = foundation::images::imageByScalingAndCroppingForSize(src, {100, 100});
    ASSERT_EQ(out.size(), QSize(100, 100));
    EXPECT_EQ(out.pixelColor(2, 50), QColor(Qt::green));
    EXPECT_EQ(out.pixelColor(97, 50), QColor(Qt::green));
    // A null source gives a null result rather than a blank image of the target size.
    EXPECT_TRUE(foundation::images::imageByScalingAndCroppingForSize(QImage(), {10, 10}).isNull());

    const QImage one = foundation::images::imageWithColor(QColor("#3fc9cb"));
    EXPECT_EQ(one.size(), QSize(1, 1));
    EXPECT_EQ(one.pixelColor(0, 0), QColor("#3fc9cb"));
    // scaleToSize ignores the aspect: 200×100 becomes exactly 30×70.
    EXPECT_EQ(foundation::images::scaleToSize(src, {30, 70}).size(), QSize(30, 70));
}

TEST(FactoryGeometryTest, FrameAccessors)
{
    QWidget parent;
    // As a child of parent, the widget's geometry is in parent coordinates and it is freed with
    // parent.
    auto *v = new QWidget(&parent);
    v->setGeometry(10, 20, 30, 40);
    EXPECT_EQ(foundation::geometry::right(v), 40);
    EXPECT_EQ(foundation::geometry::bottom(v), 60);
    EXPECT_EQ(foundation::geometry::bottomRight(v), QPoint(40, 60));
    // setRight keeps the width and moves x to 100 − 30 = 70; setBottom likewise puts y at 100 − 40
    // = 60, and setHeight keeps the origin.
    foundation::geometry::setRight(v, 100);
    EXPECT_EQ(v->geometry(), QRect(70, 20, 30, 40));
    foundation::geometry::setBottom(v, 100);
    EXPECT_EQ(v->geometry(), QRect(70, 60, 30, 40));
    foundation::geometry::setHeight(v, 10);
    EXPECT_EQ(v->geometry(), QRect(70, 60, 30, 10));
    foundation::geometry::moveBy(v, {-5, 5});
    EXPECT_EQ(foundation::geometry::origin(v), QPoint(65, 65));
    // scaleBy multiplies the size only, so the origin stays at 65,65 and 30×10 becomes 60×20.
    foundation::geometry::scaleBy(v, 2);
    EXPECT_EQ(v->geometry(), QRect(65, 65, 60, 20));

    v->setGeometry(0, 0, 100, 50);
    // fitInSize shrinks proportionally but does not enlarge: 100×50 into 40×100 scales by 0.4 to
    // 40×20, 30×20 already fits and is left alone, and 100×200 into 80×100 is bound by height at
    // 0.5, giving 50×100 at the same position.
    foundation::geometry::fitInSize(v, {40, 100});
    EXPECT_EQ(v->size(), QSize(40, 20));
    v->setGeometry(0, 0, 30, 20);
    foundation::geometry::fitInSize(v, {40, 100});
    EXPECT_EQ(v->size(), QSize(30, 20));
    v->setGeometry(5, 5, 100, 200);
    foundation::geometry::fitInSize(v, {80, 100});
    EXPECT_EQ(v->geometry(), QRect(5, 5, 50, 100));
}

TEST(FactoryControlsTest, TextFieldCarriesTheCommonLook)
{
    // The placeholder colour, the 10-pixel left text margin and the clear button checked below
    // come from the factory, not from the arguments passed here.
    QLineEdit *field = foundation::widgets::createTextFieldWithFrame(
        QRect(0, 0, 200, 44), foundation::style::systemFont(14), "请输入手机号",
        foundation::style::text(), Qt::AlignLeft, Qt::AlignVCenter,
        foundation::widgets::BorderStyle::None, QColor(Qt::red));
    QWidget host;
    field->setParent(&host);
    host.show();
    EXPECT_EQ(field->geometry(), QRect(0, 0, 200, 44));
    EXPECT_EQ(field->placeholderText(), "请输入手机号");
    EXPECT_EQ(field->palette().color(QPalette::PlaceholderText), QColor("#c7c7c7"));
    EXPECT_EQ(field->textMargins().left(), 10);
    EXPECT_TRUE(field->isClearButtonEnabled());
    // The background argument is ignored: fields are white with a separator-coloured border.
    EXPECT_EQ(pixel(field, 0, 22), foundation::style::separator());
    EXPECT_EQ(pixel(field, 100, 3), QColor(Qt::white));

    QTest::keyClicks(field, "13800138000");
    EXPECT_EQ(field->text(), "13800138000");
}

TEST(FactoryControlsTest, ButtonIsFilledCyanAndRunsItsAction)
{
    QObject target;
    int taps = 0;
    // The Custom type gives a filled cyan button with a 17-pixel font, and the action is tied to
    // target's lifetime.
    QPushButton *button = foundation::widgets::createButtonWithType(
        foundation::widgets::ButtonType::Custom, QRect(10, 10, 120, 44), "登录", QColor(Qt::white),
        &target, [&] { ++taps; });
    QWidget host;
    host.resize(200, 100);
    host.setStyleSheet("background: white;");
    button->setParent(&host);
    host.show();
    EXPECT_EQ(button->text(), "登录");
    EXPECT_EQ(button->font().pixelSize(), 17);
    EXPECT_EQ(pixel(button, 10, 22), foundation::style::cyan());
    // Host pixel 10,10 is the button's top-left corner, which the rounding leaves uncovered, while
    // 12,12 just inside is cyan.
    EXPECT_NE(pixel(&host, 10, 10), foundation::style::cyan());  // rounded corner
    EXPECT_EQ(pixel(&host, 12, 12), foundation::style::cyan());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    // The action dies with its target.
    {
        // shortLived is destroyed at the end of the block, while b2, owned by host, stays alive.
        QObject shortLived;
        QPushButton *b2 = foundation::widgets::createButtonWithType(
            foundation::widgets::ButtonType::System, QRect(0, 0, 50, 30), "x", QColor(),
            &shortLived, [&] { ++taps; });
        b2->setParent(&host);
        b2->show();
        QTest::mouseClick(b2, Qt::LeftButton);
        EXPECT_EQ(taps, 2);
        shortLived.setObjectName("gone");
    }
    // The last QPushButton child of host is b2; clicking it once its target is gone must not run
    // the action, so taps stays at 2.
    QTest::mouseClick(host.findChildren<QPushButton *>().last(), Qt::LeftButton);
    EXPECT_EQ(taps, 2);
}

TEST(FactoryControlsTest, LabelsAndPlainButtons)
{
    // The factory returns a label with no parent, so the unique_ptr frees it.
    std::unique_ptr<QLabel> label(foundation::widgets::createLabelWithFrame(
        QRect(0, 0, 100, 20), foundation::style::systemFont(12), "标题",
        foundation::style::secondary(), Qt::AlignCenter, foundation::style::background()));
    EXPECT_EQ(label->text(), "标题");
    EXPECT_EQ(label->palette().color(QPalette::WindowText), foundation::style::secondary());
    label->show();
    EXPECT_EQ(pixel(label.get(), 1, 1), foundation::style::background());

    std::unique_ptr<WrapAnywhereLabel> wrap(foundation::labels::labelWithTitle(
        "13800138000138001380001380013800", foundation::style::systemFont(14),
        foundation::style::text(), QColor(), QRect(0, 0, 60, 20)));
    // A run of digits with no blank still wraps into several lines.
    EXPECT_GT(wrap->heightForWidth(60), 2 * wrap->fontMetrics().height());

    int taps = 0;
    // With a null target the action still runs on click.
    std::unique_ptr<QPushButton> title(foundation::buttons::titleButtonWithFrame(
        QRect(0, 0, 80, 30), "完成", foundation::style::green(), foundation::style::systemFont(14),
        QColor(Qt::white), nullptr, [&] { ++taps; }));
    title->show();
    QTest::mouseClick(title.get(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    // A picture the client does not have gives the loader's placeholder and a log line naming
    // it, not a failure.
    kwtest::LogCapture log;
    std::unique_ptr<QPushButton> img(
        foundation::buttons::imageButtonWithFrame(QRect(0, 0, 30, 30), "no-such.png", nullptr, {}));
    EXPECT_FALSE(img->icon().isNull());
    EXPECT_TRUE(log.contains("no-such"));
}

TEST(FactoryPathTest, TimeOutIsStrictlyOlderThan)
{
    const QString path = kwtest::testRoot() + "/aged.txt";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QDateTime now = QDateTime::currentDateTime();
    // The file was just written, so at now it is under 60 seconds old; 120 seconds later it counts
    // as timed out; a missing path is not timed out even with a zero limit.
    EXPECT_FALSE(foundation::files::isTimeOutWithPath(path, 60, now));
    EXPECT_TRUE(foundation::files::isTimeOutWithPath(path, 60, now.addSecs(120)));
    EXPECT_FALSE(foundation::files::isTimeOutWithPath(path + ".missing", 0, now.addSecs(120)));
}
