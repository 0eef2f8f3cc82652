// The base screen and its network explanation in the `screens` tool.
#include "foundation/ui/HudAdd.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/KWBasicViewController.h"

#include <QColor>

namespace {

KWBasicViewController *sampleScreen()
{
    auto *screen = new KWBasicViewController;
    screen->loadViewIfNeeded();
    screen->setTitle(QStringLiteral("基础页面"));
    screen->setRightButton(QStringLiteral("保存"), Qt::white);
    return screen;
}

}  // namespace

KW_REGISTER_SCREEN("KWBasicViewController", "the base screen: background, back button, title",
                   [](platform::ScreenStage &stage) {
                       stage.push(sampleScreen(), {new KWBasicViewController});
                   })

KW_REGISTER_SCREEN("KWBasicViewController.alert", "the base screen under a platform alert",
                   [](platform::ScreenStage &stage) {
                       stage.push(sampleScreen(), {new KWBasicViewController});
                       auto *alert = new platform::AlertController(
                           QStringLiteral("新版本"), QStringLiteral("修复了已知问题，提升了稳定性"));
                       alert->addButton(QStringLiteral("忽略此版本"),
                                        platform::AlertController::Cancel);
                       alert->addButton(QStringLiteral("去升级"));
                       alert->show(stage.window());
                   })

KW_REGISTER_SCREEN("KWBasicViewController.offline", "the base screen's offline message",
                   [](platform::ScreenStage &stage) {
                       auto *screen = sampleScreen();
                       stage.push(screen, {new KWBasicViewController});
                       screen->addNetWorkTips();
                       // The message every screen shows when it would send without a network.
                       HudAdd::showAlert(KWBasicViewController::kNoNetworkMessage, screen);
                   })

KW_REGISTER_SCREEN("ShowNetWorkTipsViewController", "explanation of a missing connection",
                   [](platform::ScreenStage &stage) {
                       stage.push(new ShowNetWorkTipsViewController, {new KWBasicViewController});
                   })
