#pragma once

// Web pages that start once they are in place. The first page of a run starts the browser
// engine, which holds the client for a second or more: a screen that made its page while it
// slid in stopped half way over a white area, and a popup that made it stood unpainted. Such a
// page is made and started only once its screen has slid in, or its view has been painted; a
// screen shows the loading sign meanwhile, and takes it away (hideLoading) once its page has
// loaded.
//
//   void ArticlePage::viewDidLoad() {
//       BaseScreen::viewDidLoad();
//       foundation::ui::startPageInPlace(this, [this] {
//           m_web = new platform::WebView(this);  // hideLoading(this) once it has loaded
//           m_web->loadUrl(m_url);
//       });
//   }

#include <functional>

class QWidget;

namespace platform {
class ViewController;
}

namespace foundation::ui {

// Shows the loading sign over `screen` now and runs `start` once the screen has appeared (at once
// when it stands already); the sign is kept in front of what `start` made.
void startPageInPlace(platform::ViewController *screen, std::function<void()> start);
// Runs `start` on the turn after `view` has first been painted (a popup's part).
void startPageWhenPainted(QWidget *view, std::function<void()> start);

}  // namespace foundation::ui
