// The toolkit's own entries in the `screens` tool: the platform alert, sheet and HUD on a plain
// screen, and the picture chooser over a folder of its own, so their look can be checked without
// any feature screen.
#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/PhotoLibraryPanel.h"
#include "platform/ui/Popup.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

platform::ViewController *plainScreen(const QString &title)
{
    auto *vc = new platform::ViewController;
    vc->setTitle(title);
    vc->setStyleSheet(QStringLiteral("background: #f2f2f2;"));
    auto *layout = new QVBoxLayout(vc);
    auto *label = new QLabel(QStringLiteral("内容区域"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #888888;"));
    layout->addWidget(label);
    return vc;
}

}  // namespace

KW_REGISTER_SCREEN("platform.Alert", "two-button alert over a screen",
                   [](platform::ScreenStage &stage) {
                       stage.push(plainScreen(QStringLiteral("提示")));
                       auto *alert = new platform::AlertController(
                           QStringLiteral("提示"), QStringLiteral("确定要退出登录吗？"));
                       alert->addButton(QStringLiteral("取消"), platform::AlertController::Cancel);
                       alert->addButton(QStringLiteral("确定"));
                       alert->show(stage.window());
                   })

KW_REGISTER_SCREEN("platform.ActionSheet", "photo source sheet", [](platform::ScreenStage &stage) {
    stage.push(plainScreen(QStringLiteral("头像")));
    auto *sheet = new platform::AlertController({}, {}, platform::AlertController::ActionSheet);
    sheet->addButton(QStringLiteral("拍照"), platform::AlertController::Default);
    sheet->addButton(QStringLiteral("相册"));
    sheet->addButton(QStringLiteral("取消"), platform::AlertController::Cancel);
    sheet->show(stage.window());
})

KW_REGISTER_SCREEN("platform.Hud", "progress HUD with a text", [](platform::ScreenStage &stage) {
    auto *screen = plainScreen(QStringLiteral("提交"));
    stage.push(screen);
    auto *hud = platform::Hud::showHUDAddedTo(screen, false);
    hud->setLabelText(QStringLiteral("正在提交..."));
})

KW_REGISTER_SCREEN("platform.HudSuccess", "HUD message with the success picture",
                   [](platform::ScreenStage &stage) {
                       auto *screen = plainScreen(QStringLiteral("保存"));
                       stage.push(screen);
                       platform::Hud::icon(QStringLiteral("保存成功"),
                                           platform::Images::named(QStringLiteral("success.png")),
                                           stage.window(), 60000);
                   })

namespace {

// A small picture folder of the tool's own: two albums and six pictures of plain colours.
QString samplePhotoFolder()
{
    const QString root = platform::AppPaths::ensureDir(platform::AppPaths::temporary()
                                                        + QStringLiteral("/相册"));
    platform::AppPaths::ensureDir(root + QStringLiteral("/相机胶卷"));
    platform::AppPaths::ensureDir(root + QStringLiteral("/截屏"));
    const QColor colours[] = {QColor(0x50, 0xc2, 0x91), QColor(0x3f, 0xc9, 0xcb),
                              QColor(0xff, 0x95, 0x00), QColor(0x5a, 0x67, 0xd8),
                              QColor(0xe9, 0x4e, 0x77), QColor(0x88, 0x88, 0x88)};
    int n = 0;
    for (const QColor &c : colours) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(c);
        QPainter p(&image);
        p.setPen(Qt::white);
        p.setFont(QFont(QString(), 48));
        p.drawText(image.rect(), Qt::AlignCenter, QString::number(++n));
        p.end();
        image.save(root + QStringLiteral("/IMG_000%1.png").arg(n));
    }
    return root;
}

}  // namespace

KW_REGISTER_SCREEN("platform.PhotoLibrary", "the picture chooser over a folder of pictures",
                   [](platform::ScreenStage &stage) {
                       platform::Config::set(QStringLiteral("device/albumFolder"), samplePhotoFolder());
                       auto *panel = new platform::PhotoLibraryPanel(
                           platform::PhotoLibraryPanel::Kind::Pictures);
                       platform::PopupPresenter::present(panel, false, false, stage.window());
                       stage.settle(300);
                   })

KW_REGISTER_SCREEN("platform.PhotoBrowser.saved",
                   "the chat's full-screen picture, saved with \"保存\": where it went",
                   [](platform::ScreenStage &stage) {
                       platform::Config::set(QStringLiteral("device/albumFolder"),
                                             platform::AppPaths::appData() +
                                                 QStringLiteral("/Pictures"));
                       QImage picture(320, 240, QImage::Format_RGB32);
                       picture.fill(QColor(0x3f, 0xc9, 0xcb));
                       auto *browser = new platform::PhotoBrowser;
                       browser->setPhotos({platform::PhotoBrowser::Photo::fromImage(picture)});
                       stage.setRoot(browser);
                       browser->reloadData();
                       stage.settle(50);
                       browser->saveCurrent();
                       stage.settle(150);
                   })
