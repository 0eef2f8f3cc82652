// What the rows of the courses tab lead to, against the loopback marketplace: the dispatch of a
// tap by the row's state, the reservation popup's contact check, call and refusal, the custom
// card and the tips over a card without a teacher, and the booked visit's success and failure
// reports with the prompt that follows. Each case also checks the popup queue's showing flag.
#include "ChatStandIn.h"
#include "CoursesFixture.h"

#include "orders/AwaitingVisitPopup.h"
#include "orders/CallServicePopup.h"
#include "orders/CourseCardDetailScreen.h"
#include "orders/CoursesTabScreen.h"
#include "orders/CustomCardPopup.h"
#include "orders/HotlineBar.h"
#include "orders/NoticePopup.h"
#include "orders/OrderAcceptanceScreen.h"
#include "orders/RefusalPopup.h"
#include "orders/ReservationPopup.h"
#include "orders/VisitFailurePopup.h"

#include "foundation/ui/ConfirmPopup.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "platform/core/Device.h"

#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>

using namespace coursestest;
using foundation::model::UiState;
using orders::CoursesTabScreen;

namespace {

// The endpoints the tests wait on. The visit-failure report is matched by this table-content path,
// not by a visit path, so waits on kVisitFailure must use this constant.
const QString kContact = DevServer::path('~', "/api/update/yuyue/contact");
const QString kVisitSuccess = DevServer::path('~', "/api/update/yuyue/success");
const QString kVisitFailure = DevServer::path('~', "/api/update/table/content");

// Builds a booked message row with the fixture's message(). The cases in
// ATapOpensWhatTheRowsStateStandsFor show how success is dispatched: "0" opens the awaiting-visit
// popup, "1" the notice popup and "2" nothing. The extras give that popup its title, visit time
// and phone.
QVariantMap booked(const QString &id, const QString &success = "0")
{
    return message(id, "3", "1", success,
                   {{"status", QStringLiteral("等待老师上门")},
                    {"door_time", QStringLiteral("12月18日(周五)15:00")},
                    {"phone", "13900000103"}});
}

// Returns the newest visible overlay of type T, or nullptr when there is none. Asserts on its
// result then catch a popup that never appeared or has already hidden.
template <typename T>
T *overlayOf(platform::Window &window)
{
    // auto drops the reference, so this is a local copy, and the reverse walk runs over one fixed
    // list.
    const auto overlays = window.overlays();
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        // Searching from the back means the last added overlay wins. The visibility check matters
        // because a hidden popup can stay in the list until its deferred deletion runs (see gone).
        if (auto *t = qobject_cast<T *>(*it); t && t->isVisible())
            return t;
    }
    return nullptr;
}

}  // namespace

// Each test builds its own tab in openTab and drives it with mouse clicks on the list view. tab
// and nav are only set there, so openTab must run before tapMessage, tapCard or openReservation.
class CoursesTabActionsTest : public CoursesFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the fixture's server, window and clock exist before
        // UiState is changed.
        CoursesFixture::SetUp();
        // No plan links on the rows: a tap anywhere on a row is a tap on the row.
        UiState::shared().setIsShowPlanBool(false);
    }

    // The tab with these lists, shown and loaded.
    void openTab(const QVariantList &messages, const QVariantList &cardList = {})
    {
        // The lists are stored on the server before the screen is created and stacked, so the
        // tab's first load already returns them.
        server->setValue("courses/messages", messages);
        server->setValue("courses/cards", cardList);
        tab = new CoursesTabScreen;
        // The spy is attached before stackWith, so a messagesShown emitted while the screen is
        // being stacked is not missed.
        QSignalSpy shown(tab, &CoursesTabScreen::messagesShown);
        nav = stackWith(tab);
        ASSERT_TRUE(kwtest::waitUntil([&] { return !shown.isEmpty(); }));
        // Checks that every given row reached the tab. This keeps row indexes passed to tapMessage
        // equal to positions in the messages argument.
        ASSERT_EQ(tab->orderMessages().size(), messages.size());
        // Drops the requests of the first load. Later requestsTo and waitForRequests checks then
        // see only what the action under test sent, e.g. that kCards stays empty after a visit
        // success.
        server->clearRequests();
    }

    void tapMessage(int row)
    {
        // Clicks the centre of the row's visual rect in viewport coordinates. Because SetUp turned
        // the plan links off, the centre always hits the row itself.
        QTest::mouseClick(tab->listView()->viewport(), Qt::LeftButton, {},
                          tab->visualRectOfMessage(row).center());
    }
    void tapCard(int row)
    {
        // Same as tapMessage, but for the course-card rows of the list.
        QTest::mouseClick(tab->listView()->viewport(), Qt::LeftButton, {},
                          tab->visualRectOfCard(row).center());
    }
    static void click(QAbstractButton *button)
    {
        // A null button records a fatal failure here and the click is skipped.
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The reservation popup of the first row, opened.
    orders::ReservationPopup *openReservation()
    {
        // Always taps row 0, so the first message must be a new reservation for a ReservationPopup
        // to be found; otherwise this returns nullptr.
        tapMessage(0);
        return overlayOf<orders::ReservationPopup>(window);
    }
    // Lets a slide out run to its end (real animations of 0.2 s).
    template <typename T>
    bool gone(const QPointer<T> &popup)
    {
        // Taken off the window (it is deleted on a later turn of the event loop).
        return kwtest::waitUntil(
            [&] { return popup.isNull() || (popup->isHidden() && !popup->parentWidget()); });
    }

    // Both members are set by openTab. nav is the stack from stackWith, with tab at its root.
    CoursesTabScreen *tab = nullptr;
    platform::NavigationController *nav = nullptr;
};

