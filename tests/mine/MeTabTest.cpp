// The me tab against the stand-in: its five requests on every appearance, what the rows and
// counters show, where the rows lead, the header, the prompt overlay, the QR code popup and
// the tutorial.
#include "MineFixture.h"
#include "support/NetworkWait.h"

#include "devserver/handlers/Articles.h"
#include "devserver/handlers/Profile.h"
#include "devserver/handlers/Wallet.h"
#include "foundation/model/TeacherSummary.h"

#include "account/SignInScreen.h"
#include "certification/CertificationOverviewScreen.h"
#include "foundation/ui/Style.h"
#include "mine/AvatarRing.h"
#include "mine/CertificationRow.h"
#include "mine/CountersRow.h"
#include "mine/MePromptOverlay.h"
#include "mine/MeTabScreen.h"
#include "mine/MeTabTexts.h"
#include "mine/MenuRow.h"
#include "mine/QrCodePopup.h"
#include "mine/TutorialScreen.h"
#include "mine/web/TeacherHomePageScreen.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Reachability.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/Hud.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using mine::MeTabScreen;
using mine::MePromptOverlay;
namespace texts = mine::texts;
namespace api = mine::api;

namespace {

const QStringList kMeRequests = {"/cms-api/auth/status", "/main/api/teacher/videvez/profile/detail/",
                                 "/main/api/user/pay/newaccountInfo/", "/main/api/share/info",
                                 "/cms-api/article/count"};

api::TeacherRecord teacher(const QVariantMap &m)
{
    api::TeacherRecord r;
    r.status = m.value("status").toString();
    r.count = m.value("count");
    r.avgScore = m.value("avgScore");
    r.studentNum = m.value("studentNum");
    r.snratingNum = m.value("snratingNum");
    return r;
}

}  // namespace

class MeTabTest : public MineTest
{
protected:
    // The signed-in teacher's records on the stand-in: a certified teacher with lessons, rating,
    // students and evaluations, a wallet of 1280.50 with 5600 earned, and two articles (a third
    // is another teacher's).
    void giveTeacherRecords()
    {
        const QString id = api::userId();
        ASSERT_FALSE(id.isEmpty());
        devserver::setArticles(server, QJsonArray{QJsonObject{{"articleId", "1"}, {"teacherId", id}},
                                                  QJsonObject{{"articleId", "2"}, {"teacherId", "99999"}},
                                                  QJsonObject{{"articleId", "3"}, {"teacherId", id}}});
        devserver::setProfileFields(server, id,
                                    {{"status", "01"}, {"count", 36}, {"avgScore", 9},
                                     {"studentNum", 3}, {"snratingNum", 12}});
        devserver::setWalletBalance(server, id, 128050);
        devserver::setWalletFields(server, id, {{"gross_wages", "5600"}});
    }
    MeTabScreen *showMeTab()
    {
        me = new MeTabScreen;
        showStack(me);
        return me;
    }
    void waitForRecords()
    {
        ASSERT_TRUE(kwtest::waitUntil([&] {
            return me->teacherDetail().has_value() && me->accountDic().has_value()
                   && me->articleNum().isValid();
        }));
    }
    // The three counters, then the wallet, students and evaluations rows, as shown.
    QStringList figures() const
    {
        return {me->countersRow()->classTimes()->text(), me->countersRow()->money()->text(),
                me->countersRow()->judge()->text(),
                me->menuRow(MeTabScreen::Wallet)->subTitleText(),
                me->menuRow(MeTabScreen::Students)->subTitleText(),
                me->menuRow(MeTabScreen::Evaluations)->subTitleText()};
    }
    MePromptOverlay *overlay() const
    {
        for (QWidget *o : window.overlays())
            if (auto *p = qobject_cast<MePromptOverlay *>(o); p && p->isVisible())
                return p;
        return nullptr;
    }
    MeTabScreen *me = nullptr;
};

