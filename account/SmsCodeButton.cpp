/*
 * Makes the SMS-code button through the kit's Code role at a fixed size, and sets and reads its
 * fill colour through the kit's code-fill helpers.
 */
#include "account/SmsCodeButton.h"

#include "foundation/ui/Kit.h"

#include <QPushButton>

namespace account::smsCodeButton {

namespace kit = foundation::ui::kit;

QPushButton *make(const QString &title, const QSize &size)
{
    QPushButton *button = kit::button(title, kit::ButtonRole::Code);
    button->setFixedSize(size);
    return button;
}

void setColor(QPushButton *button, const char *hex) { kit::setCodeFill(button, hex); }

QString color(const QPushButton *button) { return kit::codeFill(button); }

}  // namespace account::smsCodeButton