TEST_F(CoursesTabActionsTest, ATapOpensWhatTheRowsStateStandsFor)
{
    // One row per case; the expected result of tapping it is named in opens.
    struct Case {
        const char *name;
        QVariantMap row;
        const char *opens;  // class name of the overlay, "acceptance", or "" for nothing
        // The UiState showing flag expected after the tap. It is true for the popups; the
        // contacted row opens the acceptance screen directly and leaves the flag false.
        bool showing;
    };
    const Case cases[] = {
        {"new reservation", message("9101", "1", "0"), "orders::ReservationPopup", true},
        {"contacted", message("9102", "1", "1"), "acceptance", false},
        {"contact unknown", message("9106", "1", "2"), "", false},
        {"waiting for the visit", booked("9103"), "orders::AwaitingVisitPopup", true},
        {"visit done", booked("9104", "1"), "orders::NoticePopup", true},
        {"visit state unknown", booked("9107", "2"), "", false},
        {"cancelled", message("9105", "2", "1"), "", false},
    };
    for (const Case &c : cases) {
        // Names the case in any failure message, since all cases share one test.
        SCOPED_TRACE(c.name);
        // Cleared each round, so a popup left from the previous case cannot make the flag read
        // true.
        UiState::shared().setIsShowBool(false);
        openTab({c.row});
        // Counted before the tap, so the cases that should open nothing can check that no overlay
        // was added.
        const int overlaysBefore = int(window.overlays().size());
        tapMessage(0);
        const QString opens = QString::fromLatin1(c.opens);
        if (opens == "acceptance") {
            auto *screen = qobject_cast<orders::OrderAcceptanceScreen *>(nav->topViewController());
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->ordStr(), c.row.value("order_id").toString());
        } else if (opens.isEmpty()) {
            EXPECT_EQ(nav->topViewController(), tab);
            EXPECT_EQ(window.overlays().size(), overlaysBefore);
        } else {
            ASSERT_FALSE(window.overlays().isEmpty());
            // metaObject()->className() includes the namespace, which is why the table names
            // classes as "orders::...". The newest overlay is last.
            EXPECT_EQ(QString::fromLatin1(window.overlays().last()->metaObject()->className()), opens);
            EXPECT_EQ(nav->topViewController(), tab);
        }
        EXPECT_EQ(UiState::shared().isShowBool(), c.showing);
        // Deletes this case's overlays and clears the window's root controller. flushDeletes then
        // runs the deferred deletions, so the next openTab starts on an empty window.
        for (QWidget *o : window.overlays())
            delete o;
        window.setRootViewController(nullptr);
        kwtest::flushDeletes();
    }
}

