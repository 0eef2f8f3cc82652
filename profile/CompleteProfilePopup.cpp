#include "profile/CompleteProfilePopup.h"

#include "foundation/ui/Kit.h"
#include "foundation/ui/Style.h"
#include "platform/ui/Images.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace profile {

namespace kit = foundation::ui::kit;
namespace style = foundation::style;

CompleteProfilePopup::CompleteProfilePopup(QWidget *parent)
    : platform::PopupView(parent),
      m_later(kit::button(QStringLiteral("稍后再说"), kit::ButtonRole::Secondary)),
      m_justNow(kit::button(QStringLiteral("立即完善"), kit::ButtonRole::Primary)),
      m_select(kit::button(QStringLiteral("不再提示"), kit::ButtonRole::Check))
{
    auto *column = new QVBoxLayout(box());
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(15);
    auto *title = kit::label(QStringLiteral("完善个人资料"), kit::TextRole::Title);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *text = kit::label(QStringLiteral("资料越完整，越容易被学生找到"), kit::TextRole::Secondary);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);

    // The box is empty until chosen and ticked while chosen. The client has one pair of tick-box
    // pictures, "复选框" ticked and "复选框2" empty (as the card agreement shows them), so the
    // empty one is the normal state's.
    QIcon box;
    box.addPixmap(platform::Images::named(QStringLiteral("复选框2"), QSize(16, 16)), QIcon::Normal,
                  QIcon::Off);
    box.addPixmap(platform::Images::named(QStringLiteral("复选框"), QSize(16, 16)), QIcon::Normal,
                  QIcon::On);
    m_select->setIcon(box);
    m_select->setCheckable(true);
    column->addWidget(m_select, 0, Qt::AlignLeft);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_later);
    buttons->addWidget(m_justNow);
    column->addLayout(buttons);
}

}  // namespace profile
