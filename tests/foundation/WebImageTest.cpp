// Pictures from the image server through the web image cache, against the loopback stand-in.
#include "devserver/DevServer.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/ui/WebImage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>

using foundation::net::BaseAddresses;

using devserver::DevServer;
using devserver::Reply;
using foundation::webImage::ControlState;
using foundation::webImage::setImageWithUrl;

namespace {

QColor colourOf(const QPixmap &pixmap)
{
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(0, 0);
}

QPixmap filled(const QColor &color)
{
    QPixmap pm(4, 4);
    pm.fill(color);
    return pm;
}

class WebImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        QFile shipped(":/images/success@2x.png");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        const QByteArray png = shipped.readAll();
        server.route("GET", "/img/upload/success.png",
                     [png](const devserver::Request &) { return Reply::text(png, "image/png"); });
        for (const auto &[name, colour] : {std::pair{"red", QColor(Qt::red)},
                                           std::pair{"blue", QColor(Qt::blue)}}) {
            const QByteArray bytes = kwtest::pngOf(colour);
            server.route("GET", QStringLiteral("/img/%1.png").arg(name),
                         [bytes](const devserver::Request &) {
                             return Reply::text(bytes, "image/png");
                         });
        }
        server.route("GET", "/other/blue.png", [bytes = kwtest::pngOf(Qt::blue)](const devserver::Request &) {
            return Reply::text(bytes, "image/png");
        });
        BaseAddresses::shared().setImageServerAddress(server.imageUrl());
    }
    void TearDown() override { BaseAddresses::shared().reset(); }

    DevServer server{false};
};

}  // namespace

TEST_F(WebImageTest, ImageViewResolvesTheAddressAndKeepsThePlaceholderWhenNothingLoads)
{
    const QPixmap placeholder = filled(Qt::green);
    struct Case {
        QString text;
        QString requested;  // the path the stand-in must see; empty: nothing loads
    };
    const QString port = QString::number(server.port());
    const Case cases[] = {
        {"/upload/success.png", "/img/upload/success.png"},
        {"$/red.png", "/img/red.png"},
        {"http://127.0.0.1:" + port + "/other/blue.png", "/other/blue.png"},
        // A full secure address is not put behind the image server; this one cannot be
        // reached over plain HTTP, so the placeholder stays.
        {"https://127.0.0.1:" + port + "/img/red.png?secure", ""},
        {"", ""},
    };
    std::vector<std::unique_ptr<QLabel>> views;
    for (const Case &c : cases) {
        views.push_back(std::make_unique<QLabel>());
        setImageWithUrl(views.back().get(), c.text, placeholder);
        // The placeholder shows at once, before any answer.
        EXPECT_EQ(colourOf(views.back()->pixmap()), QColor(Qt::green)) << c.text.toStdString();
    }
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return views[0]->pixmap().size() != placeholder.size() &&
               colourOf(views[1]->pixmap()) == QColor(Qt::red) &&
               colourOf(views[2]->pixmap()) == QColor(Qt::blue);
    }));
    QPixmap shipped(":/images/success@2x.png");
    EXPECT_EQ(views[0]->pixmap().size(), shipped.size());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(server.requestsTo(cases[i].requested).size(), 1) << cases[i].text.toStdString();

    EXPECT_EQ(colourOf(views[3]->pixmap()), QColor(Qt::green));
    EXPECT_EQ(colourOf(views[4]->pixmap()), QColor(Qt::green));
    for (const devserver::Request &r : server.requests())
        EXPECT_FALSE(r.path.contains("http")) << r.path.toStdString();

    // Without a placeholder the picture shown before goes at once.
    setImageWithUrl(views[1].get(), "");
    EXPECT_TRUE(views[1]->pixmap().isNull());
}

TEST_F(WebImageTest, ButtonStatesLoadSideBySide)
{
    QPushButton button;
    const QPixmap placeholder = filled(Qt::green);
    setImageWithUrl(&button, "/red.png", ControlState::Normal, placeholder);
    setImageWithUrl(&button, "$/blue.png", ControlState::Highlighted, placeholder);
    EXPECT_EQ(colourOf(foundation::webImage::imageForState(&button, ControlState::Normal)),
              QColor(Qt::green));
    EXPECT_FALSE(button.icon().isNull());

    // Neither answer drops the other's: each state keeps its own picture.
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return colourOf(foundation::webImage::imageForState(&button, ControlState::Normal)) ==
                   QColor(Qt::red) &&
               colourOf(foundation::webImage::imageForState(&button, ControlState::Highlighted)) ==
                   QColor(Qt::blue);
    }));
    EXPECT_EQ(colourOf(button.icon().pixmap(QSize(8, 8), QIcon::Normal)), QColor(Qt::red));
    EXPECT_EQ(colourOf(button.icon().pixmap(QSize(8, 8), QIcon::Active)), QColor(Qt::blue));
    // A state without a picture of its own shows the normal one.
    EXPECT_EQ(colourOf(button.icon().pixmap(QSize(8, 8), QIcon::Disabled)), QColor(Qt::red));

    // An address that loads nothing keeps that state's placeholder and leaves the others.
    setImageWithUrl(&button, "", ControlState::Highlighted, placeholder);
    kwtest::spin(50);
    EXPECT_EQ(colourOf(foundation::webImage::imageForState(&button, ControlState::Highlighted)),
              QColor(Qt::green));
    EXPECT_EQ(colourOf(foundation::webImage::imageForState(&button, ControlState::Normal)),
              QColor(Qt::red));
}