TEST_F(CoursesTabActionsTest, ReservationPopupShowsTheOrderAndItsChatGoesToTheStudent)
{
    // The handle is held for the whole test. The message button then puts a ChatStandIn on the
    // stack, which the checks below inspect.
    auto chat = orderstest::registerChatStandIn();
    openTab({message("9101", "1", "0",
                     "0",
                     {{"fdsubject", QStringLiteral("初二数学")},
                      {"sxtime", QStringLiteral("12月14日 18:00")},
                      {"avatar_new", "$/a/20101.png"}})});
    auto *popup = openReservation();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->studentNameLabel()->text(), QStringLiteral("钱多多"));
    EXPECT_EQ(popup->tutorshipSubjectLabel()->text(), QStringLiteral("初二数学"));
    // The row's phone is shown grouped as 3-4-4 digits with dashes.
    EXPECT_EQ(popup->contactPhoneLabel()->text(), "139-0000-0101");
    EXPECT_EQ(popup->descriptionLabel()->text(), QStringLiteral("该订单将在12月14日 18:00失效，请尽快联系"));
    // The analytics event is recorded when the popup is shown, before any button is pressed.
    EXPECT_TRUE(eventIds().contains("kechengliebiaoye_tijiaoyuyuechenggong_click"));

    click(popup->messageClickBtn());
    auto *opened = dynamic_cast<orderstest::ChatStandIn *>(nav->topViewController());
    ASSERT_TRUE(opened);
    // The chatter id and the tag_ fields come from the row's data; the gender falls back to "U" as
    // the row carries none.
    EXPECT_EQ(opened->chatter, "20101");
    EXPECT_EQ(opened->extDict.value("tag_gender").toString(), "U");  // whatever the student's
    EXPECT_EQ(opened->extDict.value("tag_avatar_new").toString(), "$/a/20101.png");
    // The popup went with the chat: the queue is not held by a popup no one sees.
    EXPECT_FALSE(UiState::shared().isShowBool());
}

TEST_F(CoursesTabActionsTest, ContactCheckThenCallThenAcceptance)
{
    // The phone holds a dash and a space, so the check at the call can show that both are
    // stripped: "139-0000 0101" gives "13900000101".
    openTab({message("9101", "1", "0", "0", {{"phone", "139-0000 0101"}})});
    auto *popup = openReservation();
    ASSERT_TRUE(popup);
    click(popup->nowContactBtn());
    EXPECT_TRUE(eventIds().contains("yuyuexixinceng_mashanglianxi_click"));
    ASSERT_TRUE(waitForRequests(kContact));
    EXPECT_EQ(lastBody(kContact).value("data").toString(), "9101");
    // The contact check sends the order id as a bare string, with objId "String".
    EXPECT_EQ(lastBody(kContact).value("objId").toString(), "String");

    orders::OrderAcceptanceScreen *screen = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] {
        screen = qobject_cast<orders::OrderAcceptanceScreen *>(nav->topViewController());
        return screen != nullptr;
    }));
    EXPECT_EQ(screen->ordStr(), "9101");
    // Dialled at once with the number cleaned of blanks and dashes.
    ASSERT_EQ(platform::Telephony::shared().calls().size(), 1);
    EXPECT_EQ(platform::Telephony::shared().calls().first().number, "13900000101");
    // askFirst false: the student is dialled without a system prompt. The hotline calls below use
    // true.
    EXPECT_FALSE(platform::Telephony::shared().calls().first().askFirst);
    // The acceptance screen holds the flag until it goes away.
    EXPECT_TRUE(UiState::shared().isShowBool());
    // Popped without animation, so the flag can be checked right away.
    nav->popViewController(false);
    EXPECT_FALSE(UiState::shared().isShowBool());
}

