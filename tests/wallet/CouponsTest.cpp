// The coupon lists: sorting into sections, headings, the 20-coupon page rule, pages asked again,
// the exchange code and the choice of a coupon for an order.
#include "WalletFixture.h"

#include "mine/web/WebPageScreen.h"
#include "platform/services/Application.h"
#include "platform/ui/Images.h"
#include "wallet/CouponRow.h"
#include "wallet/CouponsScreen.h"

#include <QPushButton>

using namespace wallet;

namespace {

// Builds one coupon record in the shape the coupon list returns, with every value a string,
// amounts and minimums included. Odd ids get a description and even ids an empty one, so
// neighbouring rows differ. `limit` fills "amount_limit", the order minimum that the order test
// varies.
QJsonObject coupon(int id, const QString &type, const QString &limit = "0")
{
    return QJsonObject{{"id", QString::number(id)}, {"title", QStringLiteral("代金券%1").arg(id)},
                       {"description", id % 2 ? "满100可用" : ""}, {"voucher_type", "1"},
                       {"money", "50"}, {"remark", "限一对一"}, {"type", type},
                       {"amount_limit", limit}, {"yxday", "2016.12.01-2017.03.01"}};
}

// Makes `count` coupons of one type with consecutive ids starting at `first`; for example,
// coupons(3, "1", 5) gives ids 5, 6 and 7.
QJsonArray coupons(int count, const QString &type = "0", int first = 1)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(coupon(first + i, type));
    return out;
}

}  // namespace

class CouponsTest : public WalletTest
{
protected:
    // The list request count is read before opening because earlier screens in the same test have
    // already asked. A fixed total would therefore return before this screen's own answer has been
    // handled.
    CouponsScreen *openCoupons()
    {
        const int lists = requestCount(walletApi::kCouponListPath);
        auto *screen = open(new CouponsScreen);
        waitFor(walletApi::kCouponListPath, lists + 1);
        return screen;
    }
};

TEST_F(CouponsTest, SectionsHeadingsAndRows)
{
    QJsonArray list = coupons(2);
    // A remark that is there but empty leaves no empty brackets.
    QJsonObject blankRemark = list.at(1).toObject();
    blankRemark.insert("remark", "");
    list.replace(1, blankRemark);
    // A type "1" coupon and a type "2" coupon land in the unusable section in that order, and
    // their rows get the expired stamp and the used stamp respectively.
    list.append(coupon(10, "1"));
    list.append(coupon(11, "2"));
    // The trial card has voucher_type "3" and money "2", so it shows "2小时" on the trial-card
    // picture. With no "yxday" its validity reads "长期有效", and with no "remark" its remark is
    // empty.
    QJsonObject trial = coupon(12, "0");
    trial.insert("voucher_type", "3");
    trial.insert("money", "2");
    trial.insert("description", "");
    trial.remove("yxday");
    trial.remove("remark");
    list.append(trial);
    devserver::setWalletCoupons(server, userId, list);
    auto *screen = openCoupons();
    EXPECT_FALSE(screen->isLoadingShown());
    // The usable section holds the three type "0" coupons, ids 1, 2 and 12.
    ASSERT_EQ(screen->usable().size(), 3);
    ASSERT_EQ(screen->unusable().size(), 2);
    EXPECT_TRUE(screen->isHaveLostCoupon());
    // The stand-in counts the usable and unusable coupons in "yy_num" and "fyy_num".
    EXPECT_EQ(screen->headings(), QStringList({"可用代金券(3)", "不可用代金券(2)"}));

    const auto usable = screen->rows(0);
    EXPECT_EQ(usable.at(0)->amountText(), "¥50");
    EXPECT_EQ(usable.at(0)->ticketPicture(), "代金券.png");
    // The rows with a ribbon here, ids 1 and 11, are odd ids and carry a description. Id 2 has an
    // empty description and shows no ribbon.
    EXPECT_TRUE(usable.at(0)->ribbonVisible());
    EXPECT_FALSE(usable.at(1)->ribbonVisible());
    EXPECT_EQ(usable.at(0)->remarkText(), "(限一对一)");
    EXPECT_EQ(usable.at(1)->remarkText(), "");
    EXPECT_EQ(usable.at(0)->stampPicture(), "");
    EXPECT_EQ(usable.at(2)->amountText(), "2小时");
    EXPECT_EQ(usable.at(2)->ticketPicture(), "免费试听卡.png");
    EXPECT_EQ(usable.at(2)->validityText(), "长期有效");
    EXPECT_EQ(usable.at(2)->remarkText(), "");
    EXPECT_EQ(screen->rows(1).at(0)->stampPicture(), "代金券已过期.png");
    EXPECT_EQ(screen->rows(1).at(1)->stampPicture(), "代金券已使用.png");
    EXPECT_TRUE(screen->rows(1).at(1)->ribbonVisible());
    EXPECT_TRUE(events().contains("enter_my_coupon"));
}

