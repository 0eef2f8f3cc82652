/*
 * Opens the visit-time picker over a host, fed by a VisitTimeChoices that the caller must keep
 * alive while the picker is open, because the handlers hold it by reference. Row changes update
 * the choices and reload the columns. Confirming reads chosenText, removes the picker and then
 * calls the callback; cancelling only removes the picker.
 */
#include "orders/VisitTimePicker.h"

#include "orders/VisitTimeChoices.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/PickerPopup.h"
#include "foundation/ui/PopupBox.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace orders::visitTimePicker {

namespace kit = foundation::ui::kit;
using foundation::ui::PickerPopup;

PickerPopup *open(QWidget *host, VisitTimeChoices &choices, bool fresh,
                  std::function<void(const QString &)> confirmed)
{
    // With fresh false, the earlier pair of rows is kept, so reopening shows the last choice.
    if (fresh)
        choices.reset();
    PickerPopup *picker = PickerPopup::loadFromNib();
    picker->setObjectName(QStringLiteral("visitTimePicker"));
    picker->pickerBackView()->setRadius(2);
    picker->titleLabel()->setText(QStringLiteral("选择上课时间"));
    kit::style(picker->titleLabel(), kit::TextRole::Body);
    picker->makeSureButton()->setText(QStringLiteral("确认"));
    picker->makeSureButton()->setAccessibleName(QStringLiteral("确认"));
    kit::styleLook(picker->makeSureButton(), kit::ButtonRole::Accent, 14);
    kit::styleLook(picker->cancelButton(), kit::ButtonRole::Plain, 14);
    picker->setDataSource(&choices);
    // Runs after setDataSource, so both columns already have their rows when the stored choice is
    // selected without animation.
    picker->selectRow(choices.week(), 0, false);
    picker->selectRow(choices.dayPart(), 1, false);

    QObject::connect(picker, &PickerPopup::rowSelected, picker,
                     [picker, &choices](int row, int component) {
                         if (component == 0) {
                             // A new day: its own hour list, from its first row.
                             choices.pickDay(row);
                             picker->reloadData();
                             // Moves the hour column to row 0, matching pickDay's reset of
                             // m_dayPart.
                             picker->selectRow(0, 1, true);
                         } else {
                             choices.pickHour(row);
                             // The reload makes viewForRow repaint the newly chosen hour in cyan.
                             picker->reloadData();
                         }
                     });
    // The click handlers are stored on the picker; the QPointer makes them do nothing once the
    // picker has been deleted.
    QPointer<PickerPopup> guard(picker);
    picker->setMakeSureButtonClick([guard, &choices, confirmed](int) {
        if (!guard)
            return;
        // The text is read before removal, and the callback runs only after the picker is off
        // screen.
        const QString text = choices.chosenText();
        guard->removeFromSuperview();
        if (confirmed)
            confirmed(text);
    });
    picker->setCancelButtonClick([guard] {
        if (guard)
            guard->removeFromSuperview();
    });

    // Uses the host window's overlay layer when the host sits in a platform window; otherwise the
    // picker is parented directly to the host.
    if (auto *window = qobject_cast<platform::Window *>(host ? host->window() : nullptr))
        window->addOverlay(picker);
    else if (host)
        picker->setParent(host);
    picker->show();
    picker->raise();
    return picker;
}

}  // namespace orders::visitTimePicker