TEST_F(CoursesTabActionsTest, AContactThatEndsWithoutACallClearsTheFlag)
{
    struct Case {
        const char *name;
        QVariant reply;  // forced answer of the contact check; invalid: the stand-in's own
        bool canCall;
        const char *hud;
    };
    // Every case ends without a call; each one checks that the popup goes, the stack is back at
    // the tab and the flag is cleared.
    const Case cases[] = {
        {"no longer open", QVariantMap{{"code", 5001}, {"msg", QStringLiteral("该订单已失效")}}, true,
         "该订单已失效"},
        {"device cannot call", QVariant(), false, "设备不能拨打电话!"},
        {"other answer", QVariantMap{{"code", 3000}, {"msg", ""}}, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset each round, so calls().isEmpty() sees only this round. setCanCallForTesting makes
        // the second case a device that cannot dial.
        platform::Telephony::shared().reset();
        platform::Telephony::shared().setCanCallForTesting(c.canCall);
        server->setValue("orders/contactReplies",
                         c.reply.isValid() ? QVariantMap{{"9101", c.reply}} : QVariantMap());
        openTab({message("9101", "1", "0")});
        auto *popup = openReservation();
        ASSERT_TRUE(popup);
        QPointer<QWidget> guard(popup);
        click(popup->nowContactBtn());
        ASSERT_TRUE(kwtest::waitUntil([&] { return !UiState::shared().isShowBool(); }));
        EXPECT_TRUE(gone(guard));
        EXPECT_EQ(nav->topViewController(), tab);
        EXPECT_TRUE(platform::Telephony::shared().calls().isEmpty());
        // The HUD is checked only when text is expected. The "other answer" reply has an empty
        // msg, so nothing is checked for it. The join shows every HUD text if the check fails.
        if (*c.hud) {
            EXPECT_TRUE(hudTexts().contains(QString::fromUtf8(c.hud))) << hudTexts().join("|").toStdString();
        }
        clock->advance(3000);
    }
}

TEST_F(CoursesTabActionsTest, RefusalFromTheTab)
{
    // The marketplace also lists 9101 as pending while it is refused from the tab.
    server->setValue("orders/pending", QVariantList{pendingOrder("9101")});
    openTab({message("9101", "1", "0"), message("9102", "1", "1")});
    click(openReservation()->noContactBtn());
    auto *refusal = overlayOf<orders::RefusalPopup>(window);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(eventIds().contains("jujueliyouceng_show"));
    EXPECT_TRUE(UiState::shared().isShowBool());

    // No reason, then "其他" with nothing typed: refused here, nothing sent.
    click(refusal->tureBtn());
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("请选择拒绝的理由")));
    // Option 5 is the one that needs typed text; submitting with nothing typed gives the second
    // HUD and sends nothing.
    refusal->clickSelectButton(5);
    click(refusal->tureBtn());
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("请输入拒绝理由")));
    EXPECT_TRUE(server->requestsTo(kRefuse).isEmpty());
    EXPECT_TRUE(refusal->isVisible());

    // The option index picks the reason text that is sent: 2 gives the reason checked below, and
    // option 1 in the next test gives another.
    refusal->clickSelectButton(2);
    click(refusal->tureBtn());
    // The flag is cleared when the form is submitted, before the server answers.
    EXPECT_FALSE(UiState::shared().isShowBool());
    ASSERT_TRUE(waitForRequests(kRefuse));
    const QJsonObject body = lastBody(kRefuse);
    EXPECT_EQ(body.value("objId").toString(), "CourseCardRegisTrationOrderForTeacherVO");
    EXPECT_EQ(body.value("data").toObject().value("orderid").toString(), "9101");
    EXPECT_EQ(body.value("data").toObject().value("cancel_reason").toString(), QStringLiteral("距离太远"));
    // Accepted: the lists start over and the refused order's message is gone.
    ASSERT_TRUE(waitForRequests(kCards));
    EXPECT_TRUE(hudTexts().contains(QStringLiteral("拒绝成功")));
    // After the reload the refused 9101 is gone, leaving only 9102.
    ASSERT_TRUE(kwtest::waitUntil([&] { return tab->orderMessages().size() == 1; }));
    EXPECT_EQ(tab->orderMessages().first().order_id, "9102");
}

TEST_F(CoursesTabActionsTest, ARefusedRefusalSaysWhyAndCloseEndsEveryPopup)
{
    // Forces a failure code with a message. The test expects that message in a HUD and no reload
    // of the cards.
    server->setValue("orders/refuseReply", QVariantMap{{"code", 5001}, {"msg", QStringLiteral("订单已处理")}});
    openTab({message("9101", "1", "0")});
    click(openReservation()->noContactBtn());
    auto *refusal = overlayOf<orders::RefusalPopup>(window);
    ASSERT_TRUE(refusal);
    refusal->clickSelectButton(1);
    click(refusal->tureBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudTexts().contains(QStringLiteral("订单已处理")); }));
    EXPECT_EQ(lastBody(kRefuse).value("data").toObject().value("cancel_reason").toString(),
              QStringLiteral("首次上门时间与我的时间不相符"));
    EXPECT_TRUE(server->requestsTo(kCards).isEmpty());

    // The close button of the reservation popup and of the refusal popup: both dismiss events,
    // the flag cleared.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        // Analytics are reset each step, so the dismiss events found come from this step only.
        platform::Analytics::shared().reset();
        auto *reservation = openReservation();
        ASSERT_TRUE(reservation);
        QWidget *popup = reservation;
        if (step == 1) {
            click(reservation->noContactBtn());
            popup = overlayOf<orders::RefusalPopup>(window);
            ASSERT_TRUE(popup);
        }
        QPointer<QWidget> guard(popup);
        // The cast to OrderPopupBase reaches closeBtn on either popup type. Both dismiss events
        // are expected in both steps.
        click(static_cast<orders::OrderPopupBase *>(popup)->closeBtn());
        EXPECT_TRUE(eventIds().contains("yuyuexinxiceng_dismiss"));
        EXPECT_TRUE(eventIds().contains("jujueliyouceng_dismiss"));
        EXPECT_FALSE(UiState::shared().isShowBool());
        EXPECT_TRUE(gone(guard));
    }
}

