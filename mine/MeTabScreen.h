#pragma once

// The me tab ("我"), the root of the main screen's third tab: a header with the avatar and two
// round buttons (the QR code, the teacher's home page), the certification row, three counters
// and eight menu rows. Every time it is shown it asks for five records (certification state,
// teacher record, account, share texts, article count) and redraws from whatever has arrived.
// A first-time or not yet certified teacher is guided by the prompt overlay.
//
// Rows that act for a signed-in teacher open the sign-in screen while nobody is signed in; once
// the teacher has signed in, the me tab of the new main screen shows and the tap is made there.
// The screens of other subsystems open by class name (a name this build lacks opens nothing).
// The QR-code and home-page buttons open for a certified teacher only: a tap while the status
// read last says otherwise (or none was read yet) asks for it and acts on the answer, and one
// that does not open says why.

#include "mine/MePromptOverlay.h"
#include "mine/MineApi.h"
#include "shell/BaseScreen.h"
#include "shell/TabRoot.h"

#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace mine {

class CertificationRow;
class CountersRow;
class MenuRow;
class MePromptOverlay;
class QrCodePopup;

class MeTabScreen : public shell::BaseScreen, public shell::TabRoot
{
    Q_OBJECT
public:
    QString pageName() const override { return QStringLiteral("KWTeacherMineViewController"); }

    // The menu rows, in order.
    enum Row { Wallet, Students, Evaluations, Articles, Recommend, Tutorial, Profile, Settings };

    explicit MeTabScreen(QWidget *parent = nullptr);
    ~MeTabScreen() override;

    // The five requests (nothing is sent signed out or without a network).
    void teacherInfoPost();

    // The records as they stand.
    const std::optional<api::TeacherRecord> &teacherDetail() const { return m_teacher; }
    const std::optional<api::AccountRecord> &accountDic() const { return m_account; }
    QString authType() const { return m_authType; }
    QVariant articleNum() const { return m_articleNum; }
    std::optional<QString> shareInfo() const { return m_shareInfo; }
    std::optional<QString> shareTitle() const { return m_shareTitle; }
    std::optional<QString> shareUrl() const { return m_shareUrl; }
    int loginTimes() const { return m_loginTimes; }

    // The two header buttons.
    enum HeaderButton { QrCode, HomePage };

    // Views.
    CertificationRow *certificationRow() const { return m_checkRow; }
    CountersRow *countersRow() const { return m_counters; }
    MenuRow *menuRow(Row row) const { return m_rows.value(row); }
    QPushButton *qrCodeButton() const { return m_card; }
    QPushButton *homePageButton() const { return m_host; }
    QLabel *avatarView() const { return m_avatar; }
    QScrollArea *table() const { return m_table; }
    MePromptOverlay *promptOverlay() const { return m_overlay; }
    int headerHeight() const { return m_headerHeight; }

    // Redraws the rows from the records.
    void reloadTable();
    // The prompt overlay of a variant (1 experience, 3 sign-in, 2 or any other certification);
    // nothing while one shows.
    void createGray(int variant);
    void removeGray();

    // Actions.
    void certificationRowTapped();
    void menuRowTapped(Row row);
    void twoBarCodeClick();
    void hostClick();
    // The app share (no control of the tab offers it).
    void shareCoupon();

    // Notifications.
    void cleanDataSource();
    void registrationCompleted();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildHeader(QWidget *parent);
    void updateHeadViewData();
    void followCertificationStatus(const QString &status);
    void headViewButtonAnimate();
    // The QR-code and home-page buttons with their captions, `spread` 0 behind the avatar, 1
    // apart.
    void placeHeaderButtons(double spread);
    void promptNow(int variant);
    // Opens the sign-in screen; signed in, the teacher is brought back to the me tab, where
    // `tap` is made.
    void signInFirst(std::function<void(MeTabScreen &)> tap);
    void headerButtonTapped(HeaderButton button);
    // The teacher record asked for since a header button was tapped has been answered.
    void headerRecordAnswered(bool failureTold);
    void openHeaderButton(HeaderButton button);
    void sendTeacherInfo();
    bool signedIn() const;
    bool certifiedForHeader() const;
    void requestFailed();
    void readAuthStatus(const api::ApiResult &r);
    // Answers whether the teacher was told that loading failed.
    bool readTeacherRecord(const api::ApiResult &r);
    // Opens the certification overview with the states read.
    void openCertificationOverview();
    // A tap that shows what the states say (the certification row, and the rows that pass a
    // record on) waits, busy, while a state not read yet is still asked for; it is made once
    // both are answered, while the tab is on top (with a state not read, the teacher is told).
    void whenStatesRead(std::function<void()> tap);
    void certificationStatesAnswered(bool failureTold);
    // A certification state never read yet is still asked for.
    bool statesOnTheirWay() const;

    std::optional<api::TeacherRecord> m_teacher;
    std::optional<api::AccountRecord> m_account;
    QString m_authType = QStringLiteral("not_auth");
    // The last teacher record or certification state that came could not be read.
    bool m_teacherUnread = false;
    bool m_authUnread = false;
    // The certification state's reply has been read (a success or the server's refusal).
    bool m_authRead = false;
    // The tap waiting for the states still asked for.
    std::function<void()> m_waitingTap;
    bool m_overviewFailureTold = false;  // while waiting: loading failed has been said
    QPointer<QWidget> m_overviewLoading;
    // The header button waiting for the teacher record asked for since its tap.
    std::optional<HeaderButton> m_headerTap;
    QPointer<QWidget> m_headerLoading;
    QVariant m_articleNum;
    std::optional<QString> m_shareInfo, m_shareTitle, m_shareUrl;
    int m_loginTimes = 0;
    int m_pendingPrompt = 0;  // asked for while loading; shown once the tab is on screen
    double m_roolpath = 0;
    // Where the teacher scrolled the tab to. The tab's height changes while a screen is pushed
    // over it and popped (the bars come and go), which would pull a scroll near the end up or
    // down; every change of the range puts the tab back here.
    int m_chosenOffset = 0;
    bool m_keepingOffset = false;

    api::ApiCall m_authCall, m_teacherCall, m_accountCall, m_shareCall;
    // The article count keeps every request it sent: an earlier one still completes.
    std::vector<api::ApiCall> m_articleCalls;

    QScrollArea *m_table = nullptr;
    QLabel *m_headerImage = nullptr;
    QLabel *m_avatar = nullptr;
    QPushButton *m_card = nullptr;
    QLabel *m_cardText = nullptr;
    QPushButton *m_host = nullptr;
    QLabel *m_hostText = nullptr;
    int m_headerHeight = 0;
    CertificationRow *m_checkRow = nullptr;
    CountersRow *m_counters = nullptr;
    QList<MenuRow *> m_rows;
    QPointer<MePromptOverlay> m_overlay;
};

}  // namespace mine
