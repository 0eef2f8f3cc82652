#pragma once

#include "foundation/ui/BaseWidget.h"

#include <QPointer>
#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace foundation::ui {

class PickerPopup;
class PopupBox;
class SeparatorLine;
class WheelPicker;

// The popup wheel picker: a dimmed layer with a white panel holding a title, "确定", "取消"
// and a wheel of any number of columns. Neither button closes it: the owner's callbacks
// remove it. A touch outside the panel slides it out without a callback.
class PickerPopup : public BaseWidget
{
    Q_OBJECT
public:
    // Supplies the picker's columns, rows, row views and sizes.
    class DataSource
    {
    public:
        virtual ~DataSource() = default;
        virtual int numberOfComponents(PickerPopup *picker) = 0;
        virtual int numberOfRowsInComponent(PickerPopup *picker, int component) = 0;
        virtual QWidget *viewForRow(PickerPopup *picker, int row, int component,
                                    QWidget *reusingView) = 0;
        virtual double rowHeightForComponent(PickerPopup *picker, int component) = 0;
        virtual double widthForComponent(PickerPopup *picker, int component) = 0;
    };

    // Made in code: a bare view that does no set-up of its own.
    explicit PickerPopup(QWidget *parent = nullptr);
    // The picker as its owner loads it: panel, title, buttons, band and lines laid out, the
    // wheel made, over the main screen's bounds.
    static PickerPopup *loadFromNib();

    // The data source is held weakly: one that is a QObject and dies is forgotten.
    DataSource *dataSource() const;
    void setDataSource(DataSource *dataSource);

    PopupBox *pickerBackView() const { return m_pickerBackView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *makeSureButton() const { return m_makeSureButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QWidget *grayView() const { return m_grayView; }
    SeparatorLine *view1() const { return m_view1; }
    SeparatorLine *view2() const { return m_view2; }
    SeparatorLine *view3() const { return m_view3; }
    WheelPicker *pickerView() const { return m_pickerView; }

    qint64 currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(qint64 index) { m_currentIndex = index; }
    void setMakeSureButtonClick(std::function<void(int)> block);
    void setCancelButtonClick(std::function<void()> block);

    void selectRow(int row, int component, bool animated);
    QWidget *viewForRow(int row, int component) const;
    int selectedRowInComponent(int component) const;
    void reloadData();

    // Tag 1 runs the confirm callback with currentIndex; tag 2 the cancel callback.
    void onClick(QAbstractButton *sender);
    void removeFromSuperview();

signals:
    // The wheel settled on a row.
    void rowSelected(int row, int component);

protected:
    void awakeFromNib();
    void setInit();
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildNib();

    DataSource *m_dataSource = nullptr;
    QPointer<QObject> m_dataSourceObject;
    bool m_dataSourceIsObject = false;

    PopupBox *m_pickerBackView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_makeSureButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QWidget *m_grayView = nullptr;
    SeparatorLine *m_view1 = nullptr;
    SeparatorLine *m_view2 = nullptr;
    SeparatorLine *m_view3 = nullptr;
    WheelPicker *m_pickerView = nullptr;
    qint64 m_currentIndex = 0;
    std::function<void(int)> m_makeSureButtonClick;
    std::function<void()> m_cancelButtonClick;
    QColor m_dim = Qt::transparent;
};

}  // namespace foundation::ui
