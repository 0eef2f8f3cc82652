#include "ChatStandIn.h"
#include "foundation/model/UiState.h"
#include "platform/ui/NavigationController.h"
#include "foundation/ui/PopupBox.h"
#include "orders/NoticePopup.h"
#include "orders/OrdersApi.h"
#include "orders/RefusalPopup.h"
#include "orders/ReservationPopup.h"
#include "platform/services/Analytics.h"
#include "platform/services/Telephony.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using foundation::model::UiState;
using orders::NoticePopup;
using orders::RefusalPopup;
using orders::ReservationPopup;

namespace {

const QRect kScreen(0, 0, 375, 667);

struct Host
{
    QWidget window;
    Host()
    {
        window.resize(375, 667);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    template <typename T>
    T *lay(T *popup)
    {
        popup->setParent(&window);
        popup->show();
        return popup;
    }
};

// A new order as the order queue hands it over, read as the popup's creator reads it.
orders::RegistrationOrder popupOrder(const QString &address)
{
    return orders::ordersApi::registrationOrderFrom(
        {{"orderid", "9001"},         {"student_nick_name", "小明"},
         {"fdsubject", "初二数学"},    {"address", address},
         {"student_mobile", "139-0000 0001"}, {"sxtime", "12月14日 18:00"},
         {"student_id", 20001},       {"student_avatar", "/a.png"},
         {"student_avatar_new", "$/a.png"},  {"student_gender", QVariant()}});
}

// Where `w` lies in the card of its popup.
QRect inCard(const QWidget *w, const QWidget *card)
{
    return QRect(w->mapTo(card, QPoint(0, 0)), w->size());
}

// The parts are visible, inside the card and, in the order given, left of one another without
// overlapping.
void expectSideBySide(const QWidget *card, std::initializer_list<const QWidget *> parts)
{
    const QWidget *before = nullptr;
    for (const QWidget *part : parts) {
        SCOPED_TRACE(part->objectName().toStdString());
        EXPECT_TRUE(part->isVisible());
        EXPECT_TRUE(card->rect().contains(inCard(part, card)));
        if (before) {
            EXPECT_LE(inCard(before, card).right(), inCard(part, card).left());
        }
        before = part;
    }
}

bool reported(const QString &id, const QString &label)
{
    for (const auto &r : platform::Analytics::shared().records("event")) {
        if (r.id == id && r.label == label)
            return true;
    }
    return false;
}

}  // namespace

TEST(OrderPopupViewsTest, ReservationPopupShowsTheOrderAndPullsThePhoneRowUpForAShortAddress)
{
    Host host;
    auto *popup = host.lay(new ReservationPopup(kScreen));
    EXPECT_TRUE(reported("yuyuexinxiceng_show", "进入预约信息层"));
    EXPECT_EQ(popup->backview()->geometry(), QRect(10, 183, 355, 290));
    EXPECT_EQ(popup->titleLabel()->text(), "预约信息");
    EXPECT_EQ(popup->closeBtn()->geometry(), QRect(315, 0, 40, 40));

    popup->fillWithOrder(popupOrder("望京花园 3 号楼"));
    EXPECT_EQ(popup->studentNameLabel()->text(), "小明");
    EXPECT_EQ(popup->tutorshipSubjectLabel()->text(), "初二数学");
    EXPECT_EQ(popup->contactPhoneLabel()->text(), "139-0000 0001");
    EXPECT_EQ(popup->descriptionLabel()->text(), "该订单将在12月14日 18:00失效，请尽快联系");
    EXPECT_EQ(popup->order().orderid, "9001");
    // One line: the phone caption, number and icons move up by 20; the answers stay.
    QWidget *card = popup->backview();
    EXPECT_EQ(popup->titlePhoneLabel()->y(), 140);
    EXPECT_EQ(popup->contactPhoneLabel()->y(), 140);
    expectSideBySide(card, {popup->titlePhoneLabel(), popup->contactPhoneLabel(),
                            popup->telMesView()});
    expectSideBySide(card, {popup->messageClickBtn(), popup->telphoneClickBtn()});
    // The icons stand on the phone row, at the card's right, as far in as the answers.
    const QRect icons = inCard(popup->telMesView(), card);
    EXPECT_LE(qAbs(icons.center().y() - inCard(popup->contactPhoneLabel(), card).center().y()), 1);
    EXPECT_EQ(icons.right(), inCard(popup->nowContactBtn(), card).right());
    // The answers: "残忍拒绝" then "马上联系", 40 high, 200 down, the lapse line under them.
    expectSideBySide(card, {popup->noContactBtn(), popup->nowContactBtn()});
    for (QPushButton *answer : {popup->noContactBtn(), popup->nowContactBtn()}) {
        EXPECT_EQ(answer->y(), 200);
        EXPECT_EQ(answer->height(), 40);
        EXPECT_GE(answer->width(), 160);
    }
    EXPECT_EQ(popup->noContactBtn()->text(), "残忍拒绝");
    EXPECT_EQ(popup->nowContactBtn()->text(), "马上联系");
    EXPECT_EQ(popup->descriptionLabel()->y(), 260);

    auto *two = host.lay(new ReservationPopup(kScreen));
    two->fillWithOrder(popupOrder(QString(40, QChar(0x5730))));  // forty characters: two lines
    EXPECT_EQ(two->subjectAddreeLabel()->height(), 40);
    EXPECT_EQ(two->titlePhoneLabel()->y(), 160);
    EXPECT_LE(qAbs(inCard(two->telMesView(), two->backview()).center().y() -
                   inCard(two->contactPhoneLabel(), two->backview()).center().y()), 1);
    EXPECT_EQ(two->nowContactBtn()->y(), 200);
}

TEST(OrderPopupViewsTest, ChatProfileFillsGapsWithEmptyTextsAndMarksTheStudent)
{
    const QVariantMap ext = ReservationPopup::chatExtDict(popupOrder("x"));
    EXPECT_EQ(ext.value("tag_gender").toString(), "");
    EXPECT_EQ(ext.value("tag_gender").typeId(), QMetaType::QString);
    EXPECT_EQ(ext.value("tag_nickname").toString(), "小明");
    EXPECT_EQ(ext.value("tag_avatar_new").toString(), "$/a.png");
    EXPECT_EQ(ext.value("tag_role"), QVariant(1));
    EXPECT_EQ(ext.value("type"), QVariant(0));
    EXPECT_EQ(ReservationPopup::chatterOf(popupOrder("x")), "20001");
    EXPECT_EQ(ReservationPopup::chatterOf({}), "");
    EXPECT_EQ(ReservationPopup::chatExtDict({}).value("tag_avatar").typeId(), QMetaType::QString);
    EXPECT_EQ(ReservationPopup::chatExtDict({}).value("tag_avatar").toString(), "");
}

TEST(OrderPopupViewsTest, ChatIconRemovesThePopupAndPhoneIconOffersTheCallEachTime)
{
    Host host;
    auto *popup = host.lay(new ReservationPopup(kScreen));
    popup->fillWithOrder(popupOrder("x"));
    QPointer<ReservationPopup> guard(popup);
    platform::Telephony::shared().reset();

    QTest::mouseClick(popup->telphoneClickBtn(), Qt::LeftButton);
    QTest::mouseClick(popup->telphoneClickBtn(), Qt::LeftButton);
    const auto calls = platform::Telephony::shared().calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].number, "13900000001");
    EXPECT_TRUE(calls[0].askFirst);
    EXPECT_TRUE(reported("yuyuexixinceng_dianhua_click", "预约信息层_电话_点击"));
    EXPECT_TRUE(guard);

    // With a chat screen in the build and a stack to open it on, the chat icon opens it.
    const auto chatScreen = orderstest::registerChatStandIn();
    auto *nav = new platform::NavigationController(new platform::ViewController);
    std::unique_ptr<platform::NavigationController> ownNav(nav);
    UiState::shared().setNav(nav);
    bool chatOpened = false;
    QObject::connect(popup, &ReservationPopup::answered, [&](shell::OrderAnswer answer) {
        chatOpened = answer == shell::OrderAnswer::Chat;
    });
    QTest::mouseClick(popup->messageClickBtn(), Qt::LeftButton);
    EXPECT_TRUE(chatOpened);
    EXPECT_EQ(nav->topViewController()->pageName(), "ChatViewController");
    EXPECT_TRUE(reported("yuyuexixinceng_xinxi_click", "预约信息层_信息_点击"));
    EXPECT_TRUE(guard);  // it stands still for 0.3 s first
    EXPECT_TRUE(kwtest::waitUntil([&] {
        kwtest::flushDeletes();
        return guard.isNull();
    }));
}

