// Cold start of the client to the first painted frame of its main screen, against the
// marketplace stand-in on loopback, next to the floor: a bare Qt Widgets program showing one
// window. Each run is a fresh process; the time is from spawning it to its "first-frame" line,
// the memory its peak resident set. Reports medians and the two ratios.
//
//   startup_bench [--runs N] [--teacher PATH] [--floor PATH]
#include "devserver/DevServer.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Sample {
    double ms = -1;
    long peakKb = 0;
};

// Spawns `path` with `env` added, waits for "first-frame" on its standard output, then for
// its end; answers the time to the line and the child's peak resident set.
Sample runOnce(const std::string &path, const std::vector<std::string> &extraEnv)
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
    std::vector<char *> argv = {const_cast<char *>(path.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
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
    const int runs = option("--runs", "7").toInt();
    const std::string teacher =
        option("--teacher", QDir(here).filePath("../app/teacher")).toStdString();
    const std::string floor = option("--floor", QDir(here).filePath("startup_floor")).toStdString();

    devserver::DevServer server;
    if (!server.start()) {
        std::fprintf(stderr, "cannot start the marketplace stand-in\n");
        return 1;
    }
    const std::vector<std::string> common = {
        "QT_QPA_PLATFORM=" + qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toStdString()};

    std::vector<double> teacherMs, floorMs, teacherKb, floorKb;
    for (int i = 0; i < runs; ++i) {
        // A fresh root each run, past its first launch so that the main screen is what shows.
        QTemporaryDir root;
        qputenv("KW_HOME", root.path().toUtf8());
        platform::UserDefaults::standard().reload();
        platform::UserDefaults::standard().setInteger(1, QStringLiteral("times"));
        std::vector<std::string> env = common;
        env.push_back("KW_HOME=" + root.path().toStdString());
        env.push_back("KW_EXIT_AFTER_FIRST_FRAME=1");
        env.push_back("KW_SERVER_DIRECTORYHOST=" + server.baseUrl().toStdString());
        env.push_back("KW_SERVER_TEACHBASE=" + server.teachUrl().toStdString());
        env.push_back("KW_SERVER_CMSBASE=" + server.cmsUrl().toStdString());
        env.push_back("KW_IM_SERVER=ws://127.0.0.1:" + std::to_string(server.port()) + "/im");
        const Sample t = runOnce(teacher, env);
        const Sample f = runOnce(floor, common);
        if (t.ms < 0 || f.ms < 0) {
            std::fprintf(stderr, "run %d: no first frame (teacher %.1f, floor %.1f)\n", i, t.ms,
                         f.ms);
            return 1;
        }
        teacherMs.push_back(t.ms);
        floorMs.push_back(f.ms);
        teacherKb.push_back(double(t.peakKb));
        floorKb.push_back(double(f.peakKb));
    }
    const double tm = median(teacherMs), fm = median(floorMs);
    const double tk = median(teacherKb), fk = median(floorKb);
    std::printf("runs: %d (medians)\n", runs);
    std::printf("cold start to first frame: client %.1f ms, floor %.1f ms, ratio %.2f\n", tm, fm,
                fm > 0 ? tm / fm : 0.0);
    std::printf("peak memory: client %.1f MiB, floor %.1f MiB, ratio %.2f\n", tk / 1024,
                fk / 1024, fk > 0 ? tk / fk : 0.0);
    return 0;
}
