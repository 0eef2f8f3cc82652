/*
 * Builds the fixed-size card for a failed visit. It holds a centred "上门失败" title, a boxed
 * placeholder text edit that takes all spare height, and a row with "取消" and "确定". The buttons are
 * only created and named here; their actions are wired by whoever holds the card. A press on the
 * card drops the text edit's focus before the box handles the press.
 */
#include "orders/VisitFailurePopup.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/PlaceholderTextEdit.h"
#include "foundation/ui/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

VisitFailurePopup::VisitFailurePopup(QWidget *parent) : PopupBox(parent, style::kCornerRadius)
{
    setObjectName(QStringLiteral("complainForTeacher"));
    setFixedSize(kWidth, kHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(12);
    auto *title = kit::label(QStringLiteral("上门失败"), kit::TextRole::Title, this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    m_complianTextView = new foundation::ui::PlaceholderTextEdit(this);
    m_complianTextView->setObjectName(QStringLiteral("complianTextView"));
    m_complianTextView->setFont(style::systemFont(style::kBodyPoints));
    m_complianTextView->setPlaceholderTextColor(foundation::style::color(foundation::style::kHintLight));
    m_complianTextView->setXOffest(5);
    m_complianTextView->setYOffest(5);
    kit::style(m_complianTextView, kit::FieldRole::Boxed);
    // Stretch 1 gives the text edit all the height the title and the button row leave inside the
    // 260-point card.
    column->addWidget(m_complianTextView, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // Added before the confirm button, so cancel sits on the left of the row and confirm on the
    // right.
    m_cancleButton = kit::button(QStringLiteral("取消"), kit::ButtonRole::Secondary, this);
    m_cancleButton->setObjectName(QStringLiteral("cancleButton"));
    m_makeSureButton = kit::button(QStringLiteral("确定"), kit::ButtonRole::Primary, this);
    m_makeSureButton->setObjectName(QStringLiteral("makeSureButton"));
    buttons->addWidget(m_cancleButton);
    buttons->addWidget(m_makeSureButton);
    column->addLayout(buttons);
}

void VisitFailurePopup::mousePressEvent(QMouseEvent *event)
{
    // Clearing focus first ends typing when the card itself is pressed; the base class then
    // handles the press as usual.
    m_complianTextView->clearFocus();
    PopupBox::mousePressEvent(event);
}

}  // namespace orders
