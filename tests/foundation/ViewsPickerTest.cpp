/*
 * Exercises the picker popup with a two-column wheel fed by an in-test data source: opening,
 * confirm and cancel callbacks, turning by mouse and keys, reloading and closing. Owner answers
 * the popup's data-source questions and records every rowSelected signal. open() wires both before
 * showing the popup over a 375 × 667 host window. Tests hold the popup in a QPointer so they can
 * tell when it has deleted itself. kwtest::spin runs the event loop first, so a close posted to
 * the loop has run before the null check.
 */
#include "foundation/ui/PickerPopup.h"
#include "foundation/ui/PopupBox.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WheelPicker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using foundation::ui::PickerPopup;
using foundation::ui::WheelPicker;

namespace {

// An owner as the screens write one: weekdays in one column, times of day in the other.
class Owner : public QObject, public PickerPopup::DataSource
{
public:
    // Row text comes from these lists by index. The reload test replaces times to check that new
    // rows appear.
    QStringList days{"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    QStringList times{"上午", "下午", "晚上"};
    // Each (row, component) pair from rowSelected, in the order emitted.
    QList<QPair<int, int>> selections;

    int numberOfComponents(PickerPopup *) override { return 2; }
    int numberOfRowsInComponent(PickerPopup *, int component) override
    {
        // Only component 0 is days; any other index answers with the times count.
        return component == 0 ? days.size() : times.size();
    }
    QWidget *viewForRow(PickerPopup *, int row, int component, QWidget *) override
    {
        // QStringList::value returns an empty string for an out-of-range row, so a stale index
        // gives an empty label rather than a crash.
        auto *label = new QLabel(component == 0 ? days.value(row) : times.value(row));
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    // 40-point rows in the 130-point wheel checked later leave room for about three rows (130 / 40
    // = 3.25).
    double rowHeightForComponent(PickerPopup *, int) override { return 40; }
    // There are two 120-point columns centred in the wheel. The day column's middle is therefore
    // 60 left of the wheel's centre, which the wheel test uses to find it.
    double widthForComponent(PickerPopup *, int) override { return 120; }
};

struct PickerHost
{
    // The host is shown so the popup parented to it can receive clicks and keyboard focus.
    QWidget window;
    PickerHost()
    {
        window.resize(375, 667);
        window.show();
    }
};

QPointer<PickerPopup> open(PickerHost &host, Owner &owner)
{
    PickerPopup *picker = PickerPopup::loadFromNib();
    picker->setParent(&host.window);
    // The popup is sized to the whole host window, so its dimmed area covers everything outside
    // the panel. A click at (5, 5) therefore falls outside the panel.
    picker->setGeometry(host.window.rect());
    picker->setDataSource(&owner);
    // The connection uses owner as its context, so deleting the owner also disconnects the lambda
    // that captures it by reference.
    QObject::connect(picker, &PickerPopup::rowSelected, &owner, [&owner](int row, int component) {
        owner.selections.append({row, component});
    });
    picker->titleLabel()->setText("首次上门时间");
    picker->show();
    return picker;
}

QString rowText(PickerPopup *picker, int row, int component)
{
    // Anything that is not a QLabel, or no view at all, yields an empty string. The comparison
    // then fails instead of crashing.
    auto *label = qobject_cast<QLabel *>(picker->viewForRow(row, component));
    return label ? label->text() : QString();
}

}  // namespace

TEST(ViewsPickerTest, ConfirmAndCancelReportAndKeepThePickerOpen)
{
    PickerHost host;
    Owner owner;
    auto picker = open(host, owner);
    EXPECT_EQ(picker->pickerView()->numberOfComponents(), 2);
    // The wheel starts 58 points down the panel, is 130 high and spans the panel's full width.
    EXPECT_EQ(picker->pickerView()->geometry(),
              QRect(0, 58, picker->pickerBackView()->width(), 130));

    // Rows are selected from code before any callback exists, so the confirm callback below reads
    // them back as (2, 1).
    picker->selectRow(2, 0, false);
    picker->selectRow(1, 1, false);
    EXPECT_EQ(rowText(picker, 2, 0), "周三");

    int confirmed = -1;
    int cancels = 0;
    QPair<int, int> chosen{-1, -1};
    // Without callbacks neither button does anything.
    QTest::mouseClick(picker->makeSureButton(), Qt::LeftButton);
    QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
    // Spinning for 250 ms lets any close scheduled by the clicks happen before the null check.
    kwtest::spin(250);
    ASSERT_FALSE(picker.isNull());

    picker->setMakeSureButtonClick([&](int index) {
        confirmed = index;
        // The wheel is read inside the callback, so the rows reported are the ones selected at the
        // moment of confirming.
        chosen = {picker->selectedRowInComponent(0), picker->selectedRowInComponent(1)};
    });
    picker->setCancelButtonClick([&] { ++cancels; });
    QTest::mouseClick(picker->makeSureButton(), Qt::LeftButton);
    EXPECT_EQ(confirmed, 0);  // currentIndex was never set
    EXPECT_EQ(chosen, qMakePair(2, 1));
    picker->setCurrentIndex(5);
    QTest::mouseClick(picker->makeSureButton(), Qt::LeftButton);
    EXPECT_EQ(confirmed, 5);
    QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    kwtest::spin(250);
    // Neither confirm nor cancel closes the popup, even with callbacks set.
    EXPECT_FALSE(picker.isNull());
    EXPECT_EQ(picker->makeSureButton()->text(), "确定");
}

TEST(ViewsPickerTest, TurningTheWheelReportsTheRow)
{
    PickerHost host;
    Owner owner;
    auto picker = open(host, owner);
    WheelPicker *wheel = picker->pickerView();
    // The probe sits at the day column's middle (half width − 60) and y 65, the centre of the
    // 130-high wheel, to find the widget that draws that column.
    QWidget *dayColumn = wheel->childAt(wheel->width() / 2 - 60, 65);
    ASSERT_NE(dayColumn, nullptr);
    // A tap on the row under the middle one turns the wheel to it.
    const QPoint below = dayColumn->mapFrom(wheel, QPoint(wheel->width() / 2 - 60, 65 + 40));
    QTest::mouseClick(dayColumn, Qt::LeftButton, {}, below);
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
    ASSERT_FALSE(owner.selections.isEmpty());
    EXPECT_EQ(owner.selections.last(), qMakePair(1, 0));
    // Arrow keys turn it too.
    dayColumn->setFocus();
    // Key_Down moves one row, from 1 to 2, and the same rowSelected signal reports it.
    QTest::keyClick(dayColumn, Qt::Key_Down);
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    EXPECT_EQ(owner.selections.last(), qMakePair(2, 0));
}

TEST(ViewsPickerTest, ReloadShowsNewRowsAndOutsideTapCloses)
{
    PickerHost host;
    Owner owner;
    auto picker = open(host, owner);
    EXPECT_EQ(rowText(picker, 0, 1), "上午");
    // The new list has one entry. reloadData must ask the owner again, or the old first entry
    // would still show.
    owner.times = {"全天"};
    picker->reloadData();
    EXPECT_EQ(rowText(picker, 0, 1), "全天");

    // A tap on the panel keeps it; a tap on the dimmed area closes it without a callback.
    int calls = 0;
    picker->setMakeSureButtonClick([&](int) { ++calls; });
    picker->setCancelButtonClick([&] { ++calls; });
    // 20 points inside the panel's corner is on the panel itself, which must not count as an
    // outside tap.
    QTest::mouseClick(picker, Qt::LeftButton, {},
                      picker->pickerBackView()->geometry().topLeft() + QPoint(20, 20));
    kwtest::spin(250);
    ASSERT_FALSE(picker.isNull());
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(5, 5));
    // waitUntil polls rather than checking once, so a close that finishes later in the event loop
    // is still seen.
    EXPECT_TRUE(kwtest::waitUntil([&] { return picker.isNull(); }));
    EXPECT_EQ(calls, 0);
}

TEST(ViewsPickerTest, OwnerGoneLeavesAnEmptyWheel)
{
    PickerHost host;
    auto *owner = new Owner;
    auto picker = open(host, *owner);
    // After the owner is deleted, reloading builds no columns, and a component that does not exist
    // reports -1.
    delete owner;
    picker->reloadData();
    EXPECT_EQ(picker->pickerView()->numberOfComponents(), 0);
    EXPECT_EQ(picker->selectedRowInComponent(0), -1);
}
