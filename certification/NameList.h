#pragma once

// A plain list of names for the consultancy pickers: 50-point white rows with a hairline under
// each, the name 15 points in, and one accessory per row at the right (nothing, a check mark
// or a disclosure arrow). rowTapped(row) on a tap.

#include <QListView>
#include <QStringList>
#include <QVector>

class QStringListModel;

namespace certification {

class NameList : public QListView
{
    Q_OBJECT
public:
    enum class Accessory { None, Check, Disclosure };

    explicit NameList(QWidget *parent = nullptr);

    // Replaces the rows; every row takes the default accessory.
    void setNames(const QStringList &names);
    QStringList names() const;
    int count() const;
    void setDefaultAccessory(Accessory accessory) { m_default = accessory; }
    void setAccessory(int row, Accessory accessory);
    Accessory accessory(int row) const;
    // The side-list look: grey rows, the selected one white with its name in the accent colour.
    void setSideLook(bool side) { m_side = side; }
    bool sideLook() const { return m_side; }
    void setSelectedRow(int row);
    int selectedRow() const { return m_selected; }
    // Where a row is drawn, in the viewport's coordinates (tests and automation tap there).
    QRect rowRect(int row) const;

signals:
    void rowTapped(int row);

private:
    QStringListModel *m_model;
    QVector<Accessory> m_accessories;
    Accessory m_default = Accessory::None;
    bool m_side = false;
    int m_selected = -1;
};

}  // namespace certification
