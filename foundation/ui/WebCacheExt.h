#pragma once

#include <QString>
#include <QUrl>

// Pictures from the image server by the image URL rule: screens pass what the server gave them
// (a full address, "$" + path, or a bare path) and get the address to load.
namespace webCacheExt {

// The image URL rule, with the image server's base address given:
// - a text beginning with "http:" or "https:" (any case) is a full address, used unchanged;
// - otherwise every "$" is replaced by the base address, or, with no "$", the base address is
//   put in front of the text with nothing between.
// The result is loaded only when it is an http or https address with a host; anything else
// (an empty text, an unknown base, another scheme) gives an empty URL and the placeholder stays.
QUrl replaceUrl(const QString &text, const QString &imageServerAddress);
// The same with the image server's address of this launch, read afresh on every call.
QUrl replaceUrl(const QString &text);

}  // namespace webCacheExt
