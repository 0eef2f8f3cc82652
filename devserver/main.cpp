// devserver [--port N] [--fixtures DIR]... [--admin-token TOKEN] [--hostile SEED] [--state FILE]
// Serves the loopback marketplace on 127.0.0.1 (port 0: any free one), with every handler
// group and the fixtures of the given folders. --state keeps what the stand-in holds in FILE
// and starts from it when it exists (StateFile.h); TERM, INT and HUP write it a last time and
// end the stand-in. The port it took is printed alone on the first
// line of standard output and the admin routes' token (random unless given) alone on the
// second, so a script can read both; before them, standard error says how the demo teacher signs
// in now ("devserver: demo teacher: phone …"). --hostile (or KW_DEVSERVER_HOSTILE) answers every route
// but the admin ones with replies nobody planned for, chosen by the seed (see Hostile.h); the
// stall time of that mode is KW_DEVSERVER_STALL_MS (30 s unless set).
#include "devserver/DevServer.h"
#include "devserver/Hostile.h"
#include "devserver/StateFile.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <memory>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// TERM, INT and HUP end the event loop (and so the stand-in) the ordinary way, so that what
// comes after it runs: the last write of the state file.
void quitOnStopSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char c = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_signalPipe[0], &c, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

}  // namespace

int main(int argc, char **argv)
{
    // A GUI application for its font database (the captcha pictures draw text); it needs no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loopback marketplace stand-in"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption fixturesOption(QStringLiteral("fixtures"),
                                            QStringLiteral("Folder of JSON reply fixtures."),
                                            QStringLiteral("DIR"));
    const QCommandLineOption tokenOption(
        QStringLiteral("admin-token"),
        QStringLiteral("Token the admin routes ask for (\"Authorization: Bearer TOKEN\")."),
        QStringLiteral("TOKEN"));
    parser.addOption(portOption);
    parser.addOption(fixturesOption);
    const QCommandLineOption hostileOption(
        QStringLiteral("hostile"),
        QStringLiteral("Hostile replies chosen by SEED (1-8 one kind each, others mixed)."),
        QStringLiteral("SEED"), qEnvironmentVariable("KW_DEVSERVER_HOSTILE"));
    const QCommandLineOption stateOption(
        QStringLiteral("state"),
        QStringLiteral("Keep the stand-in's state in FILE, starting from it when it exists."),
        QStringLiteral("FILE"));
    parser.addOption(tokenOption);
    parser.addOption(hostileOption);
    parser.addOption(stateOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "devserver: bad port \"%s\"\n",
                     qPrintable(parser.value(portOption)));
        return 2;
    }

    devserver::DevServer server;
    if (parser.isSet(tokenOption)) {
        if (parser.value(tokenOption).size() < 16) {
            std::fprintf(stderr, "devserver: the admin token needs 16 characters or more\n");
            return 2;
        }
        server.setAdminToken(parser.value(tokenOption));
    }
    for (const QString &dir : parser.values(fixturesOption)) {
        QString error;
        const int n = server.loadFixtures(dir, &error);
        if (n < 0) {
            std::fprintf(stderr, "devserver: %s\n", qPrintable(error));
            return 2;
        }
        std::fprintf(stderr, "devserver: %d fixtures from %s\n", n, qPrintable(dir));
    }
    devserver::useDemoConversations(server);
    if (!parser.value(hostileOption).isEmpty()) {
        const quint64 seed = parser.value(hostileOption).toULongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "devserver: bad seed \"%s\"\n",
                         qPrintable(parser.value(hostileOption)));
            return 2;
        }
        const int stallMs = qEnvironmentVariableIsSet("KW_DEVSERVER_STALL_MS")
                                ? qEnvironmentVariableIntValue("KW_DEVSERVER_STALL_MS")
                                : 30000;
        devserver::setHostile(server, seed, stallMs);
        if (seed != 0)
            std::fprintf(stderr, "devserver: hostile replies, seed %llu\n",
                         static_cast<unsigned long long>(seed));
    }
    std::unique_ptr<devserver::StateFile> stateFile;
    if (parser.isSet(stateOption)) {
        stateFile = std::make_unique<devserver::StateFile>(server, parser.value(stateOption));
        QString error;
        if (!stateFile->load(&error)) {
            std::fprintf(stderr,
                         "devserver: the state file is unreadable, %s (it is left as it is; "
                         "without it the stand-in starts from the demo data)\n",
                         qPrintable(error));
            return 2;
        }
        std::fprintf(stderr, "devserver: state kept in %s\n",
                     qPrintable(parser.value(stateOption)));
    }
    // Before the port: a script that has read the port finds this line in the log.
    std::fprintf(stderr, "devserver: demo teacher: %s\n", qPrintable(devserver::demoTeacherSignIn(server)));
    if (!server.start(quint16(port))) {
        std::fprintf(stderr, "devserver: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("%u\n%s\n", unsigned(server.port()), qPrintable(server.adminToken()));
    std::fflush(stdout);
    std::fprintf(stderr, "devserver: serving %s (directory %s)\n", qPrintable(server.baseUrl()),
                 qPrintable(server.directoryUrl()));
    quitOnStopSignals(app);
    if (stateFile)
        stateFile->keepSaving(500);
    const int status = app.exec();
    server.stop();
    if (stateFile && !stateFile->save())
        return 1;
    return status;
}
