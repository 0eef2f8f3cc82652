// The base screen and its network explanation in the `screens` tool.
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Alert.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/BaseScreen.h"

#include <QColor>

namespace shell {

namespace {

// Loads the view first so that viewDidLoad has made the background, form area and back button
// before the title view and right button go onto the navigation item; setRightButton ignores the
// colour, and its tap reaches clickRightButton, which the base leaves empty.
BaseScreen *sampleScreen()
{
    auto *screen = new BaseScreen;
    screen->loadViewIfNeeded();
    screen->setTitle(QStringLiteral("基础页面"));
    screen->setRightButton(QStringLiteral("保存"), foundation::style::white());
    return screen;
}

}  // namespace

KW_REGISTER_SCREEN("BaseScreen", "the base screen: background, back button, title",
                   [](platform::ScreenStage &stage) {
                       stage.push(sampleScreen(), {new BaseScreen});
                   })

KW_REGISTER_SCREEN("BaseScreen.alert", "the base screen under a platform alert",
                   [](platform::ScreenStage &stage) {
                       stage.push(sampleScreen(), {new BaseScreen});
                       auto *alert = new platform::AlertController(
                           QStringLiteral("新版本"), QStringLiteral("修复了已知问题，提升了稳定性"));
                       alert->addButton(QStringLiteral("忽略此版本"),
                                        platform::AlertController::Cancel);
                       alert->addButton(QStringLiteral("去升级"));
                       alert->show(stage.window());
                   })

KW_REGISTER_SCREEN("BaseScreen.offline", "the base screen's offline message",
                   [](platform::ScreenStage &stage) {
                       auto *screen = sampleScreen();
                       stage.push(screen, {new BaseScreen});
                       // The grey strip goes over the top of the already pushed screen and is kept
                       // as its tips button, so a reachable status later removes it; tapping it
                       // pushes NetworkTipsScreen.
                       screen->addNetWorkTips();
                       // The message every screen shows when it would send without a network.
                       foundation::hud::showAlert(BaseScreen::kNoNetworkMessage, screen);
                   })

KW_REGISTER_SCREEN("NetworkTipsScreen", "explanation of a missing connection",
                   [](platform::ScreenStage &stage) {
                       // Its own addNetWorkTips does nothing, so this screen never shows the strip
                       // that opens it.
                       stage.push(new NetworkTipsScreen, {new BaseScreen});
                   })

}  // namespace shell
