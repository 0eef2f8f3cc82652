/*
 * Lays out the gender screen's two stacked buttons and hands the tapped title, "男" or "女", to the
 * click callback; without a callback a tap does nothing.
 */
#include "profile/editors/GenderScreen.h"

#include "foundation/ui/Kit.h"
#include "profile/ProfileUi.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace profile {

namespace kit = foundation::ui::kit;

void GenderScreen::viewDidLoad()
{
    BaseScreen::viewDidLoad();
    setScreenTitle(this, QStringLiteral("性别"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 15, 10, 0);
    m_man = kit::button(QStringLiteral("男"), kit::ButtonRole::Secondary);
    m_woman = kit::button(QStringLiteral("女"), kit::ButtonRole::Secondary);
    for (QPushButton *b : {m_man, m_woman}) {
        column->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, b] {
            if (m_clickButton)
                m_clickButton(b->text());
        });
    }
    // The stretch keeps both buttons at the top instead of spreading them over the height.
    column->addStretch(1);
}

}  // namespace profile
