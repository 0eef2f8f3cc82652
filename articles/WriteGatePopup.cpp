/*
 * Builds a full-area overlay that centres a white box vertically between two equal stretches, with
 * side margins. The box stacks a title, separators, a wrapped message and a row of two equal
 * buttons divided by a vertical separator. The overlay paints its own dimming over its whole
 * rectangle and takes every press that reaches it, so widgets beneath get none. Each button hides
 * the overlay, schedules its deletion and then emits closed with the choice.
 */
#include "articles/WriteGatePopup.h"

#include "articles/ListParts.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace articles {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

WriteGatePopup::WriteGatePopup(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("writeGatePopup"));
    // With the styled background off, the only background is the dimming that paintEvent fills in.
    setAttribute(Qt::WA_StyledBackground, false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(style::kMargin, 0, style::kMargin, 0);
    outer->addStretch(1);
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("writeGateBox"));
    fill(m_box, style::white());
    auto *column = new QVBoxLayout(m_box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *title = kit::label(QStringLiteral("完善资料"), kit::TextRole::Body, m_box);
    title->setFont(style::systemFont(15));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(44);
    column->addWidget(title);
    column->addWidget(kit::separator(Qt::Horizontal, m_box));
    auto *message = kit::label(QStringLiteral("您需要先完善基本资料，完善后才可开启相关服务哦！"),
                               kit::TextRole::Body, m_box);
    message->setFont(style::systemFont(13));
    message->setWordWrap(true);
    auto *messageBox = new QHBoxLayout;
    messageBox->setContentsMargins(style::kMargin, 15, style::kMargin, 15);
    messageBox->addWidget(message);
    column->addLayout(messageBox);
    column->addWidget(kit::separator(Qt::Horizontal, m_box));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    m_later = kit::button(QStringLiteral("稍后完善"), kit::ButtonRole::Plain, m_box);
    m_now = kit::button(QStringLiteral("立即完善"), kit::ButtonRole::PopupRight, m_box);
    for (QPushButton *b : {m_later, m_now}) {
        b->setFixedHeight(style::kButtonHeight);
        b->setFont(style::systemFont(style::kBodyPoints));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Equal stretch factors give each button half of the row on either side of the separator.
    buttons->addWidget(m_later, 1);
    buttons->addWidget(kit::separator(Qt::Vertical, m_box));
    buttons->addWidget(m_now, 1);
    column->addLayout(buttons);
    outer->addWidget(m_box);
    outer->addStretch(1);

    connect(m_later, &QPushButton::clicked, this, [this] {
        hide();
        // Deletion is deferred because the overlay is still inside its own button's signal, so the
        // object is still alive when closed is emitted.
        deleteLater();
        emit closed(false);
    });
    connect(m_now, &QPushButton::clicked, this, [this] {
        hide();
        deleteLater();
        emit closed(true);
    });
}

void WriteGatePopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole rectangle is filled, margins included, so the dimming covers everything beneath
    // the overlay, not only the box.
    p.fillRect(rect(), foundation::style::halfDim());
}

void WriteGatePopup::mousePressEvent(QMouseEvent *event)
{
    // The dimmed area takes the tap and does nothing with it.
    event->accept();
}

}  // namespace articles
