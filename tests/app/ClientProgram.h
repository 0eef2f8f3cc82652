#pragma once

// The client's own program (and the screens tool), started as a person starts it and ended from
// outside, against the loopback stand-in of this test process: for what only the whole process
// shows (how it ends, its exit status, the files it leaves).

#include "support/TestSupport.h"

#include "devserver/DevServer.h"
#include "devserver/handlers/Account.h"
#include "devserver/im/ImRelay.h"
#include "foundation/net/ReplyJson.h"
#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QJsonDocument>
#include <QProcess>

#include <csignal>
#include <string>

namespace clientprogram {

// A program's environment for a headless run; `slowNetworkThreads`: its network threads held a
// moment at each event they take, as on a loaded machine (a library preloaded into it).
inline QProcessEnvironment headless(bool slowNetworkThreads)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("QT_LOGGING_RULES");
    if (slowNetworkThreads) {
        const QString preload = env.value("LD_PRELOAD");
        env.insert("LD_PRELOAD", QStringLiteral(KW_SLOW_NETWORK_THREAD) +
                                     (preload.isEmpty() ? QString() : " " + preload));
        // Under AddressSanitizer its run-time library then comes second, as it may here.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    }
    return env;
}

// Whether `program` ended within the time, by itself, with status 0; else how it stands.
inline bool endedWell(QProcess &program, int timeoutMs = 30000)
{
    return program.waitForFinished(timeoutMs) && program.exitStatus() == QProcess::NormalExit &&
           program.exitCode() == 0;
}
inline std::string howItEnded(const QProcess &program)
{
    if (program.state() != QProcess::NotRunning)
        return "still running";
    return program.exitStatus() == QProcess::CrashExit
               ? "crashed"
               : "exit status " + std::to_string(program.exitCode());
}

class ClientProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GT(server.loadFixtures(kwtest::fixturePath("../../devserver/demo")), 0);
        ASSERT_TRUE(server.start());
    }
    void TearDown() override
    {
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished();
        }
        if (HasFailure())
            std::fprintf(stderr, "--- the client's log ---\n%s\n",
                         client.readAllStandardError().constData());
    }

    platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }
    // Not the first launch: the main screen rather than the guide.
    void ranBefore() { defaults().setInteger(1, "times"); }
    // The demo teacher signed in on an earlier run and asked to be remembered.
    void rememberedTeacher()
    {
        QVariant parsed;
        foundation::net::replyJson::parse(
            QJsonDocument(devserver::addTeacherAccount(server, kDemoPhone, kDemoPassword)).toJson(),
            &parsed, foundation::net::replyJson::Nulls::AsEmptyText);
        QVariantMap record = parsed.toMap();
        record.insert("token", devserver::issueToken(server, kDemoPhone));
        defaults().setObject(record, "userInfo");
        defaults().setBool(true, "isLogin");
        defaults().setObject(QVariantMap{{"isRememberPass", true}}, "passDict");
        defaults().setObject(kDemoPhone, "lastuseraccount");
    }

    // The client on this test's root, its settings pointing at the stand-in as the run script
    // sets them; `settings` adds some of its own.
    void start(const QVariantMap &settings = {})
    {
        ASSERT_TRUE(defaults().flush());
        QProcessEnvironment env = headless(slowNetworkThreads);
        QVariantMap all{{"server/directoryHost", server.baseUrl()},
                        {"server/teachBase", server.teachUrl()},
                        {"server/cmsBase", server.cmsUrl()},
                        {"im/server", devserver::imWebSocketUrl(server)},
                        {"analytics/server", server.baseUrl()},
                        {"payments/gateway", server.baseUrl() + "/paygate"},
                        {"map/server", server.baseUrl() + "/map"},
                        {"app/openUrls", "0"}};
        all.insert(settings);
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            env.insert(platform::Config::envName(it.key()), it.value().toString());
        client.setProcessEnvironment(env);
        client.start(QStringLiteral(KW_TEACHER_EXE), QStringList());
        ASSERT_TRUE(client.waitForStarted());
    }

    void sendSignal(int signal) { ASSERT_EQ(::kill(pid_t(client.processId()), signal), 0); }
    // The files of a database log (SQLite's "-wal" and "-shm") anywhere under the root.
    static QStringList logsLeft()
    {
        QStringList found;
        QDirIterator it(kwtest::testRoot(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith("-wal") || path.endsWith("-shm"))
                found << path;
        }
        return found;
    }

    static inline const QString kDemoPhone = QString::fromLatin1(devserver::kDemoAccount);
    static inline const QString kDemoPassword = QString::fromLatin1(devserver::kDemoPassword);

    devserver::DevServer server;
    QProcess client;
    // The client's network threads held a moment at each event, as on a loaded machine.
    bool slowNetworkThreads = false;
};

}  // namespace clientprogram
