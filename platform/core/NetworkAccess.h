#pragma once

// The network access managers of the process, each within reach of the process's end. A manager
// left alive until the process ends keeps its network thread taking the events of its
// connections (a picture still on its way, a connection the server closes) while the
// application object is destroyed, and the process can die there. So every way out of the
// process ends them first (Application::endNetworkExchanges deletes each one, with the exchanges
// it carries), and an owner that outlives that end gets a new one when it needs one again.
//
//   platform::NetworkAccess m_network{this};   // made when first used, a child of its owner
//   m_network->get(request);
//   platform::NetworkAccess m_network{this, [](QObject *owner) { return new Counting(owner); }};
//
// A manager that lives only as long as a function (a tool's, a test's) needs none of this.

#include <QPointer>

#include <functional>

class QNetworkAccessManager;
class QObject;

namespace platform {

class NetworkAccess final
{
public:
    // Makes a manager (a subclass, with its cache and connections) whose parent is `owner`.
    using Make = std::function<QNetworkAccessManager *(QObject *owner)>;

    // `owner` null: the manager belongs to the application object, and goes with this too.
    explicit NetworkAccess(QObject *owner = nullptr, Make make = {});
    ~NetworkAccess();
    NetworkAccess(const NetworkAccess &) = delete;
    NetworkAccess &operator=(const NetworkAccess &) = delete;

    // The manager, made now when there is none (the first use, or the first after an end).
    QNetworkAccessManager *get();
    QNetworkAccessManager *operator->() { return get(); }
    // Whether a manager is there now.
    bool exists() const { return !m_manager.isNull(); }

    // A manager made otherwise is ended with the others; it leaves the list when deleted.
    static void join(QNetworkAccessManager *manager);
    // Deletes every manager that joined and is still there; the exchanges they carry end
    // unanswered. For the main thread (a manager of another thread goes with its thread's next
    // turn).
    static void endAll();
    // How many of them are there now.
    static int count();

private:
    QObject *m_owner;
    Make m_make;
    QPointer<QNetworkAccessManager> m_manager;
};

}  // namespace platform
