#include "account/SmsCodeButton.h"

#include "foundation/ui/KWStyle.h"

#include <QPushButton>
#include <QVariant>

namespace SmsCodeButton {

QPushButton *make(const QString &title, const QSize &size)
{
    auto *button = new QPushButton(title);
    button->setFixedSize(size);
    button->setFont(KWStyle::systemFont(14));
    button->setCursor(Qt::PointingHandCursor);
    setColor(button, KWStyle::kGreen);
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

}  // namespace SmsCodeButton
