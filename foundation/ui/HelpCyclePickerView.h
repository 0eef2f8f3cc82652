#pragma once

#include "foundation/ui/KWBasicView.h"

#include <QPointer>
#include <functional>

class HelpCyclePickerView;
class KWWheelPickerView;
class LineView;
class PopupBox;
class QAbstractButton;
class QLabel;
class QPushButton;

// Supplies the picker's columns and rows. Names carry the question asked, since several
// questions share the same arguments.
class HelpCyclePickerViewDataSource
{
public:
    virtual ~HelpCyclePickerViewDataSource() = default;
    virtual int numberOfComponentsInHelpCyclePickerView(HelpCyclePickerView *picker) = 0;
    virtual int helpCyclePickerViewNumberOfRowsInComponent(HelpCyclePickerView *picker,
                                                           int component) = 0;
};

// Supplies row views and sizes and hears selections (the selection report is optional).
class HelpCyclePickerViewDelegate
{
public:
    virtual ~HelpCyclePickerViewDelegate() = default;
    virtual QWidget *helpCyclePickerViewViewForRow(HelpCyclePickerView *picker, int row,
                                                   int component, QWidget *reusingView) = 0;
    virtual void helpCyclePickerViewDidSelectRow(HelpCyclePickerView *picker, int row,
                                                 int component)
    {
        Q_UNUSED(picker) Q_UNUSED(row) Q_UNUSED(component)
    }
    virtual double helpCyclePickerViewRowHeightForComponent(HelpCyclePickerView *picker,
                                                            int component) = 0;
    virtual double helpCyclePickerViewWidthForComponent(HelpCyclePickerView *picker,
                                                        int component) = 0;
};

// The popup wheel picker: a dimmed layer with a white panel holding a title, "确定", "取消"
// and a wheel of any number of columns. Neither button closes it: the owner's callbacks
// remove it. A touch outside the panel slides it out without a callback.
class HelpCyclePickerView : public KWBasicView
{
    Q_OBJECT
public:
    // Made in code: a bare view that does no set-up of its own.
    explicit HelpCyclePickerView(QWidget *parent = nullptr);
    // The picker as its owner loads it: panel, title, buttons, band and lines laid out, the
    // wheel made, over the main screen's bounds.
    static HelpCyclePickerView *loadFromNib();

    // Data source and delegate are held weakly: one that is a QObject and dies is forgotten.
    HelpCyclePickerViewDataSource *dataSource() const;
    void setDataSource(HelpCyclePickerViewDataSource *dataSource);
    HelpCyclePickerViewDelegate *delegate() const;
    void setDelegate(HelpCyclePickerViewDelegate *delegate);

    PopupBox *pickerBackView() const { return m_pickerBackView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *makeSureButton() const { return m_makeSureButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QWidget *grayView() const { return m_grayView; }
    LineView *view1() const { return m_view1; }
    LineView *view2() const { return m_view2; }
    LineView *view3() const { return m_view3; }
    KWWheelPickerView *pickerView() const { return m_pickerView; }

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

protected:
    void awakeFromNib();
    void setInit();
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildNib();

    HelpCyclePickerViewDataSource *m_dataSource = nullptr;
    QPointer<QObject> m_dataSourceObject;
    bool m_dataSourceIsObject = false;
    HelpCyclePickerViewDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;

    PopupBox *m_pickerBackView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_makeSureButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QWidget *m_grayView = nullptr;
    LineView *m_view1 = nullptr;
    LineView *m_view2 = nullptr;
    LineView *m_view3 = nullptr;
    KWWheelPickerView *m_pickerView = nullptr;
    qint64 m_currentIndex = 0;
    std::function<void(int)> m_makeSureButtonClick;
    std::function<void()> m_cancelButtonClick;
    QColor m_dim = Qt::transparent;
};
