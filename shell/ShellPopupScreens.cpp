// The upgrade prompt and the basic-information popup as the `screens` tool shows them.
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/ContentPopup.h"
#include "shell/UpgradePopup.h"

#include <QLabel>
#include <QVBoxLayout>

namespace shell {

namespace {

const QString kNotes = QStringLiteral(
    "1. 新增课时提醒，学生确认更及时\n2. 优化接单流程\n3. 修复部分机型上图片显示不全的问题");

QRect popupScreenBounds()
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
                       stage.window()->addOverlay(new UpgradePopup(popupScreenBounds(), kNotes, false));
                   })

KW_REGISTER_SCREEN("UpgradePopup.compulsory", "upgrade prompt, upgrade only",
                   [](platform::ScreenStage &stage) {
                       stage.push(backdrop());
                       stage.window()->addOverlay(new UpgradePopup(popupScreenBounds(), kNotes, true));
                   })

KW_REGISTER_SCREEN("ContentPopup", "recommendation popup with close button",
                   [](platform::ScreenStage &stage) {
                       stage.push(backdrop());
                       auto *info = new ContentPopup(popupScreenBounds());
                       info->initUIFrame(popupScreenBounds(), 150, QStringLiteral("温馨提示"), false,
                                         QStringLiteral("精准推荐"), QStringLiteral("立即推荐"),
                                         true, true);
                       auto *text = foundation::ui::kit::label(
                           QStringLiteral("推荐好友成为知屿老师，双方都可获得奖励。"),
                           foundation::ui::kit::TextRole::Body, info->contentView());
                       text->setFont(foundation::style::systemFont(14));
                       text->setWordWrap(true);
                       text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
                       auto *column = new QVBoxLayout(info->contentView());
                       column->setContentsMargins(20, 20, 20, 20);
                       column->addWidget(text, 1);
                       stage.window()->addOverlay(info);
                   })

}  // namespace shell
