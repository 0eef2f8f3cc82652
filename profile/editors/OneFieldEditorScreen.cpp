/*
 * Implements the shared one-field editor. viewDidLoad asks the subclass's form() for the title,
 * placeholder and flags and builds the strip and the button. confirm runs the field text through
 * the subclass's accept() and either shows the refusal or calls finish, which hands the text to
 * the block and pops. setOriginalText must run before the view loads, because viewDidLoad copies
 * that text into the field only once.
 */
#include "profile/editors/OneFieldEditorScreen.h"

#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace profile {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

OneFieldEditorScreen::OneFieldEditorScreen(QWidget *parent) : BaseScreen(parent) {}

void OneFieldEditorScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    const Form f = form();
    setScreenTitle(this, f.title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 15, 0, 0);
    column->setSpacing(20);
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("fieldStrip"));
    strip->setFixedHeight(style::kRowHeight);
    fillWith(strip, style::white());
    auto *inStrip = new QHBoxLayout(strip);
    inStrip->setContentsMargins(10, 0, 0, 0);
    m_field = new QLineEdit(strip);
    m_field->setFont(style::systemFont(style::kBodyPoints));
    kit::style(m_field, kit::FieldRole::Bare);
    m_field->setText(m_original);
    // Without placeholderAlways, a field that starts with text gets no placeholder, so it stays
    // blank if the teacher clears it.
    if (f.placeholderAlways || m_original.isEmpty())
        m_field->setPlaceholderText(f.placeholder);
    m_field->setAccessibleName(f.title);
    if (f.numberPad) {
        m_field->setInputMethodHints(Qt::ImhDigitsOnly);
        drawButtonOnKeyBoard(m_field);
    }
    inStrip->addWidget(m_field);
    column->addWidget(strip);

    m_confirm = kit::button(f.buttonTitle, kit::ButtonRole::Primary);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(10, 0, 10, 0);
    buttonRow->addWidget(m_confirm);
    column->addLayout(buttonRow);
    column->addStretch(1);
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    // Return only closes the keyboard; only the button confirms.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { dismissKeyBoard(); });
}

void OneFieldEditorScreen::viewWillAppear(bool animated)
{
    BaseScreen::viewWillAppear(animated);
    // m_field is null until viewDidLoad has run.
    if (form().focusWhenShown && m_field)
        m_field->setFocus();
}

void OneFieldEditorScreen::confirm()
{
    // m_done keeps a second tap during the pop from calling the block twice; a refusal leaves it
    // false.
    if (m_done)
        return;
    dismissKeyBoard();
    QString refusal;
    const std::optional<QString> result = accept(m_field->text(), &refusal);
    if (!result) {
        foundation::hud::showError(refusal, this);
        return;
    }
    finish(*result);
}

void OneFieldEditorScreen::finish(const QString &result)
{
    m_done = true;
    if (m_block)
        m_block(result);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

std::optional<QString> acceptNameLength(const QString &text, QString *refusal)
{
    // Counts UTF-16 units: "王" (1) is refused and "王老师" (3) passes.
    if (text.size() < 2) {
        *refusal = QStringLiteral("昵称长度不能少于2");
        return std::nullopt;
    }
    if (text.size() > 16) {
        *refusal = QStringLiteral("昵称长度不能超过16");
        return std::nullopt;
    }
    return text;
}

}  // namespace profile
