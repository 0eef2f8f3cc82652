#pragma once

// One client per root folder. The first process listens on a local socket named after its
// root; a later one hands it what it was started with (an incoming URL, a shortcut item) and
// ends. The running client receives them through `received`.
//
//   platform::SingleInstance instance;
//   if (instance.forwardToRunning({{"openUrl", url}})) return 0;   // another client runs
//   connect(&instance, &platform::SingleInstance::received, …);

#include <QObject>
#include <QVariantMap>

class QLocalServer;

namespace platform {

class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket name of this root.
    static QString serverName();
    // Sends `message` to a running client; true when one took it (then this process should
    // end). Otherwise starts listening and answers false.
    bool forwardToRunning(const QVariantMap &message, int timeoutMs = 1000);
    bool isListening() const;

signals:
    void received(const QVariantMap &message);

private:
    QLocalServer *m_server = nullptr;
};

}  // namespace platform
