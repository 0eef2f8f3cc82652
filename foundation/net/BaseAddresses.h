#pragma once

#include <QMutex>
#include <QString>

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

private:
    BaseAddresses() = default;
    QString get(int index) const;
    void set(int index, const QString &v);

    mutable QMutex m_mutex;
    QString m_values[6];
};

}  // namespace foundation::net
