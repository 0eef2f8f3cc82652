/*
 * Shows one group of no-disturb periods in a 60 high row: its start and finish split from the
 * group key, the weekday text and a switch. The row does not change the switch's look when it is
 * tapped; it re-emits the tap as switchTapped(bool). A hidden delete button, revealed by dragging
 * left, emits deleteConfirmed.
 */
#include "mine/NoDisturbPeriodRow.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "mine/PeriodSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace mine {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

NoDisturbPeriodRow::NoDisturbPeriodRow(QWidget *parent)
    : QWidget(parent),
      m_start(kit::label(QString(), kit::TextRole::Body, this)),
      m_finish(kit::label(QString(), kit::TextRole::Body, this)),
      m_week(kit::label(QString(), kit::TextRole::Caption, this)),
      m_switch(new PeriodSwitch(this)),
      m_delete(kit::button(QStringLiteral("删除"), kit::ButtonRole::Destructive, this))
{
    setFixedHeight(60);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, style::white());
    setPalette(pal);

    auto *times = new QHBoxLayout;
    times->setSpacing(4);
    times->addWidget(m_start);
    times->addWidget(kit::label(QStringLiteral("-"), kit::TextRole::Body, this));
    times->addWidget(m_finish);
    times->addStretch(1);
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    left->addLayout(times);
    left->addWidget(m_week);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(style::kMargin, 6, style::kMargin, 6);
    row->addLayout(left, 1);
    row->addWidget(m_switch);
    m_delete->setFixedSize(70, 60);
    m_delete->hide();
    row->addWidget(m_delete);

    connect(m_switch, &PeriodSwitch::offTapped, this, &NoDisturbPeriodRow::offButtonAction);
    connect(m_switch, &PeriodSwitch::onTapped, this, &NoDisturbPeriodRow::onButtonAction);
    connect(m_delete, &QPushButton::clicked, this, &NoDisturbPeriodRow::deleteConfirmed);
}

void NoDisturbPeriodRow::setDisturbDict(const periods::Group &group)
{
    // The key is split at '-': "08:00-08:30" shows "08:00" and "08:30". A key without '-' leaves
    // the finish empty.
    m_start->setText(group.key.section(QLatin1Char('-'), 0, 0));
    m_finish->setText(group.key.section(QLatin1Char('-'), 1, 1));
    m_week->setText(periods::weekdayText(group));
    // The switch's look changes only when switchOn gives a value; otherwise the look the row
    // already had stays.
    if (const auto on = periods::switchOn(group))
        m_switch->setOnLook(*on);
    m_ids = periods::idList(group);
    setAccessibleName(group.key);
}

void NoDisturbPeriodRow::offButtonAction() { emit switchTapped(false); }

void NoDisturbPeriodRow::onButtonAction() { emit switchTapped(true); }

void NoDisturbPeriodRow::showDeleteButton(bool show) { m_delete->setVisible(show); }

void NoDisturbPeriodRow::mousePressEvent(QMouseEvent *event)
{
    // The press position is kept so each move is measured from where the press began.
    m_pressX = qRound(event->position().x());
    QWidget::mousePressEvent(event);
}

void NoDisturbPeriodRow::mouseMoveEvent(QMouseEvent *event)
{
    const int dx = qRound(event->position().x()) - m_pressX;
    // A drag of more than 40 left of the press shows the delete button, and more than 40 right
    // hides it. For example, a press at 300 and a move to 250 gives −50 and shows it. Moves within
    // ±40 change nothing.
    if (dx < -40)
        showDeleteButton(true);
    else if (dx > 40)
        showDeleteButton(false);
    QWidget::mouseMoveEvent(event);
}

}  // namespace mine
