#pragma once

// The pictures of the article screens: the shipped ones by name, and RowPictures for the painted
// rows' round avatars from the image server.

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

namespace articles {

namespace pictures {
// The shipped picture of that name ("文章_评论数@2x", "点赞@2x", …), as foundation's imageNamed
// gives it.
QPixmap named(const QString &name);
}  // namespace pictures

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
