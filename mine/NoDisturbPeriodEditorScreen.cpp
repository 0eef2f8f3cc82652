/*
 * Builds the new-period editor in viewDidLoad. The start wheel lists startTimes(), and the end
 * wheel lists the endTimeTable() row chosen by the current start row (m_indexRow), so picking a
 * start reloads the end wheel and resets the end label to that row's first end. The switch only
 * records a status string. Saving sends the two labels' texts, the status and the checked weekdays
 * as numbers 1 to 7. On success the editor keeps the last period the server returns and pops
 * itself.
 */
#include "mine/NoDisturbPeriodEditorScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "foundation/ui/WheelPicker.h"
#include "foundation/ui/WidgetFactory.h"
#include "mine/MineApi.h"
#include "mine/NoDisturbPeriods.h"
#include "mine/PeriodSwitch.h"
#include "platform/core/PlistFile.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

NoDisturbPeriodEditorScreen::NoDisturbPeriodEditorScreen(QWidget *parent) : BaseScreen(parent) {}

QStringList NoDisturbPeriodEditorScreen::startTimes()
{
    // Twenty-four half-hourly starts in three blocks. A start's index picks the same-index row of
    // endTimeTable, so both lists are read in the same order.
    return {"08:00", "08:30", "09:00", "09:30", "10:00", "10:30", "11:00", "11:30",
            "14:00", "14:30", "15:00", "15:30", "16:00", "16:30", "17:00", "17:30",
            "19:00", "19:30", "20:00", "20:30", "21:00", "21:30", "22:00", "22:30"};
}

QList<QStringList> NoDisturbPeriodEditorScreen::endTimeTable()
{
    QList<QStringList> table;
    for (const QVariant &ends : platform::Plist::readArray(QStringLiteral(":/bundle/SetTime.plist")))
        table.append(ends.toStringList());
    return table;
}

void NoDisturbPeriodEditorScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setTitle(QStringLiteral("免打扰时段"));
    setNavTitle(this, QStringLiteral("免打扰时段"));
    m_starts = startTimes();
    // Both lists are loaded before the picker source is set, because its callbacks read them on
    // every reload.
    m_ends = endTimeTable();

    m_save = foundation::widgets::createRightBarButtonItemWithTitle(
        QStringLiteral("保存"), this, [this] { saveButtonAction(); });
    m_save->setObjectName(QStringLiteral("saveButton"));
    navigationItem()->setRightBarItem(m_save);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(style::kMargin, 20, style::kMargin, 20);
    column->setSpacing(12);

    auto *switchRow = new QHBoxLayout;
    switchRow->addWidget(kit::label(QStringLiteral("免打扰"), kit::TextRole::Body, this));
    switchRow->addStretch(1);
    m_switch = new PeriodSwitch(this);
    m_switch->setOnLook(true);
    connect(m_switch, &PeriodSwitch::offTapped, this, &NoDisturbPeriodEditorScreen::offButtonAction);
    connect(m_switch, &PeriodSwitch::onTapped, this, &NoDisturbPeriodEditorScreen::onButtonAction);
    switchRow->addWidget(m_switch);
    column->addLayout(switchRow);

    auto *times = new QGridLayout;
    times->addWidget(kit::label(QStringLiteral("开始时间"), kit::TextRole::Secondary, this), 0, 0);
    times->addWidget(kit::label(QStringLiteral("结束时间"), kit::TextRole::Secondary, this), 0, 1);
    // The start label begins as the first start time. The end label is fixed text here and is not
    // read from the table until a start is picked.
    m_lmyview = kit::label(QStringLiteral("08:00"), kit::TextRole::Body, this);
    m_rmyview = kit::label(QStringLiteral("08:30"), kit::TextRole::Body, this);
    for (QLabel *l : {m_lmyview, m_rmyview}) {
        l->setFont(style::systemFont(12));
        l->setAlignment(Qt::AlignCenter);
    }
    times->addWidget(m_lmyview, 1, 0);
    times->addWidget(m_rmyview, 1, 1);
    column->addLayout(times);

    m_picker = new foundation::ui::WheelPicker(this);
    m_picker->setFixedHeight(180);
    foundation::ui::WheelPicker::Source source;
    source.numberOfComponents = [] { return 2; };
    source.numberOfRows = [this](int component) {
        // The end wheel's row count comes from the current start's row. QList::value yields an
        // empty list for a missing row, so a table shorter than the starts shows zero end rows
        // instead of failing.
        return component == 0 ? int(m_starts.size()) : int(m_ends.value(m_indexRow).size());
    };
    source.viewForRow = [this](int row, int component, QWidget *reusing) -> QWidget * {
        // A reused view that is not a QLabel, or a null one, gets a fresh label. Either way the
        // font, alignment, text and size are all set again.
        auto *label = qobject_cast<QLabel *>(reusing);
        if (!label)
            label = new QLabel;
        label->setFont(style::systemFont(15));
        label->setAlignment(Qt::AlignCenter);
        label->setText(component == 0 ? m_starts.value(row) : m_ends.value(m_indexRow).value(row));
        label->setFixedSize(component == 0 ? 90 : 50, 60);
        return label;
    };
    source.rowHeight = [](int) { return 60.0; };
    // These widths match the fixed label sizes set in viewForRow: 90 for starts, 50 for ends.
    source.width = [](int component) { return component == 0 ? 90.0 : 50.0; };
    source.didSelect = [this](int row, int component) {
        if (component == 0)
            pickStart(row);
        else
            pickEnd(row);
    };
    m_picker->setSource(source);
    column->addWidget(m_picker);

    column->addWidget(kit::label(QStringLiteral("重复"), kit::TextRole::Secondary, this));
    auto *strip = new QHBoxLayout;
    strip->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        auto *b = kit::button(periods::weekdayName(i + 1), kit::ButtonRole::Choice, this);
        // Tags run from 101 to 107 for weekdays 1 to 7, button order Monday first. weekdayButton
        // maps a tag back by subtracting 101, so tag 107 gives index 6 and an out-of-range tag
        // gives null.
        b->setProperty("tag", 101 + i);
        b->setCheckable(true);
        b->setFixedSize(41, 30);
        strip->addWidget(b);
        m_weekdays.append(b);
    }
    strip->addStretch(1);
    column->addLayout(strip);
    column->addStretch(1);
}

