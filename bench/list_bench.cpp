// The list scaffold under load: 1,000 rows from the stand-in's reply to the painted list, and
// the longest stall of the main thread while the list scrolls from top to bottom.
//
// Figures are ratios: the scaffold (request through the client's request layer, reply read into
// records, rows painted by the delegate) against a floor that posts with a bare network manager,
// parses the same bytes with Qt JSON and shows the titles in a QListView over a QStringListModel,
// both from the request to the first painted frame with every row; the longest stall against the
// 50 ms budget of a frame the eye notices.
//
//   build/bench/list_bench [--runs N]

#include "bench/BenchSupport.h"
#include "devserver/DevServer.h"
#include "foundation/net/Api.h"
#include "foundation/net/BaseAddresses.h"
#include "foundation/ui/PagedListModel.h"
#include "platform/services/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <algorithm>
#include <cstdio>

namespace net = foundation::net;
using foundation::ui::PagedListModel;

namespace {

using benchsupport::median;
using benchsupport::spinUntil;

constexpr int kRows = 1000;

struct Row
{
    QString title;
    QString subtitle;
};

class RowPainter final : public foundation::ui::RowDelegate
{
public:
    using RowDelegate::RowDelegate;

protected:
    void paintRow(QPainter *p, const QRect &r, const QModelIndex &index) const override
    {
        const Row &row = PagedListModel<Row>::of(index)->row(index.row());
        p->drawText(r.adjusted(15, 8, -15, -30), Qt::AlignLeft | Qt::AlignTop, row.title);
        p->drawText(r.adjusted(15, 34, -15, -8), Qt::AlignLeft | Qt::AlignTop, row.subtitle);
    }
    int rowHeight(const QModelIndex &) const override { return 64; }
};

// Paints of a viewport, with the longest gap between two of them while scrolling.
class PaintClock final : public QObject
{
public:
    QElapsedTimer clock;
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
        return false;
    }
};

// Scrolls `list` one step per event-loop turn to the bottom; the longest gap between paints.
qint64 scrollThrough(QListView &list, PaintClock &clock)
{
    clock.last = -1;
    clock.longestGap = 0;
    clock.clock.start();
    QScrollBar *bar = list.verticalScrollBar();
    bar->setValue(0);
    while (bar->value() < bar->maximum()) {
        bar->setValue(std::min(bar->maximum(), bar->value() + 40));
        list.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    return clock.longestGap;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "kw.*.debug=false");
    QApplication app(argc, argv);
    platform::EndNetworkExchangesOnReturn endExchanges;
    int runs = 7;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, atoi(argv[i + 1]));

    devserver::DevServer server(false);
    if (!server.start())
        return 1;
    net::BaseAddresses::shared().setServerAddress(server.serverUrl());
    QJsonArray rows;
    for (int i = 0; i < kRows; ++i)
        rows.append(QJsonObject{{"title", QStringLiteral("张老师的课程卡 %1").arg(i)},
                                {"subtitle", QStringLiteral("高一数学 · 已上%1课时").arg(i % 40)}});
    const QByteArray body =
        QJsonDocument(QJsonObject{{"code", 2001}, {"msg", "成功"}, {"data", rows}}).toJson();
    server.route("POST", devserver::DevServer::path('~', "/api/rows"),
                 [body](const devserver::Request &) {
                     return devserver::Reply::text(body, "application/json");
                 });

    // Kept across runs, as the client keeps its one manager: both sides reuse their connection.
    QNetworkAccessManager bare;
    std::vector<double> ours, floor, stalls;
    for (int run = 0; run < runs; ++run) {
        // The scaffold: reply → rows → painted.
        {
            QListView list;
            list.resize(375, 603);
            PaintClock clock;
            list.viewport()->installEventFilter(&clock);
            QElapsedTimer sinceRequest;
            int before = -1;
            PagedListModel<Row> model(
                [&](int, net::ApiCallback done) {
                    return net::post("~/api/rows", {}, [&before, &clock, done](const net::ApiResult &r) {
                        done(r);
                        before = clock.paints;  // the rows are in; the next paint shows them
                    });
                },
                [](const net::ApiResult &r) -> std::optional<QList<Row>> {
                    QList<Row> out;
                    out.reserve(r.list.size());
                    for (const QVariant &v : r.list) {
                        const QVariantMap m = v.toMap();
                        out.append({m.value("title").toString(), m.value("subtitle").toString()});
                    }
                    return out;
                });
            model.setPageSize(kRows);
            list.setModel(&model);
            list.setUniformItemSizes(true);
            list.setItemDelegate(new RowPainter(&list));
            list.show();
            spinUntil([&] { return clock.paints > 0; });
            sinceRequest.start();
            model.refresh();
            spinUntil([&] { return before >= 0 && clock.paints > before; });
            ours.push_back(sinceRequest.nsecsElapsed() / 1e6);
            stalls.push_back(scrollThrough(list, clock) / 1e6);
        }
        // The floor: the same bytes parsed and the same titles painted by Qt alone.
        {
            QListView list;
            list.resize(375, 603);
            PaintClock clock;
            list.viewport()->installEventFilter(&clock);
            QStringListModel model;
            list.setModel(&model);
            list.setUniformItemSizes(true);
            list.show();
            spinUntil([&] { return clock.paints > 0; });
            QElapsedTimer t;
            t.start();
            QNetworkRequest request(QUrl(server.serverUrl() + QStringLiteral("/api/rows")));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            QNetworkReply *reply = bare.post(request, QByteArray("{}"));
            int before = -1;
            QObject::connect(reply, &QNetworkReply::finished, [&] {
                const QJsonArray parsed =
                    QJsonDocument::fromJson(reply->readAll()).object().value("data").toArray();
                QStringList titles;
                for (const QJsonValue &v : parsed)
                    titles.append(v.toObject().value("title").toString());
                model.setStringList(titles);
                before = clock.paints;
            });
            spinUntil([&] { return before >= 0 && clock.paints > before; });
            floor.push_back(t.nsecsElapsed() / 1e6);
            reply->deleteLater();
        }
    }
    const double ratio = median(ours) / std::max(1e-6, median(floor));
    if (qEnvironmentVariableIsSet("KW_BENCH_DEBUG"))
        std::printf("ours %.2f ms, floor %.2f ms\n", median(ours), median(floor));
    const double stall = *std::max_element(stalls.begin(), stalls.end());
    std::printf("1,000 rows from reply to painted list: %.2f x the floor (median of %d runs)\n",
                ratio, runs);
    std::printf("longest main-thread stall while scrolling: %.2f x the 50 ms budget (%s)\n",
                stall / 50.0, stall <= 50.0 ? "within" : "over");
    return stall <= 50.0 ? 0 : 2;
}
