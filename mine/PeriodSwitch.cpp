#include "mine/PeriodSwitch.h"

#include "platform/ui/Images.h"

#include <QLabel>
#include <QPushButton>

namespace mine {

namespace {

QPushButton *half(const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setAccessibleName(name);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    b->setIconSize(QSize(45, 25));
    return b;
}

}  // namespace

PeriodSwitch::PeriodSwitch(QWidget *parent) : QWidget(parent)
{
    setFixedSize(90, 25);
    m_track = new QLabel(this);
    m_track->setGeometry(0, 0, 90, 25);
    m_track->setScaledContents(true);
    m_off = half(QStringLiteral("关"), this);
    m_off->setGeometry(0, 0, 45, 25);
    m_onButton = half(QStringLiteral("开"), this);
    m_onButton->setGeometry(45, 0, 45, 25);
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
