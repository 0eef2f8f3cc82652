/*
 * Parses the "kz" bridge addresses that pages navigate to into a BridgeAction, and finishes page
 * addresses before they load. splitBridgeAddress cuts an address at ":", BridgeAddress reads the
 * command and the positional values, and bridgeAction picks the kind allowed for the page's
 * command set, percent-decoding titles and Base64-decoding links, both as UTF-8. finishAddress and
 * shareableAddress both go through finished: "@" becomes the web-page base, currentTemplateValues
 * gathers session and device values, and fillTemplate substitutes them percent-encoded. The token
 * is kept only when the caller asks for it and the finished address lies on a marketplace host.
 */
#include "mine/web/Bridge.h"

#include "foundation/core/Base64.h"
#include "foundation/model/SessionManager.h"
#include "foundation/net/BaseAddresses.h"
#include "platform/core/Device.h"
#include "platform/core/NumberText.h"
#include "platform/core/UserDefaults.h"
#include "shell/AppDelegate.h"

#include <QStringDecoder>

namespace mine::web {

using foundation::model::SessionManager;
using foundation::net::BaseAddresses;

namespace {

// UTF-8 text of bytes; none when they are not UTF-8.
std::optional<QString> utf8(const QByteArray &bytes)
{
    // Stateless means no partial sequence is carried between calls; hasError is read after decode,
    // so a single invalid byte makes the whole result none instead of text with replacement
    // characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The text of a user-defaults value; "" when the key is absent or holds null.
QString defaultsText(const char *key)
{
    const QVariant v = platform::UserDefaults::standard().objectForKey(QString::fromLatin1(key));
    return v.isValid() && !v.isNull() ? platform::valueText(v) : QString();
}

QString encoded(const QString &value)
{
    // Unreserved characters stay as they are and everything else is escaped, so "a b&c" becomes
    // "a%20b%26c" and a value can never add a query separator or a "#".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A decoded address that may be fetched or reported to: http or https only.
QString webOnly(const QString &address) { return isWebAddress(address) ? address : QString(); }

}  // namespace

QStringList BridgeAddress::values() const
{
    // Only the last part is read, so in "kz:share:x:t=1&l=2" the "x" is ignored and any ":" inside
    // a value starts a new part.
    if (parts.size() < 3)
        return {};
    return parts.last().split(QLatin1Char('&'));
}

std::optional<QString> BridgeAddress::valueText(int n) const
{
    const QStringList all = values();
    if (n < 1 || n > all.size())
        return std::nullopt;
    const QString &value = all.at(n - 1);
    // Only the first "=" splits: "t=a=b" gives "a=b", "t=" gives a present "", and "t" gives none.
    const qsizetype eq = value.indexOf(QLatin1Char('='));
    if (eq < 0)
        return std::nullopt;
    return value.mid(eq + 1);
}

BridgeAddress splitBridgeAddress(const QString &address)
{
    return BridgeAddress{address.split(QLatin1Char(':'))};
}

QString percentDecoded(const QString &text)
{
    // The text goes to UTF-8, the escapes become raw bytes, and those bytes must be valid UTF-8
    // again or the result is "".
    return utf8(QByteArray::fromPercentEncoding(text.toUtf8())).value_or(QString());
}

QString base64Text(const QString &text)
{
    return utf8(foundation::base64::base64Decode(text)).value_or(QString());
}

// Kind stays None for a non-"kz" address, an unknown command, a command not in the page's set, or
// share with fewer than three values. For "kz:share:t=Hi&l=…&i=7" on the web page the title is
// "Hi", the link is the Base64 text of value 2, the id is "7" and the callback stays none because
// value 4 is missing.
BridgeAction bridgeAction(const QString &address, BridgeCommands commands)
{
    BridgeAction action;
    const BridgeAddress a = splitBridgeAddress(address);
    if (!a.isBridge())
        return action;
    if (a.parts.size() == 2) {
        if (a.command() == QLatin1String("close"))
            action.kind = BridgeAction::Kind::Close;
        return action;
    }
    if (a.parts.size() < 3)
        return action;

    const QString command = a.command();
    const int count = int(a.values().size());
    // A missing title is "", while a link keeps the difference between a missing value (none) and
    // one present that did not decode ("").
    const auto decodedTitle = [&a](int n) { return percentDecoded(a.valueText(n).value_or(QString())); };
    const auto decodedLink = [&a](int n) -> std::optional<QString> {
        const auto text = a.valueText(n);
        if (!text)
            return std::nullopt;
        return base64Text(*text);
    };

    if (command == QLatin1String("login")) {
        if (commands != BridgeCommands::RecommendationPage)
            action.kind = BridgeAction::Kind::Login;
        return action;
    }
    if (command == QLatin1String("checkPurse")) {
        if (commands == BridgeCommands::WebPage)
            action.kind = BridgeAction::Kind::CheckPurse;
        return action;
    }
    if (command == QLatin1String("shareOne")) {
        if (commands != BridgeCommands::WebPage)
            return action;
        action.kind = BridgeAction::Kind::ShareOne;
        // An incomplete shareOne still has kind ShareOne but leaves the title and link untouched.
        action.complete = count >= 3;
        if (!action.complete)
            return action;
        action.title = decodedTitle(1);
        action.link = decodedLink(count);  // the last value, not the second
        return action;
    }
    // Any command other than share falls out here with kind None.
    if (command != QLatin1String("share") || count < 3)
        return action;

    action.kind = BridgeAction::Kind::Share;
    if (commands == BridgeCommands::WebPage) {
        action.title = decodedTitle(1);
        action.link = decodedLink(2);
        action.id = a.valueText(3);
        // A callback that decodes to anything but http or https becomes a present "", which
        // replaces an earlier callback rather than keeping it.
        if (auto callback = decodedLink(4))
            action.callback = webOnly(*callback);
        return action;
    }
    action.title = decodedTitle(1);
    action.text = decodedTitle(2);
    action.link = decodedLink(3);
    action.id = a.valueText(4);
    if (auto callback = decodedLink(5))
        action.callback = webOnly(*callback);
    // A missing image, one that does not decode, or one that is not http or https all become "".
    action.image = webOnly(decodedLink(6).value_or(QString()));
    return action;
}

// --- Addresses ----------------------------------------------------------------------------------

bool isWebAddress(const QString &address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool isMarketplaceAddress(const QUrl &url)
{
    if (!isWebAddress(url.toString()))
        return false;
    const BaseAddresses &bases = BaseAddresses::shared();
    for (const QString &base :
         {bases.serverAddress(), bases.wapServerAddress(), bases.imageServerAddress(),
          bases.uploadImgServerAddress(), bases.teachServerAddress(), bases.cmsServerAddress()}) {
        const QUrl b(base);
        // Base addresses that are unset or have no host match nothing.
        if (base.isEmpty() || b.host().isEmpty())
            continue;
        if (b.scheme().compare(url.scheme(), Qt::CaseInsensitive) == 0
            && b.host().compare(url.host(), Qt::CaseInsensitive) == 0
            && b.port(b.scheme() == QLatin1String("https") ? 443 : 80)
                   == url.port(url.scheme() == QLatin1String("https") ? 443 : 80))
            return true;
    }
    return false;
}

TemplateValues currentTemplateValues()
{
    TemplateValues v;
    // The os field keeps its default from TemplateValues; only the seven other values are read
    // here.
    v.clientVersion = shell::AppDelegate::shortVersionString();
    v.token = SessionManager::shared().userInfoValueForKey(QStringLiteral("token"));
    v.city = SessionManager::shared().userInfoValueForKey(QStringLiteral("area_id"));
    v.longitude = defaultsText("mylon");
    v.latitude = defaultsText("mylat");
    v.yid = defaultsText("currentDeviceIdNumber");
    v.osVersion = platform::Device::systemVersion();
    return v;
}

QString fillTemplate(const QString &address, const TemplateValues &values)
{
    QString out = address;
    // Every occurrence is replaced; because each value is percent-encoded it cannot contain "#",
    // so a substituted value never forms a placeholder that a later step would replace.
    out.replace(QLatin1String("#client_version#"), encoded(values.clientVersion));
    out.replace(QLatin1String("#token#"), encoded(values.token));
    out.replace(QLatin1String("#city#"), encoded(values.city));
    out.replace(QLatin1String("#longitude#"), encoded(values.longitude));
    out.replace(QLatin1String("#latitude#"), encoded(values.latitude));
    out.replace(QLatin1String("#yid#"), encoded(values.yid));
    out.replace(QLatin1String("#os#"), encoded(values.os));
    out.replace(QLatin1String("#os_version#"), encoded(values.osVersion));
    return out;
}

QString wapAddress(const QString &path) { return BaseAddresses::shared().wapServerAddress() + path; }

namespace {

QString finished(const QString &address, bool withToken)
{
    QString out = address;
    // "@" is replaced before the host check so the check sees the real base host;
    // "@do/x?t=#token#" becomes the base, then "do/x?t=" and the token, and every "@" in the
    // address is replaced, query included.
    out.replace(QLatin1Char('@'), BaseAddresses::shared().wapServerAddress());
    TemplateValues values = currentTemplateValues();
    // The teacher's token goes only to the marketplace's own pages.
    if (!withToken || !isMarketplaceAddress(QUrl(out)))
        values.token.clear();
    return fillTemplate(out, values);
}

}  // namespace

QString finishAddress(const QString &address) { return finished(address, true); }

QString shareableAddress(const QString &address) { return finished(address, false); }

}  // namespace mine::web
