#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace foundation::ui {

class WheelColumn;

// The wheel picker of the phone: columns of rows, the selected row of each column in the
// middle band. Rows come from the source every time the wheel needs them; nothing is cached
// beyond the row views on screen. Dragging, the mouse wheel, the arrow keys or a tap on a row
// turn a column; it stops on a whole row and reports the selection.
class WheelPicker : public QWidget
{
    Q_OBJECT
public:
    struct Source
    {
        std::function<int()> numberOfComponents;
        std::function<int(int component)> numberOfRows;
        std::function<QWidget *(int row, int component, QWidget *reusing)> viewForRow;
        std::function<double(int component)> rowHeight;
        std::function<double(int component)> width;
        std::function<void(int row, int component)> didSelect;  // may be empty
    };

    explicit WheelPicker(QWidget *parent = nullptr);

    void setSource(Source source);
    const Source &source() const { return m_source; }

    // Asks the source again for every column and row.
    void reloadAllComponents();
    void selectRow(int row, int component, bool animated);
    int selectedRowInComponent(int component) const;
    // The view shown for the row, none when the row is not on screen or does not exist.
    QWidget *viewForRow(int row, int component) const;
    int numberOfComponents() const;

    void setShowsSelectionIndicator(bool shows);
    bool showsSelectionIndicator() const { return m_showsIndicator; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class WheelColumn;
    void layoutColumns();

    Source m_source;
    QList<WheelColumn *> m_columns;
    bool m_showsIndicator = false;
};

}  // namespace foundation::ui
