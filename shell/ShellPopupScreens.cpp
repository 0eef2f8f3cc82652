// The upgrade prompt and the recommendation prompt as the `screens` tool shows them.
#include "platform/core/Device.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "shell/BaseScreen.h"
#include "shell/MainPromptsApi.h"
#include "shell/MainScreenPrompts.h"
#include "shell/UpgradePopup.h"

namespace shell {

namespace {

const QString kNotes = QStringLiteral(
    "1. 新增课时提醒，学生确认更及时\n2. 优化接单流程\n3. 修复部分机型上图片显示不全的问题");

QRect popupScreenBounds()
{
    return QRect(QPoint(0, 0), platform::Device::screenSizePoints());
}

// The courses tab's look under the prompts: the green bar and the client's grey.
platform::ViewController *backdrop()
{
    auto *screen = new BaseScreen;
    screen->setTitle(QStringLiteral("课程"));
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

KW_REGISTER_SCREEN("ContentPopup", "the recommendation prompt: the server's text, the rules, two buttons",
                   [](platform::ScreenStage &stage) {
                       stage.push(backdrop());
                       // Built as after a sign-in when the marketplace asks for it.
                       mainPromptsApi::RecommendationPrompt prompt;
                       prompt.show = true;
                       prompt.id = QStringLiteral("42");
                       prompt.content = QStringLiteral(
                           "<p style=\"font-size:14px\">推荐好友成为知屿老师，"
                           "<b>双方都可获得奖励</b>。</p>");
                       MainScreenPrompts::createRecommendInfo(prompt);
                       stage.settle(1500);
                   })

}  // namespace shell
