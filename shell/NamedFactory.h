#pragma once

// A thread-safe table of makers by name, filled by static registrations in the libraries above
// the shell and read by the shell. Unknown names make nothing, so a name that comes from
// outside (a message, a URL) can never make an arbitrary object.

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace shell {

template <typename Maker>
class NamedFactory final
{
public:
    bool add(const QString &name, Maker maker)  // false when already there
    {
        QMutexLocker lock(&m_mutex);
        if (m_makers.contains(name) || !maker)
            return false;
        m_makers.insert(name, std::move(maker));
        return true;
    }
    bool remove(const QString &name)
    {
        QMutexLocker lock(&m_mutex);
        return m_makers.remove(name) > 0;
    }
    Maker maker(const QString &name) const
    {
        QMutexLocker lock(&m_mutex);
        return m_makers.value(name);
    }
    bool contains(const QString &name) const
    {
        QMutexLocker lock(&m_mutex);
        return m_makers.contains(name);
    }
    QStringList names() const
    {
        QMutexLocker lock(&m_mutex);
        QStringList all = m_makers.keys();
        all.sort();
        return all;
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, Maker> m_makers;
};

}  // namespace shell
