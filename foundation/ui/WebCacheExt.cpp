#include "foundation/ui/WebCacheExt.h"

#include "foundation/net/BaseAddresses.h"

namespace webCacheExt {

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
    return replaceUrl(text, BaseAddresses::shared().imageServerAddress());
}

}  // namespace webCacheExt
