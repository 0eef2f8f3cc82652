#include "messaging/RobotRegistry.h"

#include "messaging/ChatExtension.h"
#include "platform/core/NumberText.h"

namespace messaging {

namespace {

// The "choice" of a menu message, or nothing.
std::optional<QVariantMap> menuChoice(const im::MessagePtr &message)
{
    if (!message || !message->ext)
        return std::nullopt;
    const QVariantMap &ext = *message->ext;
    if (!ext.contains(chatExtension::kRobotMessage) || !ext.contains(chatExtension::kRobotMenu))
        return std::nullopt;
    const QVariant menu = ext.value(chatExtension::kRobotMenu);
    if (menu.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant choice = menu.toMap().value(QStringLiteral("choice"));
    if (choice.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return choice.toMap();
}

}  // namespace

RobotRegistry &RobotRegistry::shared()
{
    static RobotRegistry instance;
    return instance;
}

bool RobotRegistry::isRobotWithUsername(const QString &username)
{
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
    m_robotSource.clear();
    for (const im::Robot &robot : robots)
        if (!robot.username.isEmpty())
            m_robotSource.insert(robot.username.toLower(), robot);
}

bool RobotRegistry::isRobotMenuMessage(const im::MessagePtr &message)
{
    return menuChoice(message).has_value();
}

QString RobotRegistry::getRobotMenuMessageDigest(const im::MessagePtr &message)
{
    const std::optional<QVariantMap> choice = menuChoice(message);
    return choice ? chatExtension::text(*choice, QStringLiteral("title")) : QStringLiteral("");
}

QString RobotRegistry::getRobotMenuMessageContent(const im::MessagePtr &message)
{
    const std::optional<QVariantMap> choice = menuChoice(message);
    if (!choice)
        return QStringLiteral("");
    QString content = chatExtension::text(*choice, QStringLiteral("title"));
    for (const QString &item : getRobotMenuMessageItems(message))
        content += QLatin1Char('\n') + item;
    return content;
}

QStringList RobotRegistry::getRobotMenuMessageItems(const im::MessagePtr &message)
{
    QStringList items;
    const std::optional<QVariantMap> choice = menuChoice(message);
    if (!choice)
        return items;
    const QVariant list = choice->value(QStringLiteral("list"));
    if (list.typeId() == QMetaType::QVariantList || list.typeId() == QMetaType::QStringList)
        for (const QVariant &item : list.toList())
            items << platform::valueText(item);
    return items;
}

void RobotRegistry::reset()
{
    m_robotSource.clear();
    m_client = nullptr;
}

}  // namespace messaging
