#include "platform/ui/PhoneStyle.h"

#include <QApplication>
#include <QLabel>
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

    void polish(QWidget *widget) override
    {
        // A label shows its text as written, as the phone's labels do. Left automatic, a text
        // from a server or a student that begins with a tag would be read as a page: headings,
        // links, pictures from the local disk. A label that shows rich text of our own says so
        // (setTextFormat(Qt::RichText)) and is left as it is.
        if (auto *label = qobject_cast<QLabel *>(widget);
            label && label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
        QProxyStyle::polish(widget);
    }
    using QProxyStyle::polish;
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