TEST(OrderPopupViewsTest, RefusalPopupRecordsTheChoice)
{
    Host host;
    auto *popup = host.lay(new RefusalPopup(kScreen));
    EXPECT_EQ(popup->selectIndex(), 0);
    EXPECT_EQ(popup->typedText(), "");
    EXPECT_EQ(popup->backview()->geometry(), QRect(10, 183, 355, 300));
    EXPECT_TRUE(popup->contentView()->isHidden());
    EXPECT_EQ(popup->selectButton(1)->text(), "首次上门时间与我的时间不相符");
    EXPECT_EQ(popup->noPayBtn()->text(), "取消");
    EXPECT_EQ(popup->tureBtn()->text(), "确定");

    QTest::mouseClick(popup->selectButton(2), Qt::LeftButton);
    EXPECT_EQ(popup->selectIndex(), 2);

    // "其他" shows the text view and grows the card to 380, centred again.
    QTest::mouseClick(popup->selectButton(5), Qt::LeftButton);
    EXPECT_EQ(popup->selectIndex(), 5);
    EXPECT_FALSE(popup->contentView()->isHidden());
    EXPECT_EQ(popup->backview()->geometry(), QRect(10, (667 - 380) / 2, 355, 380));
    EXPECT_EQ(popup->lineLabel()->y(), 340);
    EXPECT_EQ(popup->tureBtn()->y(), 341);

    // Editing lifts the card above the keyboard, clears the placeholder and records the text.
    QPlainTextEdit *text = popup->contentView();
    EXPECT_EQ(text->toPlainText(), "请填写其他原因");
    text->setFocus();
    ASSERT_TRUE(kwtest::waitUntil([&] { return text->hasFocus(); }));
    EXPECT_EQ(popup->backview()->y(), (667 - 380) / 2 - 130);
    EXPECT_EQ(text->toPlainText(), "");
    QTest::keyClicks(text, "busy");
    EXPECT_EQ(popup->typedText(), "busy");
    // Deleting it all leaves the text empty; the placeholder itself never counts.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(popup->typedText(), "");
    text->setPlainText("请填写其他原因");
    EXPECT_EQ(popup->typedText(), "");
    text->setPlainText("x");
    // A tap outside ends editing and centres the card; an empty text gets its placeholder back.
    text->setPlainText("");
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(text->hasFocus());
    EXPECT_EQ(text->toPlainText(), "请填写其他原因");
    EXPECT_EQ(popup->backview()->y(), (667 - 380) / 2);

    // Back to a fixed reason: the card shrinks to 300; the typed text stays but is not used.
    text->setPlainText("typed");
    QTest::mouseClick(popup->selectButton(2), Qt::LeftButton);
    EXPECT_TRUE(text->isHidden());
    EXPECT_EQ(popup->backview()->geometry(), QRect(10, 183, 355, 300));
    EXPECT_EQ(popup->typedText(), "typed");
    EXPECT_EQ(popup->reason(), "距离太远");
}

