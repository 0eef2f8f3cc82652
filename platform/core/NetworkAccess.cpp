/*
 * Keeps one mutex-guarded list, for the whole process, of weak pointers to network access
 * managers, so that endAll can delete every one of them before the process ends. Each
 * NetworkAccess makes its manager only when get is first called and joins it to that list. A list
 * entry turns null once its manager is deleted, and dropGoneManagers removes such entries before
 * each add or count.
 */
#include "platform/core/NetworkAccess.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QThread>

namespace platform {

namespace {

QMutex g_managersMutex;
QList<QPointer<QNetworkAccessManager>> g_networkManagers;

void dropGoneManagers()
{
    g_networkManagers.removeIf([](const QPointer<QNetworkAccessManager> &m) { return m.isNull(); });
}

}  // namespace

NetworkAccess::NetworkAccess(QObject *owner, Make make) : m_owner(owner), m_make(std::move(make))
{}

NetworkAccess::~NetworkAccess()
{
    // With an owner, the manager is the owner's child and goes when the owner goes; without one,
    // its parent is the application object, so it is deleted here.
    if (!m_owner)
        delete m_manager.data();
}

QNetworkAccessManager *NetworkAccess::get()
{
    // The QPointer turns null after endAll deletes the manager, so the next call makes a new one.
    if (!m_manager) {
        QObject *parent = m_owner ? m_owner : QCoreApplication::instance();
        m_manager = m_make ? m_make(parent) : new QNetworkAccessManager(parent);
        join(m_manager);
    }
    return m_manager;
}

void NetworkAccess::join(QNetworkAccessManager *manager)
{
    QMutexLocker lock(&g_managersMutex);
    dropGoneManagers();
    if (manager && !g_networkManagers.contains(manager))
        g_networkManagers.append(manager);
}

void NetworkAccess::endAll()
{
    // What an ending exchange does on its way out may make a manager again (a request sent
    // anew): that one goes too, within a few rounds.
    for (int round = 0; round < 3; ++round) {
        QList<QPointer<QNetworkAccessManager>> managers;
        {
            QMutexLocker lock(&g_managersMutex);
            // The list is taken out under the lock and the managers are deleted with the lock
            // released: a deletion can reach join again, and join takes the same mutex.
            managers.swap(g_networkManagers);
        }
        if (managers.isEmpty())
            return;
        for (const QPointer<QNetworkAccessManager> &manager : std::as_const(managers)) {
            if (!manager)
                continue;
            // A manager of another thread cannot be deleted from here; deleteLater hands the
            // deletion to that thread's event loop.
            if (manager->thread() == QThread::currentThread())
                delete manager.data();
            else
                manager->deleteLater();
        }
    }
}

int NetworkAccess::count()
{
    QMutexLocker lock(&g_managersMutex);
    dropGoneManagers();
    return int(g_networkManagers.size());
}

}  // namespace platform