TEST(MeTabTextsTest, CountersAndRowTexts)
{
    struct Row {
        bool signedIn;
        QVariantMap teacher;  // empty: no record
        QVariant wages;       // invalid: no account
        QString lessons, income, rating;
    };
    const Row rows[] = {
        {false, {{"count", 5}}, "100", "-", "-", "-"},
        // Signed in, before the records are read: not known, never a zero.
        {true, {}, QVariant(), "--", "--", "--"},
        {true, {{"count", 3}}, QVariant(), "3", "--", "0.0"},
        {true, {}, "100", "--", "100", "--"},
        {true, {{"count", 12}, {"avgScore", 9}}, "5600.5", "12", "5600.5", "4.5"},
        {true, {{"count", QVariant::fromValue(nullptr)}, {"avgScore", 7}}, "(null)", "0", "0", "3.5"},
        {true, {{"count", "(null)"}, {"avgScore", "8.6分"}}, "", "0", "0", "4.3"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.lessons.toStdString() + " " + r.rating.toStdString());
        std::optional<api::TeacherRecord> t;
        if (!r.teacher.isEmpty())
            t = teacher(r.teacher);
        std::optional<api::AccountRecord> a;
        if (r.wages.isValid())
            a = api::AccountRecord{QVariant(), r.wages};
        const texts::Counters c = texts::counters(r.signedIn, t, a);
        EXPECT_EQ(c.lessons, r.lessons);
        EXPECT_EQ(c.income, r.income);
        EXPECT_EQ(c.rating, r.rating);
    }

    const std::optional<api::AccountRecord> noAccount;
    EXPECT_EQ(texts::walletText(false, noAccount), "--");  // nobody's wallet
    EXPECT_EQ(texts::walletText(true, noAccount), "--");  // not read yet
    EXPECT_EQ(texts::walletText(true, api::AccountRecord{}), "0.00元");  // read, no amount
    EXPECT_EQ(texts::walletText(true, api::AccountRecord{12.5, QVariant()}), "12.5元");  // not re-formatted
    EXPECT_EQ(texts::walletText(true, api::AccountRecord{"1280.50", QVariant()}), "1280.50元");

    struct Count {
        QVariant value;
        QString students, evaluations;
    };
    const Count counts[] = {{QVariant(), "暂无学生", "暂无评价"},
                            {0, "暂无学生", "暂无评价"},
                            {"0", "暂无学生", "暂无评价"},
                            {3, "3人", "3条"},
                            {"12", "12人", "12条"},
                            {0.1, "--", "--"},
                            {"0.1", "--", "--"},
                            {-3, "--", "--"}};
    for (const Count &c : counts) {
        SCOPED_TRACE(c.value.toString().toStdString());
        api::TeacherRecord t;
        t.studentNum = c.value;
        t.snratingNum = c.value;
        EXPECT_EQ(texts::studentsText(true, t), c.students);
        EXPECT_EQ(texts::evaluationsText(true, t), c.evaluations);
    }
    EXPECT_EQ(texts::studentsText(false, std::nullopt), "暂无学生");
    EXPECT_EQ(texts::evaluationsText(false, std::nullopt), "暂无评价");
    EXPECT_EQ(texts::studentsText(true, std::nullopt), "--");  // not read yet
    EXPECT_EQ(texts::evaluationsText(true, std::nullopt), "--");
    EXPECT_EQ(texts::articlesText(true, 5), "5");
    EXPECT_EQ(texts::articlesText(false, 5), "");
    EXPECT_EQ(texts::articlesText(true, QVariant()), "--");  // not read yet
    EXPECT_EQ(texts::articlesText(true, QVariant::fromValue(nullptr)), "0");
    for (const QVariant &insane :
         {QVariant(-99999999.999), QVariant(1e300), QVariant(2.5), QVariant("abc")})
        EXPECT_EQ(texts::articlesText(true, insane), "--") << insane.toString().toStdString();

    // The certification overview's state, the avatar placeholder and the own-avatar rule.
    const QList<QPair<QString, int>> states = {{"1", 1}, {"01", 1}, {"-1", 2}, {"0", 0}, {"00", 0}, {"2", 3}};
    for (const auto &[status, state] : states)
        EXPECT_EQ(texts::certificationState(status), state) << status.toStdString();
    EXPECT_EQ(texts::avatarPlaceholder("M"), "laoshi.png");
    EXPECT_EQ(texts::avatarPlaceholder("F"), "laoshi2.png");
    EXPECT_EQ(texts::avatarPlaceholder(""), "laoshi_notLogin.png");
    EXPECT_TRUE(texts::hasOwnAvatar("$/avatar/1.png"));
    EXPECT_FALSE(texts::hasOwnAvatar("http://img/default/avater.jpg"));
    EXPECT_FALSE(texts::hasOwnAvatar(""));
}

TEST_F(MeTabTest, FiveRequestsOnEveryAppearanceAndTheRowsShowTheirRecords)
{
    signInDemo();
    giveTeacherRecords();
    showMeTab();
    waitForRecords();
    for (const QString &path : kMeRequests)
        EXPECT_EQ(server.requestsTo(path).size(), 1) << path.toStdString();
    // The share request writes its source in capitals, the others do not.
    EXPECT_EQ(lastBody("/main/api/share/info").value("fromid").toString(), "iOS");
    EXPECT_EQ(lastBody("/cms-api/auth/status").value("fromid").toString(), "ios");
    EXPECT_EQ(lastBody("/main/api/teacher/videvez/profile/detail/").value("objId").toString(), "DetailRequest");
    EXPECT_EQ(server.requestsTo("/main/api/teacher/videvez/profile/detail/").first().rawPath,
              "/mainapi/teacher/videvez/profile/detail/");

    EXPECT_EQ(me->certificationRow()->textLabelCell()->text(), "认证");
    EXPECT_EQ(me->countersRow()->classTimes()->text(), "36");
    EXPECT_EQ(me->countersRow()->money()->text(), "5600");
    EXPECT_EQ(me->countersRow()->judge()->text(), "4.5");
    EXPECT_EQ(me->menuRow(MeTabScreen::Wallet)->subTitleText(), "1280.50元");
    EXPECT_EQ(me->menuRow(MeTabScreen::Students)->subTitleText(), "3人");
    EXPECT_EQ(me->menuRow(MeTabScreen::Evaluations)->subTitleText(), "12条");
    EXPECT_EQ(me->menuRow(MeTabScreen::Articles)->subTitleText(), "2");  // the articles held
    EXPECT_EQ(me->authType(), "authed");
    ASSERT_TRUE(kwtest::waitUntil([&] { return me->shareInfo().has_value(); }));
    EXPECT_EQ(*me->shareInfo(), "知屿名师一对一上门，快来体验吧！" + *me->shareUrl());

    // Every appearance asks again and posts "mainAppear".
    int appeared = 0;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(
        "mainAppear", &owner, [&](const platform::Notification &) { ++appeared; });
    push(new shell::BaseScreen);
    nav->popViewController(false);
    nav->finishTransition();
    ASSERT_TRUE(kwtest::waitUntil([&] { return server.requestsTo("/cms-api/article/count").size() == 2; }));
    for (const QString &path : kMeRequests)
        EXPECT_EQ(server.requestsTo(path).size(), 2) << path.toStdString();
    EXPECT_EQ(appeared, 1);
    EXPECT_EQ(events().count("wode_enter"), 2);
}

TEST_F(MeTabTest, TheStoredCertificationStatusFollowsTheMarketplacesAnswer)
{
    // Signed in while the certification was under review; the marketplace has decided since.
    devserver::updateTeacherRecord(server, devserver::kDemoAccount, {{"status", -1}});
    signInDemo();
    auto &session = foundation::model::SessionManager::shared();
    ASSERT_EQ(session.userInfoValueForKey("status"), "-1");
    const struct
    {
        QJsonValue answer;
        QString stored;
    } steps[] = {
        {1, "1"},      // granted: what the first tab and the shortcuts read follows
        {"01", "1"},   // the same state spelt otherwise leaves the record as it is
        {3, "3"},      // refused
        {"", "3"},     // no status in the answer changes nothing
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.answer.toVariant().toString().toStdString());
        devserver::setProfileFields(server, api::userId(), {{"status", step.answer}});
        if (!me) {
            showMeTab();
        } else {  // the tab asks again each time it appears
            push(new shell::BaseScreen);
            nav->popViewController(false);
            nav->finishTransition();
        }
        const QString said = step.answer.isString() ? step.answer.toString()
                                                    : QString::number(step.answer.toInt());
        ASSERT_TRUE(kwtest::waitUntil(
            [&] { return me->teacherDetail().has_value() && me->teacherDetail()->status == said; }));
        EXPECT_EQ(session.userInfoValueForKey("status"), step.stored);
        // Kept for the next launch too.
        EXPECT_EQ(platform::UserDefaults::standard().dictionaryForKey("userInfo").value("status").toString(),
                  step.stored);
    }
}

