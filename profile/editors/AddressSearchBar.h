#pragma once

#include <QWidget>

class QLineEdit;

namespace profile {

// The two fields of the address chooser: the place (compound, street or building; tag 1) and
// the detail (building and door; tag 2).
class AddressSearchBar : public QWidget
{
    Q_OBJECT
public:
    explicit AddressSearchBar(QWidget *parent = nullptr);

    QLineEdit *placeField() const { return m_place; }
    QLineEdit *detailField() const { return m_detail; }

private:
    QLineEdit *m_place;
    QLineEdit *m_detail;
};

}  // namespace profile
