#pragma once

// The base of the web pages that watch their own load (the teacher home page and the
// recommendation pages): a full-size web view under a loading overlay, a load-failure panel
// that replaces the page when it has not settled 60 seconds after it was built (or at once
// without a network, or when the server answers something that is not a page), and the "kz"
// share of up to six values. A page has settled when a load finished or failed or a share
// began. Each build ("刷新" builds again) has its own check: a check left over from an earlier
// build never covers a fresh page. Back walks the page's own history before it leaves the
// screen; a page shown without the bar is also left with Esc and the mouse's back button. The
// page is built once the screen has slid in (foundation/ui/PageStart.h).

#include "foundation/ui/LoadFailurePanel.h"
#include "mine/web/Bridge.h"
#include "shell/BaseScreen.h"

#include <QPointer>
#include <optional>

namespace platform {
class ViewController;
class WebView;
}

namespace mine::web {

using foundation::ui::LoadFailurePanel;

class CheckedPageScreen : public shell::BaseScreen
{
    Q_OBJECT
public:
    static constexpr int kLoadCheckMs = 60000;

    explicit CheckedPageScreen(QWidget *parent = nullptr);

    platform::WebView *webView() const { return m_web; }
    LoadFailurePanel *errorView() const { return m_errorView; }
    // The loading sign while it shows.
    QWidget *loadingView() const;
    QString loadUrlStr() const { return m_loadUrlStr; }
    bool isLoadSuccess() const { return m_isLoadSuccess; }
    std::optional<QString> sharedLink() const { return m_aurlStr; }
    std::optional<QString> callbackUrl() const { return m_callbackUrl; }

    // Builds (or rebuilds) the page.
    void initUI();
    void showErrorPage();
    void backToBeforeView() override;

protected:
    // What a page of this kind does.
    virtual QString assembleAddress() const = 0;
    virtual BridgeCommands commands() const = 0;
    virtual bool hidesNavigationBar() const = 0;
    virtual void built() {}
    virtual void loadFinished() {}
    virtual void closeCommand();
    // Opens the sign-in, which brings the teacher back to the page made again (again()).
    virtual void loginCommand();
    // A maker of this page as it was opened; by default the screen registered as pageName().
    virtual std::function<platform::ViewController *()> again() const;
    virtual void shareBegan() {}
    // The share sheet of a share command, with the picture fetched.
    virtual void presentShare(const QString &title, const QString &text, const QString &link,
                              const QPixmap &picture) = 0;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

    void shareClicked(const QString &title, const QString &text, const QString &link,
                      const QString &image);
    void hideLoading();
    bool shouldStartLoad(const QUrl &url);
    // Back in the page's own history, when it has one and the page is shown.
    bool goBackInPage();

    std::optional<QString> m_aurlStr;
    std::optional<QString> m_callbackUrl;
    std::optional<QString> m_aid;

private:
    void initWebRequest();
    void initErrorViewLogic();
    void attach(bool attached) { m_attached = attached; }

    platform::WebView *m_web = nullptr;
    QPointer<LoadFailurePanel> m_errorView;
    QString m_loadUrlStr;
    bool m_isLoadSuccess = false;
    bool m_attached = false;
    quint64 m_build = 0;
};

}  // namespace mine::web