TEST_F(MeTabTest, SignedOutTheTabOffersSignInAndNeitherAsksNorSaysAnything)
{
    std::optional<kwtest::LogCapture> signedOutLog(std::in_place);
    showMeTab();
    EXPECT_EQ(me->certificationRow()->textLabelCell()->text(), "去登录");
    EXPECT_TRUE(me->certificationRow()->textLabelCell()->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(me->countersRow()->classTimes()->text(), "-");
    EXPECT_EQ(me->countersRow()->judge()->text(), "-");
    EXPECT_EQ(me->menuRow(MeTabScreen::Articles)->subTitleText(), "");

    // Every row but the tutorial asks for sign-in first.
    for (auto row : {MeTabScreen::Wallet, MeTabScreen::Students, MeTabScreen::Settings}) {
        me->menuRowTapped(row);
        nav->finishTransition();
        EXPECT_EQ(top(), "KWLoginViewController");
        nav->popToRootViewController(false);
        nav->finishTransition();
    }
    me->twoBarCodeClick();
    nav->finishTransition();
    EXPECT_EQ(top(), "KWLoginViewController");
    nav->popToRootViewController(false);
    nav->finishTransition();
    me->menuRowTapped(MeTabScreen::Tutorial);
    nav->finishTransition();
    EXPECT_EQ(top(), "KWExperienceStudyViewController");
    nav->popToRootViewController(false);
    nav->finishTransition();

    // Signed out, neither the appearances above nor a refresh, online or offline, ask the
    // marketplace anything (a request without a token would only be told that the sign-in
    // expired), and nothing is said: a teacher who never signed in is not told it expired.
    me->teacherInfoPost();
    platform::Reachability::setForcedOffline(true);
    me->teacherInfoPost();
    platform::Reachability::setForcedOffline(false);
    EXPECT_FALSE(signedOutLog->contains("REQUEST URL:"));
    signedOutLog.reset();
    EXPECT_TRUE(allHuds().isEmpty()) << allHuds().join(", ").toStdString();

    // Signed in, offline, a refresh says why and makes no request at all; online it makes its
    // requests, as the client's own request log shows.
    signInDemo();
    platform::Reachability::setForcedOffline(true);
    {
        kwtest::LogCapture log;
        me->teacherInfoPost();
        EXPECT_TRUE(huds(me).contains("当前网络不可用，请检查网络连接!"));
        EXPECT_FALSE(log.contains("REQUEST URL:"));
    }
    platform::Reachability::setForcedOffline(false);
    kwtest::LogCapture log;
    me->teacherInfoPost();
    for (const char *path : {"/cms-api/auth/status", "/profile/detail/", "/newaccountInfo/",
                             "/api/share/info", "/cms-api/article/count"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(path))) << path;
}

// Signed out, a tap that needs a teacher opens the sign-in on the way to where it led: the
// sign-in screen carries the next step (the journeys walk it through a real sign-in).
TEST_F(MeTabTest, SignedOutTapsOpenTheSignInOnTheWayToWhereTheyLed)
{
    showMeTab();
    const struct {
        const char *what;
        std::function<void()> tap;
    } taps[] = {
        {"我的钱包", [&] { clickWidget(me->menuRow(MeTabScreen::Wallet)); }},
        {"我的学生", [&] { clickWidget(me->menuRow(MeTabScreen::Students)); }},
        {"我的评价", [&] { clickWidget(me->menuRow(MeTabScreen::Evaluations)); }},
        {"我的文章", [&] { clickWidget(me->menuRow(MeTabScreen::Articles)); }},
        {"个人资料", [&] { clickWidget(me->menuRow(MeTabScreen::Profile)); }},
        {"设置", [&] { clickWidget(me->menuRow(MeTabScreen::Settings)); }},
        {"二维码", [&] { click(me->qrCodeButton()); }},
        {"我的主页", [&] { click(me->homePageButton()); }},
    };
    for (const auto &t : taps) {
        SCOPED_TRACE(t.what);
        t.tap();
        nav->finishTransition();
        auto *signIn = qobject_cast<account::SignInScreen *>(nav->topViewController());
        ASSERT_NE(signIn, nullptr);
        EXPECT_TRUE(signIn->hasAfterSignIn());
        nav->popToRootViewController(false);
        nav->finishTransition();
    }
}

// The QR code and the home page open for a certified teacher only, as the status stands when it
// is read: a tap before the first answer waits for it, a tap after the marketplace has certified
// the teacher asks again and opens, without the tab being shown again. While the teacher is not
// certified, the tap says why nothing opens.
TEST_F(MeTabTest, HeaderButtonsFollowTheStatusAsSoonAsItIsReadAndSayWhyTheyStayClosed)
{
    enum Button { QrCode, HomePage };
    signInDemo();
    const QString id = api::userId();
    const auto qrPopup = [&] { return window.findChild<mine::QrCodePopup *>(); };
    const auto opened = [&](Button button) {
        if (button == QrCode)
            return qrPopup() != nullptr;
        return qobject_cast<mine::web::TeacherHomePageScreen *>(nav->topViewController()) != nullptr;
    };
    const auto closeWhatOpened = [&] {
        if (mine::QrCodePopup *popup = qrPopup())
            delete popup;
        nav->popToRootViewController(false);
        nav->finishTransition();
        for (auto *h : platform::Hud::allHUDsForView(me))
            h->hide(false);
        kwtest::flushDeletes();
    };

    // Certified, with the first answer late: the tap waits, busy, and opens once it is read.
    devserver::setProfileFields(server, id, {{"status", "01"}});
    auto late = std::make_shared<bool>(true);
    server.route("POST", "/main/api/teacher/videvez/profile/detail/", [late](const devserver::Request &) {
        return *late ? devserver::Reply::envelope(QJsonArray{QJsonObject{{"status", "01"}}}).after(300)
                     : devserver::Reply::passOn();
    });
    showMeTab();
    click(me->homePageButton());
    nav->finishTransition();
    EXPECT_EQ(nav->count(), 1) << "nothing opens on a status not yet read";
    EXPECT_FALSE(platform::Hud::allHUDsForView(me).isEmpty()) << "busy meanwhile";
    ASSERT_TRUE(kwtest::waitUntil([&] {
        nav->finishTransition();
        return opened(HomePage);
    }));
    closeWhatOpened();
    *late = false;

    // The status changes on the marketplace while the tab stays on screen; each tap acts on the
    // status as it is when it is read.
    const struct {
        const char *status;
        Button button;
        QString says;  // empty: it opens
    } steps[] = {
        {"00", HomePage, "认证通过后才能打开我的主页"},
        {"00", QrCode, "认证通过后才能打开二维码"},
        {"-1", QrCode, "认证审核中，审核通过后才能打开二维码"},
        {"3", HomePage, "认证通过后才能打开我的主页"},
        {"01", QrCode, ""},
        {"01", HomePage, ""},
    };
    // First not certified, read by an appearance.
    devserver::setProfileFields(server, id, {{"status", "00"}});
    push(new shell::BaseScreen);
    nav->popViewController(false);
    nav->finishTransition();
    ASSERT_TRUE(kwtest::waitUntil([&] { return me->teacherDetail() && me->teacherDetail()->status == "00"; }));
    for (const auto &step : steps) {
        SCOPED_TRACE(std::string(step.status) + " " + step.says.toStdString());
        devserver::setProfileFields(server, id, {{"status", step.status}});
        click(step.button == QrCode ? me->qrCodeButton() : me->homePageButton());
        if (step.says.isEmpty()) {
            ASSERT_TRUE(kwtest::waitUntil([&] {
                nav->finishTransition();
                return opened(step.button);
            }));
        } else {
            ASSERT_TRUE(kwtest::waitUntil([&] { return huds(me).contains(step.says); }))
                << huds(me).join(", ").toStdString();
            nav->finishTransition();
            EXPECT_FALSE(opened(step.button));
        }
        closeWhatOpened();
    }
}

TEST_F(MeTabTest, RowsOpenTheirScreensWithTheirValuesOrNothingWhenMissing)
{
    signInDemo();
    giveTeacherRecords();
    showMeTab();
    waitForRecords();
    const int depth = nav->count();
    // Every row opens its screen (the demo teacher's role is 2); a screen this build lacks
    // would open nothing (the journeys show that).
    struct Tap {
        MeTabScreen::Row row;
        QString opens;  // empty: nothing
    };
    const Tap taps[] = {{MeTabScreen::Wallet, "KWMyWalletViewController"},
                        {MeTabScreen::Students, "MyStudentsViewController"},
                        {MeTabScreen::Evaluations, "NewMyEvaluationViewController"},
                        {MeTabScreen::Articles, "KWArticleListViewController"},
                        {MeTabScreen::Profile, "PersonalCenterViewController"}};
    for (const Tap &t : taps) {
        SCOPED_TRACE(int(t.row));
        me->menuRowTapped(t.row);
        nav->finishTransition();
        if (t.opens.isEmpty()) {
            EXPECT_EQ(nav->count(), depth);
            continue;
        }
        EXPECT_EQ(nav->count(), depth + 1);
        EXPECT_EQ(top(), t.opens);
        nav->popToRootViewController(false);
        nav->finishTransition();
    }
    // The certification overview is part of this build.
    me->certificationRowTapped();
    nav->finishTransition();
    EXPECT_EQ(nav->count(), depth + 1);
    EXPECT_EQ(top(), "IsAuthenticateViewController");
    nav->popToRootViewController(false);
    nav->finishTransition();
    EXPECT_EQ(events().filter(QRegularExpression("^wode_.*_click$")),
              (QStringList{"wode_wodeqianbao_click", "wode_wodexuesheng_click",
                           "wode_wodepingjia_click", "wode_gerenziliao_click"}));
    EXPECT_EQ(labelOf("wode_wodeqianbao_click"), "wode_wodeqianbao_click");
    EXPECT_EQ(labelOf("wode_wodexuesheng_click"), "的_我的学生_点击");

    // The settings and the recommendation page are part of this build.
    me->menuRowTapped(MeTabScreen::Settings);
    nav->finishTransition();
    EXPECT_EQ(top(), "SetUpTheViewController");
    nav->popToRootViewController(false);
    nav->finishTransition();
    me->menuRowTapped(MeTabScreen::Recommend);
    nav->finishTransition();
    EXPECT_EQ(top(), "KWRecommendGetGiftWebViewController");
    // A certified teacher's recommendation tap reports no event.
    EXPECT_FALSE(events().contains("wode_tuijianyoujiang_click"));
    nav->popToRootViewController(false);
    nav->finishTransition();

    // The home-page button opens the teacher's own page.
    me->hostClick();
    nav->finishTransition();
    auto *home = qobject_cast<mine::web::TeacherHomePageScreen *>(nav->topViewController());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->teacherModel()->user_id.toString(), api::userId());
}

