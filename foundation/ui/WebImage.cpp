#include "foundation/ui/WebImage.h"

#include "foundation/net/BaseAddresses.h"
#include "platform/ui/ImageLoader.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QPointer>

namespace foundation::webImage {

QUrl replaceUrl(const QString &text, const QString &imageServerAddress)
{
    if (text.isEmpty()) {
        return {};
    }
    QString resolved;
    // "https:" is as full an address as "http:"; prefixing it with the image server would
    // produce an address that never loads.
    if (text.startsWith(QLatin1String("http:"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("https:"), Qt::CaseInsensitive)) {
        resolved = text;
    } else if (text.startsWith(QLatin1Char('$'))) {
        resolved = text;
        resolved.replace(QLatin1Char('$'), imageServerAddress);
    } else {
        resolved = imageServerAddress + text;
    }
    const QUrl url(resolved, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    return url;
}

QUrl replaceUrl(const QString &text)
{
    return replaceUrl(text, foundation::net::BaseAddresses::shared().imageServerAddress());
}

// ---- Image views ----------------------------------------------------------------------------

void setImageWithUrl(QLabel *imageView, const QString &url)
{
    setImageWithUrl(imageView, url, QPixmap());
}

void setImageWithUrl(QLabel *imageView, const QString &url, const QPixmap &placeholderImage)
{
    if (!imageView) {
        return;
    }
    if (placeholderImage.isNull()) {
        imageView->setPixmap(QPixmap());
    }
    platform::ImageLoader::shared().setImage(imageView, replaceUrl(url), placeholderImage);
}

// ---- Buttons --------------------------------------------------------------------------------

namespace {

constexpr int kStateCount = 4;

QByteArray urlProperty(ControlState state)
{
    return "kwStateImageUrl" + QByteArray::number(int(state));
}

QByteArray imageProperty(ControlState state)
{
    return "kwStateImage" + QByteArray::number(int(state));
}

// Keeps the state's picture and rebuilds the button's icon from all of them, so that loading
// one state's picture never wipes another's.
void setStateImage(QAbstractButton *button, ControlState state, const QPixmap &pixmap)
{
    button->setProperty(imageProperty(state).constData(), pixmap.isNull() ? QVariant() : pixmap);
    const QPixmap normal = imageForState(button, ControlState::Normal);
    QIcon icon;
    QSize size;
    for (int i = 0; i < kStateCount; ++i) {
        const QPixmap pm = imageForState(button, ControlState(i));
        if (!pm.isNull() && size.isEmpty()) {
            size = pm.deviceIndependentSize().toSize();
        }
    }
    if (size.isEmpty()) {
        button->setIcon(QIcon());
        return;
    }
    // Without a normal picture the icon would fall back to another state's picture in the
    // normal state; an empty one of the same size keeps it blank, as on the phone.
    QPixmap blank(size);
    blank.fill(Qt::transparent);
    const QPixmap base = normal.isNull() ? blank : normal;
    icon.addPixmap(base, QIcon::Normal, QIcon::Off);
    const auto orBase = [&](ControlState s) {
        const QPixmap pm = imageForState(button, s);
        return pm.isNull() ? base : pm;
    };
    icon.addPixmap(orBase(ControlState::Highlighted), QIcon::Active, QIcon::Off);
    icon.addPixmap(orBase(ControlState::Disabled), QIcon::Disabled, QIcon::Off);
    icon.addPixmap(orBase(ControlState::Selected), QIcon::Normal, QIcon::On);
    button->setIcon(icon);
}

}  // namespace

QPixmap imageForState(const QAbstractButton *button, ControlState state)
{
    return button ? button->property(imageProperty(state).constData()).value<QPixmap>() : QPixmap();
}

void setImageWithUrl(QAbstractButton *button, const QString &url, ControlState state)
{
    setImageWithUrl(button, url, state, QPixmap());
}

void setImageWithUrl(QAbstractButton *button, const QString &url, ControlState state,
                     const QPixmap &placeholderImage)
{
    if (!button) {
        return;
    }
    const QUrl resolved = replaceUrl(url);
    const QByteArray key = urlProperty(state);
    button->setProperty(key.constData(), resolved);
    setStateImage(button, state, placeholderImage);
    QPointer<QAbstractButton> guard = button;
    platform::ImageLoader::shared().load(
        resolved, button, [guard, resolved, state, key](const QPixmap &pixmap, bool ok) {
            // A newer address asked for this state meanwhile: this answer is stale.
            if (!ok || !guard || guard->property(key.constData()).toUrl() != resolved) {
                return;
            }
            setStateImage(guard, state, pixmap);
        });
}

}  // namespace foundation::webImage
