// Addresses a web page navigates to: the "kz" bridge's split and commands for every kind of
// page, the decoding of its values, and the filling of address templates. Callbacks and
// pictures may only ever be web addresses.

#include "fuzz/FuzzChecks.h"
#include "mine/web/Bridge.h"

using namespace mine::web;

QString fuzzcheck::bridge(const QByteArray &in)
{
    const QString address = QString::fromUtf8(in);
    const BridgeAddress split = splitBridgeAddress(address);
    (void)split.isBridge();
    (void)split.command();
    (void)split.values();
    for (int n = 0; n < 8; ++n)
        (void)split.valueText(n);
    for (BridgeCommands page : {BridgeCommands::WebPage, BridgeCommands::TeacherPage,
                                BridgeCommands::RecommendationPage}) {
        const BridgeAction action = bridgeAction(address, page);
        if (action.callback && !action.callback->isEmpty() && !isWebAddress(*action.callback))
            return QStringLiteral("a callback that is not a web address was let through");
        if (!action.image.isEmpty() && !isWebAddress(action.image))
            return QStringLiteral("a picture that is not a web address was let through");
    }
    (void)percentDecoded(address);
    (void)base64Text(address);
    (void)isWebAddress(address);
    (void)isMarketplaceAddress(QUrl(address));
    TemplateValues values;
    values.token = QStringLiteral("tok&en=#token#");
    values.city = address.left(16);
    (void)fillTemplate(address, values);
    return {};
}
