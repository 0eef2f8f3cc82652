#pragma once

#include <QPixmap>
#include <QString>
#include <QUrl>

class QAbstractButton;
class QLabel;

// Pictures from the image server by the image URL rule: screens pass what the server gave them
// (a full address, "$" + path, or a bare path) and get the address to load.
//
//   foundation::webImage::setImageWithUrl(avatarView, teacher.avatar_new,
//                                   foundation::images::imageNamed("laoshi.png"));
//   foundation::webImage::setImageWithUrl(headButton, url,
//   foundation::webImage::ControlState::Normal,
//                                   foundation::images::imageNamed("xuesheng默认.png"));
//
// The placeholder shows at once (no placeholder clears the picture shown before, so a reused
// row never keeps the previous row's picture); the web image cache fetches the picture and
// puts it in place on the main thread. An address that resolves to nothing, or a picture that
// cannot be loaded, leaves the placeholder. A newer call for the same view (and button state)
// wins over an older one still on its way.
namespace foundation::webImage {

// The image URL rule, with the image server's base address given:
// - a text beginning with "http:" or "https:" (any case) is a full address, used unchanged;
// - otherwise every "$" is replaced by the base address, or, with no "$", the base address is
//   put in front of the text with nothing between.
// The result is loaded only when it is an http or https address with a host; anything else
// (an empty text, an unknown base, another scheme) gives an empty URL and the placeholder stays.
QUrl replaceUrl(const QString &text, const QString &imageServerAddress);
// The same with the image server's address of this launch, read afresh on every call.
QUrl replaceUrl(const QString &text);

// An image view (a label showing a picture).
void setImageWithUrl(QLabel *imageView, const QString &url);
void setImageWithUrl(QLabel *imageView, const QString &url, const QPixmap &placeholderImage);

// The button states a picture can be given for; a state without a picture of its own shows
// the normal one.
enum class ControlState { Normal, Highlighted, Disabled, Selected };

void setImageWithUrl(QAbstractButton *button, const QString &url, ControlState state);
void setImageWithUrl(QAbstractButton *button, const QString &url, ControlState state,
                     const QPixmap &placeholderImage);
// The picture a button has for the state now (null when none).
QPixmap imageForState(const QAbstractButton *button, ControlState state);

}  // namespace foundation::webImage
