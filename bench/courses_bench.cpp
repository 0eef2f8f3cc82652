// The courses tab's card list under load: 1,000 course cards from the stand-in's reply to the
// painted list (the reply through the client's request layer, the reply read into course
// cards, the rows painted by the course-card row delegate with avatars, gauges and plan links),
// and the longest stall of the main thread while the list scrolls from top to bottom, against
// the 50 ms budget of a frame the eye notices.
//
//   build/bench/courses_bench [--runs N]

#include "bench/BenchSupport.h"
#include "devserver/DevServer.h"
#include "foundation/net/Api.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/ui/PagedListModel.h"
#include "orders/CourseCardRowDelegate.h"
#include "orders/OrdersApi.h"
#include "orders/RowPictures.h"
#include "platform/services/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

namespace net = foundation::net;
using foundation::ui::PagedListModel;
using orders::CourseCard;

namespace {

using benchsupport::median;
using benchsupport::spinUntil;

// Both the number of cards in the built reply and the page size, so a single request fills the
// list; a run fails unless the model ends up with exactly this many rows.
constexpr int kCards = 1000;

// Watches the viewport's events and stamps each Paint with the time since `clock` started, keeping
// a count of paints and the widest gap between two paints in a row.
class PaintClock final : public QObject
{
public:
    QElapsedTimer clock;
    // A value of -1 means no paint has been seen since the last reset, so the first paint after a
    // reset records no gap.
    qint64 last = -1;
    qint64 longestGap = 0;
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            const qint64 now = clock.nsecsElapsed();
            if (last >= 0)
                longestGap = std::max(longestGap, now - last);
            last = now;
            ++paints;
        }
        // Returning false lets the paint go on to the viewport, so the painting itself is what
        // gets timed.
        return false;
    }
};

// Scrolls from the top to the bottom in 40-pixel steps, repainting the viewport and handling
// pending events after each step, and returns the longest gap between paints in nanoseconds; a
// maximum of 4,000 takes 100 steps.
qint64 scrollThrough(QListView &list, PaintClock &clock)
{
    // Resetting these keeps the gap between the load's paint and the first scroll paint out of the
    // result; `paints` is not reset.
    clock.last = -1;
    clock.longestGap = 0;
    clock.clock.start();
    QScrollBar *bar = list.verticalScrollBar();
    bar->setValue(0);
    while (bar->value() < bar->maximum()) {
        // Capping at the maximum makes the last step land on the maximum, which ends the loop.
        bar->setValue(std::min(bar->maximum(), bar->value() + 40));
        list.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    return clock.longestGap;
}

QByteArray cardsReply()
{
    static const char *subjects[] = {"SX", "YY", "YW", "WL", "HX", "SW", "LS", "DL", "ZZ", "KX"};
    QJsonArray cards;
    for (int i = 0; i < kCards; ++i) {
        // Total hours run from 10 to 39, and the remaining hours stay between 0 and the total: for
        // i = 45 the total is 25 and the remainder is 45 % 26 = 19.
        const int total = 10 + i % 30;
        cards.append(QJsonObject{{"order_id", QString::number(100000 + i)},
                                 {"nickname", QStringLiteral("学生%1").arg(i)},
                                 {"total_hours", total},
                                 {"sy_hours", QString::number(i % (total + 1))},
                                 {"subject", subjects[i % 10]},
                                 {"grade", QStringLiteral("初二")},
                                 {"gender", i % 2 ? "F" : "M"},
                                 {"tag", i % 7 == 0 ? QStringLiteral("续课") : QString()},
                                 {"avatar_new", ""},
                                 {"type", "1"}});
    }
    return QJsonDocument(QJsonObject{{"code", 2001}, {"msg", "成功"}, {"data", cards}}).toJson();
}

}  // namespace

int main(int argc, char **argv)
{
    // These are set before QApplication is built, because the platform and the logging rules are
    // read when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "kw.*.debug=false");
    QApplication app(argc, argv);
    platform::EndNetworkExchangesOnReturn endExchanges;
    int runs = 5;
    // The i + 1 < argc check means --runs always has a value after it; a value that is not a
    // number gives 0 from atoi, which is raised to 1.
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, atoi(argv[i + 1]));

    devserver::DevServer server(false);
    if (!server.start())
        return 1;
    net::BaseAddresses::shared().setServerAddress(server.serverUrl());
    const QByteArray body = cardsReply();
    // The body is built once, outside every timing, and each POST to this path gets the same
    // bytes.
    server.route("POST", devserver::DevServer::path('~', "/api/user/coursecard/student/lists"),
                 [body](const devserver::Request &) {
                     return devserver::Reply::text(body, "application/json");
                 });

    std::vector<double> shown, stalls;
    for (int run = 0; run < runs; ++run) {
        // Each run builds a new list, model, pictures and delegate, so no rows or painted pictures
        // carry over from one run to the next.
        QListView list;
        list.resize(375, 554);
        list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        PaintClock clock;
        list.viewport()->installEventFilter(&clock);
        orders::RowPictures pictures;
        int before = -1;
        qint64 repliedNs = 0;
        QElapsedTimer sinceRequest;
        PagedListModel<CourseCard> model(
            [&](int page, net::ApiCallback done) {
                return orders::ordersApi::courseCards(
                    page, [&, done](const net::ApiResult &r) {
                        repliedNs = sinceRequest.nsecsElapsed();
                        done(r);
                        // The count is taken after done(r) has filled the model, so the next paint
                        // is the first one that shows the cards.
                        before = clock.paints;  // the cards are in; the next paint shows them
                    });
            },
            [](const net::ApiResult &r) { return orders::ordersApi::readCourseCards(r); });
        model.setPageSize(kCards);
        list.setModel(&model);
        // Because 100000 is a multiple of 4, each card's state follows i % 4: order 100002 gets
        // "viewed" and every fourth card gets the empty state.
        static const char *states[] = {"sended", "not_send", "viewed", ""};
        list.setItemDelegate(new orders::CourseCardRowDelegate(
            &pictures,
            [](const CourseCard &c) {
                return std::optional(plans::PlanLinkButton::lookForState(
                    QString::fromLatin1(states[c.order_id.toInt() % 4])));
            },
            &list));
        list.show();
        // Waiting for the first paint keeps the empty list's first paint out of the timing.
        spinUntil([&] { return clock.paints > 0; });
        sinceRequest.start();
        model.refresh();
        if (!spinUntil([&] { return before >= 0 && clock.paints > before; }))
            return 1;
        // This measures from the reply's arrival to the first paint after it, converted from ns to
        // ms.
        shown.push_back((sinceRequest.nsecsElapsed() - repliedNs) / 1e6);
        if (model.rowCount() != kCards)
            return 1;
        stalls.push_back(scrollThrough(list, clock) / 1e6);
    }
    // The stall reported is the worst of all the runs, while the time to show the list is the
    // median.
    const double stall = *std::max_element(stalls.begin(), stalls.end());
    std::printf("1,000 course cards from reply to painted list: %.1f ms (median of %d runs)\n",
                median(shown), runs);
    std::printf("longest main-thread stall while scrolling them: %.1f ms (budget 50 ms, %s)\n",
                stall, stall <= 50.0 ? "within" : "over");
    // Exit code 2 marks a run over the budget, kept apart from the 1 returned when setup or
    // loading fails.
    return stall <= 50.0 ? 0 : 2;
}