// Replies that cannot be read (not JSON, or a success whose record is a number) answer
// nothing: the counters and rows keep what they showed, the teacher is told that loading
// failed, and the certification overview does not open on states nobody read.
TEST_F(MeTabTest, UnreadableRepliesKeepWhatTheTabShowsAndSayLoadingFailed)
{
    signInDemo();
    giveTeacherRecords();
    showMeTab();
    waitForRecords();
    const auto shown = [this] {
        return figures() << me->menuRow(MeTabScreen::Articles)->subTitleText();
    };
    const QStringList before = shown();
    ASSERT_EQ(before, (QStringList{"36", "5600", "4.5", "1280.50元", "3人", "12条", "2"}));

    const struct {
        const char *what;
        QByteArray body;
    } replies[] = {{"not JSON", "<html>502 Bad Gateway</html>"},
                   {"a number for the record", R"({"code":2001,"msg":"ok","data":5})"},
                   {"a list for the count", R"({"code":2001,"msg":"ok","data":[[1]]})"}};
    for (const auto &reply : replies) {
        SCOPED_TRACE(reply.what);
        for (const QString &path : kMeRequests) {
            // A number is what the article count is: there it says 5 articles, readably.
            const QByteArray body = path.endsWith("/article/count") && reply.body.contains(":5}")
                                        ? QByteArray(R"({"code":2001,"msg":"ok","data":2})")
                                        : reply.body;
            server.route("POST", path, [body](const devserver::Request &) {
                return devserver::Reply::text(body, "application/json");
            });
        }
        for (auto *h : platform::Hud::allHUDsForView(&window))
            h->hide(false);
        server.clearRequests();
        push(new shell::BaseScreen);
        nav->popViewController(false);
        nav->finishTransition();
        ASSERT_TRUE(kwtest::waitUntil([&] {
            for (const QString &path : kMeRequests)
                if (server.requestsTo(path).isEmpty())
                    return false;
            return allHuds().contains("网络请求失败");
        }));
        kwtest::finishExchanges();
        kwtest::spin(50);
        EXPECT_EQ(shown(), before);

        // The overview would show states that were not read: the teacher is told, and the tab
        // asks again.
        const int depth = nav->count();
        server.clearRequests();
        me->certificationRowTapped();
        nav->finishTransition();
        EXPECT_EQ(nav->count(), depth);
        EXPECT_TRUE(allHuds().contains("网络请求失败"));
        EXPECT_TRUE(server.waitForRequest("/main/api/teacher/videvez/profile/detail/"));
    }
}