// What the shell's queue learns from a popup it only knows as a shell::OrderPopup.
TEST(OrderPopupViewsTest, EachButtonSaysItsAnswerAndTheRefusalCarriesItsReason)
{
    using shell::OrderAnswer;
    Host host;
    QList<QPair<OrderAnswer, QString>> heard;
    auto listen = [&](shell::OrderPopup *popup) {
        QObject::connect(popup, &shell::OrderPopup::answered,
                         [&](OrderAnswer answer, const QString &reason) {
                             heard.append({answer, reason});
                         });
        return popup;
    };
    auto expectHeard = [&](OrderAnswer answer, const QString &reason) {
        ASSERT_EQ(heard.size(), 1);
        EXPECT_EQ(heard.first().first, answer);
        EXPECT_EQ(heard.first().second, reason);
        heard.clear();
    };

    auto *reservation = host.lay(new ReservationPopup(kScreen));
    listen(reservation);
    QTest::mouseClick(reservation->nowContactBtn(), Qt::LeftButton);
    expectHeard(OrderAnswer::Accepted, "");
    QTest::mouseClick(reservation->noContactBtn(), Qt::LeftButton);
    expectHeard(OrderAnswer::Refused, "");
    QTest::mouseClick(reservation->closeBtn(), Qt::LeftButton);
    expectHeard(OrderAnswer::Closed, "");

    auto *notice = host.lay(new NoticePopup(kScreen));
    listen(notice);
    QTest::mouseClick(notice->understoodBtn(), Qt::LeftButton);
    expectHeard(OrderAnswer::Accepted, "");
    QTest::mouseClick(notice->closeBtn(), Qt::LeftButton);
    expectHeard(OrderAnswer::Closed, "");

    // "确定" is held back, with its message, until the choice is complete.
    auto *refusal = host.lay(new RefusalPopup(kScreen));
    listen(refusal);
    QTest::mouseClick(refusal->tureBtn(), Qt::LeftButton);
    EXPECT_TRUE(heard.isEmpty());
    QTest::mouseClick(refusal->selectButton(5), Qt::LeftButton);
    refusal->contentView()->setPlainText("  ");
    QTest::mouseClick(refusal->tureBtn(), Qt::LeftButton);
    EXPECT_TRUE(heard.isEmpty());
    refusal->contentView()->setPlainText("这周出差");
    QTest::mouseClick(refusal->tureBtn(), Qt::LeftButton);
    expectHeard(OrderAnswer::Refused, "这周出差");
    QTest::mouseClick(refusal->selectButton(3), Qt::LeftButton);
    QTest::mouseClick(refusal->tureBtn(), Qt::LeftButton);
    expectHeard(OrderAnswer::Refused, "科目/年级与所教不匹配");
    QTest::mouseClick(refusal->noPayBtn(), Qt::LeftButton);
    expectHeard(OrderAnswer::Closed, "");

    // An opener with rules of its own gets every "确定".
    auto *lenient = host.lay(new RefusalPopup(kScreen));
    lenient->setChecksChoice(false);
    listen(lenient);
    QTest::mouseClick(lenient->tureBtn(), Qt::LeftButton);
    expectHeard(OrderAnswer::Refused, "");
}

