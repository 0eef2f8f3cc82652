#include "platform/services/QQ.h"

#include "platform/core/Config.h"

namespace platform {

QQ &QQ::shared()
{
    static QQ instance;
    return instance;
}

QString QQ::appId() const
{
    return Config::string(QStringLiteral("qq/appId"), QStringLiteral("1104867253"));
}

void QQ::setPendingAuthorization(std::function<void(const QUrl &)> onAnswer)
{
    m_pending = std::move(onAnswer);
}

bool QQ::HandleOpenURL(const QUrl &url)
{
    const QString id = appId();
    if (id.isEmpty()
        || url.scheme().compare(QStringLiteral("tencent") + id, Qt::CaseInsensitive) != 0)
        return false;
    if (auto pending = std::exchange(m_pending, nullptr))
        pending(url);
    return true;
}

void QQ::resetForTesting() { m_pending = nullptr; }

}  // namespace platform