TEST(CouponTicketTest, TheStubsDashedEdgeStandsLeftOfEveryText)
{
    // The dashed edge is the column of the ticket's middle band (between its rounded ends)
    // that carries the most colour on the white; the texts start right of it.
    for (int width : {320, 375, 414}) {
        // Each common phone width takes its row height and ticket rectangle from CouponRow, so the
        // picture is scaled the way a row draws it.
        const QSize row(width, CouponRow::rowHeight(width));
        const QRect ticket = CouponRow::ticketRect(row);
        for (const char *name : {"代金券.png", "免费试听卡.png"}) {
            SCOPED_TRACE(std::to_string(width) + " " + name);
            const QImage picture =
                platform::Images::named(QString::fromUtf8(name), ticket.size()).toImage();
            ASSERT_FALSE(picture.isNull());
            // `ratio` converts ticket pixels to picture pixels. A picture twice the ticket's width
            // gives a ratio of 2, so the scan skips the first 40 picture columns.
            const qreal ratio = picture.width() / qreal(ticket.width());
            // `edge` stays -1 only when no column has any ink, and the assert on `most` stops the
            // test before that value is used.
            int edge = -1;
            int most = 0;
            // From past the coloured band to the right rounded end.
            for (int x = int(20 * ratio); x < picture.width() - int(10 * ratio); ++x) {
                int inked = 0;
                // Only the middle half of the height is sampled: rows 25 to 74 of a 100-pixel-high
                // picture.
                for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y) {
                    // Inside the ticket everything but the edge is white.
                    const QColor c = picture.pixelColor(x, y);
                    // A pixel counts as ink when it is not transparent and its channels together
                    // fall more than 40 short of white. For example, (250,250,250) is 15 short and
                    // is ignored, while (200,200,200) is 165 short and counts.
                    inked += c.alpha() > 0 && 3 * 255 - c.red() - c.green() - c.blue() > 40 ? 1 : 0;
                }
                // The strict comparison keeps the leftmost of equally inked columns.
                if (inked > most) {
                    most = inked;
                    edge = x;
                }
            }
            ASSERT_GT(most, 0) << "the dashed edge was found";
            // The picture column is mapped back to row coordinates and truncated, then one pixel
            // is added. The texts must therefore start at least two pixels right of the truncated
            // column.
            const int edgeInRow = ticket.left() + int(edge / ratio) + 1;
            EXPECT_LT(edgeInRow, CouponRow::textLeft(width));
        }
    }
}

TEST_F(CouponsTest, NoCouponAndNoUsableCoupon)
{
    devserver::setWalletCoupons(server, userId, {});
    auto *empty = openCoupons();
    EXPECT_TRUE(empty->isEmptyStateShown());
    EXPECT_TRUE(empty->headings().isEmpty());
    EXPECT_FALSE(empty->isHaveCoupon());

    devserver::setWalletCoupons(server, userId, coupons(2, "1"));
    auto *lost = openCoupons();
    // With only unusable coupons, the usable section shows a placeholder row, and both headings
    // appear with a count of 0 for usable.
    EXPECT_TRUE(lost->showsNoCouponRow());
    EXPECT_EQ(lost->headings(), QStringList({"可用代金券(0)", "不可用代金券(2)"}));
    EXPECT_FALSE(lost->isEmptyStateShown());
}