TEST_F(MeTabTest, TheTabKeepsWhereItWasScrolledWhileItsHeightComesAndGoes)
{
    signInDemo();
    showMeTab();
    QScrollBar *bar = me->table()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 60);
    // Scrolled near the end, as far as the tab bar's height from it and to it.
    for (const int fromEnd : {0, 20, 49}) {
        SCOPED_TRACE(fromEnd);
        bar->setValue(bar->maximum() - fromEnd);
        const int chosen = bar->value();
        // A pushed screen hides the tab bar: the tab grows, then shrinks back on the way home.
        const QSize resting = me->size();
        me->resize(resting.width(), resting.height() + 49);
        me->resize(resting);
        EXPECT_EQ(bar->value(), chosen) << "the next tap lands on the row it aims at";
    }
}

// A slow server: until its records are read the tab's figures are not known ("--", never a
// zero), and a tap on the certification row waits (busy) for the states, then opens the overview
// with what they say, not "未认证" for a certified teacher.
TEST_F(MeTabTest, LateRecordsShowAsNotKnownAndTheOverviewWaitsForThem)
{
    signInDemo();
    const int lateMs = 600;
    const std::pair<QString, QJsonObject> late[] = {
        {"/cms-api/auth/status", {{"authResult", "authed"}}},
        {"/main/api/teacher/videvez/profile/detail/",
         {{"status", "01"}, {"count", 36}, {"avgScore", 9}, {"studentNum", 3}, {"snratingNum", 12}}},
        {"/main/api/user/pay/newaccountInfo/", {{"amount", "1280.50"}, {"gross_wages", "5600"}}},
    };
    for (const auto &[path, record] : late) {
        server.route("POST", path, [record](const devserver::Request &) {
            return devserver::Reply::envelope(QJsonArray{record}).after(lateMs);
        });
    }
    showMeTab();
    EXPECT_EQ(figures(), (QStringList{"--", "--", "--", "--", "--", "--"}));

    const int depth = nav->count();
    me->certificationRowTapped();
    nav->finishTransition();
    EXPECT_EQ(nav->count(), depth) << "nothing opens on states not yet read";
    EXPECT_FALSE(platform::Hud::allHUDsForView(me).isEmpty()) << "busy meanwhile";
    ASSERT_TRUE(kwtest::waitUntil([&] {
        nav->finishTransition();
        return top() == "IsAuthenticateViewController";
    }));
    auto *overview = dynamic_cast<certification::CertificationOverviewScreen *>(nav->topViewController());
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->identityStateButton()->text(), "已认证");
    EXPECT_NE(overview->consultancyStateButton()->text(), "未认证");
    nav->popToRootViewController(false);
    nav->finishTransition();
    ASSERT_TRUE(kwtest::waitUntil([&] { return me->accountDic().has_value(); }));
    EXPECT_EQ(figures(), (QStringList{"36", "5600", "4.5", "1280.50元", "3人", "12条"}));
}