TEST(OrderPopupViewsTest, RefusalReasonsByIndex)
{
    const struct {
        qint64 index;
        const char *reason;
    } cases[] = {{0, ""},
                 {1, "首次上门时间与我的时间不相符"},
                 {2, "距离太远"},
                 {3, "科目/年级与所教不匹配"},
                 {4, "临时有事"},
                 {5, "typed"},
                 {6, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(RefusalPopup::reasonText(c.index, "typed"), QString::fromUtf8(c.reason))
            << c.index;
}

TEST(OrderPopupViewsTest, WarmPromptLaysOutPictureTextAndButton)
{
    Host host;
    auto *prompt = host.lay(new NoticePopup(kScreen));
    prompt->setPicture("老师列表空@3x.png");
    prompt->setDescription("您在12月13日 16:30之前错过了3个大单知屿再给您派单时要及时接单哦！");
    EXPECT_EQ(prompt->backview()->geometry(), QRect(10, (667 - 270) / 2, 355, 270));
    EXPECT_EQ(prompt->titleLabel()->text(), "温馨提示");
    EXPECT_EQ(prompt->smallImage()->geometry(), QRect((355 - 100) / 2, 60, 100, 100));
    EXPECT_FALSE(prompt->smallImage()->pixmap().isNull());
    EXPECT_EQ(prompt->descriptionLabel()->text(),
              "您在12月13日 16:30之前错过了3个大单知屿再给您派单时要及时接单哦！");
    EXPECT_EQ(prompt->descriptionLabel()->geometry(), QRect(10, 170, 335, 60));
    // "知道了" fills the foot of the card under its rule, as wide as the text above it.
    QPushButton *understood = prompt->understoodBtn();
    EXPECT_EQ(understood->text(), "知道了");
    EXPECT_TRUE(understood->isVisible());
    const QRect button = inCard(understood, prompt->backview());
    EXPECT_GE(button.top(), prompt->descriptionLabel()->geometry().bottom() + 1);
    EXPECT_EQ(button.bottom(), prompt->backview()->height() - 1);
    EXPECT_GE(button.height(), 39);
    EXPECT_EQ(button.left(), prompt->descriptionLabel()->x());
    EXPECT_EQ(button.width(), prompt->descriptionLabel()->width());
}

// What the notice popup is opened with by name, read from its arguments.
TEST(OrderPopupViewsTest, NoticeArgumentsTakeTheTextElseTheServersMessage)
{
    const struct {
        QVariantMap fields;
        const char *picture;
        const char *text;
        qsizetype orders;
    } cases[] = {
        {{{"text", "错过了3个大单"}, {"msg", "服务器通知"}, {"picture", "p.png"}}, "p.png", "错过了3个大单", 0},
        {{{"msg", "服务器通知"}}, "", "服务器通知", 0},
        {{{"text", ""}, {"msg", "服务器通知"}}, "", "", 0},
        {{{"arra", QVariantList{QVariantMap{{"orderid", "1"}}, QVariantMap{{"orderid", "2"}}}}}, "", "", 2},
        {{}, "", "", 0},
    };
    for (const auto &c : cases) {
        const orders::NoticeFields n = orders::ordersApi::noticeFieldsFrom(c.fields);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(n.picture, QString::fromUtf8(c.picture));
        EXPECT_EQ(n.text, QString::fromUtf8(c.text));
        EXPECT_EQ(n.arra.size(), c.orders);
    }
}

TEST(OrderPopupViewsTest, TelephonyDialsOnlyWhatADiallerUnderstands)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {{"139-0000 0001", "13900000001"},
                 {"+86 139 0000 0001", "+8613900000001"},
                 {"1+2", "12"},
                 {"*21#", "*21#"},
                 {"javascript:alert(1)", "1"},
                 {"１３９", ""},
                 {"+", ""},
                 {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(platform::Telephony::sanitizedNumber(QString::fromUtf8(c.in)),
                  QString::fromUtf8(c.out))
            << c.in;

    auto &phone = platform::Telephony::shared();
    phone.reset();
    EXPECT_FALSE(phone.dial("--", false));
    EXPECT_TRUE(phone.openURL(QUrl("tel:139-0000-0002")));
    EXPECT_TRUE(phone.openURL(QUrl("telprompt://13900000003")));
    EXPECT_FALSE(phone.openURL(QUrl("https://example.com/13900000004")));
    phone.setCanCallForTesting(false);
    EXPECT_FALSE(phone.dial("13900000005", true));
    const auto calls = phone.calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].number, "13900000002");
    EXPECT_FALSE(calls[0].askFirst);
    EXPECT_EQ(calls[1].number, "13900000003");
    EXPECT_TRUE(calls[1].askFirst);
}
