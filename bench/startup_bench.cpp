// Cold start of the client to the first painted frame of its main screen, against the
// marketplace stand-in on loopback, next to two floors: a bare Qt Widgets program showing one
// window, and one that shows a line of Chinese text and a PNG picture (fair to a client, which
// must load its CJK font and pictures). Each run is a fresh process on a fresh root past its
// first launch, with the server directory cached as it is on every launch but the first; the
// time is from spawning it to its "first-frame" line, the memory its peak resident set.
// Reports medians and ratios, then:
// - a launch without a cached directory against a directory server that accepts and never
//   answers (its first frame must come within the wait bound plus 0.5 s), and the same with a
//   cache (no wait at all);
// - the disk flushes (fsync, fdatasync) on the main thread before the first frame, counted
//   with strace;
// - start to messaging connected (the relay sees the teacher online) of a teacher remembered
//   as signed in, with N messages stored (40,000 by default; 0 leaves it out) against an empty
//   store. The store is filled as messages arrive, each in a commit of its own, and left as a
//   client ended by the system leaves it: the store file and its log as they were.
//
//   startup_bench [--runs N] [--teacher PATH] [--floor PATH] [--floor-text PATH] [--no-strace]
//                 [--stored N]
#include "bench/DemoTeacher.h"
#include "devserver/DevServer.h"
#include "platform/core/PlistFile.h"
#include "platform/core/UserDefaults.h"
#include "platform/im/ImStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVariantMap>
#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Sample {
    double ms = -1;
    long peakKb = 0;
};

// Spawns `argv` with `env` added, waits for "first-frame" on its standard output, then for
// its end; answers the time to the line and the child's peak resident set.
Sample runOnce(const std::vector<std::string> &args, const std::vector<std::string> &extraEnv)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    std::vector<std::string> envStore;
    for (char **e = environ; *e; ++e)
        envStore.emplace_back(*e);
    for (const auto &e : extraEnv)
        envStore.push_back(e);
    std::vector<char *> envp;
    for (auto &e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return {};
    }
    Sample s;
    std::string buffer;
    char chunk[256];
    ssize_t n;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0) {
        buffer.append(chunk, size_t(n));
        if (s.ms < 0 && buffer.find("first-frame") != std::string::npos)
            s.ms = double(timer.nsecsElapsed()) / 1e6;
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    s.peakKb = usage.ru_maxrss;
    return s;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

// A TCP port that accepts connections (the kernel completes them) and never answers.
struct SilentServer {
    int fd = -1;
    quint16 port = 0;
    SilentServer()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(fd, reinterpret_cast<sockaddr *>(&addr), len) != 0 || listen(fd, 64) != 0
            || getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return;
        port = ntohs(addr.sin_port);
    }
    ~SilentServer()
    {
        if (fd >= 0)
            close(fd);
    }
};

// A fresh root past its first launch; with `cachedDirectory` its "host.plist" holds the
// stand-in's directory answer.
struct Root {
    QTemporaryDir dir;
    Root(const devserver::DevServer &server, bool cachedDirectory)
    {
        qputenv("KW_HOME", dir.path().toUtf8());
        auto &defaults = platform::UserDefaults::standard();
        defaults.reload();
        defaults.setInteger(1, QStringLiteral("times"));
        defaults.flush();  // the child reads the file right away
        if (cachedDirectory) {
            QDir().mkpath(dir.path() + QStringLiteral("/Documents"));
            platform::Plist::writeFile(dir.path() + QStringLiteral("/Documents/host.plist"),
                                       server.directoryObject().toVariantMap());
        }
    }
};

std::vector<std::string> clientEnv(const devserver::DevServer &server, const QString &root,
                                   const std::string &directoryHost)
{
    return {"QT_QPA_PLATFORM=" + qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toStdString(),
            "KW_HOME=" + root.toStdString(),
            "KW_EXIT_AFTER_FIRST_FRAME=1",
            "KW_SERVER_DIRECTORYHOST=" + directoryHost,
            "KW_SERVER_TEACHBASE=" + server.teachUrl().toStdString(),
            "KW_SERVER_CMSBASE=" + server.cmsUrl().toStdString(),
            "KW_IM_SERVER=ws://127.0.0.1:" + std::to_string(server.port()) + "/im"};
}

