/*
 * Keeps a single ignored update offer in the user defaults, as a map of the offer's trimmed
 * version and a fingerprint of its link and notes. ignore overwrites that map each time; isIgnored
 * reads it back and judges by version when both sides have one, else by the fingerprint.
 */
#include "shell/IgnoredVersion.h"

#include "foundation/core/Hashing.h"
#include "platform/core/UserDefaults.h"
#include "shell/AppDelegate.h"

#include <QVariantMap>

namespace shell::ignoredVersion {

namespace {

const QString kIgnoredVersionField = QStringLiteral("version");
const QString kIgnoredOfferField = QStringLiteral("offer");

// The offer without a version, as a short ignoredOfferFingerprint (the notes can be long).
QString ignoredOfferFingerprint(const Offer &offer)
{
    // The link and notes are joined by a newline before hashing, and the hex result is lower-cased
    // so the stored text does not depend on the hash helper's letter case.
    return foundation::hashing::MD5Hash(offer.path + QLatin1Char('\n') + offer.notes).toLower();
}

}  // namespace

bool isIgnored(const Offer &offer)
{
    const QVariantMap stored =
        platform::UserDefaults::standard().dictionaryForKey(QLatin1String(kDefaultsKey));
    if (stored.isEmpty())
        return false;
    const QString ignored = stored.value(kIgnoredVersionField).toString().trimmed();
    const QString offered = offer.version.trimmed();
    // With both versions present, an offer that compareVersions ranks at or below the ignored one
    // stays ignored; an empty stored or offered version falls through to the fingerprint test.
    if (!ignored.isEmpty() && !offered.isEmpty())
        return AppDelegate::compareVersions(offered, ignored) <= 0;
    return stored.value(kIgnoredOfferField).toString() == ignoredOfferFingerprint(offer);
}

void ignore(const Offer &offer)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(QVariantMap{{kIgnoredVersionField, offer.version.trimmed()}, {kIgnoredOfferField, ignoredOfferFingerprint(offer)}},
                       QLatin1String(kDefaultsKey));
    defaults.synchronize();
}

}  // namespace shell::ignoredVersion