// Counts and money that no teacher can have show as not known, as unread ones do; the sane
// ones beside them show as they came.
TEST_F(MeTabTest, FiguresThatAreNotSaneShowAsNotKnown)
{
    signInDemo();
    const struct {
        const char *what;
        QJsonObject teacher;
        QJsonObject account;
        QJsonValue articles;
        QStringList shown;  // lessons, income, rating, wallet, students, evaluations, articles
    } cases[] = {
        {"beyond reason",
         {{"count", -99999999.999},
          {"avgScore", -99999999.999},
          {"studentNum", -99999999.999},
          {"snratingNum", "-99999999.999"}},
         {{"amount", -99999999.999}, {"gross_wages", "-99999999.999"}},
         -99999999.999,
         {"--", "--", "--", "--", "--", "--", "--"}},
        {"not whole, too many decimals, too large",
         {{"count", "2.5"}, {"avgScore", 9}, {"studentNum", 1e12}, {"snratingNum", "12条"}},
         {{"amount", "1280.505"}, {"gross_wages", 1e300}},
         1e300,
         {"--", "--", "4.5", "--", "--", "--", "--"}},
        {"a tenth is no count, nor none",
         {{"count", 36}, {"avgScore", 9}, {"studentNum", "0.1"}, {"snratingNum", 0.1}},
         {{"amount", "1280.50"}, {"gross_wages", 5600}},
         2.5,
         {"36", "5600", "4.5", "1280.50元", "--", "--", "--"}},
        {"sane",
         {{"count", 36}, {"avgScore", "9"}, {"studentNum", "3"}, {"snratingNum", 12}},
         {{"amount", "1280.50"}, {"gross_wages", 5600}},
         "2",
         {"36", "5600", "4.5", "1280.50元", "3人", "12条", "2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &[path, record] :
             {std::pair{"/main/api/teacher/videvez/profile/detail/", QJsonValue(c.teacher)},
              std::pair{"/main/api/user/pay/newaccountInfo/", QJsonValue(c.account)},
              std::pair{"/cms-api/article/count", c.articles}}) {
            server.route("POST", path, [record](const devserver::Request &) {
                return devserver::Reply::envelope(QJsonArray{record});
            });
        }
        showMeTab();
        waitForRecords();
        EXPECT_EQ(figures() << me->menuRow(MeTabScreen::Articles)->subTitleText(), c.shown);
    }
}

TEST_F(MeTabTest, SignOutForgetsTheRecordsOfTheTeacherWhoLeft)
{
    signInDemo();
    giveTeacherRecords();
    showMeTab();
    waitForRecords();
    EXPECT_EQ(me->menuRow(MeTabScreen::Wallet)->subTitleText(), "1280.50元");
    QScrollBar *bar = me->table()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // Forgotten with the teacher who left, not kept until the next account reply.
    foundation::model::SessionManager::shared().logOffCompleted();
    EXPECT_EQ(bar->value(), 0) << "back at the top, the header in view";
    EXPECT_FALSE(me->teacherDetail().has_value());
    EXPECT_FALSE(me->accountDic().has_value());
    // Signed out, the wallet is nobody's: no figure, beside the counters' "-".
    EXPECT_EQ(me->menuRow(MeTabScreen::Wallet)->subTitleText(), "--");
    EXPECT_EQ(me->certificationRow()->textLabelCell()->text(), "去登录");
    // A certified record alone does not make a signed-in teacher: rows ask for sign-in.
    me->menuRowTapped(MeTabScreen::Settings);
    nav->finishTransition();
    EXPECT_EQ(top(), "KWLoginViewController");
}

TEST_F(MeTabTest, PromptOverlayRules)
{
    struct Case {
        const char *name;
        int times;
        bool signedIn;
        QString role, status;
        int variant;  // 0: none
        int shows;    // "shifourenzhengceng_show" reports
    };
    const Case cases[] = {
        {"first launch, signed out", 1, false, "", "", 1, 0},
        {"later launch, signed out", 2, false, "", "", 0, 0},
        {"role 1", 2, true, "1", "1", 2, 1},
        {"status 00", 2, true, "2", "00", 2, 1},
        {"role 1 and status 00", 2, true, "1", "00", 2, 2},
        {"certified", 2, true, "2", "1", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::Analytics::shared().reset();
        platform::UserDefaults::standard().setInteger(c.times, "times");
        foundation::model::SessionManager::shared().clearLoginInfo();
        platform::UserDefaults::standard().setBool(false, "isLogin");
        if (c.signedIn)
            signInLocally({{"role", c.role}, {"status", c.status}});
        showMeTab();
        if (c.variant) {
            ASSERT_TRUE(kwtest::waitUntil([&] { return overlay() != nullptr; }));
            ASSERT_NE(overlay(), nullptr);
            EXPECT_EQ(overlay()->variant(), c.variant);
        } else {
            kwtest::spin(0);
            EXPECT_EQ(overlay(), nullptr);
        }
        EXPECT_EQ(events().count("shifourenzhengceng_show"), c.shows);
        me->removeGray();
        kwtest::flushDeletes();
    }
}

TEST_F(MeTabTest, ExperiencePromptLeadsToTheTutorialAndThenToSignIn)
{
    platform::UserDefaults::standard().setInteger(1, "times");
    showMeTab();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->messageLabel()->accessibleName(), MePromptOverlay::message(1));
    EXPECT_EQ(overlay()->laterButton()->text(), "稍后体验");
    click(overlay()->nowButton());
    nav->finishTransition();
    EXPECT_EQ(top(), "KWExperienceStudyViewController");
    EXPECT_EQ(me->loginTimes(), 100);
    kwtest::flushDeletes();
    EXPECT_EQ(overlay(), nullptr);  // the tab's disappearance took it away

    nav->popViewController(false);
    nav->finishTransition();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->variant(), 3);
    EXPECT_EQ(overlay()->nowButton()->text(), "立即登录");
    EXPECT_EQ(me->loginTimes(), 0);
    click(overlay()->laterButton());
    kwtest::flushDeletes();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(events().contains("shifourenzhengceng_shaohourenzheng_click"));

    // Only the certification variant reports its "later".
    me->registrationCompleted();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->variant(), 2);
    me->createGray(1);  // a second request while one shows is ignored
    EXPECT_EQ(overlay()->variant(), 2);
    click(overlay()->laterButton());
    EXPECT_TRUE(events().contains("shifourenzhengceng_shaohourenzheng_click"));
    EXPECT_EQ(labelOf("shifourenzhengceng_shaohourenzheng_click"), "是否认证层_稍后认证_点击");
}

