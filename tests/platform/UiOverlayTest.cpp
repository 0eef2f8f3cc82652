#include "platform/services/ShareSheet.h"
#include "platform/services/SocialShare.h"
#include "platform/services/Telephony.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popup.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QGraphicsEffect>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace platform;

namespace {

class UiOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Animation::setDurationScale(0);
        clock = std::make_shared<ManualUiClock>();
        UiClock::setInstance(clock);
        window.makeKeyAndVisible();
        window.setRootViewController(new NavigationController(new ViewController));
    }
    void TearDown() override
    {
        UiClock::setInstance(nullptr);
        Animation::setDurationScale(1.0);
    }
    std::shared_ptr<ManualUiClock> clock;
    Window window;
};

// A popup with two buttons of its own, as the client's confirm views are built.
class ConfirmPopup : public PopupView
{
public:
    ConfirmPopup()
    {
        auto *layout = new QVBoxLayout(box());
        layout->addWidget(new QLabel("确认提交吗？"));
        ok = new QPushButton("确定");
        cancel = new QPushButton("取消");
        layout->addWidget(ok);
        layout->addWidget(cancel);
        connect(ok, &QPushButton::clicked, this, [this] {
            if (onOk)
                onOk();
        });
        connect(cancel, &QPushButton::clicked, this, [this] { slideOut(onCancel); });
    }
    QPushButton *ok;
    QPushButton *cancel;
    std::function<void()> onOk;
    std::function<void()> onCancel;
};

}  // namespace

