/*
 * Builds the famous-teacher label chooser: a field for a typed label above a scrollable grid of
 * checkable buttons, three to a row, one per name in the reference list. Each tap goes through
 * chooseButton, which leaves the tapped button highlighted and stores its text in m_buttonStr. The
 * preset from setButtonStr is read once, when the view loads, to highlight matching buttons. The
 * right button runs completeButtonAction, which checks the typed length, emits labelChosen at most
 * once and pops.
 */
#include "profile/editors/FamousLabelChooserScreen.h"
#include "profile/ProfileApi.h"

#include "foundation/model/ReferenceLists.h"
#include "foundation/ui/HudMessages.h"
#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"
#include "platform/core/NumberText.h"
#include "platform/ui/NavigationController.h"
#include "profile/ProfileUi.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace profile {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

namespace {

// Compared with QString::size, so 8 UTF-16 units pass and 9 are refused.
constexpr int kCustomLimit = 8;

}  // namespace

FamousLabelChooserScreen::FamousLabelChooserScreen(QWidget *parent) : BaseScreen(parent) {}

void FamousLabelChooserScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("名师标签"));
    m_confirm = setRightButton(QStringLiteral("确定"), foundation::style::white());
    const int w = platform::Device::screenSizePoints().width();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);
    m_custom = new QLineEdit(this);
    m_custom->setFixedHeight(50);
    m_custom->setFont(style::systemFont(14));
    m_custom->setPlaceholderText(QStringLiteral("自定义名师标签(8个字内)"));
    m_custom->setAccessibleName(QStringLiteral("自定义名师标签"));
    m_custom->setTextMargins(20, 0, 0, 0);
    kit::style(m_custom, kit::FieldRole::Filled);
    column->addWidget(m_custom);

    // The labels as a grid of three columns, in the order of the reference list: the list
    // cached before the screen opened (asking for it starts a fresh download too).
    const QStringList names = api::famousLabelNames();

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    m_scroll->setWidgetResizable(true);
    auto *grid = new QWidget;
    // Three tiles to a row; room under the last row for the keyboard's bar.
    auto *tiles = new QGridLayout(grid);
    tiles->setContentsMargins(20, 20, 0, 20 + 86);
    tiles->setHorizontalSpacing(10);
    tiles->setVerticalSpacing(20);
    // Column 3 holds no tile and takes all spare width, so the three tile columns stay packed to
    // the left.
    tiles->setColumnStretch(3, 1);
    // (n + 2) / 3 is the row count rounded up (7 names: rows 0 to 2, stretch on row 3), so the
    // empty row under the last one takes the spare height and the tiles stay at the top.
    tiles->setRowStretch(int(names.size() + 2) / 3, 1);
    // The 60 is the 20-point left margin, two 10-point gaps and 20 points left free at the right;
    // on a 375-point-wide screen each tile is 105 wide.
    const int tile = (w - 60) / 3;
    for (int i = 0; i < names.size(); ++i) {
        auto *button = kit::button(names.at(i), kit::ButtonRole::GridChoice, grid);
        button->setFixedSize(tile, 40);
        tiles->addWidget(button, i / 3, i % 3);
        button->setFont(style::systemFont(12));
        button->setProperty("tag", i);
        // Every button becomes checkable here. The preset shows only if setButtonStr ran before
        // the view loaded.
        setHighlighted(button, names.at(i) == m_buttonStr && !m_buttonStr.isNull());
        connect(button, &QPushButton::clicked, this, [this, button] { chooseButton(button); });
        m_buttons.append(button);
    }
    m_scroll->setWidget(grid);
    column->addSpacing(10);
    column->addWidget(m_scroll, 1);
}

void FamousLabelChooserScreen::setHighlighted(QPushButton *button, bool on)
{
    // A checkable button flips its own check on a tap before clicked fires, so chooseButton must
    // set the state it wants afterwards.
    button->setCheckable(true);
    button->setChecked(on);
}

// Walks m_buttons in grid order, which is the order of the reference list.
QList<QPushButton *> FamousLabelChooserScreen::highlighted() const
{
    QList<QPushButton *> out;
    for (QPushButton *b : m_buttons)
        if (b->isChecked())
            out.append(b);
    return out;
}

void FamousLabelChooserScreen::chooseButton(QPushButton *button)
{
    // The preset label counts as the highlighted one until the first tap.
    const bool alreadyOn = m_current ? m_current == button
                                     : (!m_buttonStr.isNull() && button->text() == m_buttonStr);
    // A tap on the button that is already on skips the clearing and only restores the check that
    // Qt's toggle removed; any other tap first clears every button.
    if (!alreadyOn)
        for (QPushButton *b : m_buttons)
            setHighlighted(b, false);
    setHighlighted(button, true);
    m_current = button;
    m_buttonStr = button->text();
}

void FamousLabelChooserScreen::clickRightButton(QAbstractButton *button)
{
    // Which button was tapped is ignored; a right-button tap always confirms.
    Q_UNUSED(button);
    completeButtonAction();
}

void FamousLabelChooserScreen::completeButtonAction()
{
    // m_done keeps a second tap during the pop from emitting again; a refused length leaves it
    // false, so the teacher can shorten the text and retry.
    if (m_done)
        return;
    dismissKeyBoard();
    const QString typed = m_custom->text();
    if (typed.size() > kCustomLimit) {
        foundation::hud::showError(QStringLiteral("自定义标签长度不能超过8"), this);
        return;
    }
    m_done = true;
    // A typed label wins over a chosen one; nothing typed and nothing chosen sends "".
    const QString label = !m_buttonStr.isNull() && typed.isEmpty() ? m_buttonStr : typed;
    emit labelChosen(label);
    if (auto *nav = navigationController())
        nav->popViewController(true);
}

}  // namespace profile