TEST_F(CoursesTabActionsTest, CustomCardAndCardsWithoutATeacher)
{
    // Card 0 has type 2, which opens the custom-card popup. Cards 1 and 2 have an empty and a null
    // teacher_id; both count as having no teacher.
    openTab({}, {card(0, {{"type", 2}, {"total_hours", 12}, {"phone", "13900000015"},
                          {"nickname", QStringLiteral("吴雨桐")}}),
                 card(1, {{"teacher_id", ""}}), card(2, {{"teacher_id", QVariant()}})});

    tapCard(0);
    auto *custom = overlayOf<orders::CustomCardPopup>(window);
    ASSERT_TRUE(custom);
    EXPECT_TRUE(UiState::shared().isShowBool());
    // The card's name is its student's, and its row says so.
    QLabel *name = custom->studentNameLabel();
    EXPECT_EQ(name->text(), QStringLiteral("吴雨桐"));
    QStringList captions;
    // A caption counts as on the name's row when its visible label has the same vertical centre as
    // the name label. Exactly one such label is expected.
    for (QLabel *label : custom->findChildren<QLabel *>()) {
        if (label != name && label->isVisible() && label->geometry().center().y() == name->geometry().center().y())
            captions << label->text();
    }
    EXPECT_EQ(captions, QStringList{QStringLiteral("学生姓名：")});
    // total_hours 12 is shown as the hours text "12小时".
    EXPECT_EQ(custom->subjectAddreeLabel()->text(), QStringLiteral("12小时"));
    EXPECT_EQ(custom->contactPhoneLabel()->text(), "13900000015");
    EXPECT_EQ(nav->topViewController(), tab);
    QPointer<QWidget> guard(custom);
    // On the custom card the contact button only closes the popup: the flag is cleared, the
    // dismiss event is logged and no call is made.
    click(custom->nowContactBtn());
    EXPECT_FALSE(UiState::shared().isShowBool());
    EXPECT_TRUE(eventIds().contains("yuyuexinxiceng_dismiss"));
    EXPECT_TRUE(gone(guard));

    // A card without a teacher: the detail opens with the tips over it; the next one while the
    // tips are still up shows the same tips.
    tapCard(1);
    ASSERT_TRUE(qobject_cast<orders::CourseCardDetailScreen *>(nav->topViewController()));
    QPointer<orders::CallServicePopup> tips = overlayOf<orders::CallServicePopup>(window);
    ASSERT_TRUE(tips);
    // The tips box is centred vertically, y = (height − box height) / 2. For example, a 667-high
    // popup and a 300-high box give y 183.
    EXPECT_EQ(tips->backview()->y(), (tips->height() - tips->backview()->height()) / 2);
    nav->popViewController(false);
    tapCard(2);
    ASSERT_TRUE(qobject_cast<orders::CourseCardDetailScreen *>(nav->topViewController()));
    // Compared by pointer: the second card reuses the tips already up rather than adding a second
    // one.
    EXPECT_EQ(overlayOf<orders::CallServicePopup>(window), tips.data());

    // Its call goes to the hotline after the system asks; cancel takes the tips away.
    platform::Config::set("service/hotline", "400-123-4567");
    click(tips->telphoneButton());
    ASSERT_EQ(platform::Telephony::shared().calls().size(), 1);
    EXPECT_EQ(platform::Telephony::shared().calls().first().number, "4001234567");
    EXPECT_TRUE(platform::Telephony::shared().calls().first().askFirst);
    click(tips->cancelButton());
    EXPECT_TRUE(gone(tips));
}

