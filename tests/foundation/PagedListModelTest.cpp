/*
 * Drives a paged list model of Row against a local HTTP route that serves 1,000 rows twenty to a
 * page. The fixture's route reads pageNo from the posted body and consults failOnce and lagMs for
 * that page. The model's fetch lambda appends every asked page to asked before it posts. Each test
 * calls refresh or loadMore and then settle, which waits until isLoading is false. The tests check
 * that pages arrive in order, that a failed or offline page is asked again, that a refresh drops a
 * stale page, and that a list view's header and footer follow the model.
 */
#include "TransportFixture.h"

#include "foundation/ui/PagedListModel.h"
#include "platform/ui/Refresh.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>

namespace net = foundation::net;
using foundation::ui::PagedListModel;

namespace {

// The route must name the same path the model's fetch posts as "~/api/rows", or no request reaches
// this handler.
const QString kListPath = devserver::DevServer::path('~', "/api/rows");
constexpr int kTotal = 1000;
// 1000 / 20 gives 50 full pages, so page 51 is the first empty one.
constexpr int kPageSize = 20;

struct Row
{
    int id = 0;
    QString title;
};

// A stand-in list of 1,000 rows served 20 to a page; pages can be made to fail once or lag.
class PagedListModelTest : public TransportTest
{
protected:
    // Pages that answer with a failure envelope the next time they are asked; the route removes
    // the page as it fails it, so the retry succeeds.
    QSet<int> failOnce;
    // Delay in milliseconds before a page's reply; pages missing from the map get value()'s
    // default of 0.
    QMap<int, int> lagMs;
    // Every page number the model fetched, in order, retries included.
    QList<int> asked;

    void SetUp() override
    {
        TransportTest::SetUp();
        server.route("POST", kListPath, [this](const devserver::Request &r) {
            const int page = r.data().toObject().value("pageNo").toInt();
            if (failOnce.contains(page)) {
                failOnce.remove(page);
                return devserver::Reply::failure(5001, "服务繁忙");
            }
            QJsonArray rows;
            // Page p covers ids (p-1)*20 up to but not including min(p*20, 1000): page 3 gives ids
            // 40 to 59, and page 51 starts at 1000, which is not below 1000, so its array is
            // empty.
            for (int i = (page - 1) * kPageSize; i < qMin(page * kPageSize, kTotal); ++i)
                rows.append(QJsonObject{{"id", i}, {"title", QStringLiteral("第%1行").arg(i)}});
            devserver::Reply reply = devserver::Reply::envelope(rows);
            return reply.after(lagMs.value(page));
        });
    }

    std::unique_ptr<PagedListModel<Row>> makeModel()
    {
        auto model = std::make_unique<PagedListModel<Row>>(
            [this](int page, net::ApiCallback done) {
                // Recorded before the post, so a retried page shows up twice.
                asked.append(page);
                return net::post("~/api/rows", net::envelope(QVariantMap{{"pageNo", page}}, "PageVO"),
                                 std::move(done));
            },
            [](const net::ApiResult &r) -> std::optional<QList<Row>> {
                // A data value that is present but not a list yields no rows at all (nullopt); a
                // missing data falls through and reads r.list.
                if (r.data.isValid() && r.data.typeId() != QMetaType::QVariantList)
                    return std::nullopt;
                QList<Row> rows;
                for (const QVariant &v : r.list)
                    rows.append({v.toMap().value("id").toInt(), v.toMap().value("title").toString()});
                return rows;
            });
        model->setPageSize(kPageSize);
        // Row titles become the text for Qt::AccessibleTextRole, which the first test reads back
        // for row 999.
        model->setDescriber([](const Row &row) { return row.title; });
        return model;
    }

    // Returns false if waitUntil gives up, so a page that never finishes fails the test instead of
    // hanging it.
    static bool settle(PagedListModel<Row> &model)
    {
        return kwtest::waitUntil([&] { return !model.isLoading(); });
    }
};

// Paints each row's title inset 15 pixels on both sides at a fixed height of 44, reaching the Row
// through the index's model.
class TitleDelegate final : public foundation::ui::RowDelegate
{
public:
    using RowDelegate::RowDelegate;

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override
    {
        painter->drawText(rect.adjusted(15, 0, -15, 0), Qt::AlignVCenter,
                          PagedListModel<Row>::of(index)->row(index.row()).title);
    }
    int rowHeight(const QModelIndex &) const override { return 44; }
};

}  // namespace