// Runs the client once under strace and counts the flushes to disk made on its main thread
// before it printed "first-frame" (and on every thread, for comparison). -1 when strace could
// not run.
struct FlushCount {
    int mainThread = -1;
    int allThreads = -1;
};
FlushCount countFlushes(const std::string &teacher, const std::vector<std::string> &env,
                        const QString &logPath)
{
    const std::vector<std::string> args = {
        "strace", "-f", "-qq", "-o", logPath.toStdString(),
        "-e", "trace=fsync,fdatasync,sync_file_range,syncfs,write", teacher};
    if (runOnce(args, env).ms < 0)
        return {};
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    // The main thread is the one that writes "first-frame".
    static const QRegularExpression marker(QStringLiteral("^(\\d+)\\s+write\\(1, \"first-frame"));
    static const QRegularExpression flush(
        QStringLiteral("^(\\d+)\\s+(fsync|fdatasync|sync_file_range|syncfs)\\("));
    QString mainTid;
    qsizetype end = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto m = marker.match(lines[i]);
        if (m.hasMatch()) {
            mainTid = m.captured(1);
            end = i;
            break;
        }
    }
    if (mainTid.isEmpty())
        return {};
    FlushCount count{0, 0};
    for (qsizetype i = 0; i < end; ++i) {
        const auto m = flush.match(lines[i]);
        if (!m.hasMatch())
            continue;
        ++count.allThreads;
        if (m.captured(1) == mainTid)
            ++count.mainThread;
    }
    return count;
}

// The messaging account's store under the home `root`, where the client keeps it.
QString storePath(const QString &root, const QString &account)
{
    return root + "/Library/Application Support/im/" +
           QString::fromLatin1(account.toUtf8().toHex()) + "/messages.sqlite";
}

// `count` messages from 500 students to `teacher`, each stored in a commit of its own as they
// arrive, in a store at `path` that is then left as it is while the client runs (its files
// copied to `image`, with their log), as a client ended by the system leaves it.
bool leaveStore(const QString &path, const QString &teacher, int count, const QString &image)
{
    im::ImStore store;
    if (!store.open(path, teacher))
        return false;
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - qint64(count) * 1000;
    for (int i = 0; i < count; ++i) {
        const QString student = QStringLiteral("s%1").arg(30000 + i % 500);
        im::Message m;
        m.messageId = QStringLiteral("stored-%1").arg(i);
        m.from = student;
        m.to = teacher;
        m.conversationChatter = student;
        m.timestamp = start + qint64(i) * 1000;
        m.isRead = true;
        m.deliveryState = im::MessageDeliveryState::Delivered;
        m.messageBodies = {
            im::MessageBody::makeText(QStringLiteral("老师，第 %1 题怎么做？").arg(i))};
        m.ext = QVariantMap{{"nickname", QStringLiteral("学生%1").arg(i % 500)}, {"type", 0}};
        if (!store.insertMessage(m))
            return false;
    }
    for (const char *suffix : {"", "-wal"}) {
        QFile::remove(image + suffix);
        if (QFile::exists(path + suffix) && !QFile::copy(path + suffix, image + suffix))
            return false;
    }
    return true;
}

