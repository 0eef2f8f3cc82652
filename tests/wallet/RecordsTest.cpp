// Payment records: paging, a failed or refused page, the empty state and the detail layouts.
#include "WalletFixture.h"

#include "foundation/ui/Style.h"
#include "wallet/PaymentRecordDetailScreen.h"
#include "wallet/PaymentRecordsScreen.h"

#include <QListView>

using namespace wallet;

namespace {

// Builds count records with consecutive ids from firstId and order numbers "D" followed by the id.
// Every other field is the same in each record.
QJsonArray records(int count, int firstId = 1)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{"id", firstId + i},
                               {"typeName", "课时费"},
                               {"amountVersion4", "+10.00"},
                               {"update_time_zh", "2016-11-20 10:00"},
                               {"accountBalance", "100.00"},
                               {"order_num", QStringLiteral("D%1").arg(firstId + i)},
                               {"type", 1}});
    return out;
}

}  // namespace

class RecordsTest : public WalletTest
{
};

TEST_F(RecordsTest, TenAPageAndAShortPageEndsTheList)
{
    // With 19 records, page 1 gives 10 rows and page 2 gives 9. A page shorter than 10 marks the
    // list as at its end.
    devserver::setWalletRecords(server, userId, records(19));
    auto *screen = open(new PaymentRecordsScreen);
    // The loading overlay shows before the first reply arrives.
    EXPECT_TRUE(screen->isLoadingShown());
    waitFor(walletApi::kRecordsPath);
    EXPECT_EQ(screen->model()->rowCount(), 10);
    EXPECT_FALSE(screen->isLoadingShown());
    EXPECT_FALSE(screen->model()->atEnd());
    screen->model()->loadMore();
    waitFor(walletApi::kRecordsPath, 2);
    EXPECT_EQ(screen->model()->rowCount(), 19);
    EXPECT_TRUE(screen->model()->atEnd());
    // The page number is sent as a string.
    EXPECT_EQ(lastBody(walletApi::kRecordsPath).value("data").toObject().value("page").toString(), "2");
    screen->model()->loadMore();  // nothing more is asked
    // settle gives a stray request time to appear before the count is checked.
    settle();
    EXPECT_EQ(requestCount(walletApi::kRecordsPath), 2);

    // A pull-down replaces the rows; they never double up.
    screen->model()->refresh();
    waitFor(walletApi::kRecordsPath, 3);
    // After the refresh the rows are 10, not 29.
    EXPECT_EQ(screen->model()->rowCount(), 10);
}

TEST_F(RecordsTest, AFailedPageIsAskedAgainAndARefusalKeepsTheRows)
{
    devserver::setWalletRecords(server, userId, records(25));
    auto *screen = open(new PaymentRecordsScreen);
    waitFor(walletApi::kRecordsPath);
    devserver::forceWalletReply(server, walletApi::kRecordsPath,
                                {{"code", 3000}, {"msg", "登录已失效，请重新登录"}});
    // With the forced code 3000, page 2 is refused: the rows stay at 10 and the server's msg shows
    // on the screen.
    screen->model()->loadMore();
    waitFor(walletApi::kRecordsPath, 2);
    EXPECT_EQ(screen->model()->rowCount(), 10);
    EXPECT_TRUE(huds(screen).contains("登录已失效，请重新登录"));
    screen->model()->refresh();
    waitFor(walletApi::kRecordsPath, 3);
    EXPECT_EQ(screen->model()->rowCount(), 10);  // a refused first page keeps the rows
    EXPECT_FALSE(screen->isEmptyStateShown());

    devserver::forceWalletReply(server, walletApi::kRecordsPath, {});
    // The refused page was not counted, so the next loadMore asks for page 2 again and the rows
    // reach 20.
    screen->model()->loadMore();
    waitFor(walletApi::kRecordsPath, 4);
    EXPECT_EQ(lastBody(walletApi::kRecordsPath).value("data").toObject().value("page").toString(), "2");
    EXPECT_EQ(screen->model()->rowCount(), 20);
}

TEST_F(RecordsTest, NoRecordShowsTheEmptyState)
{
    devserver::setWalletRecords(server, userId, {});
    auto *screen = open(new PaymentRecordsScreen);
    waitFor(walletApi::kRecordsPath);
    // With no records the empty state replaces the list view.
    EXPECT_TRUE(screen->isEmptyStateShown());
    EXPECT_FALSE(screen->listView()->isVisible());
    // The overlay goes after a second even without a reply.
    server.route("POST", devserver::DevServer::path('~', "/api/userPay/detailPay/"),
                 [](const devserver::Request &) { return devserver::Reply::drop().after(4000); });
    auto *slow = open(new PaymentRecordsScreen);
    EXPECT_TRUE(slow->isLoadingShown());
    // One second on the manual clock hides the overlay although no reply has come.
    clock->advance(1000);
    EXPECT_FALSE(slow->isLoadingShown());
}

