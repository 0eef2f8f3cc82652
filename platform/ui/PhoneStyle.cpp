#include "platform/ui/PhoneStyle.h"

#include <QApplication>
#include <QProxyStyle>

namespace platform {

namespace {

class PhoneStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *answer) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return kSecretDot;
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

}  // namespace

void installPhoneStyle()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) ||
        dynamic_cast<PhoneStyle *>(QApplication::style()))
        return;
    // Over the style the application would use otherwise, by its name: the proxy owns its base.
    QApplication::setStyle(new PhoneStyle(QApplication::style()->name()));
}

}  // namespace platform
