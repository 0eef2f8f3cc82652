#pragma once

// The three prompts the main tab controller lays over the main screen, each fed by one request:
//  - the version check, once per launch: when the server offers a newer version, the upgrade
//    prompt opens its download link ("去升级") or closes ("忽略此版本", only when the upgrade is
//    not compulsory); "忽略此版本" is remembered, so that version is not offered again unless
//    compulsory, while a newer one is (shell/IgnoredVersion.h);
//  - the full-screen banner, asked for at the first main screen of a run (not on the first
//    launch, and not again at a main screen rebuilt by a sign-in) and shown once a run: after
//    the reply, only while a tab's root screen is what the teacher sees (a screen the teacher
//    opened, or an alert, keeps it waiting for the next "mainAppear"); however it goes (closed,
//    tapped, taken away) it does not come back. A tap on a banner opens its page in the in-app
//    web page. It takes its turn with the other full-window prompts (the order popups, the
//    recommendation prompt): it waits while one stands, and they wait while it does;
//  - the recommendation prompt, after each "LOGIN_SUCCESS_NOTIFICATION" when the server asks
//    for it: its HTML (shown without scripts) and "精准推荐" / "立即推荐".

#include "foundation/net/Api.h"
#include "shell/BannerPopup.h"
#include "shell/MainPromptsApi.h"
#include "shell/UpgradePopup.h"

#include <QObject>
#include <QPointer>

namespace platform {
struct Notification;
}

namespace shell {

class BannerPopup;
class ContentPopup;
class MainTabController;
class UpgradePopup;

class MainScreenPrompts final : public QObject
{
    Q_OBJECT
public:
    // The tag of the recommendation popup on the key window: at most one at a time.
    static constexpr int kRecommendationTag = 8000;

    explicit MainScreenPrompts(MainTabController *owner);
    ~MainScreenPrompts() override;

    // The main tab controller's start: observers, the banner list and, once per launch, the
    // version check.
    void initMethod();

    void detectVersionIsNew();
    void getFullScreenBanner();
    void popRecommendLogic();
    static void rightNowRecommend(const QString &id);

    // `version`: the offered version, remembered with the offer when the teacher ignores it.
    void createUpgradePopup(const QString &text, bool onlyOneButton, const QString &link,
                            const QString &version = {});
    void okButtonClicked();
    void cancelButtonClicked();

    // Asks for the banner: shown now when the window is free of other prompts, else after them.
    void popBanner();
    void fullScreenAd(const platform::Notification &notification);
    void skipTheAD();
    static void createRecommendInfo(const mainPromptsApi::RecommendationPrompt &prompt);
    void removeBanner();

    UpgradePopup *upgradePopup() const { return m_upgradePopup; }
    BannerPopup *bannerPopup() const { return m_pop; }
    // The recommendation popup on the key window, if one shows.
    static ContentPopup *recommendationPopup();
    // The recommendation prompt came while another full-window prompt stood, and waits for it.
    static bool recommendationWaiting();
    // The banner list has come (the banner waits for its moment, or has shown).
    bool hasBanners() const { return !m_banners.isEmpty(); }
    QString pathApps() const { return m_pathApps; }
    bool isClosePop() const { return m_isClosePop; }
    // The launch's version check has been answered (or failed), and its prompt shown if any.
    bool hasCheckedVersion() const { return m_versionChecked; }

private:
    bool bannerWanted() const;
    // The selected tab of this main screen shows its root screen, on the key window.
    bool tabRootShown() const;
    void showBanner();
    void stepAsideForScreens(BannerPopup *pop);
    void versionReply(const foundation::net::ApiResult &reply);
    void bannerReply(const foundation::net::ApiResult &reply);

    QPointer<MainTabController> m_owner;
    foundation::net::ApiCall m_checkVersionCall;
    foundation::net::ApiCall m_bannerCall;
    QPointer<UpgradePopup> m_upgradePopup;
    QString m_pathApps;
    QList<mainPromptsApi::Banner> m_banners;
    QPointer<BannerPopup> m_pop;
    bool m_isClosePop = false;
    bool m_bannerShown = false;
    bool m_versionChecked = false;
};

}  // namespace shell