TEST_F(CoursesTabActionsTest, VisitSuccessIsReportedAndThePromptFollows)
{
    auto chat = orderstest::registerChatStandIn();
    openTab({booked("9103"), booked("9104", "1")});
    tapMessage(0);
    auto *popup = overlayOf<orders::AwaitingVisitPopup>(window);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->titleLabel()->text(), QStringLiteral("等待老师上门"));
    EXPECT_EQ(popup->hourLabel()->text(), QStringLiteral("12小时"));
    EXPECT_EQ(popup->timeLabel()->text(), QStringLiteral("12月18日(周五)15:00"));
    EXPECT_TRUE(eventIds().contains("dengdailaoshishangmenceng_show"));

    // An address longer than its two lines shows a scroll indicator, a sign that more follows;
    // a short one shows none.
    QPlainTextEdit *address = popup->addressLabel();
    // Long enough to exceed the field's two lines, so the scroll bar becomes visible. The short
    // address below hides it again.
    address->setPlainText(QStringLiteral("北京市朝阳区望京街道望京花园东区 3 号楼 2 单元 1102 室"
                                         "（地铁 14 号线望京站 B 口出来向北走 200 米）"));
    EXPECT_TRUE(kwtest::waitUntil([&] { return address->verticalScrollBar()->isVisible(); }));
    address->setPlainText(QStringLiteral("望京西路 8 号"));
    EXPECT_TRUE(kwtest::waitUntil([&] { return !address->verticalScrollBar()->isVisible(); }));

    // The phone control may be used again and again; the popup stays.
    click(popup->telphoneClickBtn());
    // Two presses give two calls, each asking first, and the popup stays up.
    click(popup->telphoneClickBtn());
    EXPECT_EQ(platform::Telephony::shared().calls().size(), 2);
    EXPECT_TRUE(platform::Telephony::shared().calls().last().askFirst);
    EXPECT_TRUE(popup->isVisible());

    QPointer<QWidget> guard(popup);
    click(popup->visitSuccessBtn());
    // The popup is hidden or deleted right after the click, before any reply arrives.
    EXPECT_TRUE(guard.isNull() || !guard->isVisible()) << "gone before the reply";
    EXPECT_FALSE(UiState::shared().isShowBool());
    ASSERT_TRUE(waitForRequests(kVisitSuccess));
    EXPECT_EQ(lastBody(kVisitSuccess).value("data").toString(), "9103");
    EXPECT_EQ(lastBody(kVisitSuccess).value("objId").toString(), "String");

    // Accepted: the server's words, the messages again (not the cards), and the prompt, which
    // holds the queue while it is up.
    orders::NoticePopup *prompt = nullptr;
    // The assignment inside the condition keeps the found prompt for the checks below.
    ASSERT_TRUE(kwtest::waitUntil([&] { return (prompt = overlayOf<orders::NoticePopup>(window)); }));
    // This HUD is shown over the tab, hence hudTexts(tab).
    EXPECT_TRUE(hudTexts(tab).contains(QStringLiteral("上门成功，已通知家长")));
    EXPECT_EQ(prompt->descriptionLabel()->text(),
              QStringLiteral("老师辛苦了，请告知家长支付课时费用或进行课程确认哦！"));
    EXPECT_TRUE(UiState::shared().isShowBool());
    ASSERT_TRUE(waitForRequests(kMessages));
    // A success reloads only the messages; the cards are not requested.
    EXPECT_TRUE(server->requestsTo(kCards).isEmpty());
    ASSERT_TRUE(kwtest::waitUntil([&] { return tab->orderMessages().first().issuccess == "1"; }));
    click(prompt->understoodBtn());
    EXPECT_FALSE(UiState::shared().isShowBool());
}

TEST_F(CoursesTabActionsTest, AVisitSuccessTheServerRefusesOrThatFailsSaysSo)
{
    server->setValue("courses/forced",
                     QVariantMap{{"visitSuccess", QVariantMap{{"code", 5001}, {"msg", QStringLiteral("订单状态已改变")}}}});
    openTab({booked("9103")});
    tapMessage(0);
    click(overlayOf<orders::AwaitingVisitPopup>(window)->visitSuccessBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudTexts(tab).contains(QStringLiteral("订单状态已改变")); }));
    // When the server refuses, the notice prompt is never shown.
    EXPECT_FALSE(overlayOf<orders::NoticePopup>(window));
    EXPECT_FALSE(UiState::shared().isShowBool());

    // No exchange at all: "无网络连接".
    tapMessage(0);
    server->stop();
    click(overlayOf<orders::AwaitingVisitPopup>(window)->visitSuccessBtn());
    ASSERT_TRUE(kwtest::waitUntil([&] { return hudTexts().contains(QStringLiteral("无网络连接")); }));
    EXPECT_FALSE(UiState::shared().isShowBool());
}

