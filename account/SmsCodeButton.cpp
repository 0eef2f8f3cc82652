#include "account/SmsCodeButton.h"

#include "foundation/ui/Style.h"

#include <QPushButton>
#include <QVariant>

namespace account::smsCodeButton {

QPushButton *make(const QString &title, const QSize &size)
{
    auto *button = new QPushButton(title);
    button->setFixedSize(size);
    button->setFont(foundation::style::systemFont(14));
    button->setCursor(Qt::PointingHandCursor);
    setColor(button, foundation::style::kGreen);
    return button;
}

void setColor(QPushButton *button, const char *hex)
{
    button->setProperty("backgroundColor", QString::fromLatin1(hex));
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; "
                                         "border: none; border-radius: 3px; }")
                              .arg(QLatin1String(hex)));
}

QString color(const QPushButton *button)
{
    return button->property("backgroundColor").toString();
}

}  // namespace account::smsCodeButton