TEST_F(CouponsTest, TwentyMeanMoreAndAPageAskedAgainReplacesItsRows)
{
    // 19 coupons is one short of a full page of 20, so no further page is offered.
    devserver::setWalletCoupons(server, userId, coupons(19));
    auto *few = openCoupons();
    EXPECT_FALSE(few->hasMorePages());

    devserver::setWalletCoupons(server, userId, coupons(25));
    auto *screen = openCoupons();
    // A full first page of 20 out of 25 means another page may follow.
    EXPECT_TRUE(screen->hasMorePages());
    EXPECT_EQ(screen->usable().size(), 20);
    screen->tableviewFooterRefresh();
    waitFor(walletApi::kCouponListPath, requestCount(walletApi::kCouponListPath));
    // Page 2 brings the remaining 5 coupons. Being fewer than 20, they end the paging.
    ASSERT_TRUE(kwtest::waitUntil([&] { return screen->usable().size() == 25; }));
    EXPECT_EQ(screen->usable().size(), 25);
    EXPECT_EQ(screen->page(), 2);
    EXPECT_FALSE(screen->hasMorePages());
    // Coming back asks the current page again; its coupons are not added twice.
    push(new platform::ViewController);
    const int before = requestCount(walletApi::kCouponListPath);
    nav->popViewController(false);
    waitFor(walletApi::kCouponListPath, before + 1);
    // The request repeats page "2", the page already loaded, and the count stays at 25, so that
    // page's rows are replaced rather than appended.
    EXPECT_EQ(lastBody(walletApi::kCouponListPath).value("data").toObject().value("page").toString(), "2");
    EXPECT_EQ(screen->usable().size(), 25);

    // A refused page shows why and keeps the list.
    devserver::forceWalletReply(server, walletApi::kCouponListPath,
                                {{"code", 5001}, {"msg", "系统繁忙"}});
    screen->tableviewHeaderRefresh();
    // The refresh is the second request after `before`, because returning to the screen made the
    // first.
    waitFor(walletApi::kCouponListPath, before + 2);
    EXPECT_TRUE(huds().contains("系统繁忙"));
    EXPECT_EQ(screen->usable().size(), 25);
}

TEST_F(CouponsTest, ExchangeCodes)
{
    devserver::setWalletCoupons(server, userId, {});
    devserver::addExchangeCode(server, "GIFT88", coupon(0, "0"));
    auto *screen = openCoupons();
    // An empty field is refused with an alert on the client, before any save request.
    click(screen->exchangeButton());
    EXPECT_EQ(alerts(), QStringList({"|兑换码为空"}));
    closeAlerts();
    type(screen->exchangeField(), "NOPE");
    click(screen->exchangeButton());
    // The button is disabled right after the tap, while the save request is still unanswered.
    EXPECT_FALSE(screen->exchangeButton()->isEnabled());
    waitFor(walletApi::kCouponSavePath);
    EXPECT_TRUE(huds().contains("兑换码无效"));
    screen->exchangeField()->clear();
    type(screen->exchangeField(), "GIFT88");
    // A valid code reloads the list, so the list count is taken before the tap.
    const int lists = requestCount(walletApi::kCouponListPath);
    click(screen->exchangeButton());
    // This is the second save overall; the first carried "NOPE".
    waitFor(walletApi::kCouponSavePath, 2);
    waitFor(walletApi::kCouponListPath, lists + 1);
    EXPECT_EQ(screen->usable().size(), 1);
    EXPECT_EQ(screen->exchangeField()->text(), "GIFT88");
    EXPECT_TRUE(events().contains("my_coupon_exchange"));
}

