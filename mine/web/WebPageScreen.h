#pragma once

// The client's general web screen: one page, usually of the marketplace's mobile web site,
// under the navigation bar, with the page's title and an optional "分享" button. The opener's
// address is finished before it loads (every "@" the web-page base address, the "#…#" template
// parameters filled). A page of the marketplace's own hosts may ask, through "kz" addresses,
// to close the screen, share a link ("share", "shareOne"), open the sign-in screen or open the
// wallet; other hosts' pages get neither the token nor the bridge. "分享" and the page's shares
// hand on addresses and texts without the teacher's token. A sign-in the page asks for brings
// the teacher back to the page, loaded again with the new session. Back walks the page's own
// history before it leaves the screen. The page starts once the screen has slid in
// (foundation/ui/PageStart.h). A page that fails, answers something that is not a page, or has
// not loaded kLoadBoundMs after it began, gives way to the load-failure panel ("返回", "刷新").

#include "foundation/net/Api.h"
#include "foundation/ui/LoadFailurePanel.h"
#include "mine/web/Bridge.h"
#include "shell/BaseScreen.h"
#include "shell/ScreenInputs.h"

#include <QPointer>

class QPushButton;

namespace platform {
class WebView;
}

namespace mine::web {

using foundation::ui::LoadFailurePanel;

class WebPageScreen : public shell::BaseScreen, public shell::WebPageInputs
{
    Q_OBJECT
public:
    static constexpr int kLoadBoundMs = 20000;

    QString pageName() const override { return QStringLiteral("KWWodeWebViewController"); }

    explicit WebPageScreen(QWidget *parent = nullptr);
    ~WebPageScreen() override;

    // Set by the opener before the screen loads. url() and urlTwo() are finished (filled) once
    // it has loaded.
    QString url() const { return m_url; }
    void setUrl(const QString &url) override { m_opening.url = m_url = url; }
    QString atitle() const { return m_opening.atitle; }
    void setAtitle(const QString &title) override { m_opening.atitle = title; }
    QString aDescription() const { return m_opening.aDescription; }
    void setADescription(const QString &text) override { m_opening.aDescription = text; }
    bool isShowShare() const { return m_opening.isShowShare; }
    void setIsShowShare(bool hides) override { m_opening.isShowShare = hides; }
    bool isFromReview() const { return m_opening.isFromReview; }
    void setIsFromReview(bool on) { m_opening.isFromReview = on; }
    QString urlTwo() const { return m_urlTwo; }
    void setUrlTwo(const QString &url) { m_opening.urlTwo = m_urlTwo = url; }
    QString idsStr() const { return m_opening.idsStr; }
    void setIdsStr(const QString &ids) { m_opening.idsStr = ids; }
    bool isFromMakeSureCourse() const { return m_opening.isFromMakeSureCourse; }
    void setIsFromMakeSureCourse(bool on) { m_opening.isFromMakeSureCourse = on; }
    // A maker of this page as its opener set it up: its addresses filled again when it loads.
    std::function<WebPageScreen *()> again() const;

    platform::WebView *webView() const { return m_web; }
    QPushButton *shareButton() const { return m_shareButton; }
    // The loading sign while it shows.
    QWidget *loadingView() const;
    LoadFailurePanel *failurePanel() const { return m_failure; }
    bool isFailureShown() const;
    int nIndex() const { return m_nIndex; }
    std::optional<QString> sharedLink() const { return m_aurlStr; }
    std::optional<QString> callbackUrl() const { return m_callbackUrl; }

    // The bridge: called for every navigation of the page; always lets it go on.
    bool shouldStartLoad(const QUrl &url);
    void shareClicked(const QString &title, const std::optional<QString> &link);
    void freshButtonClick();
    void backToBeforeView() override;
    void sendAntiGrants();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void act(const BridgeAction &action);
    void watchLoad();
    void showFailure();
    void reloadAfterFailure();
    void shareFinished(int code);
    void showLoading();
    void hideLoading();
    void startPage();

    // What the opener set.
    struct Opening
    {
        QString url, atitle, aDescription, urlTwo, idsStr;
        bool isShowShare = false;
        bool isFromReview = false;
        bool isFromMakeSureCourse = false;
    };
    Opening m_opening;
    QString m_url, m_urlTwo;
    QString m_shareAddress;

    platform::WebView *m_web = nullptr;
    QPushButton *m_shareButton = nullptr;
    QPointer<LoadFailurePanel> m_failure;
    quint64 m_loadRun = 0;  // each load's own bound check; an older one judges nothing
    int m_nIndex = 0;
    std::optional<QString> m_aurlStr;
    std::optional<QString> m_callbackUrl;
    std::optional<QString> m_aid;
    foundation::net::ApiCall m_antiGrantsCall;
};

}  // namespace mine::web
