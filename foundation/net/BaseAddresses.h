#pragma once

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>

#include <functional>

class QObject;

namespace foundation::net {

// The six base addresses that the server markers stand for. The application delegate sets them
// once per launch from the server directory (shell::ServerDirectory::getServerUrl) and exposes them
// as its own properties; the request object reads them here for every marker replacement. Before
// the look-up they hold no value (null texts).
class BaseAddresses final
{
public:
    static BaseAddresses &shared();

    QString serverAddress() const;           // "~" main API, directory key "server.url"
    QString wapServerAddress() const;        // "@" web pages, "wap.host"
    QString imageServerAddress() const;      // "$" pictures, "img.host"
    QString uploadImgServerAddress() const;  // "^" picture uploads, "file.upload.img"
    QString teachServerAddress() const;      // "#" teaching-plan API, fixed
    QString cmsServerAddress() const;        // "*" certification and article API, fixed

    void setServerAddress(const QString &v);
    void setWapServerAddress(const QString &v);
    void setImageServerAddress(const QString &v);
    void setUploadImgServerAddress(const QString &v);
    void setTeachServerAddress(const QString &v);
    void setCmsServerAddress(const QString &v);

    // Base address of a marker character ('~', '@', '$', '^', '#', '*'); null for any other.
    QString addressForMarker(QChar marker) const;
    // The markers in the order in which the request object replaces them.
    static constexpr const char kMarkers[] = "~@$^#*";

    void reset();  // back to no values (tests)

    // --- Addresses that move while requests are out -----------------------------------------
    // A launch on cached addresses asks the directory again in the background; its answer may
    // bring other addresses (the marketplace moved its servers). A request that fails on the
    // addresses it was built with is then sent again on the new ones (the request object).
    //
    // Bumped each time an address changes value: a request built before can tell.
    quint64 generation() const;
    // Whether a look-up that may change the addresses is under way. Ending it runs, in order,
    // what waited for it (main thread).
    void setRefreshing(bool refreshing);
    bool isRefreshing() const;
    // Runs `then` once no look-up is under way: now when none is, else when it ends; never once
    // `context` is gone. Main thread.
    void whenSettled(QObject *context, std::function<void()> then);

private:
    BaseAddresses() = default;
    QString get(int index) const;
    void set(int index, const QString &v);

    mutable QMutex m_mutex;
    QString m_values[6];
    quint64 m_generation = 0;
    bool m_refreshing = false;
    struct Waiter {
        QPointer<QObject> context;
        std::function<void()> then;
    };
    QList<Waiter> m_waiters;  // main thread only
};

}  // namespace foundation::net
