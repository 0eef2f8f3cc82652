#pragma once

// RowPictures: the painted rows' round avatars from the image server.

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

namespace articles {

class RowPictures final : public QObject
{
    Q_OBJECT
public:
    explicit RowPictures(QObject *parent = nullptr) : QObject(parent) {}

    // The circular picture of `side` points for the address; light grey until it has come.
    QPixmap avatar(const QString &address, int side);

signals:
    void changed();

private:
    QHash<QString, QPixmap> m_loaded;
    QSet<QString> m_asked;
};

}  // namespace articles