QPushButton *NoDisturbPeriodEditorScreen::weekdayButton(int tag) const { return m_weekdays.value(tag - 101); }

void NoDisturbPeriodEditorScreen::pickStart(int row)
{
    m_lmyview->setText(m_starts.value(row));
    // m_indexRow must change before reloadAllComponents, so the end wheel is counted and filled
    // from the new start's row. Picking row 8 ("14:00") makes the end label the first entry of
    // table row 8.
    m_indexRow = row;
    m_rmyview->setText(m_ends.value(row).value(0));
    m_picker->reloadAllComponents();
    // The end wheel is put back to its first row to match the end label just set.
    m_picker->selectRow(0, 1, true);
}

// Reads from the current start's row, so an end row is only meaningful after the matching start
// has been picked.
void NoDisturbPeriodEditorScreen::pickEnd(int row) { m_rmyview->setText(m_ends.value(m_indexRow).value(row)); }

void NoDisturbPeriodEditorScreen::offButtonAction()
{
    // The status is kept as the string "0" or "1", which is what the save sends.
    m_status = QStringLiteral("0");
    m_switch->setOnLook(false);
}

void NoDisturbPeriodEditorScreen::onButtonAction()
{
    m_status = QStringLiteral("1");
    m_switch->setOnLook(true);
}

QStringList NoDisturbPeriodEditorScreen::getSelectedButtonNameArray() const
{
    QStringList names;
    for (QPushButton *b : m_weekdays)
        if (b->isChecked())
            names.append(b->text());
    return names;
}

void NoDisturbPeriodEditorScreen::saveButtonAction()
{
    // While a save is pending, further taps are ignored, on top of the disabled button.
    if (m_saveCall.isPending())
        return;
    // The status is empty until the switch is tapped. It then defaults to "1", matching the on
    // look the switch is given in viewDidLoad.
    if (m_status.isEmpty())
        m_status = QStringLiteral("1");
    // The labels start non-empty, but the end label becomes empty when the chosen start has no row
    // or an empty row in the table.
    if (m_lmyview->text().isEmpty() || m_rmyview->text().isEmpty()) {
        foundation::hud::showMessage(QStringLiteral("请选好时间"));
        return;
    }
    // Weekdays start empty and are filled with 1 to 7 in button order. No weekday check is done
    // here; the server's NoWeekday outcome reports that case.
    api::NewPeriod period{m_lmyview->text(), m_rmyview->text(), m_status, {}};
    for (int i = 0; i < m_weekdays.size(); ++i)
        if (m_weekdays[i]->isChecked())
            period.weekdays.append(i + 1);
    m_save->setEnabled(false);
    m_saveCall = api::savePeriod(period, [this](const api::ApiResult &reply) {
        // The button is re-enabled before the outcome is looked at, so it is usable again after
        // every outcome.
        m_save->setEnabled(true);
        const api::SavedPeriods saved = api::savedPeriods(reply);
        switch (saved.outcome) {
        case api::SaveOutcome::Saved:
            // An empty returned list leaves the previously saved period in place.
            if (!saved.periods.isEmpty())
                m_saved = saved.periods.last();
            // The editor pops only when it is still on a navigation stack.
            if (auto *nav = navigationController())
                nav->popViewController(true);
            break;
        case api::SaveOutcome::NoWeekday:
            // A refusal, told as one.
            foundation::hud::showError(QStringLiteral("请选好日期"));
            break;
        // No message is shown here for other outcomes; the editor stays open.
        case api::SaveOutcome::Other:
            break;
        }
    });
}

KW_REGISTER_SCREEN("NoDisturbPeriodEditorScreen", "new no-disturb period, nothing picked yet",
                   [](platform::ScreenStage &stage) {
                       stage.push(new NoDisturbPeriodEditorScreen, {new shell::BaseScreen});
                   })

}  // namespace mine
