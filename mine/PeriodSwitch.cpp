/*
 * Builds the two-half switch: a track picture in a label with two flat buttons laid over it, whose
 * clicks become offTapped and onTapped. setOnLook swaps the pictures to show one state and emits
 * nothing.
 */
#include "mine/PeriodSwitch.h"

#include "foundation/ui/Kit.h"
#include "platform/ui/Images.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace mine {

namespace kit = foundation::ui::kit;

namespace {

QPushButton *half(const QString &name, QWidget *parent)
{
    // Each half is 45 × 25, so the two side by side cover the 90 × 25 switch exactly; the
    // accessible name stands in for the missing text.
    auto *b = kit::button(QString(), kit::ButtonRole::Plain, parent);
    b->setAccessibleName(name);
    b->setIconSize(QSize(45, 25));
    b->setFixedSize(45, 25);
    return b;
}

}  // namespace

PeriodSwitch::PeriodSwitch(QWidget *parent) : QWidget(parent)
{
    setFixedSize(90, 25);
    // The two halves lie on the track picture, each over its half.
    m_track = new QLabel(this);
    m_track->setScaledContents(true);
    auto *frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_track);
    // The halves' layout sits on the label itself, and that is what puts the buttons over the
    // track.
    auto *halves = new QHBoxLayout(m_track);
    halves->setContentsMargins(0, 0, 0, 0);
    halves->setSpacing(0);
    m_off = half(QStringLiteral("关"), m_track);
    m_onButton = half(QStringLiteral("开"), m_track);
    halves->addWidget(m_off);
    halves->addWidget(m_onButton);
    connect(m_off, &QPushButton::clicked, this, &PeriodSwitch::offTapped);
    connect(m_onButton, &QPushButton::clicked, this, &PeriodSwitch::onTapped);
    setOnLook(false);
}

void PeriodSwitch::setOnLook(bool on)
{
    m_on = on;
    // The half without a knob and the track are cleared first, then the look's pictures set.
    (on ? m_off : m_onButton)->setIcon(QIcon());
    m_track->clear();
    m_track->setPixmap(platform::Images::named(on ? QStringLiteral("开关切图.png")
                                                  : QStringLiteral("开关切图3.png"),
                                               QSize(90, 25)));
    QPushButton *knob = on ? m_onButton : m_off;
    knob->setIcon(platform::Images::icon(on ? QStringLiteral("开关切图2.png") : QStringLiteral("开关切图4.png")));
    setAccessibleName(on ? QStringLiteral("开") : QStringLiteral("关"));
}

}  // namespace mine
