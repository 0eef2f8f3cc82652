// The stand-in's relay under load, measured on its executable as the run script starts it (on a
// state file of its own):
//   flood: one signed-in account sends 100-character messages, each to a new name, as fast as
//          it can for at most 240,000 messages or 25 s; meanwhile another thread asks
//          "/im/admin/online" again and again. Prints the stand-in's peak memory (VmHWM), the
//          sends answered "sent" without an error, and the longest time nobody got an answer
//          (from the flood's start until the relay has answered every send, or 30 s after the
//          flood, whichever is first).
//   idle:  50,000 messages kept for accounts that are away, then the stand-in's CPU seconds
//          over 10 s of nothing, and again after a restart on the same state.
// relay_flood_bench [flood|idle] (both without an argument). The stand-in is the one built
// beside this program, or $KW_DEVSERVER_EXE.
#include "bench/BenchSupport.h"
#include "platform/services/Application.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

using benchsupport::spinUntil;

QString standInPath()
{
    const QString given = qEnvironmentVariable("KW_DEVSERVER_EXE");
    return given.isEmpty() ? QCoreApplication::applicationDirPath() + "/../devserver/devserver" : given;
}

struct StandIn {
    QProcess process;
    quint16 port = 0;
    QByteArray token;

    bool start(const QString &stateFile)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KW_DEVSERVER_ANY_IM_ACCOUNT", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_LOGGING_RULES", "devserver.*.info=false;devserver.im.warning=false");
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(standInPath(), {"--port", "0", "--state", stateFile});
        if (!spinUntil([&] { return process.bytesAvailable() > 0 && process.canReadLine(); }, 30000))
            return false;
        port = quint16(process.readLine().trimmed().toUInt());
        spinUntil([&] { return process.canReadLine(); }, 10000);
        token = process.readLine().trimmed();
        return port != 0;
    }
    void stop()
    {
        process.terminate();
        process.waitForFinished(60000);
    }
    qint64 pid() const { return process.processId(); }
    QUrl relay() const { return QUrl(QString("ws://127.0.0.1:%1/im").arg(port)); }
};

// A field of /proc/<pid>/status, in kB.
qint64 statusKb(qint64 pid, const QByteArray &field)
{
    QFile f(QString("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// User and system CPU seconds of the process so far.
double cpuSeconds(qint64 pid)
{
    QFile f(QString("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Asks "/im/admin/online" one request after the other on a thread of its own, and notes the
// longest time between two answers (or since the last answer, while one is still awaited).
class Probe final : public QThread
{
public:
    Probe(quint16 port, QByteArray token) : m_port(port), m_token(std::move(token)) {}
    qint64 longestSilenceMs() const
    {
        const qint64 pending = m_awaiting ? m_clock.elapsed() - m_lastAnswer.load() : 0;
        return std::max(m_longest.load(), pending);
    }
    void finish()
    {
        m_stop = true;
        wait();
    }

protected:
    void run() override
    {
        QNetworkAccessManager nam;
        m_clock.start();
        m_lastAnswer = 0;
        while (!m_stop) {
            QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1/im/admin/online?account=x").arg(m_port)));
            request.setRawHeader("Authorization", "Bearer " + m_token);
            request.setTransferTimeout(0);
            m_awaiting = true;
            QNetworkReply *reply = nam.get(request);
            while (!reply->isFinished() && !m_stop) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(1);
            }
            if (reply->isFinished() && reply->error() == QNetworkReply::NoError) {
                const qint64 now = m_clock.elapsed();
                m_longest = std::max(m_longest.load(), now - m_lastAnswer.load());
                m_lastAnswer = now;
            }
            m_awaiting = false;
            reply->abort();
            delete reply;
            QThread::msleep(50);
        }
    }

private:
    quint16 m_port;
    QByteArray m_token;
    QElapsedTimer m_clock;
    std::atomic<qint64> m_lastAnswer{0};
    std::atomic<qint64> m_longest{0};
    std::atomic<bool> m_awaiting{false};
    std::atomic<bool> m_stop{false};
};

QString sendFrame(const QString &id, const QString &to, const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{
        {"op", "send"},
        {"message", QJsonObject{{"id", id}, {"to", to}, {"chatType", 0},
                                {"bodies", QJsonArray{QJsonObject{{"type", 1}, {"text", text}}}}}}})
                                 .toJson(QJsonDocument::Compact));
}

// A signed-in connection that counts the answers to its sends.
struct Sender {
    QWebSocket socket;
    qint64 answered = 0;
    qint64 accepted = 0;
    bool signedIn = false;
    bool closed = false;

    bool open(const QUrl &url, const QString &account)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
            const QString op = frame.value("op").toString();
            if (op == "login")
                signedIn = frame.contains("token");
            else if (op == "sent") {
                ++answered;
                accepted += frame.contains("error") ? 0 : 1;
            }
        });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        socket.open(url);
        if (!spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 10000))
            return false;
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(QJsonObject{
            {"op", "login"}, {"username", account}, {"password", "pw"}}).toJson(QJsonDocument::Compact)));
        return spinUntil([&] { return signedIn; }, 10000);
    }
};

