#pragma once

// The in-app web pages' bridge: how a page asks the client for a service by navigating to an
// address of the scheme "kz", and how page addresses are finished before they load.
//
// Grammar. The address is split at every ":". Two parts "kz" and "close" close the page. With
// three or more parts and "kz" first, the second part is the command; its values come from the
// last part only, split at every "&" and taken by position: a value's text is everything after
// its first "=" (a value without "=" has no text). Each page knows its own commands:
//   the in-app web page   close, share (≥3 values: title, link, id, callback), shareOne (≥3
//                          values: title, link from the last value), login, checkPurse
//   the teacher home page  close, share (≥3 values: title, text, link, id, callback, image),
//                          login
//   recommendation pages   close, share (as the home page)
// Titles and texts are percent-decoded as UTF-8; links, callbacks and pictures are Base64 of
// UTF-8 text.
//
// Safety. Only pages of the marketplace's own hosts may use the bridge and get the teacher's
// token; every value put into an address is percent-encoded; callback and picture addresses are
// used only when they are http or https.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace mine::web {

// One bridge address split into its parts.
struct BridgeAddress
{
    QStringList parts;
    bool isBridge() const { return !parts.isEmpty() && parts.first() == QLatin1String("kz"); }
    QString command() const { return parts.value(1); }
    // The values of the last part (only with three parts or more).
    QStringList values() const;
    // The text after the first "=" of value `n` (counted from 1); none when the value is missing
    // or has no "=".
    std::optional<QString> valueText(int n) const;
};

BridgeAddress splitBridgeAddress(const QString &address);

// What a page is asked to do.
struct BridgeAction
{
    enum class Kind { None, Close, Share, ShareOne, Login, CheckPurse };
    Kind kind = Kind::None;
    // shareOne with fewer than three values: the network check still runs, nothing else.
    bool complete = true;
    QString title;
    QString text;
    // none: keep the link of an earlier command; "" (present): a value that did not decode.
    std::optional<QString> link;
    std::optional<QString> id;
    std::optional<QString> callback;  // none: keep the earlier one
    QString image;                    // "" when none
};

enum class BridgeCommands { WebPage, TeacherPage, RecommendationPage };
BridgeAction bridgeAction(const QString &address, BridgeCommands commands);

// Percent-decoding as UTF-8; "" when the bytes are not UTF-8.
QString percentDecoded(const QString &text);
// Lenient Base64 of UTF-8 text; "" when the bytes are not UTF-8.
QString base64Text(const QString &text);

// --- Addresses --------------------------------------------------------------------------------

// Whether the address lies on one of the marketplace's own base addresses (same scheme, host
// and port as one of them).
bool isMarketplaceAddress(const QUrl &url);
// An http or https address with a host.
bool isWebAddress(const QString &address);

// The values of the template parameters ("#token#" and the others).
struct TemplateValues
{
    QString clientVersion;
    QString token;
    QString city;
    QString longitude;
    QString latitude;
    QString yid;
    QString os = QStringLiteral("ios");
    QString osVersion;
};
TemplateValues currentTemplateValues();
// Every template parameter replaced by its value, percent-encoded, in the order "#client_version#",
// "#token#", "#city#", "#longitude#", "#latitude#", "#yid#", "#os#", "#os_version#".
QString fillTemplate(const QString &address, const TemplateValues &values);
// An opener's address ready to load: every "@" becomes the web-page base address, then the
// template is filled; a page of another host gets no token.
QString finishAddress(const QString &address);
// The same address as it may be handed to others (a share): filled without the token, so that
// whoever opens it is not signed in as the teacher.
QString shareableAddress(const QString &address);
// The web-page base address in front of `path` (no separator added).
QString wapAddress(const QString &path);

}  // namespace mine::web
