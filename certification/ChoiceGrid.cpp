/*
 * Builds a single-choice grid of checkable buttons under a heading, placed by hand three to a row.
 * The titles and the marked title must be set before createView, which deletes the previous
 * heading and buttons and builds them again. A tap goes through chooseButton: it records the
 * title, reports it through the callback, then checks only the tapped button. markedTitles reads
 * the checked states back.
 */
#include "certification/ChoiceGrid.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/core/Device.h"

#include <QLabel>
#include <QPushButton>

namespace certification {

namespace style = foundation::style;
namespace kit = foundation::ui::kit;

namespace {

// 13 points on a screen 320 points wide, 15 on any other width.
int textPoints() { return platform::Device::screenSizePoints().width() == 320 ? 13 : 15; }

}  // namespace

ChoiceGrid::ChoiceGrid(const QString &title, QWidget *parent) : QWidget(parent), m_title(title) {}

void ChoiceGrid::createView()
{
    // The old buttons and the direct child labels (the previous heading) are deleted, so a rebuild
    // does not stack a second grid on the first.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    qDeleteAll(findChildren<QLabel *>(Qt::FindDirectChildrenOnly));
    const int screenWidth = platform::Device::screenSizePoints().width();
    // Placed by hand: three columns of equal cells drawn from the grid's width.
    auto *heading = new QLabel(m_title, this);
    heading->setGeometry(0, 0, width() > 0 ? width() : screenWidth - 20, 40);
    heading->setFont(style::systemFont(textPoints()));
    heading->show();

    // The cells come from the screen width, not the grid's own width. On a 375-point screen, w =
    // (375 − 44) / 3 ≈ 110.33, so the columns start at x 0, 120 and 241 and the rows at y 40, 90
    // and 140.
    const double w = (screenWidth - 44) / 3.0;
    const double h = 40;
    for (int i = 0; i < m_titles.size(); ++i) {
        auto *b = kit::button(m_titles.at(i), kit::ButtonRole::GridChoice, this);
        b->setGeometry(qRound((i % 3) * (w + 10)), qRound(40 + (i / 3) * (h + 10)), qRound(w), qRound(h));
        b->setFont(style::systemFont(textPoints()));
        b->setAccessibleName(m_titles.at(i));
        b->setCheckable(true);
        // A button starts marked when its title equals the selected title. If two titles are
        // equal, both show marked.
        mark(b, m_titles.at(i) == m_selectTitle);
        connect(b, &QPushButton::clicked, this, [this, b] { chooseButton(b); });
        b->show();
        m_buttons.append(b);
    }
}

// The first button with that text, or nullptr when none has it.
QPushButton *ChoiceGrid::button(const QString &title) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == title)
            return b;
    return nullptr;
}

QStringList ChoiceGrid::markedTitles() const
{
    QStringList out;
    for (QPushButton *b : m_buttons)
        if (b->isChecked())
            out << b->text();
    return out;
}

void ChoiceGrid::chooseButton(QPushButton *tapped)
{
    // The title is read before the callback runs.
    const QString title = tapped->text();
    m_selectTitle = title;
    if (m_chosen)
        m_chosen(title);
    // The callback may have rebuilt another grid, never this one's buttons.
    for (QPushButton *b : m_buttons)
        mark(b, b == tapped);
}

// The checked state is the mark. Qt toggles a checkable button before clicked fires, so tapping
// the marked button would uncheck it. chooseButton then checks it again, and the choice stays.
void ChoiceGrid::mark(QPushButton *b, bool marked) { b->setChecked(marked); }

}  // namespace certification
