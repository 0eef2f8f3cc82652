/*
 * A process-wide registry keeps robots in a hash keyed by the lowercased account name, filled on
 * the first lookup while empty from the set client's robot list, or the shared client's. The
 * static menu helpers read only the message's extension through chatExtension::robotMenu and give
 * an empty result for a null message or one without a menu.
 */
#include "messaging/RobotRegistry.h"

#include "messaging/ChatExtension.h"

namespace messaging {

RobotRegistry &RobotRegistry::shared()
{
    static RobotRegistry instance;
    return instance;
}

bool RobotRegistry::isRobotWithUsername(const QString &username)
{
    // Filled only while empty, so a client that reports no robots is asked again on every call.
    if (m_robotSource.isEmpty()) {
        im::Client &client = m_client ? *m_client : im::Client::shared();
        addRobotsToMemory(client.chatManager().robotList());
    }
    return m_robotSource.contains(username.toLower());
}

std::optional<QString> RobotRegistry::getRobotNickWithUsername(const QString &username) const
{
    const auto it = m_robotSource.constFind(username.toLower());
    if (it == m_robotSource.constEnd())
        return std::nullopt;
    return it->nickname;
}

void RobotRegistry::addRobotsToMemory(const QList<im::Robot> &robots)
{
    if (robots.isEmpty())
        return;
    // Cleared only once a non-empty list has arrived, so an empty answer never wipes a filled
    // cache.
    m_robotSource.clear();
    for (const im::Robot &robot : robots)
        if (!robot.username.isEmpty())
            m_robotSource.insert(robot.username.toLower(), robot);
}

bool RobotRegistry::isRobotMenuMessage(const im::MessagePtr &message)
{
    return message && chatExtension::robotMenu(message->ext).has_value();
}

QString RobotRegistry::getRobotMenuMessageDigest(const im::MessagePtr &message)
{
    const auto menu = message ? chatExtension::robotMenu(message->ext) : std::nullopt;
    return menu ? menu->title : QStringLiteral("");
}

QString RobotRegistry::getRobotMenuMessageContent(const im::MessagePtr &message)
{
    const auto menu = message ? chatExtension::robotMenu(message->ext) : std::nullopt;
    if (!menu)
        return QStringLiteral("");
    QString content = menu->title;
    for (const QString &item : menu->items)
        content += QLatin1Char('\n') + item;
    // When the menu lists more choices than it carries, for example 12 listed with 5 items, a last
    // line gives the total of 12.
    if (menu->listed > menu->items.size())
        content += QStringLiteral("\n……（共%1项）").arg(menu->listed);
    return content;
}

QStringList RobotRegistry::getRobotMenuMessageItems(const im::MessagePtr &message)
{
    const auto menu = message ? chatExtension::robotMenu(message->ext) : std::nullopt;
    return menu ? menu->items : QStringList();
}

void RobotRegistry::reset()
{
    m_robotSource.clear();
    m_client = nullptr;
}

}  // namespace messaging