// Spawns the client and answers the time until the relay sees `account` online (-1 when it
// does not within a minute); the client is then ended.
double msToMessaging(const std::string &teacher, const std::vector<std::string> &env,
                     const devserver::ImRelay &relay, const QString &account)
{
    std::vector<std::string> envStore;
    for (char **e = environ; *e; ++e)
        envStore.emplace_back(*e);
    // The client runs on: it is ended once connected.
    std::copy_if(env.begin(), env.end(), std::back_inserter(envStore),
                 [](const std::string &e) { return e.rfind("KW_EXIT_AFTER_FIRST_FRAME=", 0) != 0; });
    std::vector<char *> envp;
    for (auto &e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(teacher.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    double ms = -1;
    while (timer.elapsed() < 60'000) {
        if (relay.isOnline(account)) {
            ms = double(timer.nsecsElapsed()) / 1e6;
            break;
        }
        usleep(1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The relay notices the connection gone before the next start.
    QElapsedTimer gone;
    gone.start();
    while (relay.isOnline(account) && gone.elapsed() < 10'000)
        usleep(1000);
    return ms;
}

// Start to messaging connected with `count` messages stored against an empty store.
void printStartWithStoredMessages(devserver::DevServer &server, const std::string &teacher,
                                  int count, int runs)
{
    QTemporaryDir scratch;
    const QString image = scratch.path() + "/image.sqlite";
    QString account;
    std::vector<double> empty, full;
    for (int i = 0; i < runs; ++i) {
        for (const bool stored : {false, true}) {
            Root root(server, true);
            account = benchsupport::rememberDemoTeacher(server);
            platform::UserDefaults::standard().flush();
            const QString path = storePath(root.dir.path(), account);
            QDir().mkpath(QFileInfo(path).absolutePath());
            if (stored && i == 0 &&
                !leaveStore(scratch.path() + "/made.sqlite", account, count, image)) {
                std::fprintf(stderr, "the store of %d messages could not be made\n", count);
                return;
            }
            if (stored) {
                for (const char *suffix : {"", "-wal"})
                    QFile::copy(image + suffix, path + suffix);
            }
            const double ms = msToMessaging(
                teacher, clientEnv(server, root.dir.path(), server.baseUrl().toStdString()),
                devserver::imRelay(server), account);
            if (ms < 0) {
                std::fprintf(stderr, "the client did not connect to messaging\n");
                return;
            }
            (stored ? full : empty).push_back(ms);
        }
    }
    const double e = median(empty), f = median(full);
    std::printf(
        "start to messaging connected, %d stored messages / empty store: %.2f "
        "(%.0f ms / %.0f ms; the store left: file %.1f MB, log %.1f MB)\n",
        count, ratio(f, e), f, e, double(QFileInfo(image).size()) / 1048576.0,
        double(QFileInfo(image + "-wal").size()) / 1048576.0);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto option = [&](const QString &name, const QString &fallback) {
        const int i = int(args.indexOf(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const QString here = QCoreApplication::applicationDirPath();
    const int runs = std::max(1, option("--runs", "7").toInt());
    const std::string teacher =
        option("--teacher", QDir(here).filePath("../app/teacher")).toStdString();
    const std::string floor = option("--floor", QDir(here).filePath("startup_floor")).toStdString();
    const std::string floorText =
        option("--floor-text", QDir(here).filePath("startup_floor_text")).toStdString();
    const std::string picture = KW_SOURCE_DIR "/resources/images/logo@3x.png";

    devserver::DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "cannot start the marketplace stand-in\n");
        return 1;
    }
    const std::string directory = server.baseUrl().toStdString();
    const std::vector<std::string> common = {
        "QT_QPA_PLATFORM=" + qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toStdString()};

    std::vector<double> teacherMs, floorMs, textMs, teacherKb, floorKb, textKb;
    for (int i = 0; i < runs; ++i) {
        Root root(server, true);
        const Sample t = runOnce({teacher}, clientEnv(server, root.dir.path(), directory));
        const Sample f = runOnce({floor}, common);
        const Sample x = runOnce({floorText, picture}, common);
        if (t.ms < 0 || f.ms < 0 || x.ms < 0) {
            std::fprintf(stderr, "run %d: no first frame (client %.1f, floor %.1f, text %.1f)\n",
                         i, t.ms, f.ms, x.ms);
            return 1;
        }
        teacherMs.push_back(t.ms);
        floorMs.push_back(f.ms);
        textMs.push_back(x.ms);
        teacherKb.push_back(double(t.peakKb));
        floorKb.push_back(double(f.peakKb));
        textKb.push_back(double(x.peakKb));
    }
    const double tm = median(teacherMs), fm = median(floorMs), xm = median(textMs);
    const double tk = median(teacherKb), fk = median(floorKb), xk = median(textKb);
    std::printf("runs: %d (medians)\n", runs);
    std::printf("cold start to first frame, client / bare window:          %.2f\n", ratio(tm, fm));
    std::printf("cold start to first frame, client / text-and-picture:     %.2f\n", ratio(tm, xm));
    std::printf("peak memory, client / bare window:                        %.2f\n", ratio(tk, fk));
    std::printf("peak memory, client / text-and-picture:                   %.2f\n", ratio(tk, xk));

    // A directory that accepts and never answers.
    SilentServer silent;
    if (silent.port) {
        const std::string dead = "http://127.0.0.1:" + std::to_string(silent.port);
        const int n = std::max(1, std::min(runs, 3));
        std::vector<double> noCache, cached;
        for (int i = 0; i < n; ++i) {
            {
                Root root(server, false);
                noCache.push_back(runOnce({teacher}, clientEnv(server, root.dir.path(), dead)).ms);
            }
            Root root(server, true);
            cached.push_back(runOnce({teacher}, clientEnv(server, root.dir.path(), dead)).ms);
        }
        const double bound = 3000;  // "server/directoryWaitMs", default
        std::printf("never-answering directory, no cache: first frame / (wait bound + 0.5 s): "
                    "%.2f (the bound is %.0f ms)\n",
                    ratio(median(noCache), bound + 500), bound);
        std::printf("never-answering directory, cached:   first frame / normal start:       "
                    "%.2f\n",
                    ratio(median(cached), tm));
    }

    if (!args.contains("--no-strace")) {
        Root root(server, true);
        const FlushCount flushes =
            countFlushes(teacher, clientEnv(server, root.dir.path(), directory),
                         root.dir.path() + QStringLiteral("/strace.log"));
        if (flushes.mainThread < 0)
            std::printf("disk flushes before the first frame: strace unavailable\n");
        else
            std::printf("disk flushes (fsync/fdatasync) before the first frame: main thread %d, "
                        "all threads %d\n",
                        flushes.mainThread, flushes.allThreads);
    }
    const int stored = option("--stored", "40000").toInt();
    if (stored > 0)
        printStartWithStoredMessages(server, teacher, stored, runs);
    return 0;
}