TEST_F(UiOverlayTest, AlertDoesNotBlockAndRunsTheTappedButtonsCallback)
{
    QStringList got;
    auto *alert = new AlertController("提示", "确定要退出吗？");
    alert->addButton("取消", AlertController::Cancel, [&] { got << "cancel"; });
    alert->addButton("确定", AlertController::Default, [&] { got << "ok"; });
    alert->onButton([&](int index) { got << QString::number(index); });

    // The event loop keeps running while the alert is up: a timer set before show() fires.
    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    alert->show();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(kwtest::waitUntil([&] { return timerFired; }));
    EXPECT_EQ(AlertController::visibleAlerts(), QList<AlertController *>{alert});
    EXPECT_EQ(alert->geometry(), window.rect());
    EXPECT_TRUE(got.isEmpty());

    QPointer<AlertController> guard = alert;
    QTest::mouseClick(alert->button("确定"), Qt::LeftButton);
    EXPECT_EQ(got, (QStringList{"ok", "1"}));
    EXPECT_TRUE(AlertController::visibleAlerts().isEmpty());
    kwtest::flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(UiOverlayTest, AlertBoxIsTallEnoughForAMessageThatWraps)
{
    installAppFont();
    auto *alert = new AlertController("提示", "您的帐号已在另外一个设备登录，请重新登录");
    alert->addButton("确定");
    alert->show();
    QCoreApplication::processEvents();
    auto *message = alert->findChild<QLabel *>("alertMessage");
    ASSERT_NE(message, nullptr);
    // A message just over one line wide: both lines inside the box (with the app font).
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_GT(message->height(), 2 * message->fontMetrics().height() - 2);
    EXPECT_LE(message->mapTo(alert->box(), QPoint(0, message->height())).y(),
              alert->box()->height());
}

// A server's message goes into an alert as the server wrote it: its tags are text, never a page
// (a heading, a link, a picture read from the disk). A message of megabytes shows its beginning
// at once, cut to what the window holds, and the alert's button stays in reach.
TEST_F(UiOverlayTest, AnAlertShowsAServersMessageAsWrittenAndCutToTheWindow)
{
    installAppFont();
    const QString tagged =
        "<h1 style='color:red;font-size:40px'>点此领奖</h1>"
        "<a href='http://example.com'>领取</a>"
        "<img src='file:///usr/share/pixmaps/debian-logo.png'>";
    auto *alert = new AlertController("提示", tagged);
    alert->addButton("确定");
    alert->show();
    QCoreApplication::processEvents();
    auto *message = alert->findChild<QLabel *>("alertMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->text(), tagged);
    QTest::mouseClick(alert->button("确定"), Qt::LeftButton);

    const QString huge = QString("很长的消息 ").repeated(1024 * 1024);  // 6 M characters
    QElapsedTimer shown;
    shown.start();
    auto *big = new AlertController("提示", huge);
    big->addButton("确定");
    big->show();
    QCoreApplication::processEvents();
    big->grab();
    // Laid out whole it held the main thread for seconds; a screenful takes milliseconds.
    EXPECT_LT(shown.elapsed(), 1000);
    message = big->findChild<QLabel *>("alertMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(huge.startsWith(message->text().chopped(1)));
    EXPECT_LT(message->text().size(), 2000);
    QAbstractButton *ok = big->button("确定");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(window.rect().contains(QRect(ok->mapTo(&window, QPoint()), ok->size())))
        << "the button is on the window";
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(AlertController::visibleAlerts().isEmpty());
}

// Any label of the window shows its text as written unless it is told its text is rich: a label
// that shows a student's or a server's text needs nothing of its own.
TEST_F(UiOverlayTest, ALabelShowsATaggedTextAsWrittenUnlessToldItIsRich)
{
    QWidget *screen = window.rootViewController();
    auto *asWritten = new QLabel("<b>王</b>同学", screen);
    auto *rich = new QLabel(screen);
    rich->setTextFormat(Qt::RichText);
    rich->setText("<b>王</b>同学");
    asWritten->show();
    rich->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(asWritten->textFormat(), Qt::PlainText);
    EXPECT_EQ(rich->textFormat(), Qt::RichText);
    // The tags take room where they are shown as text.
    EXPECT_GT(asWritten->sizeHint().width(), rich->sizeHint().width() + 20);
}

// A message a little longer than a line breaks into even lines: no character is left alone on
// the last one (the me tab's word for an uncertified teacher was "…我的主" and "页").
TEST_F(UiOverlayTest, AHudMessageOfALittleMoreThanALineLeavesNoCharacterAlone)
{
    installAppFont();
    Hud *hud = Hud::text("认证通过后才能打开我的主页", window.rootViewController(), 2000);
    const QImage painted = hud->grab().toImage();
    const QRect panel = hud->panelRect().adjusted(4, 4, -4, -4);
    const QList<QRect> lines =
        kwtest::textLines(painted, panel, painted.pixelColor(panel.left(), panel.center().y()));
    ASSERT_EQ(lines.size(), 2);
    // Bold characters of 16 points: more than one of them on the last line.
    EXPECT_GT(lines.last().width(), 24);
}

TEST_F(UiOverlayTest, ActionSheetKeepsIndexesInOrderAndPutsCancelLast)
{
    int tapped = -1;
    auto *sheet = new AlertController({}, {}, AlertController::ActionSheet);
    sheet->addButton("取消", AlertController::Cancel);
    sheet->addButton("拍照", AlertController::Destructive);
    sheet->addButton("相册");
    sheet->onButton([&](int index) { tapped = index; });
    sheet->show();
    // Sits at the bottom; the cancel button stands below the others.
    EXPECT_EQ(sheet->box()->geometry().bottom(), window.rect().bottom());
    EXPECT_GT(sheet->button(0)->mapTo(sheet, QPoint()).y(),
              sheet->button(2)->mapTo(sheet, QPoint()).y());
    QTest::mouseClick(sheet->button("相册"), Qt::LeftButton);
    EXPECT_EQ(tapped, 2);
}

TEST_F(UiOverlayTest, OneButtonMessageAndASecondAlertFromACallback)
{
    QString second;
    auto *first = AlertController::showMessage("", "请输入手机号", "确定", [&] {
        AlertController::showMessage("", "第二个");
    });
    EXPECT_EQ(first->message(), "请输入手机号");
    QTest::mouseClick(first->button(0), Qt::LeftButton);
    const auto now = AlertController::visibleAlerts();
    ASSERT_EQ(now.size(), 1);
    EXPECT_EQ(now[0]->message(), "第二个");
}

TEST_F(UiOverlayTest, PopupViewButtonsReachTheirCallbacksAndSlideOutRemovesIt)
{
    auto *pop = new ConfirmPopup;
    int oks = 0;
    bool cancelled = false;
    pop->onOk = [&] { ++oks; };
    pop->onCancel = [&] { cancelled = true; };
    pop->showOn();
    ASSERT_TRUE(window.overlays().contains(pop));
    // Confirm leaves the view on screen for its caller.
    QTest::mouseClick(pop->ok, Qt::LeftButton);
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(pop->isShowing());
    QPointer<ConfirmPopup> guard = pop;
    QTest::mouseClick(pop->cancel, Qt::LeftButton);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(window.overlays().contains(pop));
    kwtest::flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(UiOverlayTest, PresenterShowsAScreenOverABlurredSnapshotWithItsLifeCycle)
{
    class Dialog : public ViewController
    {
    public:
        QStringList *log;
        void viewWillAppear(bool) override { log->append("willAppear"); }
        void viewDidAppear(bool) override { log->append("didAppear"); }
        void viewWillDisappear(bool) override { log->append("willDisappear"); }
        void viewDidDisappear(bool) override { log->append("didDisappear"); }
    };
    QStringList log;
    auto *dialog = new Dialog;
    dialog->log = &log;
    QWidget *layer = PopupPresenter::present(dialog, true, true);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(PopupPresenter::layerFor(dialog), layer);
    EXPECT_EQ(layer->geometry(), window.rect());
    EXPECT_EQ(log, (QStringList{"willAppear", "didAppear"}));
    // The screen under it stays shown.
    EXPECT_TRUE(window.rootViewController()->isVisibleOnScreen());
    QPointer<Dialog> guard = dialog;
    PopupPresenter::dismiss(dialog, true);
    EXPECT_EQ(log, (QStringList{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
    kwtest::flushDeletes();
    EXPECT_TRUE(guard.isNull());

    const QImage blurred = PopupPresenter::blurred(window.snapshot());
    EXPECT_EQ(blurred.size(), window.snapshot().size());
}

TEST_F(UiOverlayTest, HudTextShowsForItsDurationOnTheClock)
{
    QWidget *view = window.rootViewController();
    struct Case {
        int ms;
        QString text;
    };
    for (const Case &c : {Case{2000, "网络错误"}, Case{1000, "已发送"}}) {
        SCOPED_TRACE(c.text.toStdString());
        Hud *hud = Hud::text(c.text, view, c.ms);
        ASSERT_EQ(Hud::HUDForView(view), hud);
        EXPECT_EQ(hud->labelText(), c.text);
        EXPECT_EQ(hud->mode(), Hud::Text);
        EXPECT_TRUE(hud->isVisible());
        clock->advance(c.ms - 1);
        EXPECT_EQ(Hud::HUDForView(view), hud);
        clock->advance(1);
        EXPECT_EQ(Hud::HUDForView(view), nullptr);
        EXPECT_TRUE(hud->isHidden());
    }
}

TEST_F(UiOverlayTest, ACallOrAShareSaysWhatBecameOfIt)
{
    const auto hudText = [] {
        Hud *hud = Hud::HUDForView(nullptr);
        return hud ? hud->labelText() : QString();
    };
    const auto lastAlertMessage = [] {
        const auto alerts = AlertController::visibleAlerts();
        return alerts.isEmpty() ? QString() : alerts.last()->message();
    };
    const auto closeAlerts = [] {
        for (AlertController *a : AlertController::visibleAlerts())
            QTest::mouseClick(a->button(0), Qt::LeftButton);
    };
    auto &phone = Telephony::shared();
    phone.reset();

    // "呼叫" in the confirmation: this machine has no line, and says so with the number.
    EXPECT_TRUE(phone.dial("400-000-0000", true));
    EXPECT_EQ(lastAlertMessage(), "4000000000");
    QTest::mouseClick(AlertController::visibleAlerts().last()->button("呼叫"), Qt::LeftButton);
    EXPECT_EQ(lastAlertMessage(), "本机不能拨打电话，请用手机拨打 4000000000");
    closeAlerts();
    // Unasked, the same at once.
    EXPECT_TRUE(phone.dial("13900000001", false));
    EXPECT_EQ(lastAlertMessage(), "本机不能拨打电话，请用手机拨打 13900000001");
    closeAlerts();
    // A device that cannot call says so, whoever asked it to dial.
    phone.setCanCallForTesting(false);
    EXPECT_FALSE(phone.dial("13900000001", true));
    EXPECT_EQ(hudText(), "设备不能拨打电话!");
    EXPECT_TRUE(AlertController::visibleAlerts().isEmpty());
    clock->advance(2000);
    phone.reset();

    // A share tells how it went, through either sheet.
    auto &share = SocialShare::shared();
    share.presentSheet(nullptr, {QString(), "t", QImage(), {"wxsession", "sina"}}, nullptr);
    QTest::mouseClick(AlertController::visibleAlerts().last()->button("微信好友"), Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !hudText().isEmpty(); }));
    EXPECT_EQ(hudText(), "已分享到微信好友");
    clock->advance(2000);
    share.setNextResultCode(510);
    share.presentSheet(nullptr, {QString(), "t", QImage(), {"wxsession", "sina"}}, nullptr);
    QTest::mouseClick(AlertController::visibleAlerts().last()->button("新浪微博"), Qt::LeftButton);
    ASSERT_TRUE(kwtest::waitUntil([&] { return !hudText().isEmpty(); }));
    EXPECT_EQ(hudText(), "分享到新浪微博失败");
    clock->advance(2000);
    ShareSheet *sheet = ShareSheet::present(QString(), ShareContent(), {"wxtimeline"});
    QTest::mouseClick(sheet->button("wxtimeline"), Qt::LeftButton);
    EXPECT_EQ(hudText(), "已分享到微信朋友圈");
    clock->advance(2000);
    share.resetForTesting();
    ShareSheet::resetForTesting();
}

TEST_F(UiOverlayTest, AHudMessageOfMegabytesShowsItsBeginningAndPaintsAtOnce)
{
    // A server's message of 10 MB: laid out whole, it held the main thread for seconds.
    QWidget *view = window.rootViewController();
    const QString huge(10 * 1024 * 1024, QLatin1Char('x'));
    QElapsedTimer t;
    t.start();
    Hud *hud = Hud::text(huge, view, 2000);
    hud->grab();
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(hud->labelText(), QString(200, QLatin1Char('x')) + QChar(0x2026));
    // A message that fits is shown as it is, and a cut never splits a character in two.
    const QString emoji = QString(199, QLatin1Char('a')) + QString::fromUtf8("😀😀");
    EXPECT_EQ(Hud::text(emoji, view, 2000)->labelText(),
              QString(199, QLatin1Char('a')) + QChar(0x2026));
    EXPECT_EQ(Hud::text(QString(200, QLatin1Char('y')), view, 2000)->labelText(),
              QString(200, QLatin1Char('y')));
}

TEST_F(UiOverlayTest, ProgressHudEndsWithACheckMarkAndNoViewMeansTheKeyWindow)
{
    Hud *hud = Hud::showHUDAddedTo(nullptr, true);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->parentWidget(), &window);
    EXPECT_EQ(hud->mode(), Hud::Indeterminate);
    EXPECT_FALSE(hud->dimBackground());
    hud->setLabelText("上传中");
    hud->setMode(Hud::Determinate);
    hud->setProgress(1.5);
    EXPECT_DOUBLE_EQ(hud->progress(), 1.0);

    bool hidden = false;
    hud->setCompletion([&] { hidden = true; });
    hud->setMode(Hud::CustomView);
    hud->setCustomImage(Images::named("37x-Checkmark.png"));
    hud->setLabelText("完成");
    hud->hide(true, 1500);
    clock->advance(1499);
    EXPECT_FALSE(hidden);
    // A second hide request replaces the first one's timing.
    hud->hide(true, 100);
    clock->advance(99);
    EXPECT_FALSE(hidden);
    clock->advance(1);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(Hud::hideHUDForView(nullptr, true));
}

// A progress HUD taken away while it still fades in (a reply that comes at once): the fade-out
// replaces the fade-in's effect and the end removes its own, while the fade-in still runs.
// The client crashed here when a registration was answered at once.
TEST_F(UiOverlayTest, AHudHiddenWhileItFadesInEndsCleanly)
{
    Animation::setDurationScale(1.0);
    QWidget *view = window.rootViewController();
    for (int shownMs : {0, 60}) {
        SCOPED_TRACE(shownMs);
        Hud *hud = Hud::showHUDAddedTo(view, true);
        QPointer<Hud> guard = hud;
        bool hidden = false;
        hud->setCompletion([&] { hidden = true; });
        if (shownMs)
            QTest::qWait(shownMs);
        hud->hide(true);
        ASSERT_TRUE(kwtest::waitUntil([&] { return hidden; }));
        // Let the fade-in run out over the effect that is gone.
        QTest::qWait(300);
        if (guard) {
            EXPECT_TRUE(guard->isHidden());
            EXPECT_EQ(guard->graphicsEffect(), nullptr);
        }
    }

    // Two plain fades over one widget: the older one's end leaves the newer effect alone.
    QWidget plain(view);
    plain.show();
    bool inDone = false;
    bool outDone = false;
    Animation::fade(&plain, 0.0, 1.0, 80, [&] { inDone = true; });
    Animation::fade(&plain, 1.0, 0.2, 200, [&] { outDone = true; });
    QGraphicsEffect *outEffect = plain.graphicsEffect();
    ASSERT_TRUE(kwtest::waitUntil([&] { return inDone; }));
    EXPECT_EQ(plain.graphicsEffect(), outEffect);
    ASSERT_TRUE(kwtest::waitUntil([&] { return outDone; }));
}

TEST_F(UiOverlayTest, PicturesByNameWithScaleAndAPlaceholderForMissingOnes)
{
    // The file for the test screen's ratio (1): the one-times variant made at build time from
    // the @2x file, the same size in points.
    ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), 1.0);
    const QPixmap ok = Images::named("success.png");
    EXPECT_TRUE(Images::exists("success.png"));
    EXPECT_DOUBLE_EQ(ok.devicePixelRatio(), 1.0);
    EXPECT_EQ(ok.size(), QSize(37, 37));
    EXPECT_EQ(QImage(Images::resourcePath("success", 2.0)).size(), QSize(74, 74));
    EXPECT_TRUE(Images::exists("icon_back@3x.png"));
    EXPECT_TRUE(Images::exists("icon_back"));
    EXPECT_EQ(Images::named("icon_back@3x.png").size() * 3,
              QImage(Images::resourcePath("icon_back", 3.0)).size());

    EXPECT_FALSE(Images::exists("no-such-picture.png"));
    const QPixmap missing = Images::named("no-such-picture.png", QSize(30, 20));
    EXPECT_EQ(missing.size(), QSize(30, 20));
    EXPECT_FALSE(missing.isNull());
}

// Each screen gets the file made for its ratio, or the next finer one, or else the coarser one:
// a name with or without a scale mark or a format finds the same files.
TEST_F(UiOverlayTest, APictureIsTakenAtTheScreensRatioOrTheNextFinerOne)
{
    struct Case {
        const char *name;
        qreal ratio;
        const char *path;
    } cases[] = {
        {"success.png", 1.0, ":/images/success.png"},        // made from @2x
        {"success", 2.0, ":/images/success@2x.png"},
        {"success@2x.png", 3.0, ":/images/success@2x.png"},  // no @3x: the coarser one
        {"icon_back@3x.png", 1.0, ":/images/icon_back.png"}, // made from @3x
        {"icon_back", 1.5, ":/images/icon_back@3x.png"},
        {"icon_back.png", 2.0, ":/images/icon_back@3x.png"},
        {"失望表情", 1.0, ":/images/失望表情.png"},
        {"失望表情.png", 2.0, ":/images/失望表情@2x.png"},
        {"失望表情@2x.png", 3.0, ":/images/失望表情@3x.png"},
        {"MyBGImg.jpg", 1.0, ":/images/MyBGImg.jpg"},
        {"MyBGImg", 2.0, ":/images/MyBGImg@2x.jpg"},
        {"no-such-picture.png", 1.0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.ratio));
        EXPECT_EQ(Images::resourcePath(QString::fromUtf8(c.name), c.ratio),
                  QString::fromUtf8(c.path));
    }
    // The one-times file is the finer one scaled down as a label scales it (a picture with a
    // colour table too), not a copy of it or a flat fill.
    for (const char *name : {"tab_background", "success"}) {
        SCOPED_TRACE(name);
        const QImage one = QImage(Images::resourcePath(name, 1.0)).convertToFormat(QImage::Format_ARGB32);
        const QImage two = QImage(Images::resourcePath(name, 2.0)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(one.isNull());
        EXPECT_EQ(one.size() * 2, two.size());
        EXPECT_EQ(one, two.scaled(one.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

// A photo decoded at the size it is shown: its pixels are the place's, at the screen's ratio,
// whatever its file holds (a 750x376 JPEG, a 750x358 PNG), and the same picture asked for at
// another size is decoded again rather than handed back at the first size.
TEST_F(UiOverlayTest, APictureFittedToItsPlaceIsDecodedAtThatSize)
{
    const qreal ratio = qApp->devicePixelRatio();
    struct Case {
        const char *name;
        QSize points;
    } cases[] = {{"MyBGImg.jpg", QSize(375, 188)},
                 {"MyBGImg.jpg", QSize(320, 160)},
                 {"TeacherMineView_BG.png", QSize(375, 179)},
                 {"success.png", QSize(20, 20)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPixmap pm = Images::fitted(c.name, c.points);
        EXPECT_EQ(pm.size(), (QSizeF(c.points) * ratio).toSize());
        EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), ratio);
        EXPECT_EQ(pm.deviceIndependentSize().toSize(), c.points);
        // Not a flat fill: the picture itself, scaled.
        const QImage image = pm.toImage();
        EXPECT_NE(image.pixel(2, 2), image.pixel(image.width() / 2, image.height() / 2))
            << "corner and centre alike";
    }
    // A place a pixel short of the picture gets the picture cut to it, its pixels unchanged.
    const QImage stored(Images::resourcePath("MyBGImg.jpg"));
    const QSize shorter = stored.size() - QSize(0, 1);
    const QImage cut = Images::fitted("MyBGImg.jpg", (QSizeF(shorter) / ratio).toSize()).toImage();
    ASSERT_EQ(cut.size(), shorter);
    EXPECT_EQ(cut.convertToFormat(QImage::Format_RGB32),
              stored.copy(QRect(QPoint(0, 0), shorter)).convertToFormat(QImage::Format_RGB32));
    const QPixmap missing = Images::fitted("no-such-picture.png", QSize(30, 20));
    EXPECT_EQ(missing.size(), QSize(30, 20));
    EXPECT_FALSE(missing.isNull());
}

// A HUD's picture takes its size in points: the same picture at twice the pixels (a @2x file on
// a screen of ratio 2) makes the same panel as at ratio 1.
TEST_F(UiOverlayTest, AHudPictureIsSizedInPointsWhateverItsPixelRatio)
{
    QWidget view;
    view.resize(375, 667);
    QPixmap one(Images::resourcePath("error", 1.0));
    QPixmap two(Images::resourcePath("error", 2.0));
    two.setDevicePixelRatio(2.0);
    ASSERT_EQ(one.size() * 2, two.size());
    QRect panels[2];
    int i = 0;
    for (const QPixmap &picture : {one, two}) {
        Hud *hud = Hud::showHUDAddedTo(&view, false);
        hud->setMode(Hud::CustomView);
        hud->setCustomImage(picture);
        hud->setLabelText(QStringLiteral("登录已失效"));
        panels[i++] = hud->panelRect();
        delete hud;
    }
    EXPECT_EQ(panels[0], panels[1]);
}
