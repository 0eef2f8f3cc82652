// The upgrade prompt and the basic-information popup as the `screens` tool shows them.
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/ContentPopup.h"
#include "shell/UpgradePopup.h"

#include <QLabel>

namespace shell {

namespace {

const QString kNotes = QStringLiteral(
    "1. 新增课时提醒，学生确认更及时\n2. 优化接单流程\n3. 修复部分机型上图片显示不全的问题");

QRect screenBounds()
{
    return QRect(QPoint(0, 0), platform::Device::screenSizePoints());
}

platform::ViewController *backdrop()
{
    auto *screen = new platform::ViewController;
    screen->navigationItem()->setTitle(QStringLiteral("课程"));
    return screen;
}

}  // namespace

KW_REGISTER_SCREEN("UpgradePopup", "upgrade prompt, ignore or upgrade",
                   [](platform::ScreenStage &stage) {
                       stage.push(backdrop());
                       stage.window()->addOverlay(new UpgradePopup(screenBounds(), kNotes, false));
                   })

KW_REGISTER_SCREEN("UpgradePopup.compulsory", "upgrade prompt, upgrade only",
                   [](platform::ScreenStage &stage) {
                       stage.push(backdrop());
                       stage.window()->addOverlay(new UpgradePopup(screenBounds(), kNotes, true));
                   })

KW_REGISTER_SCREEN("ContentPopup", "recommendation popup with close button",
                   [](platform::ScreenStage &stage) {
                       stage.push(backdrop());
                       auto *info = new ContentPopup(screenBounds());
                       info->initUIFrame(screenBounds(), 150, QStringLiteral("温馨提示"), false,
                                         QStringLiteral("精准推荐"), QStringLiteral("立即推荐"),
                                         true, true);
                       auto *text = new QLabel(
                           QStringLiteral("推荐好友成为知屿老师，双方都可获得奖励。"),
                           info->contentView());
                       text->setGeometry(20, 20, info->contentView()->width() - 40, 110);
                       text->setWordWrap(true);
                       text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
                       text->setStyleSheet(
                           QStringLiteral("color: %1;").arg(foundation::style::kText));
                       stage.window()->addOverlay(info);
                   })

}  // namespace shell