TEST_F(MeTabTest, QrCodePopupSavesSharesAndCloses)
{
    // The local record of the demo teacher, with a token the stand-in knows (the wallet's
    // account record answers only a signed-in teacher).
    signInLocally({{"token", devserver::issueToken(server, devserver::kDemoAccount)}});
    showMeTab();
    waitForRecords();
    me->twoBarCodeClick();
    auto *popup = window.findChild<mine::QrCodePopup *>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(events().contains("erweimaceng_show"));
    // The picture is the stand-in's QR code of the teacher's page.
    ASSERT_TRUE(kwtest::waitUntil([&] { return !popup->qrImageView()->pixmap().isNull(); }));
    EXPECT_EQ(server.requestsTo(devserver::DevServer::path('$', "/qrcode/teacher/" + api::userId() + ".jpg")).size(), 1);

    click(popup->saveButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->message(), "保存图片成功");
    EXPECT_EQ(platform::PhotoAlbum::shared().savedFiles().size(), 1);
    click(alert()->button("确定"));
    kwtest::flushDeletes();
    EXPECT_EQ(window.findChild<mine::QrCodePopup *>(), nullptr);
    EXPECT_FALSE(events().contains("erweimaceng_dismiss"));

    // Share: the popup goes without its dismiss event; the sheet carries the teacher's text.
    me->twoBarCodeClick();
    popup = window.findChild<mine::QrCodePopup *>();
    ASSERT_NE(popup, nullptr);
    click(popup->shareButton());
    const auto sheet = platform::SocialShare::shared().lastSheet();
    EXPECT_TRUE(sheet.text.startsWith("6年教龄，王老师，私人订制"));
    EXPECT_TRUE(sheet.text.endsWith(server.wapUrl() + "do/teacher/detail/?teacher_id=" + api::userId()));
    EXPECT_EQ(platform::SocialShare::shared().shareContent("wxtimeline").url,
              server.wapUrl() + "do/teacher/detail/?teacher_id=" + api::userId());
    EXPECT_EQ(sheet.platforms, (QStringList{"wxsession", "wxtimeline", "sina"}));
    // Success and failure of a share reach analytics, 200 and 510 alike.
    platform::SocialShare::shared().setNextResultCode(510);
    click(alert()->button("新浪微博"));
    ASSERT_TRUE(kwtest::waitUntil([&] { return events().contains("fenxiangceng_weibo_shibai"); }));
    EXPECT_TRUE(events().contains("fenxiangceng_weibo_click"));
    EXPECT_EQ(labelOf("fenxiangceng_weibo_click"), "分享层__微博_点击");
    EXPECT_FALSE(events().contains("erweimaceng_dismiss"));
}

TEST_F(MeTabTest, QrCodeSavedBeforeItArrivedFailsAndTheDimAreaCloses)
{
    signInLocally();
    // The picture never arrives.
    server.routePrefix("GET", devserver::DevServer::path('$', "/qrcode/"),
                       [](const devserver::Request &) { return devserver::Reply::drop(); });
    showMeTab();
    auto *popup = new mine::QrCodePopup(&window);
    click(popup->saveButton());
    ASSERT_TRUE(kwtest::waitUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->message(), "保存图片失败");
    click(alert()->button("确定"));
    kwtest::flushDeletes();

    popup = new mine::QrCodePopup(&window);
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(5, 5));
    kwtest::flushDeletes();
    EXPECT_EQ(window.findChild<mine::QrCodePopup *>(), nullptr);
    EXPECT_TRUE(events().contains("erweimaceng_dismiss"));
    EXPECT_EQ(labelOf("erweimaceng_dismiss"), "关闭二维码层");
}

// Years of teaching nobody gave are left out of the QR code's share text, not shown as a bare
// "年教龄".
TEST_F(MeTabTest, QrCodeShareTextLeavesOutYearsNobodyGave)
{
    struct Case
    {
        const char *what;
        QVariant years;  // invalid: no years in the record
        const char *start;
    };
    const Case cases[] = {
        {"six years", 6, "6年教龄，王老师，私人订制"},
        {"no years", QVariant(), "王老师，私人订制"},
        {"empty years", "", "王老师，私人订制"},
    };
    showMeTab();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QVariantMap detail{{"nickname", QStringLiteral("王老师")}};
        if (c.years.isValid())
            detail.insert("techRangeId", c.years);
        signInLocally({{"teacherDetail", detail}});
        auto *popup = new mine::QrCodePopup(&window);
        click(popup->shareButton());
        const QString text = platform::SocialShare::shared().lastSheet().text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.start))) << text.toStdString();
        kwtest::flushDeletes();
        if (auto *sheet = alert())
            click(sheet->button("取消"));
        kwtest::flushDeletes();
    }
}

TEST_F(MeTabTest, AppShareUsesTheShareTextsOrTheirFallbacks)
{
    signInLocally();
    server.setValue("mine/share", QVariantList());  // no texts from the server
    showMeTab();
    me->shareCoupon();
    auto sheet = platform::SocialShare::shared().lastSheet();
    EXPECT_TRUE(sheet.text.startsWith("名师一对一上门服务,免去传统教育机构的中间环节"));
    EXPECT_TRUE(sheet.text.endsWith(server.wapUrl()));
    EXPECT_EQ(platform::SocialShare::shared().shareContent("qq").title, "知屿,全国最大的o2o教育辅导平台");
    click(alert()->button("取消"));
    EXPECT_TRUE(events().contains("fenxiangceng_dismiss"));

    server.setValue("mine/share", QVariantMap{{"share_info", "X"}, {"share_url", "http://y.example"}});
    me->teacherInfoPost();
    ASSERT_TRUE(kwtest::waitUntil([&] { return me->shareInfo().has_value(); }));
    me->shareCoupon();
    sheet = platform::SocialShare::shared().lastSheet();
    EXPECT_EQ(sheet.text, "Xhttp://y.example");
    EXPECT_EQ(platform::SocialShare::shared().shareContent("wxsession").url, "http://y.example");
}

namespace {

// `widget`'s rectangle in `ancestor`'s coordinates.
QRect rectIn(const QWidget *widget, const QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

QLabel *labelShowing(const QWidget *parent, const QString &text)
{
    for (QLabel *l : parent->findChildren<QLabel *>())
        if (l->text() == text)
            return l;
    return nullptr;
}

}  // namespace

TEST_F(MeTabTest, PromptDialogHangsUnderTheRowItPointsAtWithEverythingInside)
{
    struct Case {
        int variant;
        bool tableAtTop;
        bool captions;  // "去认证" and its reason read across the highlighted row
    };
    const Case cases[] = {{1, true, false}, {2, true, true}, {2, false, false}, {3, false, false}};
    showStack(new shell::BaseScreen);
    const int header = 187;
    const QString reason = QStringLiteral("完善资料并认证通过后,学生才可以找到您!");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + (c.tableAtTop ? " at top" : " scrolled"));
        auto *prompt = new MePromptOverlay(c.variant, header, c.tableAtTop, &window);
        ASSERT_TRUE(kwtest::waitUntil([&] { return prompt->isVisible(); }));
        const QRect dialog = rectIn(prompt->dialog(), prompt);
        EXPECT_EQ(dialog.top(), header + 50 + 10);  // under the row-high strip
        EXPECT_EQ(dialog.left(), 20);
        EXPECT_EQ(dialog.right(), prompt->width() - 21);
        EXPECT_TRUE(prompt->rect().contains(dialog));

