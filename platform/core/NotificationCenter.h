#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    QVariant object;  // the poster's object: text, number, map, QObject* … or nothing
    QVariantMap userInfo;
};

// Named notifications, delivered synchronously on the posting thread to every observer of the
// name. An observer belongs to an owner QObject and goes away with it, so a screen that dies
// never receives a notification again.
class NotificationCenter final
{
public:
    using Callback = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // Adds an observer of `name` (empty name: every notification). Returns its id.
    quint64 addObserver(const QString &name, QObject *owner, Callback callback);
    void removeObserver(QObject *owner);
    void removeObserver(QObject *owner, const QString &name);
    void removeObserverById(quint64 id);

    void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});
    void post(const Notification &notification);

    int observerCount(const QString &name) const;

private:
    struct Entry {
        quint64 id;
        QString name;
        QPointer<QObject> owner;
        const QObject *ownerKey;
        Callback callback;
        bool alive = true;
    };
    void removeIf(const std::function<bool(const Entry &)> &pred);

    mutable QMutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;
    quint64 m_nextId = 1;
};

}  // namespace platform
