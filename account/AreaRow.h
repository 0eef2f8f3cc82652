#pragma once

// One row of the area chooser: an area of the shipped area database, with the small right
// arrow on rows that lead to a further level of areas. The list is model/view: AreaListModel
// holds the rows, AreaRowDelegate paints them (the name 15 points from the left, the arrow
// 15 points from the right edge).

#include "foundation/ui/PagedListModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace account {

struct AreaRow
{
    QVariantMap record;  // the database row: "city_code", "parent_id", "city", "level"
    QString name;        // its "city"
    QVariant code;       // its "city_code", as the database holds it
    bool hasChildren = false;
    // The parent area itself, offered above its districts so that the whole city can be chosen.
    bool isParent = false;

    bool showsArrow() const { return hasChildren && !isParent; }

    // The row of a database record; a "has_children" column the query added is taken out of
    // the record into hasChildren.
    static AreaRow fromRecord(QVariantMap record);
};

class AreaListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ArrowRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<AreaRow> rows);
    const QList<AreaRow> &rows() const { return m_rows; }
    const AreaRow &row(int index) const { return m_rows.at(index); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<AreaRow> m_rows;
};

class AreaRowDelegate final : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    static constexpr int kHeight = 50;

    using RowDelegate::RowDelegate;

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &) const override { return kHeight; }
};

}  // namespace account