TEST_F(RecordsTest, RowsPaintTheirAmountsAndOpenTheDetail)
{
    // Amounts with a sign use the main text colour; an unsigned one uses the secondary colour.
    EXPECT_EQ(PaymentRecordRowDelegate::amountColor("+10.00"), foundation::style::text());
    EXPECT_EQ(PaymentRecordRowDelegate::amountColor("-10.00"), foundation::style::text());
    EXPECT_EQ(PaymentRecordRowDelegate::amountColor("10.00"), foundation::style::secondary());
    devserver::setWalletRecords(server, userId, records(3, 70));
    auto *screen = open(new PaymentRecordsScreen);
    waitFor(walletApi::kRecordsPath);
    // The row's accessible text joins the type name, the amount with "元" and the time.
    EXPECT_EQ(screen->model()->data(screen->model()->index(0), Qt::AccessibleTextRole).toString(),
              "课时费 +10.00元 2016-11-20 10:00");
    // Row index 1 holds id 71 (firstId 70 + 1), which the detail request then sends as data.
    const QRect first = screen->listView()->visualRect(screen->model()->index(1));
    QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, first.center());
    auto *detail = waitForTop<PaymentRecordDetailScreen>();
    ASSERT_NE(detail, nullptr);
    waitFor(walletApi::kRecordDetailPath);
    EXPECT_EQ(lastBody(walletApi::kRecordDetailPath).value("data").toInt(), 71);
}

TEST_F(RecordsTest, TheDetailLayoutFollowsTheRecordType)
{
    auto titles = [](const PaymentRecordDetailScreen *s) {
        QStringList out;
        for (const auto &row : s->rows())
            out << row.title;
        return out;
    };
    auto value = [](const PaymentRecordDetailScreen *s, const QString &title) {
        for (const auto &row : s->rows())
            if (row.title == title)
                return row.value;
        return QString();
    };
    auto *screen = open(new PaymentRecordDetailScreen);
    // Only id and hasOrderNum are set. With an order number the screen shows the nine-row layout
    // before any reply.
    PaymentRecord listed;
    listed.id = 5;
    listed.hasOrderNum = true;
    screen->setPaymentRecord(listed);
    // Before any reply: the long layout, empty, "0元".
    EXPECT_EQ(titles(screen), QStringList({"流水号", "昵称", "商品名称", "类型", "金额", "支付方式", "时间", "余额", "备注"}));
    EXPECT_EQ(value(screen, "金额"), "0元");

    // A type-1 reply fills the product name from grade and subject. The numeric accountBalance is
    // shown as "1280", and the amount row (index 4) is green.
    screen->detailAnswered(foundation::net::readReply(R"({"code":2001,"msg":"成功","data":{
        "type":1,"typeName":"课时费","wayName":"余额","order_num":"D5","nickname":"李同学",
        "grade":"200102,200303,300303","subjectName":"数学","amountVersion4":"+150.00",
        "accountBalance":1280,"update_time":1480291234567}})"));
    EXPECT_EQ(value(screen, "商品名称"), "初中1~2年级 初中3年级 数学");
    EXPECT_EQ(value(screen, "流水号"), "D5");
    EXPECT_EQ(value(screen, "余额"), "1280");
    EXPECT_EQ(value(screen, "金额"), "+150.00元");
    EXPECT_EQ(screen->rows().at(4).color, QColor("#77c830"));
    // update_time is in milliseconds: 1480291234567 becomes 1480291234 seconds, formatted in local
    // time.
    EXPECT_EQ(value(screen, "时间"),
              QDateTime::fromSecsSinceEpoch(1480291234).toString("yyyy-MM-dd HH:mm"));
    EXPECT_EQ(value(screen, "备注"), "");

    // A type-4 reply switches to the seven-row layout, with its amount row at index 2 in red.
    screen->detailAnswered(foundation::net::readReply(R"({"code":2001,"msg":"成功","data":{
        "type":4,"typeName":"提现","wayName":"银行卡","amountVersion4":"-500.00","grade":"300303"}})"));
    EXPECT_EQ(titles(screen), QStringList({"流水号", "类型", "支出", "支付方式", "时间", "余额", "备注"}));
    EXPECT_EQ(screen->rows().at(2).color, QColor("#ff3b30"));
    // A reply that is not "成功" keeps what is shown.
    screen->detailAnswered(foundation::net::readReply(R"({"code":5001,"msg":"记录不存在"})"));
    EXPECT_EQ(titles(screen).size(), 7);
    // productName can be called without a screen.
    EXPECT_EQ(PaymentRecordDetailScreen::productName("300303", "物理"), "高中3年级 物理");
}
