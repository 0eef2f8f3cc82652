// The reply parser against a bare JSON parse of the same 1 MB reply, envelope completion, and
// the cost of a reply's "time" (kept in the user-defaults store) on a small reply.
#include "foundation/net/ApiRequest.h"
#include "foundation/net/ReplyParser.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/Application.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using foundation::net::ApiRequest;

namespace {

// A list reply of about 1 MB, shaped like the marketplace's: records with texts, numbers,
// nested objects and a few nulls.
QByteArray makeReply()
{
    QJsonArray data;
    int i = 0;
    QByteArray bytes;
    while (bytes.size() < 1024 * 1024) {
        for (int k = 0; k < 200; ++k, ++i) {
            data.append(QJsonObject{
                {"orderid", QString::number(100000 + i)},
                {"studentName", QStringLiteral("学生%1").arg(i)},
                {"subject", QStringLiteral("数学")},
                {"address", QStringLiteral("北京市海淀区中关村大街%1号").arg(i % 97)},
                {"phone", QStringLiteral("138%1").arg(10000000 + i)},
                {"price", 120.5 + i % 7},
                {"hours", i % 12},
                {"flag", i % 2},
                {"remark", i % 5 == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue("好")},
                {"teacher", QJsonObject{{"id", i}, {"name", "王老师"}, {"avatar", QJsonValue::Null}}},
            });
        }
        bytes = QJsonDocument(QJsonObject{{"code", 2001}, {"msg", "成功"}, {"data", data}})
                    .toJson(QJsonDocument::Compact);
    }
    return bytes;
}

const QByteArray &reply()
{
    static const QByteArray bytes = makeReply();
    return bytes;
}

// Both results are freed outside the timed region: a caller keeps what it parsed (the models
// are filled from it), so freeing is not part of reading. The "…AndFree" pair times both.
void RawJsonParse(benchmark::State &state)
{
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(reply());
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();
        doc = QJsonDocument();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * reply().size());
}
BENCHMARK(RawJsonParse)->Unit(benchmark::kMillisecond);

void ReplyParser(benchmark::State &state)
{
    for (auto _ : state) {
        QVariantList kept;
        foundation::net::parseReplyData(reply(), [&](const QVariantList &data) { kept = data; },
                                        {});
        benchmark::DoNotOptimize(kept);
        state.PauseTiming();
        kept = QVariantList();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * reply().size());
}
BENCHMARK(ReplyParser)->Unit(benchmark::kMillisecond);

void RawJsonParseAndFree(benchmark::State &state)
{
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(reply());
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(RawJsonParseAndFree)->Unit(benchmark::kMillisecond);

void ReplyParserAndFree(benchmark::State &state)
{
    qsizetype count = 0;
    for (auto _ : state) {
        foundation::net::parseReplyData(
            reply(), [&](const QVariantList &data) { count += data.size(); }, {});
    }
    benchmark::DoNotOptimize(count);
}
BENCHMARK(ReplyParserAndFree)->Unit(benchmark::kMillisecond);

// What a caller of the bare parse would still have to do to get the models' variants.
void RawJsonParseToVariants(benchmark::State &state)
{
    for (auto _ : state) {
        QVariant v = QJsonDocument::fromJson(reply()).toVariant();
        benchmark::DoNotOptimize(v);
        state.PauseTiming();
        v = QVariant();
        state.ResumeTiming();
    }
}
BENCHMARK(RawJsonParseToVariants)->Unit(benchmark::kMillisecond);

void EnvelopeCompletion(benchmark::State &state)
{
    const QVariantMap body{{"data", QVariantMap{{"userId", "42"}, {"currentPage", 1}, {"pageSize", 10}}},
                           {"objId", "PageVO"}};
    for (auto _ : state) {
        QVariantMap envelope = ApiRequest::resetJsonDict(body);
        QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(envelope)).toJson();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(EnvelopeCompletion)->Unit(benchmark::kMicrosecond);

// Small replies as most requests get them, each with its own server time (or none): one reply
// per event-loop turn, so the user-defaults store hands each turn's change to its writer as it
// does in the client. The store holds what a signed-in client keeps.
QList<QByteArray> smallReplies(bool withTime)
{
    QList<QByteArray> replies;
    for (int i = 0; i < 256; ++i) {
        QJsonObject envelope{
            {"code", 2001},
            {"msg", "成功"},
            {"data", QJsonArray{QJsonObject{{"orderid", QString::number(100000 + i)},
                                            {"studentName", QStringLiteral("学生%1").arg(i)},
                                            {"price", 120.5},
                                            {"status", 1},
                                            {"remark", QJsonValue::Null}}}}};
        if (withTime)
            envelope.insert("time", 1700000000000.0 + i * 1000);
        replies.append(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
    }
    return replies;
}

void fillDefaults()
{
    auto &defaults = platform::UserDefaults::standard();
    QVariantMap user;
    for (int i = 0; i < 30; ++i)
        user.insert(QStringLiteral("field%1").arg(i), QStringLiteral("value %1").arg(i));
    defaults.setObject(user, "userInfo");
    for (int i = 0; i < 25; ++i)
        defaults.setObject(QStringLiteral("setting %1").arg(i), QStringLiteral("key%1").arg(i));
    defaults.flush();
}

void smallReplyTurns(benchmark::State &state, bool withTime)
{
    fillDefaults();
    const QList<QByteArray> replies = smallReplies(withTime);
    qsizetype i = 0, count = 0;
    for (auto _ : state) {
        foundation::net::parseReplyData(
            replies[i++ % replies.size()], [&](const QVariantList &data) { count += data.size(); },
            {});
        QCoreApplication::processEvents();  // the end of the turn: one pass of the event loop
    }
    benchmark::DoNotOptimize(count);
    platform::UserDefaults::standard().flush();
    state.counters["file writes"] = platform::UserDefaults::standard().fileWriteCount();
}

void SmallReplyWithoutTime(benchmark::State &state) { smallReplyTurns(state, false); }
BENCHMARK(SmallReplyWithoutTime)->Unit(benchmark::kMicrosecond);

void SmallReplyWithTime(benchmark::State &state) { smallReplyTurns(state, true); }
BENCHMARK(SmallReplyWithTime)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    QTemporaryDir root;
    qputenv("KW_HOME", root.path().toUtf8());
    QCoreApplication app(argc, argv);
    platform::EndNetworkExchangesOnReturn endExchanges;
    reply();  // built before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