TEST_F(CoursesTabActionsTest, VisitFailureIsReportedWithItsReason)
{
    openTab({booked("9103"), booked("9108")});
    tapMessage(0);
    click(overlayOf<orders::AwaitingVisitPopup>(window)->makeSureButton());
    EXPECT_TRUE(eventIds().contains("dengdailaoshishangmenceng_shangmenshibai_click"));
    EXPECT_TRUE(eventIds().contains("shangmenshibaiceng_show"));
    // Kept as a QPointer, so gone() can tell later when the layer has been deleted.
    QPointer<QWidget> layer = tab->tapView();
    orders::VisitFailurePopup *card = tab->complainForTeacherView();
    ASSERT_TRUE(layer && card);
    EXPECT_FALSE(overlayOf<orders::AwaitingVisitPopup>(window)) << "the failure card replaces it";
    EXPECT_EQ(card->complianTextView()->placeholder(), QStringLiteral("请输入上门失败的理由"));
    EXPECT_EQ(card->makeSureButton()->text(), QStringLiteral("提交"));
    EXPECT_TRUE(UiState::shared().isShowBool());

    // Empty: the platform alert, nothing sent.
    click(card->makeSureButton());
    ASSERT_EQ(platform::AlertController::visibleAlerts().size(), 1);
    auto *alert = platform::AlertController::visibleAlerts().first();
    EXPECT_EQ(alert->title(), QStringLiteral("提示："));
    EXPECT_EQ(alert->message(), QStringLiteral("理由不能为空"));
    click(alert->button(QStringLiteral("确定")));
    EXPECT_TRUE(server->requestsTo(kVisitFailure).isEmpty());

    // A refusal whose "msg" is null: the fixed words; the card stays with the typed reason.
    server->setValue("courses/forced", QVariantMap{{"visitFailure", QVariantMap{{"code", 5001}}}});
    card->complianTextView()->setText(QStringLiteral("学生不在家"));
    click(card->makeSureButton());
    ASSERT_TRUE(waitForRequests(kVisitFailure));
    const QJsonObject body = lastBody(kVisitFailure);
    EXPECT_EQ(body.value("objId").toString(), "TableColValueVO");
    EXPECT_EQ(body.value("data").toObject().value("value").toString(), QStringLiteral("学生不在家"));
    EXPECT_EQ(body.value("data").toObject().value("id").toString(), "9103");
    // The report carries the signed-in user's id from the session, next to the order id and the
    // typed reason.
    EXPECT_EQ(body.value("data").toObject().value("user_id").toString(),
              foundation::model::SessionManager::shared().userInfoValueForKey("user_id"));
    foundation::ui::ConfirmPopup *answer = nullptr;
    ASSERT_TRUE(kwtest::waitUntil([&] { return (answer = tab->tapinformationAlterView()); }));
    EXPECT_EQ(answer->contentLabel()->text(), QStringLiteral("服务器返回失败"));
    EXPECT_TRUE(layer);
    EXPECT_EQ(card->complianTextView()->text(), QStringLiteral("学生不在家"));
    EXPECT_TRUE(UiState::shared().isShowBool());
    click(answer->onlyMakeSureButton());

    // Accepted: the layer goes, "提交成功", and its "确定" reloads both lists.
    server->withState([](QVariantMap &state) { state.remove("courses/forced"); });
    click(card->makeSureButton());
    ASSERT_TRUE(kwtest::waitUntil([&] {
        answer = tab->tapinformationAlterView();
        return answer && answer->contentLabel()->text() == QStringLiteral("提交成功");
    }));
    EXPECT_FALSE(UiState::shared().isShowBool());
    EXPECT_TRUE(gone(layer));
    // Cleared before "确定", so the kCards wait below sees the reload that this button starts.
    server->clearRequests();
    click(answer->onlyMakeSureButton());
    ASSERT_TRUE(waitForRequests(kCards));
    ASSERT_TRUE(kwtest::waitUntil([&] { return tab->orderMessages().size() == 1; }));
    // The reload returns only 9108, the row left after the reported failure.
    EXPECT_EQ(tab->orderMessages().first().order_id, "9108");

    // Cancel: the layer goes and the queue may show its popups again.
    tapMessage(0);
    click(overlayOf<orders::AwaitingVisitPopup>(window)->makeSureButton());
    layer = tab->tapView();
    click(tab->complainForTeacherView()->cancleButton());
    EXPECT_TRUE(eventIds().contains("shangmenshibaiceng_quxiao_click"));
    EXPECT_FALSE(UiState::shared().isShowBool());
    EXPECT_TRUE(gone(layer));
}

