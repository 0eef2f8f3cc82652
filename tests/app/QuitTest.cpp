// The programs' ends: a TERM while the client starts ends it as a quit does, with status 0 and
// the message store closed; and no way out leaves a network exchange running as the application
// object goes.
#include "ClientProgram.h"

#include <QFile>

using namespace clientprogram;
using devserver::DevServer;
using devserver::Reply;
using devserver::Request;

// No addresses cached and a directory that does not answer: the launch waits for it, painting
// its launch screen, and a TERM then (the desktop ends the client as it starts) ends the wait at
// once; the launch goes no further and the client quits, leaving no log beside its store.
TEST_F(ClientProgram, ATermDuringTheWaitForTheServerDirectoryQuitsAtOnce)
{
    ranBefore();
    rememberedTeacher();
    server.route(QString(), DevServer::kDirectoryPath, [this](const Request &) {
        return Reply::json(server.directoryObject()).after(600000);
    });
    start({{"server/directoryWaitMs", 600000}});
    ASSERT_TRUE(server.waitForRequest(DevServer::kDirectoryPath, 30000));
    sendSignal(SIGTERM);
    EXPECT_TRUE(endedWell(client)) << howItEnded(client);
    EXPECT_EQ(logsLeft(), QStringList());
}

// A quit while a picture is on its way (the launch's full-screen banner) ends every exchange
// before the application goes: the client ends with status 0. The picture never ends and the
// client's network threads are slow, as on a loaded machine, so that a thread left running
// would be at work on it as the application object goes.
TEST_F(ClientProgram, AQuitWithAPictureOnItsWayEndsWell)
{
    ranBefore();
    server.setValue("prompts/versions", QVariantList());
    const QString picture = DevServer::path('$', "/banner/summer.png");
    server.route("GET", picture, [](const Request &) {
        return Reply::stream(QByteArray(16 * 1024, '\0'), "image/png", 1);
    });
    slowNetworkThreads = true;
    start();
    ASSERT_TRUE(server.waitForRequest(picture, 30000));
    sendSignal(SIGTERM);
    EXPECT_TRUE(endedWell(client)) << howItEnded(client);
}

// The screens tool ends its exchanges too before its application object goes: a screen with
// pictures (still on their way, or their connections kept open to the tool's own stand-in,
// which closes them as it goes) rendered with slow network threads ends with status 0.
TEST(ScreensTool, ARenderOfAScreenWithPicturesEndsWell)
{
    const QString out = kwtest::testRoot() + "/me.png";
    QProcess tool;
    tool.setProcessEnvironment(headless(true));
    tool.start(QStringLiteral(KW_SCREENS_EXE), {"ConfigurableMeScreen", "--out", out});
    EXPECT_TRUE(endedWell(tool, 120000)) << howItEnded(tool) << "\n"
                                          << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(out));
}
