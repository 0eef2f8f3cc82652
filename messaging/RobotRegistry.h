#pragma once

// Which instant-messaging accounts are robots, and how robot menu messages read. The robot
// list comes from the instant-messaging client's store the first time a name is asked about
// and stays for the life of the process (an empty list is asked for again next time).
//
// A menu message is told by its extension dictionary alone (chatExtension::robotMenu).

#include "platform/im/ImClient.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace messaging {

class RobotRegistry final
{
public:
    static RobotRegistry &shared();

    // Account names compare without letter case.
    bool isRobotWithUsername(const QString &username);
    // The robot's nickname, or nothing when the name is not cached as a robot (the cache is
    // not filled here).
    std::optional<QString> getRobotNickWithUsername(const QString &username) const;
    // Replaces the cache with `robots`; an empty list keeps what it had. Records without an
    // account name are skipped.
    void addRobotsToMemory(const QList<im::Robot> &robots);

    static bool isRobotMenuMessage(const im::MessagePtr &message);
    // The menu's title, or "".
    static QString getRobotMenuMessageDigest(const im::MessagePtr &message);
    // The title and each choice on a line of its own (as chatExtension::robotMenu shows them,
    // and a last line that counts the choices when not all show), or "".
    static QString getRobotMenuMessageContent(const im::MessagePtr &message);
    // The texts of the menu's items that show, in order (each a line of the content).
    static QStringList getRobotMenuMessageItems(const im::MessagePtr &message);

    // The client whose robot list is read (default: the shared client), and a fresh cache.
    void setClient(im::Client *client) { m_client = client; }
    void reset();

private:
    RobotRegistry() = default;

    QHash<QString, im::Robot> m_robotSource;
    im::Client *m_client = nullptr;
};

}  // namespace messaging