TEST_F(CoursesTabActionsTest, TheFailureCardRisesForTheKeyboardByScreenSize)
{
    // Only the card's 300×260 size is used; the result never keeps its x 37 or y 200.
    const QRect card(37, 200, 300, 260);
    const struct {
        QSize screen;
        int top;
    } cases[] = {{{320, 480}, 10}, {{320, 568}, 40}, {{375, 667}, 65}, {{414, 736}, 100},
                 {{360, 640}, 0}};
    for (const auto &c : cases) {
        // The frame keeps the card's size and is centred across, e.g. (375 − 300) / 2 = 37. The
        // top depends on the screen: 10, 40, 65 and 100 for the four heights listed, and 0 for
        // 360×640.
        const QRect up = CoursesTabScreen::returnFrameForComplainFrame(c.screen, card);
        EXPECT_EQ(up, QRect((c.screen.width() - 300) / 2, c.top, 300, 260)) << c.screen.width();
    }
}

TEST_F(CoursesTabActionsTest, WaitingPopupChatAndFailureButtonWithoutCallback)
{
    auto chat = orderstest::registerChatStandIn();
    openTab({booked("9103")});
    tapMessage(0);
    auto *popup = overlayOf<orders::AwaitingVisitPopup>(window);
    ASSERT_TRUE(popup);
    click(popup->messageClickBtn());
    auto *opened = dynamic_cast<orderstest::ChatStandIn *>(nav->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->chatter, "20101");
    // The chat is one-to-one; the ext dictionary carries the student's role 1, gender "U",
    // nickname and type 0.
    EXPECT_FALSE(opened->isGroup);
    EXPECT_EQ(opened->extDict.value("tag_role").toInt(), 1);
    EXPECT_EQ(opened->extDict.value("tag_gender").toString(), "U");
    EXPECT_EQ(opened->extDict.value("tag_nickname").toString(), QStringLiteral("钱多多"));
    EXPECT_EQ(opened->extDict.value("type").toInt(), 0);
    EXPECT_FALSE(UiState::shared().isShowBool());

    // Told the failure does not matter, the failure button only closes the popup; told it does
    // but given no callback, it does nothing.
    auto *plain = new orders::AwaitingVisitPopup(orders::OrderPopupBase::screenBounds());
    window.addOverlay(plain);
    plain->show();
    // With true the button does nothing and the popup stays; with false it only closes the popup.
    plain->setIsFailed(true);
    click(plain->makeSureButton());
    EXPECT_TRUE(plain->isVisible());
    QPointer<QWidget> guard(plain);
    plain->setIsFailed(false);
    click(plain->makeSureButton());
    EXPECT_TRUE(gone(guard));
}

TEST_F(CoursesTabActionsTest, TheHotlineStripOffersTheCallEachTime)
{
    platform::Config::set("service/hotline", "400-123-4567");
    // Only the given x and y are kept: the bar is as wide as the screen and 50 high.
    orders::HotlineBar bar(QRect(0, 300, 10, 10));
    EXPECT_EQ(bar.geometry(), QRect(0, 300, platform::Device::screenSizePoints().width(), 50));
    // The button shows the hotline with five leading spaces, but the dialled number is its digits
    // only.
    EXPECT_EQ(bar.button()->text(), QStringLiteral("     400-123-4567"));
    click(bar.button());
    click(bar.button());
    const auto calls = platform::Telephony::shared().calls();
    ASSERT_EQ(calls.size(), 2);
    // Each press makes a separate call, and each one asks first.
    for (const auto &call : calls) {
        EXPECT_EQ(call.number, "4001234567");
        EXPECT_TRUE(call.askFirst);
    }
}
