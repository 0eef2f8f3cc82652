// The client program ended from outside: a TERM while it starts ends it as a quit does, with
// status 0 and the message store closed.
#include "ClientProgram.h"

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
    EXPECT_TRUE(endsWell()) << howItEnded().toStdString();
    EXPECT_EQ(logsLeft(), QStringList());
}
