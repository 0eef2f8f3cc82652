/*
 * Builds the gender popup: a dimming veil button and a fixed-size card with the two choices share
 * one grid cell, so the card lies over the veil. Taps are only forwarded, the veil to the back
 * callback and a choice to the click callback with its title. The popup never hides or deletes
 * itself.
 */
#include "profile/editors/GenderPopup.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "profile/ProfileUi.h"

#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace profile {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

namespace {

QPushButton *choice(const QString &title, QWidget *parent)
{
    auto *b = kit::button(title, kit::ButtonRole::Plain, parent);
    // Expanding lets the two choices share the card's 100-point height around the separator.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}

}  // namespace

GenderPopup::GenderPopup(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    // The popup covers the frame its opener gives it.
    setGeometry(frame);
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_backView = new VeilButton(style::halfDim(), this);
    m_backView->setAccessibleName(QStringLiteral("关闭"));
    stack->addWidget(m_backView, 0, 0);
    // The card's middle stands 50 points above the middle of the frame.
    auto *place = new QVBoxLayout;
    // The top inset is half the frame height minus 100. With a 600-point frame the card's top is
    // at 200 and its middle at 250, which is 50 above the frame's middle at 300.
    place->setContentsMargins(0, frame.height() / 2 - 100, 0, 0);
    stack->addLayout(place, 0, 0);
    QFrame *card = kit::card(this);
    m_card = card;
    m_card->setFixedSize(250, 100);
    place->addWidget(m_card, 0, Qt::AlignTop | Qt::AlignHCenter);
    QVBoxLayout *column = kit::cardLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    m_man = choice(QStringLiteral("男"), m_card);
    column->addWidget(m_man);
    column->addWidget(kit::separator(Qt::Horizontal, m_card));
    m_woman = choice(QStringLiteral("女"), m_card);
    column->addWidget(m_woman);

    connect(m_backView, &QPushButton::clicked, this, [this] {
        // A tap before the callback is set does nothing.
        if (m_backViewBlock)
            m_backViewBlock();
    });
    for (QPushButton *b : {m_man, m_woman})
        connect(b, &QPushButton::clicked, this, [this, b] {
            if (m_clickButton)
                m_clickButton(b->text());
        });
}

}  // namespace profile
