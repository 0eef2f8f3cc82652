#pragma once

#include <QAbstractButton>
#include <QColor>

class QLabel;
class QLineEdit;

namespace foundation::ui {

// A one-field form row. With its arrow shown it is a tappable row (clicked() fires, the field
// only shows text); with the arrow hidden the field can be edited.
class InputRow : public QAbstractButton
{
    Q_OBJECT
public:
    explicit InputRow(const QRect &frame, QWidget *parent = nullptr);

    QLineEdit *cellTextField() const { return m_cellTextField; }
    QWidget *leftView() const { return m_leftView; }
    QWidget *rightView() const { return m_rightView; }
    QLabel *rightArrow() const { return m_rightArrow; }

    bool rightArrowHidden() const;
    void setRightArrowHidden(bool hidden);

    // Colours the row and each of its direct parts.
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }

protected:
    // Puts `view` (made for the row's height) at the field's left edge in place of the
    // current left view, and keeps the field's text clear of it.
    void setLeftView(QWidget *view);
    // The field's text margins follow the widths of the left and right views.
    void updateFieldMargins();
    void paintEvent(QPaintEvent *event) override;

private:
    void applyFieldBackground();
    void addBorder();

    QLineEdit *m_cellTextField = nullptr;
    QWidget *m_leftView = nullptr;
    QWidget *m_rightView = nullptr;
    QLabel *m_rightArrow = nullptr;
    QWidget *m_border = nullptr;
    QColor m_backgroundColor = Qt::white;
};

}  // namespace foundation::ui
