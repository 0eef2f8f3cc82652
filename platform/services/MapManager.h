#pragma once

// The map search SDK's manager stand-in. The client makes one at start-up, keeps it for the
// life of the process and starts it; place-name suggestions and geocoding (answered by the
// marketplace stand-in) work only once a manager has started.

#include <QObject>
#include <QString>

namespace platform {

class MapManager final : public QObject
{
    Q_OBJECT
public:
    explicit MapManager(QObject *parent = nullptr);
    ~MapManager() override;

    // Starts the service with the key (the setting "map/appKey" when empty); no delegate.
    bool start(const QString &key = {});
    bool isStarted() const { return m_started; }

    // Whether any manager of this process has started.
    static bool serviceStarted();

private:
    bool m_started = false;
};

}  // namespace platform
