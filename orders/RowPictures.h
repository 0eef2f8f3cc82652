#pragma once

// Pictures of painted list rows: the student's avatar from the image server, cut to a circle,
// kept by address. A row asks for its picture while it paints; until the picture has come (or
// when there is none) it gets the placeholder, and changed() asks the list to paint again.

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

namespace orders {

class RowPictures final : public QObject
{
    Q_OBJECT
public:
    explicit RowPictures(QObject *parent = nullptr) : QObject(parent) {}

    // The circular picture of `side` points for the address, or the placeholder's.
    QPixmap avatar(const QString &address, const QString &placeholder, int side);

signals:
    void changed();

private:
    static QPixmap circle(const QPixmap &picture, int side);

    QHash<QString, QPixmap> m_loaded;  // by resolved address
    QSet<QString> m_asked;
    QHash<QString, QPixmap> m_placeholders;
};

}  // namespace orders