TEST_F(CouponsTest, ChoosingACouponForAnOrder)
{
    QJsonArray list;
    // Ids 1 to 4 differ only in their minimum. Id 5 is type "2" and is unusable whatever its
    // minimum.
    list.append(coupon(1, "0", "150"));
    list.append(coupon(2, "0", "100"));
    list.append(coupon(3, "0", "99.95"));
    list.append(coupon(4, "0", "0"));
    list.append(coupon(5, "2", "0"));
    devserver::setWalletCoupons(server, userId, list);
    auto *choice = new ChooseCouponScreen;
    choice->setOrderId("1001");
    choice->setMoneyOfCoupon("99.9");
    // Coupon 4 is already applied to the order, which is why its usable row shows the tick.
    choice->setCheckCouponId("4");
    open(choice);
    waitFor(walletApi::kCouponListPath);
    EXPECT_EQ(lastBody(walletApi::kCouponListPath).value("data").toObject().value("orderId").toString(), "1001");
    // Minimums are compared in cents: 99.95 is above an order of 99.90.
    QStringList usable;
    for (const Coupon &c : choice->usable())
        usable << c.id;
    EXPECT_EQ(usable, QStringList({"4"}));
    EXPECT_EQ(choice->unusable().size(), 4);
    EXPECT_TRUE(choice->rows(0).at(0)->tickVisible());
    // Unusable rows let mouse events pass through, so tapping them chooses nothing.
    EXPECT_TRUE(choice->rows(1).at(0)->testAttribute(Qt::WA_TransparentForMouseEvents));

    QList<std::optional<Coupon>> chosen;
    QString appliedAfter = "unset";
    // The slot reads checkCouponId while the signal is being handled, which shows that the applied
    // id is already cleared when couponChosen fires.
    QObject::connect(choice, &ChooseCouponScreen::couponChosen, choice,
                     [&, choice](const std::optional<Coupon> &c) {
                         chosen.append(c);
                         appliedAfter = choice->checkCouponId();
                     });
    // Tapping the coupon that is already applied drops it, so the signal carries an empty
    // optional.
    click(static_cast<QWidget *>(choice->rows(0).at(0)));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_FALSE(chosen.first().has_value());  // the applied coupon is dropped
    EXPECT_TRUE(appliedAfter.isEmpty());

    auto *again = new ChooseCouponScreen;
    again->setOrderId("1001");
    // An order of 100 is 10000 cents, which meets minimums of 10000, 9995 and 0 cents but not
    // 15000.
    again->setMoneyOfCoupon("100");
    open(again);
    waitFor(walletApi::kCouponListPath, 2);
    EXPECT_EQ(again->usable().size(), 3);  // 100, 99.95 and 0
    // No coupon id was set on this screen, so no row is ticked.
    EXPECT_FALSE(again->rows(0).at(0)->tickVisible());
    QList<std::optional<Coupon>> picked;
    QObject::connect(again, &ChooseCouponScreen::couponChosen, again,
                     [&](const std::optional<Coupon> &c) { picked.append(c); });
    // The first usable row is coupon 2, the one with the 100 minimum.
    again->pick(0);
    ASSERT_EQ(picked.size(), 1);
    ASSERT_TRUE(picked.first().has_value());
    EXPECT_EQ(picked.first()->id, "2");
}

// "使用规则" opens the in-app web page of the usage rules (never the desktop's browser); my
// coupons ask for their list again when the teacher comes back from it.
TEST_F(CouponsTest, UsageRulesOpenTheInAppPageAndTheListReloadsOnReturn)
{
    // The reset empties lastOpenedURL, so the later check proves that the rules button opened no
    // outside URL.
    platform::Application::shared().resetForTesting();
    auto *screen = openCoupons();
    const int asked = requestCount(walletApi::kCouponListPath);
    click(screen->rulesButton());
    ASSERT_TRUE(kwtest::waitUntil([&] {
        nav->finishTransition();
        // Each poll finishes any running push before it compares the top screen's page name.
        return top() && top()->pageName() == "KWWodeWebViewController";
    }));
    auto *page = qobject_cast<mine::web::WebPageScreen *>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "使用规则");
    // The rules address is the wap server address followed by "/userule.html".
    EXPECT_EQ(page->url(), server.wapUrl() + "/userule.html");
    ASSERT_NE(page->shareButton(), nullptr);
    EXPECT_EQ(page->navigationItem()->rightBarItem(), page->shareButton());
    EXPECT_TRUE(platform::Application::shared().lastOpenedURL().isEmpty());
    EXPECT_TRUE(events().contains("my_coupon_click_rule"));

    // Popping without animation and then finishing the transition puts the coupons screen back on
    // top, and that makes it ask for its list once more.
    nav->popViewController(false);
    nav->finishTransition();
    EXPECT_EQ(top(), screen);
    waitFor(walletApi::kCouponListPath, asked + 1);
}
