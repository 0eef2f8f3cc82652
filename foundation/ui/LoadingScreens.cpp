// The loading overlays and the placeholder text view in the `screens` tool.
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "platform/core/Device.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/ViewController.h"

#include <QVBoxLayout>

namespace foundation::ui {

namespace {

// A titled screen with a light grey style sheet, which cascades to child widgets unless they set
// their own.
platform::ViewController *greyScreen(const QString &title)
{
    auto *screen = new platform::ViewController;
    screen->setTitle(title);
    screen->setStyleSheet(QStringLiteral("background: #f2f2f2;"));
    return screen;
}

}  // namespace

KW_REGISTER_SCREEN("LoadingOverlay", "loading overlay over a screen",
                   [](platform::ScreenStage &stage) {
                       auto *screen = greyScreen(QStringLiteral("课程"));
                       stage.push(screen);
                       // Parented to the screen and as large as the screen; a child added after
                       // its parent is shown stays hidden until show() is called.
                       auto *loading = new LoadingOverlay(
                           QRect(QPoint(), platform::Device::screenSizePoints()), screen);
                       loading->show();
                   })

KW_REGISTER_SCREEN("LoadingOverlay.showLoading", "showLoading on a screen's view",
                   [](platform::ScreenStage &stage) {
                       auto *screen = greyScreen(QStringLiteral("我的学生"));
                       stage.push(screen);
                       // Each run adds a fresh overlay, because showLoading builds a new one on
                       // every call.
                       showLoading(screen);
                   })

KW_REGISTER_SCREEN("PlaceholderTextEdit", "empty text view with its placeholder",
                   [](platform::ScreenStage &stage) {
                       auto *screen = greyScreen(QStringLiteral("意见反馈"));
                       auto *layout = new QVBoxLayout(screen);
                       // Created without a parent; addWidget reparents it to the screen that owns
                       // the layout.
                       auto *text = new PlaceholderTextEdit;
                       text->setFixedHeight(150);
                       text->setXOffest(5);
                       text->setYOffest(8);
                       text->setPlaceholder(QStringLiteral("请输入您的意见或建议(200字以内)"));
                       // White here overrides the grey sheet the screen passes down.
                       text->setStyleSheet(QStringLiteral("background: white; border: none;"));
                       layout->addWidget(text);
                       layout->addStretch();
                       stage.push(screen);
                   })

}  // namespace foundation::ui