TEST_F(PagedListModelTest, PagesThroughAThousandRowsToTheEnd)
{
    auto model = makeModel();
    QSignalSpy loaded(model.get(), &PagedListModel<Row>::pageLoaded);
    model->refresh();
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(model->rowCount(), kPageSize);
    // Each loadMore asks the next page; atEnd turns true only after the empty page 51.
    while (!model->atEnd()) {
        model->loadMore();
        ASSERT_TRUE(settle(*model));
    }
    ASSERT_EQ(model->rowCount(), kTotal);
    for (int i = 0; i < kTotal; ++i)
        ASSERT_EQ(model->row(i).id, i) << "rows out of order or doubled";
    // 50 full pages, then the empty 51st ends the list; nothing more is asked.
    EXPECT_EQ(asked.size(), kTotal / kPageSize + 1);
    // Past the end, loadMore must not start a request, so isLoading stays false.
    model->loadMore();
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->data(model->index(999), Qt::AccessibleTextRole).toString(), "第999行");
}

TEST_F(PagedListModelTest, AFailedPageIsAskedAgainNotSkipped)
{
    auto model = makeModel();
    QSignalSpy failed(model.get(), &PagedListModel<Row>::pageFailed);
    model->refresh();
    ASSERT_TRUE(settle(*model));
    // Armed after page 1 has loaded, so only page 2 fails.
    failOnce.insert(2);
    model->loadMore();
    ASSERT_TRUE(settle(*model));
    ASSERT_EQ(failed.size(), 1);
    // Argument 1 of pageFailed is the message from the failure envelope.
    EXPECT_EQ(failed.first().at(1).toString(), "服务繁忙");
    EXPECT_EQ(model->rowCount(), kPageSize);
    // The failed page is not used up: nextPage stays 2, and the retry asks for 2 again, which
    // gives asked the list 1, 2, 2.
    EXPECT_EQ(model->nextPage(), 2);
    model->loadMore();
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(model->rowCount(), 2 * kPageSize);
    EXPECT_EQ(model->row(kPageSize).id, kPageSize);
    EXPECT_EQ(asked, (QList<int>{1, 2, 2}));

    // Offline: nothing is sent, the page fails and stays to be asked.
    platform::Reachability::setForcedOffline(true);
    model->loadMore();
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(failed.size(), 2);
    // Page 3 also stays pending while offline.
    EXPECT_EQ(model->nextPage(), 3);
}

TEST_F(PagedListModelTest, ARefreshDropsThePageItSuperseded)
{
    auto model = makeModel();
    model->refresh();
    ASSERT_TRUE(settle(*model));
    QSignalSpy loaded(model.get(), &PagedListModel<Row>::pageLoaded);
    // Page 2 would answer long before the refreshed first page does.
    lagMs[2] = 100;
    lagMs[1] = 500;
    model->loadMore();
    // Waits until page 2's request is on the server, so the refresh really overlaps a page in
    // flight.
    ASSERT_TRUE(server.waitForRequest(kListPath));
    model->refresh();  // the teacher pulled down while page 2 was on its way
    ASSERT_TRUE(settle(*model));
    // Page 2 answers at 100 ms and the refreshed page 1 answers at 500 ms, yet only page 1 may
    // load.
    ASSERT_EQ(loaded.size(), 1) << "page 2 answered an older question and must be dropped";
    EXPECT_EQ(loaded.first().at(0).toInt(), 1);
    EXPECT_EQ(model->rowCount(), kPageSize);
    EXPECT_EQ(model->nextPage(), 2);
}

TEST_F(PagedListModelTest, HeaderAndFooterFollowTheModel)
{
    auto model = makeModel();
    QListView list;
    list.resize(375, 600);
    list.setModel(model.get());
    list.setItemDelegate(new TitleDelegate(&list));
    // Adds the header and footer as children of the list; the findChild lookups below depend on
    // that.
    foundation::ui::attachRefresh(&list, model.get());
    list.show();
    auto *footer = list.findChild<platform::LoadMoreFooter *>();
    auto *header = list.findChild<platform::RefreshHeader *>();
    ASSERT_NE(footer, nullptr);
    ASSERT_NE(header, nullptr);

    // A pull-down refresh starts the model's refresh: one page of rows once the model settles, and
    // the header stops.
    header->beginRefreshing();
    ASSERT_TRUE(settle(*model));
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_EQ(model->rowCount(), kPageSize);

    platform::Reachability::setForcedOffline(true);
    footer->beginRefreshing();
    ASSERT_TRUE(settle(*model));
    EXPECT_FALSE(footer->isRefreshing()) << "an offline page must not leave the footer spinning";
    platform::Reachability::setForcedOffline(false);

    // Each footer refresh loads one more page, until the empty page ends the list.
    while (!model->atEnd()) {
        footer->beginRefreshing();
        ASSERT_TRUE(settle(*model));
    }
    EXPECT_EQ(footer->state(), platform::LoadMoreFooter::NoMoreData);
    EXPECT_EQ(footer->text(), "已经全部加载完毕");
    list.scrollToBottom();
    // Rendering after scrolling to the bottom runs TitleDelegate's painting over the last rows.
    QImage shot(list.viewport()->size(), QImage::Format_ARGB32);
    list.viewport()->render(&shot);
    EXPECT_FALSE(shot.isNull());
}
