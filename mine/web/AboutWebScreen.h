#pragma once

// "关于我们": the client's own HTML page about itself, shipped with the client, so it works
// without a network and sends nothing. The page names the client's version: its
// "#client_version#" becomes "版本:" and the version. A missing page leaves the view blank.
//
// The page starts once the screen has slid in, the loading sign showing till it is shown
// (foundation/ui/PageStart.h).

#include "shell/BaseScreen.h"

namespace platform {
class WebView;
}

namespace mine::web {

class AboutWebScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("AboutUsWebControllerViewController"); }

    explicit AboutWebScreen(QWidget *parent = nullptr);

    // Null until the screen has appeared.
    platform::WebView *webView() const { return m_web; }
    // The shipped page's address ("about_teacher/about_teacher.html"); empty when missing.
    static QUrl pageUrl();
    // The page's HTML with the client's version in place; empty when the page is missing.
    static QString pageHtml();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    platform::WebView *m_web = nullptr;
};

}  // namespace mine::web
