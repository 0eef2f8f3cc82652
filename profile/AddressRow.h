#pragma once

// The rows of the teaching address list: the addresses as a list model, and the delegate that
// paints one on a white strip with its mark (picked or not, or the delete mark in edit mode).

#include "foundation/ui/PagedListModel.h"
#include "profile/ProfileApi.h"

#include <QAbstractListModel>

namespace profile {

class AddressListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setAddresses(const QList<api::TeachingAddress> &rows);
    const QList<api::TeachingAddress> &addresses() const { return m_rows; }
    // Marks only `row` as picked.
    void pick(int row);
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<api::TeachingAddress> m_rows;
    bool m_editing = false;
};

class AddressRowDelegate : public foundation::ui::RowDelegate
{
    Q_OBJECT
public:
    using RowDelegate::RowDelegate;

    // The picture a row shows: the delete mark while editing, else picked or not.
    static QString markPicture(bool editing, bool selected);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    int rowHeight(const QModelIndex &) const override { return 100; }
};

}  // namespace profile