        const QRect message = rectIn(prompt->messageLabel(), prompt);
        const QRect later = rectIn(prompt->laterButton(), prompt);
        const QRect now = rectIn(prompt->nowButton(), prompt);
        for (const QRect &r : {message, later, now})
            EXPECT_TRUE(dialog.contains(r));
        EXPECT_GE(message.height(), prompt->messageLabel()->heightForWidth(message.width()));
        EXPECT_LT(message.bottom(), later.top());
        EXPECT_EQ(later.top(), now.top());
        EXPECT_LT(later.right(), now.left());
        EXPECT_EQ(later.height(), 44);
        EXPECT_EQ(later.bottom(), dialog.bottom());

        QLabel *go = labelShowing(prompt, QStringLiteral("去认证"));
        QLabel *why = labelShowing(prompt, reason);
        if (c.captions) {
            ASSERT_NE(go, nullptr);
            ASSERT_NE(why, nullptr);
            const QRect row(0, header, prompt->width(), 50);
            EXPECT_TRUE(row.contains(rectIn(go, prompt)));
            EXPECT_TRUE(row.contains(rectIn(why, prompt)));
            EXPECT_FALSE(rectIn(go, prompt).intersects(rectIn(why, prompt)));
            EXPECT_EQ(rectIn(go, prompt).left(), 15);
        } else {
            EXPECT_EQ(go, nullptr);
            EXPECT_EQ(why, nullptr);
        }
        prompt->remove();
        kwtest::flushDeletes();
    }
}

TEST_F(MeTabTest, CertificationPromptStripCoversTheCertificationRow)
{
    // The white strip and its captions lie exactly over the row the prompt points at, not over
    // the gap above it.
    showMeTab();
    me->createGray(2);
    ASSERT_TRUE(kwtest::waitUntil([&] { return overlay() != nullptr; }));
    ASSERT_NE(overlay(), nullptr);
    auto *strip = me->window()->findChild<QWidget *>(QStringLiteral("promptStrip"));
    ASSERT_NE(strip, nullptr);
    const QRect row = rectIn(me->certificationRow(), me->window());
    EXPECT_EQ(rectIn(strip, me->window()), row);
    QLabel *go = labelShowing(overlay(), QStringLiteral("去认证"));
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(row.contains(rectIn(go, me->window())));
    EXPECT_GT(rectIn(overlay()->dialog(), me->window()).top(), row.bottom());
}

TEST_F(MeTabTest, HeaderButtonsSpringApartFromBehindTheCentredAvatar)
{
    showMeTab();
    QWidget *header = me->qrCodeButton()->parentWidget();
    ASSERT_TRUE(kwtest::waitUntil([&] {
        return rectIn(me->qrCodeButton(), header).right() < rectIn(me->avatarView(), header).left();
    }));
    const QRect avatar = rectIn(me->avatarView(), header);
    const QPointF off = QRectF(avatar).center() - QRectF(header->rect()).center();
    EXPECT_LE(std::abs(off.x()), 1.0);
    EXPECT_LE(std::abs(off.y()), 1.0);
    // With the animation finished at once, the buttons rest either side of the avatar, level
    // with each other, each with its caption right under it.
    const QRect card = rectIn(me->qrCodeButton(), header);
    const QRect host = rectIn(me->homePageButton(), header);
    EXPECT_LT(card.right(), avatar.left());
    EXPECT_GT(host.left(), avatar.right());
    EXPECT_EQ(card.top(), host.top());
    for (const auto &[button, caption] : {std::pair{card, QStringLiteral("二维码")},
                                          std::pair{host, QStringLiteral("我的主页")}}) {
        SCOPED_TRACE(caption.toStdString());
        QLabel *label = labelShowing(header, caption);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(rectIn(label, header).topLeft(), button.bottomLeft() + QPoint(0, 1));
        EXPECT_TRUE(header->rect().contains(rectIn(label, header)));
    }
}

TEST_F(MeTabTest, TutorialTurnsItsPagesAndItsCornerLeaves)
{
    showStack(new shell::BaseScreen);
    auto *tutorial = new mine::TutorialScreen;
    push(tutorial);
    EXPECT_EQ(tutorial->currentPage(), 0);
    EXPECT_EQ(tutorial->previousButton(0), nullptr);
    click(tutorial->nextButton(0));
    EXPECT_EQ(tutorial->currentPage(), 1);
    click(tutorial->previousButton(1));
    EXPECT_EQ(tutorial->currentPage(), 0);

    // The exit answers anywhere in the 80-point square of the top right corner, and only there.
    const int w = tutorial->width();
    struct Tap {
        QPoint at;
        bool exits;
    };
    const Tap taps[] = {{{w - 40, 40}, true},  {{w - 80, 0}, true},   {{w - 1, 79}, true},
                        {{w - 81, 40}, false}, {{w - 40, 81}, false}, {{w / 2, 40}, false}};
    for (const Tap &t : taps) {
        SCOPED_TRACE(std::to_string(t.at.x()) + "," + std::to_string(t.at.y()));
        QWidget *hit = window.childAt(tutorial->mapTo(&window, t.at));
        EXPECT_EQ(hit == tutorial->exitButton(), t.exits);
    }
    click(tutorial->exitButton());
    nav->finishTransition();
    EXPECT_NE(nav->topViewController(), tutorial);
}

// The avatar's ring is drawn without the raster engine's paint threads (starting them cost the
// me tab's first frame more than the fill), and looks as one antialiased fill of the whole
// ellipse does.
TEST(AvatarRingPaint, StartsNoPaintThreadAndLooksLikeOneFill)
{
    const auto threads = [] { return QDir(QStringLiteral("/proc/self/task")).count(); };
    mine::AvatarRing ring;
    ring.avatar()->hide();  // the ring alone
    QImage drawn(ring.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::black);
    const auto before = threads();
    ring.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_LE(threads(), before) << "the fill started threads";

    QImage reference(ring.size(), QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::black);
    {
        QPainter p(&reference);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(foundation::style::color(foundation::style::kWhite,
                                            foundation::style::kAvatarRingAlpha));
        p.drawEllipse(QRect(QPoint(), ring.size()));
    }
    EXPECT_EQ(drawn, reference);
}
