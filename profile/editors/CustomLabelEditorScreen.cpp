/*
 * A one-field editor for a custom label. The field starts with m_original, and confirming hands
 * the non-empty text to m_block and pops the screen.
 */
#include "profile/editors/CustomLabelEditorScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace profile {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

void CustomLabelEditorScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("自定义名师标签"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(20);
    m_field = new QLineEdit(m_original, this);
    m_field->setFixedHeight(40);
    m_field->setTextMargins(10, 0, 0, 0);
    m_field->setFont(style::systemFont(style::kBodyPoints));
    m_field->setAccessibleName(QStringLiteral("自定义名师标签"));
    kit::style(m_field, kit::FieldRole::Filled);
    // The placeholder is set only when there is no original text to show.
    if (m_original.isEmpty())
        m_field->setPlaceholderText(QStringLiteral("请输入自定义标签"));
    column->addWidget(m_field);
    m_confirm = kit::button(QStringLiteral("确定"), kit::ButtonRole::Primary);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 0, 10, 0);
    row->addWidget(m_confirm);
    column->addLayout(row);
    column->addStretch(1);
    connect(m_confirm, &QPushButton::clicked, this, [this] { saveButtonAction(); });
}

void CustomLabelEditorScreen::saveButtonAction()
{
    // The keyboard is dismissed before validation, so it closes even when the empty-text error
    // appears.
    dismissKeyBoard();
    const QString text = m_field->text();
    // Only empty text is refused; text made only of spaces passes through to m_block.
    if (text.isEmpty()) {
        foundation::hud::showError(QStringLiteral("请输入自定义标签称"), this);
        return;
    }
    // With no m_block set, the text goes nowhere and the screen still pops.
    if (m_block)
        m_block(text);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

}  // namespace profile