int flood()
{
    QTemporaryDir dir;
    StandIn standIn;
    if (!standIn.start(dir.filePath("state.json"))) {
        std::fprintf(stderr, "flood: the stand-in did not start\n");
        return 1;
    }
    Sender sender;
    if (!sender.open(standIn.relay(), "flood")) {
        std::fprintf(stderr, "flood: no sign-in\n");
        return 1;
    }
    Probe probe(standIn.port, standIn.token);
    probe.start();
    const QString text(100, QLatin1Char('x'));
    constexpr qint64 kMessages = 240'000;
    QElapsedTimer clock;
    clock.start();
    qint64 sent = 0;
    while (sent < kMessages && clock.elapsed() < 25'000) {
        // As fast as the connection takes them, without piling them up in this process.
        if (sender.socket.bytesToWrite() < 4 * 1024 * 1024) {
            for (int i = 0; i < 500 && sent < kMessages; ++i, ++sent)
                sender.socket.sendTextMessage(sendFrame(QString("f%1").arg(sent), QString("new%1").arg(sent), text));
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const double floodSeconds = clock.elapsed() / 1000.0;
    const bool allAnswered = spinUntil([&] { return sender.answered >= sent || sender.closed; }, 30'000);
    probe.finish();
    const qint64 peakKb = statusKb(standIn.pid(), "VmHWM");
    const char *rest = sender.closed ? " (then the relay closed the flooding connection)"
                       : allAnswered ? ""
                                     : " (the rest never, within 30 s)";
    std::printf("flood: %lld sends in %.1f s; %lld answered \"sent\" without an error, %lld answered "
                "in all%s\n",
                static_cast<long long>(sent), floodSeconds, static_cast<long long>(sender.accepted),
                static_cast<long long>(sender.answered), rest);
    std::printf("flood: peak memory of the stand-in %.0f MB; longest time nobody was answered %.1f s%s\n",
                peakKb / 1024.0, probe.longestSilenceMs() / 1000.0,
                allAnswered ? "" : " (or more: the relay was still busy at the end)");
    standIn.process.kill();
    standIn.process.waitForFinished(10000);
    return 0;
}

double idleCpu(const StandIn &standIn)
{
    const double before = cpuSeconds(standIn.pid());
    QElapsedTimer clock;
    clock.start();
    spinUntil([] { return false; }, 10'000);
    return (cpuSeconds(standIn.pid()) - before) * 10'000.0 / double(clock.elapsed());
}

int idle()
{
    QTemporaryDir dir;
    const QString state = dir.filePath("state.json");
    StandIn standIn;
    if (!standIn.start(state)) {
        std::fprintf(stderr, "idle: the stand-in did not start\n");
        return 1;
    }
    // 50,000 messages for accounts that are away, from ten senders of 5,000 each.
    constexpr int kSenders = 10;
    constexpr int kEach = 5'000;
    std::vector<std::unique_ptr<Sender>> senders;
    for (int s = 0; s < kSenders; ++s) {
        senders.push_back(std::make_unique<Sender>());
        if (!senders.back()->open(standIn.relay(), QString("idle-sender%1").arg(s)))
            return 1;
        for (int i = 0; i < kEach; ++i)
            senders.back()->socket.sendTextMessage(
                sendFrame(QString("i%1-%2").arg(s).arg(i), QString("away%1").arg(s), QString(100, QLatin1Char('y'))));
    }
    spinUntil([&] {
        for (const auto &s : senders)
            if (s->answered < kEach)
                return false;
        return true;
    }, 120'000);
    qint64 accepted = 0;
    for (const auto &s : senders) {
        accepted += s->accepted;
        s->socket.close();
    }
    senders.clear();
    // Whatever the stand-in does once a change has come (its state file) is done by then.
    spinUntil([] { return false; }, 3'000);
    const double first = idleCpu(standIn);
    standIn.stop();
    StandIn again;
    if (!again.start(state)) {
        std::fprintf(stderr, "idle: the stand-in did not start again\n");
        return 1;
    }
    spinUntil([] { return false; }, 3'000);
    const double second = idleCpu(again);
    again.stop();
    std::printf("idle: %lld messages kept; the idle stand-in used %.2f CPU-s per 10 s, %.2f after "
                "a restart\n",
                static_cast<long long>(accepted), first, second);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    platform::EndNetworkExchangesOnReturn endExchanges;
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int status = 0;
    if (which.isEmpty() || which == "flood")
        status |= flood();
    if (which.isEmpty() || which == "idle")
        status |= idle();
    return status;
}
