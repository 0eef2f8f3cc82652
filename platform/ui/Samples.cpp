// The toolkit's own entries in the `screens` tool: the platform alert, sheet and HUD on a plain
// screen, so their look can be checked without any feature screen.
#include "platform/ui/Alert.h"
#include "platform/ui/Hud.h"
#include "platform/ui/Images.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"

#include <QLabel>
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
    sheet->addButton(QStringLiteral("拍照"), platform::AlertController::Destructive);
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
