/*
 * Shows a dimmed full-screen dialog with year, month and day wheels, each with a label. The wheels
 * start on today's date. Each selection updates that wheel's row index and label, and the day row
 * is pulled back when a month or year change leaves it past the month's end. The dialog never
 * closes itself: cancel, confirm and taps outside the box only emit signals for its owner to act
 * on, and dateText gives the labels as one string.
 */
#include "profile/DatePickerDialog.h"

#include "foundation/core/DeviceClock.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WheelPicker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

namespace profile {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

namespace {

// The years offered run from 1970 to 2050, which is 81 rows; a year's row is the year minus 1970.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2050;
constexpr int kBoxWidth = 300;
constexpr int kBoxHeight = 270;

QLabel *dateValueLabel(const QString &text)
{
    auto *l = kit::label(text, kit::TextRole::Body);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

DatePickerDialog::DatePickerDialog(Opener opener, QWidget *parent)
    : platform::ViewController(parent), m_opener(opener)
{}

QStringList DatePickerDialog::years()
{
    QStringList out;
    for (int y = kFirstYear; y <= kLastYear; ++y)
        out.append(QString::number(y));
    return out;
}

QStringList DatePickerDialog::months()
{
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out.append(QString::number(m));
    return out;
}

QStringList DatePickerDialog::days()
{
    QStringList out;
    for (int d = 1; d <= 31; ++d)
        out.append(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    // Always returns 31 entries, zero-padded from "01" to "31"; the day wheel shows only as many
    // as numberOfRows allows.
    return out;
}

int DatePickerDialog::daysInMonth(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 2:
        // Gregorian leap rule: February has 28 days in 1900 and 29 in 2000 and 2024.
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default:
        return 30;
    }
}

int DatePickerDialog::numberOfRows(int component) const
{
    switch (component) {
    case 0:
        return int(years().size());
    case 1:
        return 12;
    case 2:
        // The day count follows the selected month and year; for example, month row 1 with year
        // row 54 is February 2024, which gives 29 rows.
        return daysInMonth(m_selectedMonthRow + 1, kFirstYear + m_selectedYearRow);
    default:
        return 0;
    }
}

void DatePickerDialog::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    // The dialog's own background is left unpainted, so the dim from paintEvent shows over
    // whatever lies beneath.
    setAttribute(Qt::WA_TranslucentBackground);

    QFrame *box = kit::card(this);
    m_box = box;
    m_box->setFixedSize(kBoxWidth, kBoxHeight);
    // The box stands in the middle of the dialog.
    auto *centred = new QVBoxLayout(this);
    centred->addWidget(m_box, 0, Qt::AlignCenter);
    QVBoxLayout *column = kit::cardLayout(box);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(-1);

    // Today in the device's zone: the starting values of the labels and the wheels.
    const QDate today =
        foundation::dates::DeviceClock::now()
            .toTimeZone(QTimeZone(foundation::dates::DeviceClock::timeZoneId()))
            .date();
    m_year = dateValueLabel(QString::number(today.year()));
    m_month = dateValueLabel(QString::number(today.month()));
    m_day = dateValueLabel(QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0')));
    auto *labels = new QHBoxLayout;
    labels->addWidget(m_year);
    labels->addWidget(m_month);
    labels->addWidget(m_day);
    column->addLayout(labels);

    // A year outside the wheel's range starts on the nearest end; 2060, for example, starts on row
    // 80, which is 2050.
    m_selectedYearRow = std::clamp(today.year(), kFirstYear, kLastYear) - kFirstYear;
    m_selectedMonthRow = today.month() - 1;
    m_selectedDayRow = today.day() - 1;

    m_picker = new foundation::ui::WheelPicker(m_box);
    foundation::ui::WheelPicker::Source source;
    source.numberOfComponents = [] { return 3; };
    source.numberOfRows = [this](int component) { return numberOfRows(component); };
    // A widget offered for reuse is kept if it is a QLabel; otherwise a new 50 by 30 label is
    // made.
    source.viewForRow = [](int row, int component, QWidget *reusing) -> QWidget * {
        auto *label = qobject_cast<QLabel *>(reusing);
        if (!label) {
            label = new QLabel;
            label->setAlignment(Qt::AlignCenter);
            label->setFont(style::systemFont(style::kBodyPoints));
            label->setFixedSize(50, 30);
        }
        const QStringList &entries = component == 0 ? years() : component == 1 ? months() : days();
        label->setText(entries.value(row));
        return label;
    };
    source.rowHeight = [](int) { return 30.0; };
    source.width = [](int) { return 80.0; };
    source.didSelect = [this](int row, int component) { didSelectRow(row, component); };
    m_picker->setSource(source);
    m_picker->reloadAllComponents();
    // Each wheel is set to today's row once reloadAllComponents has given it rows.
    m_picker->selectRow(m_selectedYearRow, 0, true);
    m_picker->selectRow(m_selectedMonthRow, 1, true);
    m_picker->selectRow(m_selectedDayRow, 2, true);
    column->addWidget(m_picker, 1);

    m_cancel = kit::button(QStringLiteral("取消"), kit::ButtonRole::PopupLeft);
    m_confirm = kit::button(QStringLiteral("确定"), kit::ButtonRole::PopupRight);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { starButtonAction(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { endButtonAction(); });
}

void DatePickerDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), style::dim());
}

void DatePickerDialog::mousePressEvent(QMouseEvent *event)
{
    // A press outside the box asks the owner to close; the box's geometry and the press position
    // are both in the dialog's coordinates.
    if (m_box && !m_box->geometry().contains(event->position().toPoint()))
        emit backgroundTapped();
    platform::ViewController::mousePressEvent(event);
}

void DatePickerDialog::didSelectRow(int row, int component)
{
    const QStringList &entries = component == 0 ? years() : component == 1 ? months() : days();
    // Rows outside the component's list are ignored.
    if (row < 0 || row >= entries.size())
        return;
    QLabel *label = component == 0 ? m_year : component == 1 ? m_month : m_day;
    (component == 0 ? m_selectedYearRow : component == 1 ? m_selectedMonthRow : m_selectedDayRow) = row;
    // Reloaded before the day is checked, so the day wheel's row count follows a new month or
    // year.
    m_picker->reloadAllComponents();
    label->setText(entries.at(row));
    // A shorter month keeps the day within it: the 31st becomes the 30th of April.
    const int last = numberOfRows(2) - 1;
    // For example, with day row 30 (the 31st) and February 2023 picked, last is 27, so the day
    // moves to row 27 and shows 28.
    if (m_selectedDayRow > last) {
        m_selectedDayRow = last;
        m_picker->selectRow(last, 2, true);
        m_day->setText(days().at(last));
    }
}

QString DatePickerDialog::dateText() const
{
    // The month is unpadded and the day padded, so 5 March 2024 reads 2024-3-05.
    return QStringLiteral("%1-%2-%3").arg(m_year->text(), m_month->text(), m_day->text());
}

// Cancel changes nothing and only asks to close.
void DatePickerDialog::starButtonAction() { emit closeRequested(); }

void DatePickerDialog::endButtonAction()
{
    const bool complete = !m_year->text().isEmpty() && !m_month->text().isEmpty() &&
                          !m_day->text().isEmpty();
    // For a birth-date opener, the text goes out before the completeness check, whatever the
    // labels hold.
    if (m_opener == Opener::BirthDate)
        emit dateChosen(dateText());
    // An empty label keeps the dialog open with an error; otherwise confirm asks to close.
    if (!complete) {
        foundation::hud::showError(QStringLiteral("请输入正确的时间"));
        return;
    }
    emit closeRequested();
}

}  // namespace profile
