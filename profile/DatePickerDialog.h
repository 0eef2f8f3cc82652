#pragma once

// A date on three wheels (year 1970 to 2050, month, day) with the values picked shown above
// them, "取消" and "确定". Presented through the popup presenter over the screen that opens it,
// which closes it again when the dialog asks (closeRequested) or when the teacher taps outside
// the box (backgroundTapped).
//
//   auto *dialog = new DatePickerDialog(DatePickerDialog::Opener::Achievement);
//   connect(dialog, &DatePickerDialog::closeRequested, this, [=] {
//       platform::PopupPresenter::dismiss(dialog, true); });
//   platform::PopupPresenter::present(dialog, true);

#include "platform/ui/ViewController.h"

#include <QStringList>

class QLabel;
class QPushButton;

namespace foundation::ui {
class WheelPicker;
}

namespace profile {

class DatePickerDialog : public platform::ViewController
{
    Q_OBJECT
public:
    // Who opened it: the achievement screen (the date goes nowhere) or a screen that takes a
    // birth date (it hears the date before the dialog closes).
    enum class Opener { Achievement, BirthDate };

    QString pageName() const override { return QStringLiteral("DateAndTimeViewController"); }

    explicit DatePickerDialog(Opener opener = Opener::Achievement, QWidget *parent = nullptr);

    QLabel *yearLabel() const { return m_year; }
    QLabel *monthLabel() const { return m_month; }
    QLabel *dayLabel() const { return m_day; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const { return m_confirm; }
    foundation::ui::WheelPicker *picker() const { return m_picker; }
    QWidget *box() const { return m_box; }

    int numberOfRows(int component) const;
    // A wheel came to rest on `row` (the wheel's own report; tests call it directly).
    void didSelectRow(int row, int component);
    // The year, month and day entries of the wheels.
    static QStringList years();
    static QStringList months();
    static QStringList days();
    static int daysInMonth(int month, int year);

    void starButtonAction();  // "取消"
    void endButtonAction();   // "确定"

signals:
    void closeRequested();
    void dateChosen(const QString &date);
    void backgroundTapped();

protected:
    void viewDidLoad() override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString dateText() const;

    Opener m_opener;
    QWidget *m_box = nullptr;
    QLabel *m_year = nullptr;
    QLabel *m_month = nullptr;
    QLabel *m_day = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
    foundation::ui::WheelPicker *m_picker = nullptr;
    int m_selectedYearRow = 0;
    int m_selectedMonthRow = 0;
    int m_selectedDayRow = 0;
};

}  // namespace profile
